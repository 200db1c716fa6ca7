// The command nodes of InputCommands.h: click, drag, type, move, beep and focus, which act as the
// user through the same entry points as the window system's events.
#include "commands/InputCommands.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "commands/CommandClauses.h"
#include "controls/Graphic.h"
#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "script/EngineProperties.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// How long a simulated click holds its button down, in seconds.
constexpr double kClickPauseSeconds = 0.01;
// The pause between beeps, in seconds.
constexpr double kBeepPauseSeconds = 0.5;
constexpr uint32_t kFunctionKeyBase = 0xFF00;

// --- Events to the default stack -------------------------------------------------------------
// A stack with a native window gets them through the Application's entry points, as real events
// come; an open stack without one (no user interface) counts as having its window and gets them
// directly.

NativeWindow* windowOf(Stack* stack) { return static_cast<NativeWindow*>(stack->window); }

// With a window the application does the bookkeeping. Without one the pointer position is stored
// before the stack hears of the move, so that handlers run by it read the new place.
void deliverMove(Stack* stack, int16_t x, int16_t y) {
  if (windowOf(stack) && gApplication) {
    (void)gApplication->onMouseMove(windowOf(stack), x, y);
    return;
  }
  gMouseX = x;
  gMouseY = y;
  (void)stack->mouseMove(x, y);
}

// A press carries no coordinates: without a window its place is read from gMouseX and gMouseY. A
// move to the point must therefore come first, as click and drag both do.
void deliverPress(Stack* stack, uint16_t button) {
  if (windowOf(stack) && gApplication) {
    (void)gApplication->onMouseDown(windowOf(stack), button);
    return;
  }
  // Without a window the press goes straight to the stack: the click is recorded as the
  // application records a window's press.
  gClickStack = stack;
  gClickLocation = Point{gMouseX, gMouseY};
  (void)stack->mouseDown(button);
}

void deliverRelease(Stack* stack, uint16_t button) {
  if (windowOf(stack) && gApplication) (void)gApplication->onMouseUp(windowOf(stack), button);
  else (void)stack->mouseUp(button);
}

// One key is a press followed by its release, with the same text and keysym. The modifiers are not
// passed along, so the caller sets gModifierKeys beforehand.
void deliverKey(Stack* stack, const char* text, uint32_t keysym) {
  if (windowOf(stack) && gApplication) {
    (void)gApplication->onKeyDown(windowOf(stack), text, keysym);
    (void)gApplication->onKeyUp(windowOf(stack), text, keysym);
    return;
  }
  (void)stack->keyDown(text, keysym);
  (void)stack->keyUp(text, keysym);
}

uint32_t buttonBit(uint16_t button) {
  // Button 1 gives kFirstButtonBit and button 3 gives that bit shifted left by 2. A number outside
  // 1 to 24 gives no bit, which also keeps the shift in range.
  return button >= 1 && button <= 24 ? kFirstButtonBit << (button - 1) : 0;
}

// The pointer state a simulated click or drag changes, put back as it was when it ends.
struct SavedPointer {
  // Takes the snapshot, so it must be built before the pointer globals are changed. It reads
  // gPlatform, which the callers have tested for null by then.
  SavedPointer()
      : x(gMouseX),
        y(gMouseY),
        modifiers(gModifierKeys),
        buttons(gPlatform->simulatedButtons),
        stack(gPointerStack) {}
  // Position and stack are left to the caller: a click may find that the earlier stack has closed,
  // and a drag puts back the position without a move.
  void restoreKeysAndButtons() const {
    gModifierKeys = modifiers;
    gPlatform->simulatedButtons = buttons;
  }
  int16_t x, y;
  uint16_t modifiers;
  uint32_t buttons;
  Stack* stack;
};

// The optional "with" and modifier keys after a command's arguments. 1 ok or absent; 0 when
// the keys do not read.
ScanStatus parseOptionalModifiers(Scanner& scanner, uint16_t& mask) {
  // Without "with" the mask is not touched and keeps the value the caller gave it.
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken) return kScanToken;
  return parseModifierKeys(scanner, mask);
}

