// Compression and decompression of data.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// compress: the argument's text as one gzip member (errors 114 argument, 115 zlib failed).
class CompressFunction : public Expression {
 public:
  ~CompressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// decompress: the data of a gzip member (errors 140 argument, and those of decompressValue).
class DecompressFunction : public Expression {
 public:
  ~DecompressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// Replaces the value's text, a gzip member, by the data it holds; errors at the line and column.
// Refuses with kRuntimeNotCompressed (141) a text that is not a gzip member or is too short for
// its header, optional fields and 8-byte trailer, and with kRuntimeDecompressFailed (142) a
// deflate stream that is corrupt, does not end where the trailer begins, or inflates to data
// whose length or CRC-32 differs from the trailer's. The output buffer grows as the stream
// inflates; the trailer's length never decides alone how much is allocated. 1, or 0 after an
// error (the value unchanged) or when memory ran out.
int decompressValue(ScriptValue& value, uint32_t line, uint32_t column);
