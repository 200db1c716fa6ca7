// Functions that make a new array from one or two arrays: members and destructors.
#include "functions/ArrayFunctions.h"

TwoArrayFunction::~TwoArrayFunction() {
  delete first;
  delete second;
}

XK_FUNCTION_NOT_BUILT(TwoArrayFunction)

OneArrayFunction::~OneArrayFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(OneArrayFunction)
