// Showing the log of a stack import: the log stack's window, or standard error without one.
#include "import/ImportLogWindow.h"

#include <cstdio>
#include <new>

#include "import/ImportLog.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

constexpr uint16_t kLogWidth = 480;
constexpr uint16_t kLogHeight = 300;

void writeToStandardError() {
  std::fwrite(gImportLog.data(), 1, gImportLog.size(), stderr);
  std::fflush(stderr);
}

// The log stack: one card whose one field, locked and scrolling, fills it. Null when memory ran
// out.
Stack* buildLogStack() {
  Stack* stack = new (std::nothrow) Stack();
  // Each object is tried only after the one before it was made, so a null field stands for a
  // failure of any of the three, and the deletes below accept the null ones.
  Card* card = stack ? new (std::nothrow) Card() : nullptr;
  Field* field = card ? new (std::nothrow) Field() : nullptr;
  if (!field) {
    delete card;
    delete stack;
    return nullptr;
  }
  (void)stack->setName(StringRef::fromCString(kImportLogStackName));
  stack->rect = Rect{0, 0, kLogWidth, kLogHeight};
  card->owner = stack;
  card->id = stack->newObjectId();
  card->appendTo(stack->cards);
  stack->currentCard = card;
  // The field belongs to the stack rather than to the card, and takes its id from the same counter
  // as the card.
  field->owner = stack;
  field->id = stack->newObjectId();
  field->rect = Rect{0, 0, kLogWidth, kLogHeight};
  field->flags = (field->flags | kFieldReadOnly | kFieldSameTextOnAllCards) & ~uint32_t{kTakesFocus};
  ScriptValue on;
  on.setText(StringRef::fromCString("true"));
  (void)field->setProperty(0, kPropertyVScrollbar, on, StringRef(), StringRef(), false);
  stack->registerObject(field);
  (void)card->addControl(field, false);
  return stack;
}

// The log stack's one field.
Field* logField(Stack* stack) {
  Control* first = stack->controls;
  if (!first) return nullptr;
  Control* control = first;
  // The controls form a ring, so the walk ends when it is back at the first one; testing at the
  // bottom lets that first control be examined too.
  do {
    if (control->getType() == kFieldType) return static_cast<Field*>(control);
    control = control->nextAs<Control>();
  } while (control != first);
  return nullptr;
}

}  // namespace

Stack* showImportLog(Stack* imported) {
  // Leaving here on an empty log also guarantees the call of back() below a last character.
  if (gImportLog.empty()) return nullptr;
  if (gNoUserInterface || !gApplication) {
    writeToStandardError();
    return nullptr;
  }
  const StringRef name = StringRef::fromCString(kImportLogStackName);
  // A log stack still open from an earlier import is used again, and its field's text is replaced.
  Stack* log = gApplication->findOpenStackByName(name);
  if (!log) {
    log = buildLogStack();
    if (!log) {
      writeToStandardError();
      return nullptr;
    }
    // Read before the log stack joins the list, so it cannot be picked as its own owner.
    Stack* first = gApplication->getStacks();
    log->owner = first ? static_cast<BaseObject*>(first) : gApplication;
    gApplication->addStack(log);
  }
  if (Field* field = logField(log)) {
    ScriptValue text;
    // Every line ends with a line feed; the last one would add an empty line.
    uint32_t length = static_cast<uint32_t>(gImportLog.size());
    if (gImportLog.back() == '\n') --length;
    text.setText(StringRef(gImportLog.data(), length));
    (void)field->setProperty(0, kPropertyText, text, StringRef(), StringRef(), false);
  }
  if (imported) imported->open();
  // Looked up after the imported stack has opened, so a default stack set by that opening is the
  // one used. Without a default stack the log stack's own rectangle serves.
  const Rect reference = gDefaultStack ? gDefaultStack->rect : log->rect;
  (void)log->openWindow(reference, kWindowModeStyle1, nullptr, 0, 0);
  return log;
}
