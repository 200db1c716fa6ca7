// Number bases, character codes and text encodings: parsing their arguments and computing them.
#include "functions/CharacterFunctions.h"

#include <cstring>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Scanner.h"
#include "shell/Allocator.h"
#include "stackfile/Scrambler.h"
#include "stackfile/StreamIO.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/TextCodecs.h"

namespace {

// The bases baseConvert accepts: the digits 0-9 and A-Z.
constexpr double kLowestBase = 2;
constexpr double kHighestBase = 36;

// Evaluates a base argument: a number from kLowestBase to kHighestBase, rounded; 0 when the
// evaluation fails or the number is none or out of range.
uint32_t evaluateBase(Expression* argument, ScriptValue& value) {
  double base = 0;
  if (!evaluateNumber(argument, value, base) || !(base >= kLowestBase && base <= kHighestBase)) return 0;
  value.number = base;
  return value.toNonNegativeInt();
}

// Evaluates the one argument into the value and takes its text (a number is formatted first);
// false after recording the class's error when the evaluation fails.
bool evaluateText(const Expression& node, Expression* argument, ScriptValue& value, uint32_t code) {
  if (argument && argument->evaluate(value)) {
    value.getText();
    return true;
  }
  recordFunctionError(node, code);
  return false;
}

// Makes the value's text owned and translates it in place with a byte table.
void translateInPlace(ScriptValue& value, void (*translate)(uint8_t*, uint32_t)) {
  value.makeTextOwned();
  if (value.text.length) translate(value.buffer, value.text.length);
}

}  // namespace

BaseConvertFunction::~BaseConvertFunction() {
  delete digits;
  delete sourceBase;
  delete destinationBase;
}

ScanStatus BaseConvertFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseTwoOrThreeArguments(scanner, digits, sourceBase, destinationBase) && destinationBase)
    return kScanToken;
  delete digits;
  delete sourceBase;
  digits = sourceBase = nullptr;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileBaseConvertArguments, scanner);
  return kScanError;
}

// The destination base, then the source base, then the digits: an optional sign, then digits
// of the source base (either case) gathered into an unsigned 32-bit number that wraps. The
// result is that number in the destination base, upper-case, after a '-' for a negative input.
int BaseConvertFunction::evaluate(ScriptValue& value) {
  const uint32_t to = evaluateBase(destinationBase, value);
  if (!to) return recordFunctionError(*this, kRuntimeBaseConvertDestination);
  const uint32_t from = evaluateBase(sourceBase, value);
  if (!from) return recordFunctionError(*this, kRuntimeBaseConvertSource);
  if (!evaluateText(*this, digits, value, kRuntimeBaseConvertDigits)) return 0;
  const StringRef text = value.text;
  auto refuse = [&]() {
    ScriptValue::recordError(kRuntimeBaseConvertDigit, line, column, text);
    return 0;
  };
  if (text.length == 0) return refuse();
  uint32_t i = 0;
  bool negative = false;
  if (text.pointer[0] == '+' || text.pointer[0] == '-') {
    negative = text.pointer[0] == '-';
    i = 1;
  }
  uint32_t number = 0;
  for (; i < text.length; ++i) {
    const uint8_t c = upperCaseChar(text.pointer[i]);
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    else return refuse();
    if (digit >= from) return refuse();
    number = number * from + digit;
  }
  char out[34];  // a sign and 32 binary digits
  char* p = out + sizeof out;
  do {
    const uint32_t digit = number % to;
    *--p = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    number /= to;
  } while (number);
  if (negative) *--p = '-';
  value.setText(p, static_cast<uint32_t>(out + sizeof out - p));
  return 1;
}

TextToBytesFunction::~TextToBytesFunction() { delete argument; }

ScanStatus TextToBytesFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileBase64DecodeArgument);
}

// A text that is no base64 fails like an argument that does not evaluate, with the text.
int TextToBytesFunction::evaluate(ScriptValue& value) {
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeBase64DecodeArgument);
  if (decodeTextToBytes(value)) return 1;
  ScriptValue::recordError(kRuntimeBase64DecodeArgument, line, column, value.getText());
  return 0;
}

BytesToTextFunction::~BytesToTextFunction() { delete argument; }

ScanStatus BytesToTextFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileBase64EncodeArgument);
}

int BytesToTextFunction::evaluate(ScriptValue& value) {
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeBase64EncodeArgument);
  return encodeBytesAsText(value) ? 1 : 0;
}

ByteToNumberFunction::~ByteToNumberFunction() { delete argument; }

ScanStatus ByteToNumberFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileByteToNumArgument);
}

