// Binary encoding and decoding by a format.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// binaryDecode: reads binary data into the containers named by the further arguments.
class BinaryDecodeFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// binaryEncode: builds binary data from the arguments.
class BinaryEncodeFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};
