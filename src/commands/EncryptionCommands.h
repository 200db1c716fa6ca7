// Symmetric and public-key encryption commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// decrypt (code 23) and encrypt (35) with a named cipher and a key or password.
class CipherCommand : public Statement {
 public:
  explicit CipherCommand(uint8_t decrypt_) : decrypt(decrypt_) {}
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
  uint8_t decrypt = 0;  // 1 for code 23
};

// The four RSA key operations, one per code (forms 0-3: decrypt with the private key, decrypt with
// the public key, encrypt with the private key, encrypt with the public key).
class RsaCommand : public Statement {
 public:
  explicit RsaCommand(int32_t form_) : form(form_) {}
  ~RsaCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* data = nullptr;
  Expression* key = nullptr;
  Expression* passphrase = nullptr;
  uint32_t keyKind = 2;  // 0 public key, 1 certificate, 2 private key
  VariableNode* result = nullptr;
  int32_t form = 0;
};
