// The formatted text function.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// format: a text from a template and further arguments. Backslash escapes give single bytes;
// each %-conversion (flags, a width and a precision, either of them "*" for the next argument,
// an ignored l or an h that makes an integer 16-bit, and one of d i o u x X c e E f g G s)
// formats the next argument. Only conversions the C library defines reach it: h only on
// integers, flags only where they are defined, a negative precision from "*" is none, and a
// width or precision above 65535 is refused. Compile error kCompileFormatArguments for a
// missing or empty argument list; run-time error kRuntimeFormat for every failure (after
// kRuntimeNotANumber for an integer argument that is none). Arguments left over are ignored.
class FormatFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};
