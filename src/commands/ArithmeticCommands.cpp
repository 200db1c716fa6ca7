// Arithmetic on containers: add, subtract, multiply and divide: members and destructors.
#include "commands/ArithmeticCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/VariableNode.h"

ArithmeticCommand::~ArithmeticCommand() {
  delete value;
  delete container;
  delete variable;
}

XK_COMMAND_NOT_BUILT(AddCommand)

XK_COMMAND_NOT_BUILT(SubtractCommand)

XK_COMMAND_NOT_BUILT(MultiplyCommand)

XK_COMMAND_NOT_BUILT(DivideCommand)
