// The MD5 digest function: the 16 digest bytes of a value's text, computed by the crypto library.
#include "functions/Md5DigestFunction.h"

#include "functions/CryptoLibrary.h"
#include "script/ErrorCodes.h"
#include "values/ScriptValue.h"

Md5DigestFunction::~Md5DigestFunction() { delete argument; }

ScanStatus Md5DigestFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileMd5DigestArgument);
}

int Md5DigestFunction::evaluate(ScriptValue& value) {
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeMd5DigestArgument);
  if (!value.ensureText()) value.clear();  // an array digests as the empty text
  uint8_t digest[16];
  if (!computeMd5(value.getText(), digest)) return recordFunctionError(*this, kRuntimeMd5DigestArgument);
  value.setText(digest, sizeof digest);
  return 1;
}
