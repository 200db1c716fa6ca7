// The chunk offset functions.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// lineOffset, itemOffset, wordOffset and offset: the position of a text among the chunks of
// another.
class ChunkOffsetFunction : public Expression {
 public:
  explicit ChunkOffsetFunction(int32_t chunkCode_) : chunkCode(chunkCode_) {}
  ~ChunkOffsetFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* target = nullptr;
  Expression* text = nullptr;
  Expression* skip = nullptr;
  int32_t chunkCode = 0;
};
