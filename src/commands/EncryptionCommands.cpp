// Symmetric and public-key encryption commands: their clauses, and the runs of the crypto library.
#include "commands/EncryptionCommands.h"

#include <string>

#include "functions/CryptoLibrary.h"
#include "functions/FunctionBases.h"
#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The run-time codes the encryption commands share with the stream commands: an argument (or a key
// length that is no number), and the data.
constexpr uint32_t kCipherArgumentFailed = kRuntimeStreamName;  // 368
constexpr uint32_t kCipherDataFailed = kRuntimeReadPosition;    // 471

// Reads the next token and keeps it only when it is the encryption clause word of that code (the
// bit word's code is 0, which expectKeyword would take for any word); else 4.
ScanStatus expectCipherWord(Scanner& scanner, int code) {
  int tokenClass = 0;
  const ScanStatus status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return status;
  const KeywordEntry* entry = nullptr;
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryCipherWord, entry) == kScanToken &&
      entry->code == code)
    return kScanToken;
  scanner.pushBack();
  return kScanNotFound;
}

bool expectAnd(Scanner& scanner) {
  return scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorAnd) == kScanToken;
}

StringRef refOf(const std::string& text) {
  return StringRef(text.data(), static_cast<uint32_t>(text.size()));
}

// Evaluates an argument and copies its text (a number formatted first), which stays valid while
// the later arguments are evaluated; false when the evaluation fails or gives an array.
bool evaluateText(Expression* argument, ScriptValue& context, std::string& out) {
  ScriptValue value(context);
  if (!argument->evaluate(value) || !value.ensureText()) return false;
  out.assign(value.getText().view());
  return true;
}

// Stores the output (taking its block) into the implicit result variable and clears the result.
ExecStatus storeOutput(VariableNode* slot, ScriptValue& context, CryptoOutput& output) {
  ScriptValue value(context);
  if (output.bytes) {
    value.adoptBuffer(output.bytes, output.length);
    output = CryptoOutput();
  } else {
    value.setText(StringRef());
  }
  if (!slot->assign(context, value, kPutInto)) return kExecError;
  if (gResultVariable) gResultVariable->clear();
  return kExecContinue;
}

// Leaves a failure's text in the result; the handler goes on. No memory for the output stops it
// with kRuntimeOutOfMemory.
ExecStatus reportFailure(const Statement& command, CryptoOutcome outcome) {
  if (outcome == kCryptoNoMemory) return command.failRun(kRuntimeOutOfMemory);
  if (gResultVariable)
    gResultVariable->value.setText(StringRef::fromCString(cryptoFailureText(outcome).c_str()));
  return kExecContinue;
}

}  // namespace

// --- CipherCommand ---------------------------------------------------------------------------------

CipherCommand::~CipherCommand() {
  delete cipherName;
  delete data;
  delete keyOrPassword;
  delete keyBits;
  delete salt;
  delete iv;
  delete result;
}

ScanStatus CipherCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, data))
    return failParse(kCompileCipherData, scanner);
  if (expectCipherWord(scanner, kCipherUsing) != kScanToken) return failParse(kCompileCipherNoUsing, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, cipherName))
    return failParse(kCompileCipherName, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken)
    return failParse(kCompileCipherNoWith, scanner);
  if (expectCipherWord(scanner, kCipherKey) == kScanToken) {
    passwordMode = 0;
  } else {
    passwordMode = 1;
    (void)expectCipherWord(scanner, kCipherPassword);  // an optional word
  }
  // One operand, so that a following "and" is no operator.
  if (!scanner.parseExpression(kOneOperand, kCommaJoins, keyOrPassword))
    return failParse(kCompileCipherKey, scanner);
  if (expectAnd(scanner)) {
    bool wantIv = true;
    if (expectCipherWord(scanner, kCipherSalt) == kScanToken) {
      if (!passwordMode) return failParse(kCompileCipherClause, scanner);
      if (!scanner.parseExpression(kOneOperand, kCommaJoins, salt))
        return failParse(kCompileCipherSalt, scanner);
      wantIv = expectAnd(scanner);
    }
    if (wantIv) {
      if (expectCipherWord(scanner, kCipherIv) != kScanToken) return failParse(kCompileCipherClause, scanner);
      if (!scanner.parseExpression(kOneOperand, kCommaJoins, iv)) return failParse(kCompileCipherIv, scanner);
    }
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, keyBits))
      return failParse(kCompileCipherKeyBits, scanner);
    if (expectCipherWord(scanner, kCipherBit) != kScanToken)
      return failParse(kCompileCipherNoBitWord, scanner);
  }
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileCipherData, scanner);
  return kScanToken;
}

