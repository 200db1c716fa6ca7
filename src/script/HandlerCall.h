// The expression node of a call of a function handler: a name and a parenthesised argument list.
#pragma once
#include <cstdint>

#include "script/Expression.h"
#include "values/StringRef.h"

class BaseObject;
class Parameter;

// A name followed by a parenthesised argument list inside an expression. Until its first
// evaluation the name is a view into the script text and bit 31 of the name length is set.
class HandlerCall : public Expression {
 public:
  static constexpr uint32_t kUnbound = 0x80000000u;

  explicit HandlerCall(StringRef name);
  ~HandlerCall() override;  // deletes every argument

  // Records the position and the compiling object, then reads the argument list; compile error
  // 143 (after the list's own error) when it does not parse.
  int parse(Scanner& scanner, int articleFlag) override;
  // Waiting: calling handlers comes with the handlers issue; run-time error 900.
  int evaluate(ScriptValue& context) override;

  StringRef nameText() const { return StringRef(name, nameLength & ~kUnbound); }

  uint32_t nameLength = 0;
  const uint8_t* name = nullptr;
  BaseObject* compilingObject = nullptr;
  Parameter* arguments = nullptr;
};
