// The window-mode commands: opening a stack's window in the mode of the command word, placed
// against the default stack, a parent stack or the object that received the message.
#include "commands/OpenWindowCommand.h"

#include <new>
#include <string>

#include "controls/Button.h"
#include "objects/BusyState.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// Runs in two stages: parse stores the reference and the optional clauses as unevaluated
// expressions, and execute resolves the reference first, since a button and a stack take different
// paths. A button gets its menu popped up; a stack goes to openWindow with a placement rectangle
// chosen by mode. The helpers evaluate into the one context value they are handed, so a text read
// from it must be used or copied before the next evaluation. A helper that fails has already
// recorded its error, and execute only passes the failure on.
const char kWindowModeFailedText[] = "can't find stack";
static_assert(sizeof kWindowModeFailedText - 1 == 16);

namespace {

// A drawer's edge and alignment words, tried in order, each matching an input that begins with it.
struct PositionWord {
  const char* word;
  uint32_t code;
};
// The same word has different codes in the two tables, so they can't be exchanged: "right" is 4 as
// an edge but 5 as an alignment.
constexpr PositionWord kEdgeWords[] = {{"right", 4}, {"left", 5}, {"top", 6}, {"bottom", 7}};
constexpr PositionWord kAlignmentWords[] = {
    {"right", 5}, {"bottom", 10}, {"top", 6}, {"left", 1}, {"center", 3}};
constexpr uint32_t kDefaultAlignment = 3;

// Takes the text by value, so skipping leading blanks leaves the caller's view alone. With
// kEdgeWords, "  Leftmost" gives 5, while "le" is shorter than every word and gives none.
template <size_t N>
uint32_t codeOfWord(StringRef text, const PositionWord (&words)[N], uint32_t none) {
  while (text.length && (text.pointer[0] == ' ' || text.pointer[0] == '\t')) {
    ++text.pointer;
    --text.length;
  }
  for (const PositionWord& entry : words) {
    const uint32_t n = static_cast<uint32_t>(std::char_traits<char>::length(entry.word));
    // The length test comes first so that the comparison never reads past the end of the text.
    if (text.length >= n && compareNoCase(text.pointer, reinterpret_cast<const uint8_t*>(entry.word), n) == 0)
      return entry.code;
  }
  return none;
}

}  // namespace

uint32_t windowModeOfStatement(int statementCode) {
  switch (statementCode) {
    case kStatementTopLevel: return kWindowModeEditable;
    case kStatementModeless: return kWindowModeStyle1;
    case kStatementPalette: return kWindowModeStyle2;
    case kStatementModal: return kWindowModeModalStyle3;
    case kStatementSheet: return kWindowModeModalStyle4;
    case kStatementPulldown: return kWindowModePopupMenu;
    case kStatementPopup: return kWindowModePointerPopup;
    case kStatementOption: return kWindowModeOptionMenu;
    case kStatementDrawer: return kWindowModeDrawer;
    default: return 0;
  }
}

// Splits at the first comma. "left, top" gives edge 5 and alignment 6, the blank after the comma
// being skipped by codeOfWord; "left" alone gives 5 and 3.
void drawerCodes(StringRef position, const StringRef* alignmentWord, uint32_t& edge, uint32_t& align) {
  uint32_t comma = 0;
  while (comma < position.length && position.pointer[comma] != ',') ++comma;
  edge = codeOfWord(StringRef(position.pointer, comma), kEdgeWords, 0);
  // A separate alignment word wins even when it is unknown: "left,top" with the word "xyz" gives
  // alignment 3, not 6.
  if (alignmentWord) align = codeOfWord(*alignmentWord, kAlignmentWords, kDefaultAlignment);
  else if (comma < position.length)
    align = codeOfWord(StringRef(position.pointer + comma + 1, position.length - comma - 1), kAlignmentWords,
                       kDefaultAlignment);
  else align = kDefaultAlignment;
}

Rect screenRectOf(BaseObject* object) {
  if (!object) return Rect{};
  Rect r = object->rect;
  Stack* stack = object->getStack();
  // Object rectangles are relative to their stack's window, so the stack's origin is added: an
  // object at 10, 20 in a stack at 300, 200 yields 310, 220. A stack is left out, or its own
  // origin would count twice.
  if (stack && stack != object) {
    r.x = static_cast<int16_t>(r.x + stack->rect.x);
    r.y = static_cast<int16_t>(r.y + stack->rect.y);
  }
  return r;
}

// The command owns its four parsed parts. They start null, so this also works after a parse that
// stopped halfway.
OpenWindowCommand::~OpenWindowCommand() {
  delete reference;
  delete parent;
  delete position;
  delete alignment;
}

