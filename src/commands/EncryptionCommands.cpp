// Symmetric and public-key encryption commands: members and destructors.
#include "commands/EncryptionCommands.h"

#include "script/Expression.h"
#include "script/VariableNode.h"

CipherCommand::~CipherCommand() {
  delete cipherName;
  delete data;
  delete keyOrPassword;
  delete keyBits;
  delete salt;
  delete iv;
  delete result;
}

XK_COMMAND_NOT_BUILT(CipherCommand)

RsaCommand::~RsaCommand() {
  delete data;
  delete key;
  delete passphrase;
  delete result;
}

XK_COMMAND_NOT_BUILT(RsaCommand)
