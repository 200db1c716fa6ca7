// Case and character-set conversions of text.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// toLower.
class FoldedCaseFunction : public Expression {
 public:
  ~FoldedCaseFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  // Owned by this node: parse fills it and the destructor deletes it. evaluate uses it without a
  // null test, so it may run only after a successful parse.
  Expression* text = nullptr;
};

// toUpper.
class OtherCaseFunction : public Expression {
 public:
  ~OtherCaseFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* text = nullptr;
};

// uniDecode: two-byte characters to one-byte text.
class FromTwoByteFunction : public Expression {
 public:
  ~FromTwoByteFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Evaluates charset before text, so when both would fail, the script sees the character-set
  // error.
  int evaluate(ScriptValue& context) override;

  Expression* text = nullptr;
  // Null when the script gives only the text, which then skips the character-set check.
  Expression* charset = nullptr;
};

// uniEncode: one-byte text to two-byte characters.
class ToTwoByteFunction : public Expression {
 public:
  ~ToTwoByteFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // The same steps as in FromTwoByteFunction, in the opposite direction and with separate runtime
  // error codes.
  int evaluate(ScriptValue& context) override;

  Expression* text = nullptr;
  Expression* charset = nullptr;
};

// urlDecode.
class TextTransformAFunction : public Expression {
 public:
  ~TextTransformAFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* text = nullptr;
};

// urlEncode.
class TextTransformBFunction : public Expression {
 public:
  ~TextTransformBFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  // Owned, and required: evaluate dereferences it unconditionally.
  Expression* text = nullptr;
};
