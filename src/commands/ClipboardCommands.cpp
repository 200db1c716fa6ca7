// Copy, cut and paste: members and destructors.
#include "commands/ClipboardCommands.h"

#include "script/ObjectRef.h"
#include "script/VariableNode.h"

CopyCommand::~CopyCommand() {
  freeTarget(targets);
  delete destination;
  delete result;
}

XK_COMMAND_NOT_BUILT(PlainCopyCommand)

XK_COMMAND_NOT_BUILT(CutCommand)

PasteCommand::~PasteCommand() { delete result; }

XK_COMMAND_NOT_BUILT(PasteCommand)
