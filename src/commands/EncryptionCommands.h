// Symmetric and public-key encryption commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// decrypt (code 23) and encrypt (35) with a named cipher and a key or password; the output goes to
// the implicit result variable, a failure's text to the result (the handler goes on). Compile errors
// kCompileCipherData, kCompileCipherNoUsing, kCompileCipherName, kCompileCipherNoWith,
// kCompileCipherKey, kCompileCipherSalt, kCompileCipherIv, kCompileCipherKeyBits,
// kCompileCipherNoBitWord, kCompileCipherClause; run-time errors 368 (an argument, or a key length
// that is no number), 471 (the data) and kRuntimeOutOfMemory.
class CipherCommand : public Statement {
 public:
  enum Direction : uint8_t { kEncrypt = 0, kDecrypt = 1 };

  explicit CipherCommand(Direction direction) : decrypt(direction) {}
  ~CipherCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* cipherName = nullptr;
  Expression* data = nullptr;
  Expression* keyOrPassword = nullptr;
  Expression* keyBits = nullptr;
  Expression* salt = nullptr;
  Expression* iv = nullptr;
  uint8_t passwordMode = 0;
  VariableNode* result = nullptr;
  Direction decrypt = kEncrypt;
};

// The four RSA key operations, one per code (forms 0-3: decrypt with the private key, decrypt with
// the public key, encrypt with the private key, encrypt with the public key), with a PEM key and
// PKCS #1 v1.5 padding; the output goes to the implicit result variable, a failure's text to the
// result. Compile errors kCompileRsaData, kCompileCipherNoWith; run-time errors 368, 471 and
// kRuntimeOutOfMemory.
class RsaCommand : public Statement {
 public:
  enum Form : int32_t {
    kDecryptWithPrivateKey = 0,  // rsaDecrypt
    kDecryptWithPublicKey = 1,   // rsaVerify
    kEncryptWithPrivateKey = 2,  // rsaSign
    kEncryptWithPublicKey = 3,   // rsaEncrypt
  };

  explicit RsaCommand(Form form_) : form(form_) {}
  ~RsaCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* data = nullptr;
  Expression* key = nullptr;
  Expression* passphrase = nullptr;
  uint32_t keyKind = 2;  // 0 public key, 1 certificate, 2 private key
  VariableNode* result = nullptr;
  Form form = kDecryptWithPrivateKey;
};
