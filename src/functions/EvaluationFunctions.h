// Evaluation of text, the handler's call, and the results and requests scripts answer.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

class Handler;
class ObjectRef;

// cachedUrls: asks scripts for the cached resources.
class MessageQueryFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// globalNames.
class GlobalNamesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// params: the call of the running handler as text.
class HandlerCallTextFunction : public NoArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
};

// result: the result of the last command.
class ResultFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// urlStatus: asks scripts about a resource.
class MessageArgumentQueryFunction : public Expression {
 public:
  ~MessageArgumentQueryFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// value: a text evaluated as an expression, optionally in an object's context.
class ValueFunction : public Expression {
 public:
  ~ValueFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
  Expression* expression = nullptr;
  ObjectRef* object = nullptr;
};

// variableNames.
class VariableNamesFunction : public NoArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
};
