// Rounding and random numbers: members and destructors.
#include "functions/RoundingFunctions.h"

RoundFunction::~RoundFunction() {
  delete number;
  delete digits;
}

XK_FUNCTION_NOT_BUILT(RoundFunction)

RoundHalfEvenFunction::~RoundHalfEvenFunction() {
  delete number;
  delete digits;
}

XK_FUNCTION_NOT_BUILT(RoundHalfEvenFunction)

TruncateFunction::~TruncateFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(TruncateFunction)

RandomFunction::~RandomFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(RandomFunction)