// The optional clauses are tried in a fixed order: position, parent stack, alignment. Whatever was
// parsed before a failure stays in the members for the destructor to free.
ScanStatus OpenWindowCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // The non-throwing allocation turns lack of memory into a compile error through the null test
  // below.
  reference = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!reference || !reference->parse(scanner, kNoArticle)) return failParse(kCompileWindowMode, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, position))
    return failParse(kCompileWindowMode, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, 0) == kScanToken) {
    if (scanner.expectKeyword(kCategoryExpression, kWordObject, kOrdinalWordThis) == kScanToken) {
      (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack);
      // Only the choice is noted here; findParent reads the default stack when the command runs,
      // so a later change of default stack counts.
      thisStack = 1;
      return kScanToken;
    }
    if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack) != kScanToken)
      return failParse(kCompileWindowMode, scanner);
    (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
    (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, parent))
      return failParse(kCompileWindowMode, scanner);
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAligned) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, alignment))
      return failParse(kCompileWindowMode, scanner);
  }
  return kScanToken;
}

// Tries the reference as an object, then its value as a stack name. Null with kExecContinue means
// nothing was found and the script goes on; null with an error status means that the name could
// not be evaluated.
BaseObject* OpenWindowCommand::findTarget(ScriptValue& context, ExecStatus& status) {
  status = kExecContinue;
  BaseObject* object = nullptr;
  {
    // Failing to resolve is not final, because the name lookup still follows, so errors of this
    // attempt are kept out of the error list.
    SuppressedErrors suppressed;
    uint32_t cardId = 0;
    if (!reference->resolve(context, object, cardId, true)) object = nullptr;
  }
  // An object of another type is not refused here: the reference is then evaluated and its text
  // tried as a stack name.
  if (object && (object->getType() == kButtonType || object->getType() == kStackType)) return object;
  // A stack's name.
  if (!reference->evaluate(context)) {
    status = failRun(kRuntimeWindowModeArgument);
    return nullptr;
  }
  Stack* base = context.target ? context.target->getStack() : nullptr;
  if (!base) base = gDefaultStack;
  Stack* stack = base ? base->resolveStackReference(context.getText()) : nullptr;
  // Fills only an empty result, so text put there since execute cleared it is kept.
  if (!stack && gResultVariable && gResultVariable->value.text.length == 0)
    gResultVariable->setText(StringRef::fromCString(kWindowModeFailedText));
  return stack;
}

// Without a parent clause this succeeds with a null parent, leaving execute to choose the
// placement.
bool OpenWindowCommand::findParent(ScriptValue& context, Stack*& parentStack) {
  parentStack = nullptr;
  if (thisStack) {
    // The default stack is taken as it is, null or closed included; execute checks both before
    // using it.
    parentStack = gDefaultStack;
  } else if (parent) {
    bool found = false;
    {
      // The suppression ends with this block, before failRun, so a bad parent yields one error
      // whatever went wrong inside.
      SuppressedErrors suppressed;
      Stack* base = context.target ? context.target->getStack() : nullptr;
      if (!base) base = gDefaultStack;
      if (parent->evaluate(context) && base) parentStack = base->resolveStackReference(context.getText());
      // A named parent must be open as well as found.
      found = parentStack && parentStack->openCount;
    }
    if (!found) {
      (void)failRun(kRuntimeWindowModeArgument);
      return false;
    }
  }
  return true;
}

bool OpenWindowCommand::findDrawerCodes(ScriptValue& context, uint32_t& edge, uint32_t& align) {
  edge = 0;
  align = kDefaultAlignment;
  // Without a position the defaults stand: edge 0 and alignment 3.
  if (!position) return true;
  if (!position->evaluate(context)) {
    (void)failRun(kRuntimeWindowModeArgument);
    return false;
  }
  // The position's text is copied: the alignment is evaluated into the same value.
  const StringRef text = context.getText();
  std::string positionText(reinterpret_cast<const char*>(text.pointer), text.length);
  // This view points into positionText and is valid only while that string lives; drawerCodes
  // returns plain numbers, so nothing outlasts it.
  const StringRef copied(reinterpret_cast<const uint8_t*>(positionText.data()),
                         static_cast<uint32_t>(positionText.size()));
  if (!alignment) {
    drawerCodes(copied, nullptr, edge, align);
    return true;
  }
  if (!alignment->evaluate(context)) {
    (void)failRun(kRuntimeWindowModeArgument);
    return false;
  }
  const StringRef word = context.getText();
  drawerCodes(copied, &word, edge, align);
  return true;
}

// Without a position the pointer coordinates stay as they are. The point is parsed into locals
// first, so a bad one leaves the globals unchanged.
bool OpenWindowCommand::takePointerPosition(ScriptValue& context) {
  if (!position) return true;
  int16_t x = 0, y = 0;
  if (!position->evaluate(context) || !parsePoint(context.getText(), x, y)) {
    (void)failRun(kRuntimeWindowModeArgument);
    return false;
  }
  gMouseX = x;
  gMouseY = y;
  return true;
}

