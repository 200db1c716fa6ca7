// The script's own context, the vocabulary listings, objects and arrays.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

class Handler;
class ObjectRef;

// commandNames.
class CommandWordsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// constantNames.
class ConstantNamesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// exists: whether an object exists.
class ObjectExistsFunction : public Expression {
 public:
  ~ObjectExistsFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// extents: the shape of an array.
class ArrayShapeFunction : public Expression {
 public:
  ~ArrayShapeFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// functionNames.
class FunctionWordsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// intersect: whether two objects' rectangles intersect.
class ObjectsIntersectFunction : public Expression {
 public:
  ~ObjectsIntersectFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* first = nullptr;
  ObjectRef* second = nullptr;
};

// keys: the keys of an array, or the formats of the transfer data.
class ArrayKeysFunction : public Expression {
 public:
  ~ArrayKeysFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
  uint32_t option = 0;
};

// localNames: the handler's variables.
class LocalNamesFunction : public NoArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
};

// me: the object whose script runs.
class ContextObjectFunction : public NoArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// menuObject: the object of the current tracking.
class TrackedObjectNameFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// merge: a text with its embedded expressions evaluated.
class MergeFunction : public Expression {
 public:
  ~MergeFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
  Expression* argument = nullptr;
};

// param: a parameter of the running handler.
class ParamFunction : public Expression {
 public:
  ~ParamFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
  Expression* argument = nullptr;
};

// paramCount.
class ParamCountFunction : public NoArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler compiled, not owned
};

// propertyNames.
class PropertyWordsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// arrayDecode.
class ArrayDecodeFunction : public Expression {
 public:
  ~ArrayDecodeFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// arrayEncode.
class ArrayEncodeFunction : public Expression {
 public:
  ~ArrayEncodeFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