int ByteToNumberFunction::evaluate(ScriptValue& value) {
  if (!argument || !argument->evaluate(value) || value.getText().length != 1)
    return recordFunctionError(*this, kRuntimeByteToNumArgument);
  value.setNumber(value.text.pointer[0]);
  return 1;
}

CharToNumberFunction::~CharToNumberFunction() { delete argument; }

ScanStatus CharToNumberFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileCharToNumArgument);
}

// The code of the first character: a byte, or with two-byte characters the first 16-bit unit in
// host order. An empty text (or, with two-byte characters, a single byte) gives the empty text.
int CharToNumberFunction::evaluate(ScriptValue& value) {
  if (!evaluateText(*this, argument, value, kRuntimeCharToNumArgument)) return 0;
  const StringRef text = value.text;
  if (value.twoByteChars) {
    if (text.length < 2) {
      value.clear();
      return 1;
    }
    uint16_t unit;
    std::memcpy(&unit, text.pointer, sizeof unit);
    value.setNumber(unit);
    return 1;
  }
  if (text.length == 0) {
    value.clear();
    return 1;
  }
  value.setNumber(text.pointer[0]);
  return 1;
}

ScrambleFunction::~ScrambleFunction() { delete argument; }

ScanStatus ScrambleFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileEncryptArgument);
}

// The printable scramble of the text up to its first zero byte.
int ScrambleFunction::evaluate(ScriptValue& value) {
  if (!evaluateText(*this, argument, value, kRuntimeEncryptArgument)) return 0;
  CStringHolder copy(value);
  if (!copy.get()) return 0;
  uint8_t* scrambled = scrambleCString(copy.get());
  if (!scrambled) return 0;
  value.setCString(reinterpret_cast<const char*>(scrambled));
  freeMemory(scrambled);
  return 1;
}

IsNumberFunction::~IsNumberFunction() { delete argument; }

ScanStatus IsNumberFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileIsNumberArgument);
}

int IsNumberFunction::evaluate(ScriptValue& value) {
  if (!evaluateText(*this, argument, value, kRuntimeIsNumberArgument)) return 0;
  double number = 0;
  const bool isNumber = parseNumberText(value.text, number, 0);
  value.clear();
  value.text = booleanText(isNumber);
  return 1;
}

MacToHostTextFunction::~MacToHostTextFunction() { delete argument; }

ScanStatus MacToHostTextFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileMacToIsoArgument);
}

int MacToHostTextFunction::evaluate(ScriptValue& value) {
  if (!evaluateText(*this, argument, value, kRuntimeMacToIsoArgument)) return 0;
  translateInPlace(value, translateMacRomanToHost);
  return 1;
}

LengthFunction::~LengthFunction() { delete argument; }

ScanStatus LengthFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileLengthArgument);
}

// The number of bytes of the text, whatever the two-byte setting.
int LengthFunction::evaluate(ScriptValue& value) {
  if (!evaluateText(*this, argument, value, kRuntimeLengthArgument)) return 0;
  value.setUnsignedNumber(value.getText().length);
  return 1;
}

FileToHostTextFunction::~FileToHostTextFunction() { delete argument; }

ScanStatus FileToHostTextFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileForeignTextArgument);
}

int FileToHostTextFunction::evaluate(ScriptValue& value) {
  if (!evaluateText(*this, argument, value, kRuntimeForeignTextArgument)) return 0;
  translateInPlace(value, translateFileCharsetToHost);
  return 1;
}

NumberToCharFunction::~NumberToCharFunction() { delete argument; }

ScanStatus NumberToCharFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileNumToCharArgument);
}

// The character of a code rounded half away from zero: its low 8 bits, or with two-byte
// characters its low 16 bits as one unit in host order.
int NumberToCharFunction::evaluate(ScriptValue& value) {
  double number = 0;
  if (!evaluateNumber(argument, value, number)) return recordFunctionError(*this, kRuntimeNumToCharArgument);
  value.number = number;
  const auto code = static_cast<uint32_t>(value.toRoundedInt());
  if (value.twoByteChars) {
    const auto unit = static_cast<uint16_t>(code);
    value.setText(&unit, sizeof unit);
  } else {
    const auto byte = static_cast<uint8_t>(code);
    value.setText(&byte, 1);
  }
  return 1;
}

NumberToByteFunction::~NumberToByteFunction() { delete argument; }

ScanStatus NumberToByteFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileNumToByteArgument);
}

// The byte of a value rounded half up; negative values give byte 0.
int NumberToByteFunction::evaluate(ScriptValue& value) {
  double number = 0;
  if (!evaluateNumber(argument, value, number)) return recordFunctionError(*this, kRuntimeNumToByteArgument);
  value.number = number;
  const auto byte = static_cast<uint8_t>(value.toNonNegativeInt());
  value.setText(&byte, 1);
  return 1;
}