// The optional "button" and its number. 1 ok or absent; 0 when the number does not parse.
ScanStatus parseOptionalButton(Scanner& scanner, Expression*& button) {
  // Without the word, button stays null and execute uses buttonNumber. The number is a single
  // operand, so the words after it are left to the caller.
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectButton) != kScanToken) return kScanToken;
  return scanner.parseExpression(kOneOperand, kCommaJoins, button);
}

// Evaluates a point: 1 with it; 0 after `failure` (it did not evaluate) or `notPoint` (with the
// text).
int evaluatePoint(Expression* expression, ScriptValue& context, uint32_t failure, uint32_t notPoint,
                  uint32_t line, uint32_t column, Point& point) {
  // The evaluation overwrites context, so a caller must take out any value it still needs before
  // coming here.
  if (!expression->evaluate(context)) {
    ScriptValue::recordError(failure, line, column, StringRef());
    return 0;
  }
  if (!parsePoint(context.getText(), point.x, point.y)) {
    ScriptValue::recordError(notPoint, line, column, context.getText());
    return 0;
  }
  return 1;
}

// Reads points from numbers separated by commas or line feeds, taken in pairs. False for an odd
// count or an item that is no number.
bool parsePoints(StringRef text, std::vector<Point>& points) {
  // For "10,20" and "30,40" on two lines, numbers becomes 10, 20, 30, 40 and the points are
  // (10,20) and (30,40). Commas and line feeds count alike, so four numbers on one line give the
  // same result.
  std::vector<int16_t> numbers;
  uint32_t start = 0;
  // The index runs one past the last byte so that the end of the text closes the last item, as a
  // separator would.
  for (uint32_t i = 0; i <= text.length; ++i) {
    if (i < text.length && text.pointer[i] != ',' && text.pointer[i] != '\n') continue;
    std::string pair(reinterpret_cast<const char*>(text.pointer) + start, i - start);
    start = i + 1;
    // A text that is blank as a whole yields no points and still succeeds; the caller decides what
    // an empty path means.
    if (pair.find_first_not_of(" \t") == std::string::npos && i == text.length && numbers.empty()) break;
    int16_t x = 0, y = 0;
    // One number is read with the point parser by giving it a second coordinate: "30" becomes
    // "30,0", and only x is kept.
    pair += ",0";
    if (!parsePoint(StringRef(pair.data(), static_cast<uint32_t>(pair.size())), x, y)) return false;
    numbers.push_back(x);
  }
  // The pairs are added only after every number has been read, so a failure leaves points as it
  // was.
  if (numbers.size() % 2) return false;
  for (size_t i = 0; i < numbers.size(); i += 2) points.push_back(Point{numbers[i], numbers[i + 1]});
  return true;
}

// The engine-wide number setting of the code.
uint32_t numberSetting(uint32_t code) { return gEngineNumbers[code]; }

// Puts a moving object's centre at the point, as setting its location does.
void placeMovingObject(BaseObject* object, int16_t x, int16_t y) {
  // The longest text is "-32768,-32768", 13 characters and the terminator, so it fits.
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%d,%d", x, y);
  // Errors from setting the location are dropped, so a refused step of a motion adds nothing to
  // the error list.
  SuppressedErrors suppressed;
  (void)object->setPropertyFromText(kPropertyLocation, StringRef(text, static_cast<uint32_t>(length)));
}

}  // namespace

// --- Click -----------------------------------------------------------------------------------

ClickCommand::~ClickCommand() {
  delete button;
  delete point;
}

ScanStatus ClickCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith);
  // The button and its number are optional, but "at" and the point must follow. Modifier keys that
  // do not read are reported under the point's error code.
  if (!parseOptionalButton(scanner, button)) return failParse(kCompileClickButton, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) != kScanToken)
    return failParse(kCompileClickNoAt, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, point))
    return failParse(kCompileClickPoint, scanner);
  if (!parseOptionalModifiers(scanner, modifiers)) return failParse(kCompileClickPoint, scanner);
  return kScanToken;
}

