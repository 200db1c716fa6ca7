// Fonts and their sizes and styles, as the font service lists them.
#include "functions/FontFunctions.h"

#include <string>

#include "platform/FontService.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "values/CharacterClasses.h"
#include "values/ScriptValue.h"

namespace {

// The list into the value as its own text.
int setList(ScriptValue& value, const std::string& list) {
  value.setText(StringRef(list.data(), static_cast<uint32_t>(list.size())));
  value.makeTextOwned();
  return 1;
}

// Evaluates a font name argument; false when it failed (the caller records its error).
bool evaluateName(Expression* argument, ScriptValue& value, std::string& name) {
  if (!argument->evaluate(value)) return false;
  name.assign(value.getText().view());
  return true;
}

StringRef refOf(const std::string& text) {
  return StringRef(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

FontCharsetFunction::~FontCharsetFunction() { delete fontName; }

ScanStatus FontCharsetFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, fontName, articleFlag, kCompileFontNameArgument);
}

int FontCharsetFunction::evaluate(ScriptValue& context) {
  std::string name;
  if (!evaluateName(fontName, context, name)) return recordFunctionError(*this, kRuntimeFontNameArgument);
  const char* charset = scriptName(gPlatform ? gPlatform->getFontCharset(refOf(name)) : 0);
  context.setCString(charset ? charset : "");
  return 1;
}

FontListFunction::~FontListFunction() { delete argument; }

ScanStatus FontListFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  if (parseOptionalArgument(scanner, argument, articleFlag != 0)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileFontNamesArgument, scanner);
  return kScanError;
}

// The argument (a kind of device, such as "printer") is evaluated; every device has the
// installed fonts.
int FontListFunction::evaluate(ScriptValue& context) {
  if (argument && !argument->evaluate(context)) return recordFunctionError(*this, kRuntimeFontNamesArgument);
  return setList(context, FontService::listFamilies());
}

FontDetailsFunction::~FontDetailsFunction() { delete fontName; }

ScanStatus FontDetailsFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, fontName, articleFlag, kCompileFontNameArgument);
}

int FontDetailsFunction::evaluate(ScriptValue& context) {
  std::string name;
  if (!evaluateName(fontName, context, name)) return recordFunctionError(*this, kRuntimeFontNameArgument);
  return setList(context, FontService::listSizes(refOf(name)));
}

FontDetailsAtSizeFunction::~FontDetailsAtSizeFunction() {
  delete fontName;
  delete size;
}

ScanStatus FontDetailsAtSizeFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  if (parseTwoArguments(scanner, fontName, size)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileFontStylesArguments, scanner);
  return kScanError;
}

// A size that does not evaluate gives 0 without an error of its own.
int FontDetailsAtSizeFunction::evaluate(ScriptValue& context) {
  std::string name;
  if (!evaluateName(fontName, context, name)) return recordFunctionError(*this, kRuntimeFontStylesName);
  if (!size->evaluate(context)) {
    context.setInteger(0);
    return 1;
  }
  double pixels = 0;
  if (!context.toDouble(pixels, line, column, kRuntimeFontStylesSize)) return 0;
  if (pixels < -32768 || pixels > 32767) return recordFunctionError(*this, kRuntimeFontStylesSize);
  return setList(context, FontService::listStyles(refOf(name)));
}
