// Dialog commands: answer (choose among buttons, files, folders, values) and ask (type a text).
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// What both dialog commands hold: the kind word's code, the reply slot, the title, the attached
// flag, the prompt and default, the file filter and the file types (for message kinds the buttons).
class DialogCommand : public Statement {
 public:
  DialogCommand() = default;
  ~DialogCommand() override;

  uint32_t kind = 0;  // the dialog kind word's code, 0 for none
  VariableNode* reply = nullptr;
  Expression* title = nullptr;
  uint8_t attached = 0;
  Expression* first = nullptr;   // prompt, or the initial value
  Expression* second = nullptr;  // default answer or file name
  Expression* filter = nullptr;
  Expression** types = nullptr;  // file types, or the buttons of a message
  uint32_t typesCount = 0;
};

// answer: asks the user to pick a button, files, a folder, a value, an effect or print settings.
class ChoiceDialogCommand : public DialogCommand {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// ask: asks the user to type a text, a password or a file name.
class InputDialogCommand : public DialogCommand {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};