ExecStatus ClickCommand::execute(ScriptValue& context) {
  uint16_t number = buttonNumber;
  if (button) {
    double value = 0;
    if (!button->evaluate(context)) return failRun(kRuntimeClickButton);
    if (!context.toDouble(value, line, column, kRuntimeClickButton)) return kExecError;
    // The fraction is cut off: 2.7 presses button 2.
    number = static_cast<uint16_t>(value);
  }
  Point at;
  if (!evaluatePoint(point, context, kRuntimeClickPoint, kRuntimeClickNotPoint, line, column, at))
    return kExecError;
  Stack* stack = gDefaultStack;
  // Tested before any pointer state changes, so this failure has nothing to undo. SavedPointer
  // below also relies on gPlatform being there.
  if (!stack || !stack->openCount || !gPlatform) {
    ScriptValue::recordError(kRuntimeClickNoWindow, line, column, context.getText());
    return kExecError;
  }
  const SavedPointer saved;
  gMouseX = at.x;
  gMouseY = at.y;
  gModifierKeys = modifiers;
  // The button is added to those already simulated, whereas a drag replaces them.
  gPlatform->simulatedButtons |= buttonBit(number);
  gPointerStack = stack;
  // The move goes first so that the press lands at the new point.
  deliverMove(stack, at.x, at.y);
  deliverPress(stack, number);
  gPlatform->updateWindow(windowOf(stack));
  // The wait lets messages through, so other handlers may run while the button is down. An
  // interruption is only noted here: the release and the restoring must still happen, and the
  // error comes last.
  const bool interrupted = gPlatform->wait(kClickPauseSeconds, 1, 0);
  // Set again because a handler that ran during the wait may have changed the modifiers.
  gModifierKeys = modifiers;
  deliverRelease(stack, number);
  saved.restoreKeysAndButtons();
  // A graphic or image polygon drawn point by point ends with the click.
  if (Card* card = stack->currentCard) {
    // Looked up before the old position is put back, while the pointer is still at the click.
    Control* under = card->getControlUnderPointer();
    if (under && ((under->getType() == kGraphicType && (under->stateFlags & kGraphicDrawingPoints)) ||
                  (under->getType() == kImageType && (under->stateFlags & 0x20000) &&
                   stack->getEffectiveTool(under) == kToolPolygon)))
      (void)under->mouseDoubleUp(1);
  }
  // Handlers run by the click may have closed the stack the pointer was in. In that case the
  // pointer stays where the click left it.
  if (!saved.stack || saved.stack->openCount) {
    gPointerStack = saved.stack;
    gMouseX = saved.x;
    gMouseY = saved.y;
    // The earlier stack gets a real move, so that it learns the pointer is back.
    if (saved.stack) deliverMove(saved.stack, saved.x, saved.y);
  }
  if (interrupted) return failRun(kRuntimeClickInterrupted);
  return kExecContinue;
}

// --- Drag ------------------------------------------------------------------------------------

DragCommand::~DragCommand() {
  delete button;
  delete from;
  delete to;
}

ScanStatus DragCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith);
  if (!parseOptionalButton(scanner, button)) return failParse(kCompileDragButton, scanner);
  // Both "from" and "to" are required, in this order, and each has its own error for the missing
  // word. Modifier keys that do not read share the end point's error.
  if (scanner.expectKeyword(kCategoryExpression, kWordFrom, kConnectFrom) != kScanToken)
    return failParse(kCompileDragNoFrom, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, from))
    return failParse(kCompileDragStart, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo) != kScanToken)
    return failParse(kCompileDragNoTo, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, to)) return failParse(kCompileDragEnd, scanner);
  if (!parseOptionalModifiers(scanner, modifiers)) return failParse(kCompileDragEnd, scanner);
  return kScanToken;
}