ExecStatus OpenWindowCommand::popUpButtonMenu(ScriptValue& context, Button* button) {
  // Only the popup at the pointer pops up a button's menu, and only over the program's windows.
  if (windowMode != kWindowModePointerPopup || !gPointerStack) {
    ScriptValue::recordError(kRuntimeWindowModeButton, line, column,
                             StringRef::fromCString(button->name ? button->name : ""));
    return kExecError;
  }
  // Done before the button is touched, so a bad position leaves its menu mode unchanged.
  if (!takePointerPosition(context)) return kExecError;
  button->menuMode = kMenuModePopup;
  // A menu window that already exists is reused; if building one fails, the command ends without
  // an error.
  if (!button->menuWindow && !button->buildMenu()) return kExecContinue;
  // A press under way ends first: the menu takes the pointer from here.
  if (gMessageTarget && gPlatform && gPlatform->isMouseButtonDown(0, nullptr))
    (void)gMessageTarget->mouseUp(0);
  (void)button->openMenu(true);
  return kExecContinue;
}

ExecStatus OpenWindowCommand::execute(ScriptValue& context) {
  // Must precede findTarget, which writes its message only into an empty result.
  if (gResultVariable) gResultVariable->clear();
  ExecStatus status = kExecContinue;
  BaseObject* target = findTarget(context, status);
  if (!target) return status;
  if (target->getType() == kButtonType) return popUpButtonMenu(context, static_cast<Button*>(target));

  Stack* stack = static_cast<Stack*>(target);
  const uint32_t mode = static_cast<uint32_t>(windowMode);
  // Relies on the three menu modes being consecutive, 7 to 9; sheet (6) and drawer (13) fall
  // outside and are opened as busy work.
  const bool popup = mode >= kWindowModePopupMenu && mode <= kWindowModeOptionMenu;
  if (!popup) beginBusy(context.target ? context.target->getStack() : nullptr, 0);
  const uint8_t traceEnabled = gTraceEnabled;
  gTraceEnabled = 0;
  Stack* defaultStack = gDefaultStack;
  if (mode >= kWindowModeStyle1) gWindowUpdateLock = 0;
  // Every return from here on has to pass through this, or tracing would stay off. For mode 1 the
  // default stack is not put back, so one set during opening remains; for higher modes the earlier
  // one returns.
  auto finish = [&](ExecStatus answer) {
    gTraceEnabled = traceEnabled;
    if (mode > kWindowModeEditable) gDefaultStack = defaultStack;
    return answer;
  };

  switch (mode) {
    case kWindowModeEditable:
    case kWindowModeStyle1:
    case kWindowModeStyle2:
    case kWindowModeModalStyle3: {
      Stack* placement = gDefaultStack;
      // An open default stack is preferred, then the top stack. If there is no top stack, even a
      // closed default stack serves, and with neither the stack's own rectangle is used.
      if ((!placement || !placement->openCount) && gTopStack) placement = gTopStack;
      uint32_t opened = mode;
      // Every new stack may open in modes 3 and 4; one that may not opens as a document window.
      if ((opened == kWindowModeStyle1 || opened == kWindowModeStyle2) && !(stack->flags & kStackFlagBit24))
        opened = kWindowModeEditable;
      (void)stack->openWindow(placement ? placement->rect : stack->rect, opened, nullptr, 0, 0);
      break;
    }
    case kWindowModeModalStyle4:
    case kWindowModeDrawer: {
      Stack* parentStack = nullptr;
      if (!findParent(context, parentStack)) return finish(kExecError);
      // A stack can't be its own parent; the placement then falls back as if none were given.
      if (parentStack == stack) parentStack = nullptr;
      uint32_t edge = 0, align = kDefaultAlignment;
      if (mode == kWindowModeDrawer && !findDrawerCodes(context, edge, align)) return finish(kExecError);
      // The open test matters for the "this stack" form, whose parent findParent passes on
      // unchecked.
      Stack* placement = parentStack && parentStack->openCount ? parentStack : nullptr;
      if (!placement)
        placement = (!gDefaultStack || !gDefaultStack->openCount) && gTopStack ? gTopStack : gDefaultStack;
      (void)stack->openWindow(placement ? placement->rect : stack->rect, mode, placement, edge, align);
      break;
    }
    default: {
      BaseObject* tracker = gMessageTarget;
      // The popup is placed against the object that has the message, so one is required, and it
      // may not belong to the very stack being opened.
      if (!tracker || tracker->getStack() == stack) return finish(failRun(kRuntimeWindowModeArgument));
      // The object tracks the popup; while another tracking is under way nothing opens.
      if (!tracker->beginTracking(stack)) return finish(kExecContinue);
      const Rect placement = screenRectOf(tracker);
      // Only the pointer popup takes a position; for the other menu modes the tracker's rectangle
      // alone is handed on.
      if (mode == kWindowModePointerPopup && !takePointerPosition(context)) return finish(kExecError);
      (void)stack->openWindow(placement, mode, nullptr, 0, 0);
      if (gMemoryReserveUsed) return finish(failRun(kRuntimeMemoryReserveUsed));
      break;
    }
  }
  return finish(kExecContinue);
}
