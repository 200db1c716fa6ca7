// Case and character-set conversions of text, and URL encoding: members and evaluation.
#include "functions/TextConversionFunctions.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "values/ScriptValue.h"
#include "values/TextCodecs.h"

namespace {

// Whether a character-set name names the host's set, the only one the two-byte conversions
// know: the empty name, "ANSI", "English" or "Windows-1252", in any letter case.
bool isHostCharsetName(StringRef name) {
  // The names are stored in lower case, but equalsNoCase makes the spelling of the argument
  // irrelevant.
  static const char* const kNames[] = {"ansi", "english", "windows-1252"};
  // An empty name is accepted before the table is searched, so passing one has the same effect as
  // leaving the argument out.
  if (name.length == 0) return true;
  for (const char* known : kNames) {
    if (name.equalsNoCase(StringRef::fromCString(known))) return true;
  }
  return false;
}

// The shared evaluation of the two-byte conversions: the optional character-set name (its
// error when it fails or names a set other than the host's), then the text, converted in place.
int convertTwoByte(const Expression& node, Expression* text, Expression* charset, ScriptValue& value,
                   int direction, uint32_t charsetError, uint32_t textError) {
  // The character set is evaluated first, into the same value that later receives the text. It is
  // only checked, never handed to the conversion, so overwriting it loses nothing.
  if (charset) {
    if (!charset->evaluate(value)) return recordFunctionError(node, charsetError);
    if (!value.ensureText() || !isHostCharsetName(value.getText())) {
      // An unknown name is recorded together with its text, so the error shows which name was
      // refused. This must happen while the value still holds the name, before the text is
      // evaluated.
      ScriptValue::recordError(charsetError, node.line, node.column, value.getText());
      return 0;
    }
  }
  if (!text->evaluate(value) || !value.ensureText()) return recordFunctionError(node, textError);
  // Direction 0 turns two-byte characters into one-byte text and 1 does the reverse. A failed
  // conversion returns 0 without an error being added here.
  return value.convertEncoding(0, direction) ? 1 : 0;
}

}  // namespace

FoldedCaseFunction::~FoldedCaseFunction() { delete text; }

ScanStatus FoldedCaseFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, text, articleFlag, kCompileToLowerArgument);
}

// The value serves as both input and output: the argument's result lands in it and is then changed
// in place. The only failure reported is that of the argument.
int FoldedCaseFunction::evaluate(ScriptValue& value) {
  if (!text->evaluate(value)) return recordFunctionError(*this, kRuntimeToLowerArgument);
  value.toLowerCase();
  return 1;
}

OtherCaseFunction::~OtherCaseFunction() { delete text; }

ScanStatus OtherCaseFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, text, articleFlag, kCompileToUpperArgument);
}

int OtherCaseFunction::evaluate(ScriptValue& value) {
  if (!text->evaluate(value)) return recordFunctionError(*this, kRuntimeToUpperArgument);
  value.toUpperCase();
  return 1;
}

// With a single argument charset stays null, and deleting null does nothing.
FromTwoByteFunction::~FromTwoByteFunction() {
  delete text;
  delete charset;
}

// Both two-byte functions report bad arguments with the same compile code, so the code alone does
// not tell which of them failed. The error list may be absent; the parse then still fails, but
// silently.
ScanStatus FromTwoByteFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  if (parseOneOrTwoArguments(scanner, text, charset, articleFlag != 0)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileTwoByteArguments, scanner);
  return kScanError;
}

int FromTwoByteFunction::evaluate(ScriptValue& value) {
  return convertTwoByte(*this, text, charset, value, 0, kRuntimeFromTwoByteCharset, kRuntimeFromTwoByteText);
}

ToTwoByteFunction::~ToTwoByteFunction() {
  delete text;
  delete charset;
}

ScanStatus ToTwoByteFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  if (parseOneOrTwoArguments(scanner, text, charset, articleFlag != 0)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileTwoByteArguments, scanner);
  return kScanError;
}

int ToTwoByteFunction::evaluate(ScriptValue& value) {
  return convertTwoByte(*this, text, charset, value, 1, kRuntimeToTwoByteCharset, kRuntimeToTwoByteText);
}

TextTransformAFunction::~TextTransformAFunction() { delete text; }

ScanStatus TextTransformAFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, text, articleFlag, kCompileUrlDecodeArgument);
}

// Only a failing argument gets this function's own error. When the decoding itself fails, 0 is
// returned and nothing is added here.
int TextTransformAFunction::evaluate(ScriptValue& value) {
  if (!text->evaluate(value)) return recordFunctionError(*this, kRuntimeUrlDecodeArgument);
  return decodeUrlText(value) ? 1 : 0;
}

TextTransformBFunction::~TextTransformBFunction() { delete text; }

ScanStatus TextTransformBFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, text, articleFlag, kCompileUrlEncodeArgument);
}

// Works as the decoding above does, with the encoder and its own error code.
int TextTransformBFunction::evaluate(ScriptValue& value) {
  if (!text->evaluate(value)) return recordFunctionError(*this, kRuntimeUrlEncodeArgument);
  return encodeUrlText(value) ? 1 : 0;
}