ExecStatus DragCommand::execute(ScriptValue& context) {
  uint16_t number = buttonNumber;
  if (button) {
    double value = 0;
    if (!button->evaluate(context) || !context.tryNumber()) return failRun(kRuntimeDragButton);
    if (!context.toDouble(value, line, column, kRuntimeDragButton)) return kExecError;
    number = static_cast<uint16_t>(value);
  }
  Point start, end;
  if (!evaluatePoint(from, context, kRuntimeDragStart, kRuntimeDragStartNotPoint, line, column, start) ||
      !evaluatePoint(to, context, kRuntimeDragEnd, kRuntimeDragEndNotPoint, line, column, end))
    return kExecError;
  Stack* stack = gDefaultStack;
  // Unlike a click, a drag without an open stack does nothing and reports nothing. The button and
  // both points have been evaluated by now, so their errors still appear.
  if (!stack || !stack->openCount || !gPlatform) return kExecContinue;

  const SavedPointer saved;
  gModifierKeys = modifiers;
  gPlatform->simulatedButtons = buttonBit(number);
  // These two flags stay on for the whole drag. From here to the lines that clear them there is no
  // early return: an interruption only leaves the loop.
  gPlatform->simulatedInput = 1;
  gScriptedPointer = 1;
  deliverMove(stack, start.x, start.y);
  deliverPress(stack, number);
  bool interrupted = false;
  const uint32_t speed = numberSetting(kPropertyDragSpeed);
  // Speed 0 means no travel: a single move goes from the start to the end.
  if (speed == 0) {
    deliverMove(stack, end.x, end.y);
  } else {
    gPlatform->updateWindow(windowOf(stack));
    const double dx = end.x - start.x, dy = end.y - start.y;
    // The speed is in pixels per second. From (0,0) to (300,400) is 500 pixels, so a speed of 250
    // takes 2 seconds.
    const double duration = std::sqrt(dx * dx + dy * dy) / speed;
    const double began = gPlatform->now();
    // The repeat rate is in milliseconds; at least 1 is used, so that each pass really waits.
    const double step = std::max<uint32_t>(numberSetting(kPropertyRepeatRate), 1) / 1000.0;
    Point at = start;
    // When start and end are the same point the loop does not run, and the zero duration is never
    // divided by.
    while (at.x != end.x || at.y != end.y) {
      if (gPlatform->wait(step, 1, 0)) {
        interrupted = true;
        break;
      }
      // Progress follows the clock and not the number of passes, so slow handlers make the steps
      // larger instead of making the drag longer.
      const double elapsed = gPlatform->now() - began;
      // The end is the default, so a pass that wakes after the duration lands exactly on it and
      // ends the loop.
      Point next = end;
      if (elapsed < duration) {
        // With the 2-second drag above, 0.5 seconds gives 75 across and 100 down, so the pointer
        // is at (75,100). Truncation rounds the offset toward the start.
        next.x = static_cast<int16_t>(start.x + std::trunc(elapsed * dx / duration));
        next.y = static_cast<int16_t>(start.y + std::trunc(elapsed * dy / duration));
      }
      // A slow drag may stay on the same pixel for several passes; no move is sent for those.
      if (next.x != at.x || next.y != at.y) deliverMove(stack, next.x, next.y);
      at = next;
    }
  }
  // Sent after an interruption too, at the last point reached, so that the button does not stay
  // down.
  deliverRelease(stack, number);
  saved.restoreKeysAndButtons();
  // Only the stored position goes back; unlike a click, no move is delivered for it.
  gMouseX = saved.x;
  gMouseY = saved.y;
  gPlatform->simulatedInput = 0;
  gScriptedPointer = 0;
  if (interrupted) return failRun(kRuntimeDragInterrupted);
  return kExecContinue;
}

// --- Type ------------------------------------------------------------------------------------

TypeCommand::~TypeCommand() { delete text; }

ScanStatus TypeCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, text))
    return failParse(kCompileTypeText, scanner);
  if (!parseOptionalModifiers(scanner, modifiers)) return failParse(kCompileTypeText, scanner);
  return kScanToken;
}

// Every byte of the text is typed, whatever its length.
ExecStatus TypeCommand::execute(ScriptValue& context) {
  if (!text->evaluate(context)) return failRun(kRuntimeTypeText);
  Stack* stack = gDefaultStack;
  if (!stack || !gPlatform) return kExecContinue;
  // Copied because each key can run handlers while the rest of the text is still to be read.
  const std::string typed(context.getText().view());
  const uint16_t savedModifiers = gModifierKeys;
  gModifierKeys = modifiers;
  // The stack takes the focus before the first key is sent.
  stack->receiveFocus();
  const double interval = numberSetting(kPropertyTypeRate) / 1000.0;
  // Keys are due at fixed times counted from here. With an interval of 0.1 seconds and a key that
  // took 0.03 to handle, the wait is about 0.07; when typing falls behind, waits are left out
  // until it catches up.
  double due = gPlatform->now();
  for (const char character : typed) {
    // Unsigned, so that a byte above 127 does not become a negative number in the comparisons or
    // the keysym.
    const auto byte = static_cast<uint8_t>(character);
    // Control bytes and 255 are sent without text, as keysyms above kFunctionKeyBase: byte 9 gives
    // 0xFF09. A line feed is the exception and is typed as the return key.
    if (byte < 32 || byte == 255) {
      deliverKey(stack, "", byte == '\n' ? static_cast<uint32_t>(kKeyReturn) : kFunctionKeyBase | byte);
    } else {
      const char key[2] = {character, 0};
      deliverKey(stack, key, byte);
    }
    // Without an interval there is no wait, and so no point at which the typing can be
    // interrupted.
    if (interval <= 0) continue;
    due += interval;
    const double left = due - gPlatform->now();
    if (left > 0 && gPlatform->wait(left, 1, 0)) {
      // The early exit has to put the modifiers back itself, as the line after the loop is not
      // reached.
      gModifierKeys = savedModifiers;
      return failRun(kRuntimeTypeInterrupted);
    }
  }
  gModifierKeys = savedModifiers;
  return kExecContinue;
}

