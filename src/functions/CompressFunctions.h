// Compression and decompression of data.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// compress: gzip-style compressed data.
class CompressFunction : public Expression {
 public:
  ~CompressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// decompress.
class DecompressFunction : public Expression {
 public:
  ~DecompressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
