// Commands that make and remove objects: create, clone and delete.
#pragma once
#include <cstdint>
#include <string>

#include "script/Statement.h"

class BaseObject;
class Expression;
class ObjectRef;
class Stack;
class VariableNode;

// Makes a stack, card, group or control from its template (its long id goes into the result
// slot), or a folder or an alias (the outcome goes into the result). Compile errors 65-71;
// run-time errors 131-134, kRuntimeCreateNoTemplate for a word without a template, and 143 for
// a folder or an alias in restricted mode.
class CreateCommand : public Statement {
 public:
  ~CreateCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t objectWord = 0;  // the object word's code
  Expression* name = nullptr;
  Expression* aliasTarget = nullptr;
  ObjectRef* container = nullptr;
  VariableNode* result = nullptr;
  uint8_t folder = 0;
  uint8_t visible = 1;
  uint8_t alias = 0;

 private:
  // A copy of the template stack, opened, in its container (a group copied onto it, or a
  // stack it becomes a substack of). Null after a recorded error.
  Stack* makeStack(ScriptValue& context);
  // A card of the default stack, or a control copied from its template into the container
  // group or onto the current card. Null after a recorded error.
  BaseObject* makeCardOrControl(ScriptValue& context);
};

// Copies a stack, card or control; the copy's long id goes into the result slot. Compile
// errors 48 and 49; run-time errors 103-106.
class CloneCommand : public Statement {
 public:
  ~CloneCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* source = nullptr;
  Expression* name = nullptr;
  VariableNode* result = nullptr;
  uint8_t visible = 1;
};

// Deletes a variable, objects, chunks, the selection, a file, a folder or what a URL names.
// Compile errors 77 and 78; run-time errors 143 (restricted mode refuses files, folders and file
// URLs; a path that fails) and 144. A file or URL that is not deleted leaves a text in the
// result.
class DeleteCommand : public Statement {
 public:
  ~DeleteCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* path = nullptr;
  ObjectRef* targets = nullptr;
  uint8_t folder = 0;
  uint8_t url = 0;
  VariableNode* variable = nullptr;

 private:
  // The URL form: file URLs are deleted here, settings entries by the settings store, any other
  // URL by the scripts that answer the URL delete request.
  ExecStatus deleteUrl(ScriptValue& context, const std::string& text);
  // Without a target: the focused field's selected text, an image's paint selection, or the
  // selected objects; nothing selected is no failure.
  ExecStatus deleteSelection();
};
