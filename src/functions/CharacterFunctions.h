// Number bases, character codes and text encodings.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// baseConvert: digits rewritten from one base into another, bases 2 to 36. Errors: the
// destination base (kRuntimeBaseConvertDestination), then the source base
// (kRuntimeBaseConvertSource), both before the digits; the digits argument
// (kRuntimeBaseConvertDigits); a character that is no digit (kRuntimeBaseConvertDigit, with the
// digits as source).
class BaseConvertFunction : public Expression {
 public:
  ~BaseConvertFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* digits = nullptr;
  Expression* sourceBase = nullptr;
  Expression* destinationBase = nullptr;
};

// base64Decode.
class TextToBytesFunction : public Expression {
 public:
  ~TextToBytesFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// base64Encode.
class BytesToTextFunction : public Expression {
 public:
  ~BytesToTextFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// byteToNum: the value of a one-byte text.
class ByteToNumberFunction : public Expression {
 public:
  ~ByteToNumberFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// charToNum: the code of the first character.
class CharToNumberFunction : public Expression {
 public:
  ~CharToNumberFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// encrypt: a text scrambled with the string scrambler.
class ScrambleFunction : public Expression {
 public:
  ~ScrambleFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// isNumber.
class IsNumberFunction : public Expression {
 public:
  ~IsNumberFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// macToIso: Mac Roman text translated to the host character set.
class MacToHostTextFunction : public Expression {
 public:
  ~MacToHostTextFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// length: the number of bytes of a text.
class LengthFunction : public Expression {
 public:
  ~LengthFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// foreignText: text of a stack saved on another platform, in the host character set.
class FileToHostTextFunction : public Expression {
 public:
  ~FileToHostTextFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// numToChar.
class NumberToCharFunction : public Expression {
 public:
  ~NumberToCharFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// numToByte.
class NumberToByteFunction : public Expression {
 public:
  ~NumberToByteFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
