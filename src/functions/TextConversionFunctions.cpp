// Case and character-set conversions of text: members and destructors.
#include "functions/TextConversionFunctions.h"

FoldedCaseFunction::~FoldedCaseFunction() { delete text; }

XK_FUNCTION_NOT_BUILT(FoldedCaseFunction)

OtherCaseFunction::~OtherCaseFunction() { delete text; }

XK_FUNCTION_NOT_BUILT(OtherCaseFunction)

FromTwoByteFunction::~FromTwoByteFunction() {
  delete text;
  delete charset;
}

XK_FUNCTION_NOT_BUILT(FromTwoByteFunction)

ToTwoByteFunction::~ToTwoByteFunction() {
  delete text;
  delete charset;
}

XK_FUNCTION_NOT_BUILT(ToTwoByteFunction)

TextTransformAFunction::~TextTransformAFunction() { delete text; }

XK_FUNCTION_NOT_BUILT(TextTransformAFunction)

TextTransformBFunction::~TextTransformBFunction() { delete text; }

XK_FUNCTION_NOT_BUILT(TextTransformBFunction)