// --- Move ------------------------------------------------------------------------------------

MoveCommand::~MoveCommand() {
  delete object;
  delete from;
  delete destination;
  delete duration;
}

ScanStatus MoveCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileMoveObject, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordFrom, kConnectFrom) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, from))
    return failParse(kCompileMoveStart, scanner);
  // Either wording makes the move relative. Both are tried before the plain "to", which is
  // required when neither is there.
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectBy) == kScanToken ||
      scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectRelative) == kScanToken)
    relative = 1;
  else if (scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo) != kScanToken)
    return failParse(kCompileMoveNoTo, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, destination))
    return failParse(kCompileMoveDestination, scanner);
  if (!parseTimeClause(scanner, duration, timeUnit)) return failParse(kCompileMoveDestination, scanner);
  if (scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout) == kScanToken) {
    const int word = nextWordOf(scanner, kCategoryWaitOption);
    if (word == kWaitMessages) handleMessages = 0;
    else if (word == kWaitWaiting) wait = 0;
    else return failParse(kCompileMoveWithout, scanner);
  }
  return kScanToken;
}

ExecStatus MoveCommand::execute(ScriptValue& context) {
  BaseObject* moved = nullptr;
  {
    // The errors of the reference are dropped; the command reports its own single error instead.
    SuppressedErrors suppressed;
    moved = resolveObject(object, context);
  }
  if (!moved) return failRun(kRuntimeMoveObject);
  if (!destination->evaluate(context)) return failRun(kRuntimeMoveDestination);
  std::vector<Point> path;
  if (from) {
    Point end;
    // The end is taken out of context now, because evaluating the start overwrites it. So the
    // destination is evaluated before the start, although the script names it second.
    if (!parsePoint(context.getText(), end.x, end.y)) {
      ScriptValue::recordError(kRuntimeMoveNotPoints, line, column, context.getText());
      return kExecError;
    }
    Point start;
    if (!evaluatePoint(from, context, kRuntimeMoveStart, kRuntimeMoveStartNotPoint, line, column, start))
      return kExecError;
    path = {start, end};
  } else {
    if (!parsePoints(context.getText(), path)) {
      ScriptValue::recordError(kRuntimeMoveNotPoints, line, column, context.getText());
      return kExecError;
    }
    // A blank destination gives no points and moves nothing, without an error.
    if (path.empty()) return kExecContinue;
    // A single point has no start, so the object's centre supplies it. For x 10, y 20, width 40
    // and height 20 the centre is (30,30); a relative "5,-5" then ends at (35,25). A path of two
    // or more points is used as it stands.
    if (path.size() == 1) {
      const Rect& rect = moved->rect;
      const Point centre{static_cast<int16_t>(rect.x + rect.width / 2),
                         static_cast<int16_t>(rect.y + rect.height / 2)};
      Point end = path[0];
      if (relative)
        end = Point{static_cast<int16_t>(centre.x + end.x), static_cast<int16_t>(centre.y + end.y)};
      path = {centre, end};
    }
  }
  double seconds = 0;
  if (duration) {
    double number = 0;
    if (!duration->evaluate(context)) return failRun(kRuntimeMoveDuration);
    if (!context.toDouble(number, line, column, kRuntimeMoveDurationNumber)) return kExecError;
    seconds = secondsInUnit(number, timeUnit);
  }
  if (!gPlatform) return kExecContinue;
  // Registered before the motion starts, since the platform places the object through this
  // function.
  gPlatform->setMotionPlacer(&placeMovingObject);
  if (!gPlatform->startMoving(moved, path.data(),
                              static_cast<uint16_t>(std::min<size_t>(path.size(), 0xFFFF)), seconds, wait))
    return kExecContinue;
  // With "without waiting" the handler goes on at once while the platform carries on the motion.
  if (!wait) return kExecContinue;
  const double end = gPlatform->now() + seconds;
  bool interrupted = false;
  // The time left is worked out anew after each wait, so a wait that returns early is continued.
  // The loop also ends when the object is no longer moving, for example because a handler stopped
  // it.
  for (double left = seconds; left > 0 && gPlatform->isMoving(moved); left = end - gPlatform->now()) {
    if (gPlatform->wait(left, handleMessages, 0)) {
      interrupted = true;
      break;
    }
  }
  // Reached after an interruption as well, so the motion is ended before the error is reported.
  gPlatform->stopMoving(moved, true);
  if (interrupted) return failRun(kRuntimeMoveInterrupted);
  return kExecContinue;
}

