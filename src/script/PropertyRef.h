// The expression node of a property phrase: an engine-wide property, or a property of an object.
#pragma once
#include <cstdint>

#include "script/Expression.h"
#include "values/StringRef.h"

class BaseObject;
class ObjectRef;

// Waiting: parsing, getting and setting properties come with the property node issue. The node
// exists now in its final shape; while its parse is not built the expression parser reports a
// property phrase as an error instead of reading its words as literals.
class PropertyRef : public Expression {
 public:
  // Waiting: false until the parse below reads property phrases.
  static constexpr bool kParseBuilt = false;

  PropertyRef() = default;
  ~PropertyRef() override;  // deletes the object reference, the variable node and the key

  // Waiting: compile error 900 and 0.
  int parse(Scanner& scanner, int articleFlag) override;
  // Waiting: run-time error 900 and 0.
  int evaluate(ScriptValue& context) override;

  uint32_t countedCode = 0;
  uint32_t countPrefix = 0;
  uint32_t propertyCode = 0;
  ObjectRef* object = nullptr;
  uint32_t functionCode = 0;
  BaseObject* compileTimeObject = nullptr;
  VariableNode* variableNode = nullptr;
  uint8_t effective = 0;
  StringRef customName;
  Expression* key = nullptr;
};
