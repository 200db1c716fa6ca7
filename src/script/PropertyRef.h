// The expression node of a property phrase: an engine-wide property, or a property of an object.
#pragma once
#include <cstdint>

#include "script/Expression.h"
#include "script/VocabularyCodes.h"
#include "values/StringRef.h"

class BaseObject;
class ObjectRef;

// A property phrase: an optional article and effective word, optional adjectives, a property
// word or a custom property's name, and optionally the of-word and an object. It stands for an
// engine-wide property, an object's or a chunk's property, a custom property, the number of
// objects or chunks of a kind, an adjective form of a built-in date or time function, or, when
// the words turned out to be a plain name, a variable.
class PropertyRef : public Expression {
 public:
  PropertyRef() = default;
  ~PropertyRef() override;  // deletes the object reference, the variable node and the key

  // Reads the phrase from the scanner (the property word is the next token). 1 parsed; 0 when
  // the words are no property reference, with a compile error (kCompileNoPropertyWord,
  // kCompileOfObject and the others of the property phrase) or, for a plain name that needs the
  // article and the of-word, without one: the caller then reads the words another way.
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // The property's value into the context. 1 ok; 0 after a run-time error (kRuntimeCountFailed,
  // kRuntimePropertyKeyFailed, kRuntimeObjectRefusedGet, or the engine-wide property's own error).
  int evaluate(ScriptValue& context) override;
  // Stores the context's value into the property. 1 stored (or a setting without effect); 0
  // after a run-time error (kRuntimeNeedsObject, kRuntimeObjectRefusedSet,
  // kRuntimePropertyKeyFailed, or the engine-wide property's own error). Some settings answer 0
  // without an error where the window system refuses a text.
  int assign(ScriptValue& context);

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

 private:
  ScanStatus parseAdjective(Scanner& scanner, bool& done);
  ScanStatus parseObjectPart(Scanner& scanner, ArticleForm articleFlag, const Scanner& atWord);
  ScanStatus parseBracketKey(Scanner& scanner, uint32_t expressionError, uint32_t bracketError);
  int evaluateFunctionForm(ScriptValue& context);
  // The key text of a custom property into the scratch value: 1, or 0 after
  // kRuntimePropertyKeyFailed.
  int evaluateKey(ScriptValue& scratch);
};

// Reads a value's text as an object reference (parsed without recording compile errors) and
// resolves it, reading containers again. The object, or null when the text names none.
BaseObject* resolveObjectText(ScriptValue& value);