// --- Beep ------------------------------------------------------------------------------------

BeepCommand::~BeepCommand() { delete count; }

ScanStatus BeepCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  // With nothing after the word, count stays null and execute beeps once.
  if (scanner.nextToken(tokenClass) != kScanToken) return kScanToken;
  scanner.pushBack();
  Scanner start(scanner);
  // A count that does not parse is no compile error, so its messages are kept out of the error
  // list.
  SuppressedErrors suppressed;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, count)) {
    // The partial expression is dropped, which makes execute beep once. The words are then read
    // again from the start and skipped, and what ended the skipping is pushed back for the next
    // reader.
    delete count;
    count = nullptr;
    scanner.copyPositionFrom(start);
    while (scanner.nextToken(tokenClass) == kScanToken) {}
    scanner.pushBack();
  }
  return kScanToken;
}

ExecStatus BeepCommand::execute(ScriptValue& context) {
  uint32_t times = 1;
  if (count) {
    double number = 0;
    if (!count->evaluate(context) || !context.tryNumber()) return failRun(kRuntimeBeepCount);
    if (!context.toDouble(number, line, column, kRuntimeBeepCount)) return kExecError;
    // A negative count is an error, while 0 passes and beeps not at all.
    if (number < 0) return failRun(kRuntimeBeepCount);
    times = context.toNonNegativeInt();
  }
  if (!gPlatform) return kExecContinue;
  for (uint32_t i = 1; i <= times; ++i) {
    gPlatform->beep();
    if (times - i >= 2 && gPlatform->wait(kBeepPauseSeconds, 1, 0)) return failRun(kRuntimeWaitInterrupted);
  }
  return kExecContinue;
}

// --- Focus -----------------------------------------------------------------------------------

FocusCommand::~FocusCommand() { delete object; }

ScanStatus FocusCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordOf, kConnectOn);
  // "nothing" leaves object null, which execute takes as the order to remove the focus.
  if (scanner.expectKeyword(kCategoryClauseWord, 0, kClauseNothing) == kScanToken) return kScanToken;
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileFocusObject, scanner);
  return kScanToken;
}

ExecStatus FocusCommand::execute(ScriptValue& context) {
  if (!object) {
    // The active stack is preferred; the default stack is used only when none is active.
    Stack* holder = gActiveStack ? gActiveStack : gDefaultStack;
    if (holder && holder->currentCard) holder->currentCard->loseFocus();
    return kExecContinue;
  }
  BaseObject* target = nullptr;
  {
    SuppressedErrors suppressed;
    target = resolveObject(object, context);
  }
  // The comparison relies on the order of the type codes: only codes above kAnyControlType can
  // take the focus. An object that is not found gives the same error as one that refuses the
  // focus.
  if (!target || target->getType() <= kAnyControlType || !(target->flags & kTakesFocus))
    return failRun(kRuntimeFocusRefused);
  Stack* stack = target->getStack();
  // The focus goes through the current card of the target's own stack, not of the default stack.
  // Without a current card nothing happens, and no error is reported.
  if (stack && stack->currentCard) (void)stack->currentCard->setFocusTo(target);
  return kExecContinue;
}
