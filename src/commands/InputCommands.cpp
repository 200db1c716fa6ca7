// Commands that act as the user: click, drag, type, move, beep and focus: members and destructors.
#include "commands/InputCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

ClickCommand::~ClickCommand() {
  delete button;
  delete point;
}

XK_COMMAND_NOT_BUILT(ClickCommand)

DragCommand::~DragCommand() {
  delete button;
  delete from;
  delete to;
}

XK_COMMAND_NOT_BUILT(DragCommand)

TypeCommand::~TypeCommand() { delete text; }

XK_COMMAND_NOT_BUILT(TypeCommand)

MoveCommand::~MoveCommand() {
  delete object;
  delete from;
  delete destination;
  delete duration;
}

XK_COMMAND_NOT_BUILT(MoveCommand)

BeepCommand::~BeepCommand() { delete count; }

XK_COMMAND_NOT_BUILT(BeepCommand)

FocusCommand::~FocusCommand() { delete object; }

XK_COMMAND_NOT_BUILT(FocusCommand)
