// The lock and unlock commands: members and destructors.
#include "commands/LockCommands.h"

XK_COMMAND_NOT_BUILT(LockCommand)

UnlockCommand::~UnlockCommand() { delete effect; }

XK_COMMAND_NOT_BUILT(UnlockCommand)
