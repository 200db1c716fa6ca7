// The MD5 digest function.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// md5Digest: the 16 bytes of the MD5 digest of a text (a number digests as its formatted text).
// Compile error kCompileMd5DigestArgument; run-time error kRuntimeMd5DigestArgument.
class Md5DigestFunction : public Expression {
 public:
  ~Md5DigestFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