ExecStatus CipherCommand::execute(ScriptValue& context) {
  if (gResultVariable) gResultVariable->clear();
  std::string name, key, saltText, ivText;
  if (!evaluateText(cipherName, context, name) || !evaluateText(keyOrPassword, context, key))
    return failRun(kCipherArgumentFailed);
  CipherRequest request;
  request.decrypt = decrypt == kDecrypt;
  request.passwordMode = passwordMode != 0;
  request.cipherName = name.c_str();
  request.keyOrPassword = refOf(key);
  if (keyBits) {
    ScriptValue value(context);
    double bits = 0;
    if (!keyBits->evaluate(value) || !readNumber(value, bits) || !(bits >= 0 && bits < 4294967296.0))
      return failRun(kCipherArgumentFailed);
    request.keyBits = static_cast<uint32_t>(bits);
  }
  if (salt) {
    if (!evaluateText(salt, context, saltText)) return failRun(kCipherArgumentFailed);
    request.hasSalt = true;
    request.salt = refOf(saltText);
  }
  if (iv) {
    if (!evaluateText(iv, context, ivText)) return failRun(kCipherArgumentFailed);
    request.hasIv = true;
    request.iv = refOf(ivText);
  }
  // The data comes last: nothing is evaluated after it, so its text need not be copied.
  ScriptValue bytes(context);
  if (!data->evaluate(bytes) || !bytes.ensureText()) return failRun(kCipherDataFailed);
  request.data = bytes.getText();
  CryptoOutput output;
  const CryptoOutcome outcome = cipherTransform(request, output);
  if (outcome != kCryptoDone) return reportFailure(*this, outcome);
  return storeOutput(result, context, output);
}

// --- RsaCommand ------------------------------------------------------------------------------------

RsaCommand::~RsaCommand() {
  delete data;
  delete key;
  delete passphrase;
  delete result;
}

ScanStatus RsaCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, data))
    return failParse(kCompileRsaData, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken)
    return failParse(kCompileCipherNoWith, scanner);
  if (expectCipherWord(scanner, kCipherPublic) == kScanToken) {
    keyKind = kRsaPublicKey;
  } else if (expectCipherWord(scanner, kCipherCertificate) == kScanToken) {
    keyKind = kRsaCertificate;
  } else {
    keyKind = kRsaPrivateKey;
    (void)expectCipherWord(scanner, kCipherPrivate);  // an optional word
  }
  if (!scanner.parseExpression(kOneOperand, kCommaJoins, key))
    return failParse(kCompileCipherNoWith, scanner);
  if (expectAnd(scanner) && expectCipherWord(scanner, kCipherPassword) == kScanToken &&
      !scanner.parseExpression(kOneOperand, kCommaJoins, passphrase))
    return failParse(kCompileCipherNoWith, scanner);
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileRsaData, scanner);
  return kScanToken;
}

ExecStatus RsaCommand::execute(ScriptValue& context) {
  if (gResultVariable) gResultVariable->clear();
  std::string keyText, pass;
  if (!evaluateText(key, context, keyText)) return failRun(kCipherArgumentFailed);
  if (passphrase && !evaluateText(passphrase, context, pass)) return failRun(kCipherArgumentFailed);
  ScriptValue bytes(context);
  if (!data->evaluate(bytes) || !bytes.ensureText()) return failRun(kCipherDataFailed);
  CryptoOutput output;
  const CryptoOutcome outcome = rsaTransform(static_cast<RsaOperation>(form), bytes.getText(), refOf(keyText),
                                             static_cast<RsaKeyKind>(keyKind), refOf(pass), output);
  if (outcome != kCryptoDone) return reportFailure(*this, outcome);
  return storeOutput(result, context, output);
}
