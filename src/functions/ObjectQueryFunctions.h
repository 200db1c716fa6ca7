// Questions about objects: owner, content height, open stacks, the target, within.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

class ObjectRef;

// owner: the name of an object's owner.
class ParentNameFunction : public Expression {
 public:
  ~ParentNameFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// target: the object that received the message.
class TargetFunction : public NoArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  uint8_t bareWord = 0;  // set when written without parentheses or the article
};

// textHeightSum: the height of an object's content.
class ContentHeightFunction : public Expression {
 public:
  ~ContentHeightFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// topStack: the name of an open stack.
class OpenStackNameFunction : public Expression {
 public:
  ~OpenStackNameFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* index = nullptr;
};

// within: whether a point lies inside an object.
class WithinFunction : public Expression {
 public:
  ~WithinFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* point = nullptr;
};
