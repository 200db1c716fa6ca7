// Copy, cut and paste.
#pragma once
#include <cstdint>
#include <vector>

#include "objects/ObjectTransfer.h"
#include "script/Statement.h"

class BaseObject;
class ObjectRef;
class VariableNode;

// copy and cut: without targets the focused field's selected text, the paint selection of an
// image or the selected objects; else one chunk of a field's text or a list of objects, to the
// clipboard or straight into a destination stack, card or group. Compile error 63 (the
// destination). Run-time errors 1 (memory), 124 (a destination of the wrong kind for an
// object), 125 (no such destination), 126 (no such object, or one that cannot be copied), 640
// (a text chunk among several targets, or an object among text), 641 (no such chunk). Objects
// of a stack whose password was not given are skipped with kCopyRefusedText in the result; a
// clipboard that refuses leaves kClipboardRefusedText. The two codes are two classes that
// differ only in isCut.
class CopyCommand : public Statement {
 public:
  CopyCommand() = default;
  ~CopyCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
  // Whether the command removes what it copies (cut).
  virtual bool isCut() const = 0;

  ObjectRef* targets = nullptr;
  ObjectRef* destination = nullptr;
  VariableNode* result = nullptr;

 private:
  uint32_t copyInto(BaseObject* into, const std::vector<TransferredObject>& collected, ScriptValue& context);
};

// copy: copies to the clipboard or a destination.
class PlainCopyCommand : public CopyCommand {
 public:
  bool isCut() const override { return false; }
};

// cut: copies to the clipboard and removes what it copied; into a destination it only copies.
class CutCommand : public CopyCommand {
 public:
  bool isCut() const override { return true; }
};

// Pastes the clipboard: text into the focused field, objects or an image onto the current card
// of the default stack. The last object made goes to the result slot as its long id; nothing
// pasted leaves kPasteFailedText in the result. No errors.
class PasteCommand : public Statement {
 public:
  ~PasteCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* result = nullptr;
};

// Left in the result by a paste that pasted nothing (51 characters).
inline constexpr char kPasteFailedText[] = "can't paste: nothing on the clipboard can be pasted";
static_assert(sizeof(kPasteFailedText) == 52);
