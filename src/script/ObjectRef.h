// The expression node that names an object or a chunk of text, with the clauses it is made of.
#pragma once
#include <cstdint>

#include "script/Expression.h"

class BaseObject;

// One clause of a reference: how it picks (an ordinal code 7-24, 26 by id, 27 by name or
// number, 28 a range), the object or chunk word's code, the background or card prefix of a
// control word, the name, number or id (and the end of a range), and the next clause of a stack
// or group chain. Deleting a clause deletes its two expressions, not the chain.
struct ObjectRefClause {
  ObjectRefClause() = default;
  ~ObjectRefClause();
  ObjectRefClause(const ObjectRefClause&) = delete;
  ObjectRefClause& operator=(const ObjectRefClause&) = delete;

  uint32_t key = 0;
  int32_t type = 0;
  uint32_t prefix = 0;
  Expression* first = nullptr;
  Expression* second = nullptr;
  ObjectRefClause* next = nullptr;
};

// Deletes every clause of a chain.
void deleteClauseChain(ObjectRefClause* first);

// Waiting: parsing, resolving and reading or writing through a reference come with the object
// references issue. The node exists now in its final shape; its parse fails with a compile
// error, so that nothing is ever taken as a reference that was not parsed as one.
class ObjectRef : public Expression {
 public:
  // An empty reference; kind 1 (a container) with the flag, else 0 (an object).
  explicit ObjectRef(bool containerMode);
  ~ObjectRef() override;

  // A container reference (kind 1) that is a variable: the handler's variable of that name, or
  // a new implicit local, with an optional key. Waiting: every other reference (objects,
  // chunks, fields, the selection) comes with the object references issue; until then it is
  // compile error 900 and 0.
  int parse(Scanner& scanner, int articleFlag) override;
  // The variable's value; Waiting: other references record run-time error 900 and answer 0.
  int evaluate(ScriptValue& context) override;
  int getContainer(ScriptValue& context, Variable*& variable, Variant*& value) override;
  Variable* getVariable(ScriptValue& context) override;
  // Writes the context's value through the reference by put mode (7 into, 1 after, 4 before).
  // 1 ok; 0 after a run-time error (Waiting: 900 for references other than variables).
  int putValue(ScriptValue& context, int mode);
  // The object the reference names when the statement runs, and the id of the card it was
  // addressed on (0 when none). 1 with the object; 0 without (most failures record a run-time
  // error). reread lets a container's or expression's value be read again as a reference.
  // Waiting: resolution comes with the object references work; until then nothing resolves.
  int resolve(ScriptValue& context, BaseObject*& object, uint32_t& cardId, bool reread);
  // The number of chunks (word codes 61-65) of the reference's text, or of objects of a type
  // (word codes 60 and below) in the referenced object, stored into the value as a number.
  // 1 or 0 after a run-time error. Waiting: counting comes with the object references work.
  int countParts(int wordCode, int prefix, ScriptValue& value);
  // The variable node of a container reference, else the source expression's.
  VariableNode* getVariableNode() override;

  // Whether a chunk part is given, or the reference is a text range given by a position
  // function; and whether no chunk part is given.
  bool refersToText() const;
  bool hasNoChunk() const;

  ObjectRefClause* resourceClause = nullptr;
  ObjectRefClause* stackChain = nullptr;
  ObjectRefClause* backgroundClause = nullptr;
  ObjectRefClause* cardClause = nullptr;
  ObjectRefClause* groupChain = nullptr;
  ObjectRefClause* controlClause = nullptr;
  ObjectRefClause* linePart = nullptr;
  ObjectRefClause* tokenPart = nullptr;
  ObjectRefClause* itemPart = nullptr;
  ObjectRefClause* wordPart = nullptr;
  ObjectRefClause* characterPart = nullptr;
  Expression* source = nullptr;
  VariableNode* variableNode = nullptr;
  BaseObject* compileTimeObject = nullptr;
  uint32_t kind = 0;
  uint32_t functionCode = 0;
  uint8_t marked = 0;
  ObjectRef* next = nullptr;  // not followed or freed by the reference itself
};
