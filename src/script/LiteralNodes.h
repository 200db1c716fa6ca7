// The leaves the expression parser makes for numbers, quoted strings, constants and plain words.
#pragma once
#include "script/Expression.h"
#include "values/StringRef.h"

// A number literal or a named constant: a borrowed text (the token in the script, or the
// constant table's text) and its number (gNoNumber when it has none).
class ConstantNode : public Expression {
 public:
  ConstantNode(StringRef text, double number);
  // The text, borrowed, with the number when there is one (text and number), else as text.
  int evaluate(ScriptValue& context) override;
  // The number, when the literal has one.
  PeekedNumber peekNumber() override;

  StringRef text;
  double number;
};

// A quoted string, a word taken literally, or a declared constant's value: a borrowed text.
class TextLiteralNode : public Expression {
 public:
  explicit TextLiteralNode(StringRef text);
  // Records the position; reads no token.
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // The text, borrowed, as text.
  int evaluate(ScriptValue& context) override;

  StringRef text;
};
