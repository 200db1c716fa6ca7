// The command nodes of ApplicationCommands.h: quit, wait, reset, revert, undo, choose, and the
// accepted commands that do nothing.
#include "commands/ApplicationCommands.h"

#include <new>
#include <string>

#include "commands/CommandClauses.h"
#include "commands/PrintJobOperations.h"
#include "commands/ResultText.h"
#include "controls/Button.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "controls/Type59Control.h"
#include "images/Image.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "media/VideoClip.h"
#include "objects/BusyState.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "script/Debugger.h"
#include "script/EngineMessages.h"
#include "script/EngineProperties.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/PropertyRef.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

// How often a wait until or while a condition looks at its condition again, in seconds.
constexpr double kConditionPollSeconds = 0.02;
constexpr char kRevertRefusedText[] = "can't revert a stack that is running a handler";

// A new default object of the template's class in place of the old template.
template <class T>
void replaceTemplate(T*& slot) {
  delete slot;
  slot = new (std::nothrow) T();
}

// The paint settings and their defaults, as the engine-wide properties that hold them read them.
struct PaintDefault {
  uint32_t property;
  const char* text;
};
constexpr PaintDefault kPaintDefaults[] = {
    {kPropertyCentered, "false"},  {kPropertyFilled, "false"},   {kPropertyGrid, "false"},
    {kPropertyGridSize, "8"},      {kPropertyPenHeight, "1"},    {kPropertyMultiple, "false"},
    {kPropertyMultiSpace, "1"},    {kPropertyPolySides, "4"},    {kPropertySlices, "16"},
    {kPropertyRoundEnds, "false"}, {kPropertyPenColor, "0,0,0"}, {kPropertyBrushColor, "255,255,255"},
};

// The brush, eraser and spray shapes, kept as the numbers of the cursors they use; their
// properties take only shapes whose images exist, which the defaults need not.
struct PaintShapeDefault {
  uint32_t property;
  uint32_t shape;
};
constexpr PaintShapeDefault kPaintShapeDefaults[] = {
    {kPropertyBrush, 8}, {kPropertyEraser, 2}, {kPropertySpray, 31}};

// Puts every paint setting back to its default through the property that holds it.
void resetPaintSettings(ScriptValue& context) {
  for (const PaintShapeDefault& shape : kPaintShapeDefaults) gEngineNumbers[shape.property] = shape.shape;
  SuppressedErrors suppressed;
  for (const PaintDefault& setting : kPaintDefaults) {
    PropertyRef node;
    node.propertyCode = setting.property;
    ScriptValue value(context);
    value.setCString(setting.text);
    (void)setEngineProperty(node, value);
  }
}

}  // namespace

QuitCommand::~QuitCommand() { delete exitCode; }

// The exit code is optional: a text that does not read as an expression gives no exit code
// and no compile error, and the rest of its line is skipped so that it is not taken as a
// statement of its own.
ScanStatus QuitCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  Scanner start(scanner);
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status != kScanToken) {
    scanner.copyPositionFrom(start);
    return kScanToken;
  }
  scanner.pushBack();
  SuppressedErrors suppressed;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, exitCode)) {
    delete exitCode;
    exitCode = nullptr;
    while (scanner.nextToken(tokenClass) == kScanToken) {}
    scanner.pushBack();
  }
  return kScanToken;
}

// Asks the current card of the default stack whether the program may quit; unless a handler
// takes the request, the program quits with the exit code given and every running handler
// stops. Always goes on.
ExecStatus QuitCommand::execute(ScriptValue& context) {
  Card* card = gDefaultStack ? gDefaultStack->getCard(0) : nullptr;
  const int answer =
      card ? card->sendMessage(engineMessageText(kMessageShutdownRequest), nullptr, kSendSetsTarget)
           : kSendNotHandled;
  if (answer != kSendPassed && answer != kSendNotHandled) return kExecContinue;
  // a notice
  if (card) (void)card->sendMessage(engineMessageText(kMessageShutdownNotice), nullptr, kSendSetsTarget);
  if (exitCode && exitCode->evaluate(context) && context.tryNumber()) gExitCode = context.toRoundedInt();
  gQuitFlag = 1;
  gAbortScripts = 1;
  // A handler suspended in the debugger ends as well.
  gDebuggerObject = nullptr;
  gDebugAbort = 1;
  gDebugResume = 1;
  noteMessagePathChanged();
  return kExecContinue;
}

// --- Wait ------------------------------------------------------------------------------------

WaitCommand::~WaitCommand() { delete value; }

ScanStatus WaitCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileWaitNoToken, scanner);
  scanner.pushBack();
  const int word = nextWordOf(scanner, kCategoryPreposition);
  condition = word >= 0 ? static_cast<uint32_t>(word) : static_cast<uint32_t>(kPrepositionFor);
  if (scanner.expectKeyword(kCategoryWaitOption, 0, kWaitMessages) == kScanToken) {
    messages = 1;
    return kScanToken;
  }
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
    return failParse(kCompileReadTimeClause, scanner);
  if (condition == kPrepositionFor) {
    if (scanner.expectKeyword(kCategoryExpression, kWordFunction, kFunctionMilliseconds) == kScanToken)
      timeUnit = kFunctionMilliseconds;
    else if (scanner.expectKeyword(kCategoryExpression, kWordFunction, kFunctionSeconds) == kScanToken ||
             scanner.expectKeyword(kCategoryExpression, kWordObject, kOrdinalWordSecond) == kScanToken)
      timeUnit = kFunctionSeconds;
    else {
      (void)scanner.expectKeyword(kCategoryExpression, kWordFunction, kFunctionTicks);
      timeUnit = kFunctionTicks;
    }
  }
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryWaitOption, 0, kWaitMessages);
    messages = 1;
  }
  return kScanToken;
}

ExecStatus WaitCommand::execute(ScriptValue& context) {
  endBusyBeforeWait();
  if (!gPlatform) return failRun(kRuntimeWaitInterrupted);
  if (!value) {
    if (gPlatform->wait(gMaxEventWait, messages, messages) || gMemoryReserveUsed)
      return failRun(kRuntimeWaitInterrupted);
    return kExecContinue;
  }
  for (;;) {
    if (!value->evaluate(context)) return failRun(kRuntimeWaitValue);
    if (condition == kPrepositionFor) {
      double number = 0;
      if (!context.toDouble(number, line, column, kRuntimeWaitNotNumber)) return kExecError;
      const double seconds = secondsInUnit(number, timeUnit);
      if (gPlatform->wait(seconds, messages, 0)) return failRun(kRuntimeWaitInterrupted);
      return kExecContinue;
    }
    if (condition != kPrepositionUntil && condition != kPrepositionWhile) return kExecError;
    const StringRef done = condition == kPrepositionUntil ? gTrueText : gFalseText;
    if (context.getText().equalsNoCase(done)) return kExecContinue;
    if (gPlatform->wait(kConditionPollSeconds, messages, 1)) return failRun(kRuntimeWaitInterrupted);
    endBusyBeforeWait();
  }
}

// --- Reset -----------------------------------------------------------------------------------

ScanStatus ResetCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  const int word = nextWordOf(scanner, kCategoryResetKind);
  if (word == -2) return failParse(kCompileResetNoToken, scanner);
  if (word < 0) return failParse(kCompileResetWord, scanner);
  kind = static_cast<uint32_t>(word);
  return kScanToken;
}

ExecStatus ResetCommand::execute(ScriptValue& context) {
  switch (kind) {
    case kResetCursors:
      if (gPlatform) gPlatform->reset();
      break;
    case kResetPaint: resetPaintSettings(context); break;
    case kResetPrinting:
      resetPrintJob();  // ends a job without writing it
      break;
    case kResetTemplateAudioClip: replaceTemplate(gTemplateAudioClip); break;
    case kResetTemplateButton: replaceTemplate(gTemplateButton); break;
    case kResetTemplateCard: replaceTemplate(gTemplateCard); break;
    case kResetTemplateEps: replaceTemplate(gTemplateEpsObject); break;
    case kResetTemplateField: replaceTemplate(gTemplateField); break;
    case kResetTemplateGraphic: replaceTemplate(gTemplateGraphic); break;
    case kResetTemplateGroup: replaceTemplate(gTemplateGroup); break;
    case kResetTemplateImage: replaceTemplate(gTemplateImage); break;
    case kResetTemplatePlayer: replaceTemplate(gTemplatePlayer); break;
    case kResetTemplateScrollbar: replaceTemplate(gTemplateScrollbar); break;
    case kResetTemplateStack: replaceTemplate(gTemplateStack); break;
    case kResetTemplateVideoClip: replaceTemplate(gTemplateVideoClip); break;
    case kResetTemplateWidget: replaceTemplate(gTemplateType59); break;
    default: break;
  }
  return kExecContinue;
}

// --- Revert ----------------------------------------------------------------------------------

// The stack's file is read whole before the open stack goes, so that a file that is gone or
// does not read leaves the stack as it is, with the reason in the result.
ExecStatus RevertCommand::execute(ScriptValue&) {
  if (!gTopStack || !gApplication) return kExecContinue;
  const uint32_t mode = gTopStack->getWindowMode();
  const Rect placement = gTopStack->rect;
  Stack* stack = gApplication->isOpenStack(gTopStack) ? gTopStack : gTopStack->getMainStack();
  if (!stack || stack == gApplication->stacks) return failRun(kRuntimeRevertFirstStack);
  const std::string path = stack->filePath ? stack->filePath : "";
  if (!gApplication->isLoadableStackFile(path.c_str())) return kExecContinue;
  {
    const uint8_t wasLocked = gMessagesLocked;
    gMessagesLocked = 1;
    SuppressedErrors suppressed;
    if (!stack->deleteObject()) {
      gMessagesLocked = wasLocked;
      setResultText(kRevertRefusedText);
      return kExecContinue;
    }
    // Parked for deletion between events, as the delete command parks a stack it deleted.
    if (gStacksToRelease) gStacksToRelease->remove(stack);
    stack->appendTo(gDeferredDeletions);
    gMessagesLocked = wasLocked;
  }
  Stack* reverted = gApplication->findStack(StringRef(path.data(), static_cast<uint32_t>(path.size())));
  if (reverted) (void)reverted->openWindow(placement, mode ? mode : kWindowModeEditable, nullptr, 0, 0);
  return kExecContinue;
}

// --- Undo ------------------------------------------------------------------------------------

ExecStatus UndoCommand::execute(ScriptValue&) {
  if (gUndoRecorder) (void)gUndoRecorder->undo();
  return kExecContinue;
}

// --- Choose ----------------------------------------------------------------------------------

WordSettingCommand::~WordSettingCommand() { delete value; }

ScanStatus WordSettingCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  const int word = nextWordOf(scanner, kCategoryToolWord);
  if (word == -2) return failParse(kCompileResetNoToken, scanner);
  if (word > 0) {
    wordCode = static_cast<uint32_t>(word);
    while (scanner.expectKeyword(kCategoryToolWord, kWordToolSecondWord, 0) == kScanToken) {}
  } else if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value)) {
    return failParse(kCompileChooseValue, scanner);
  }
  (void)scanner.expectKeyword(kCategoryToolWord, kWordToolNoun, 0);
  return kScanToken;
}

ExecStatus WordSettingCommand::execute(ScriptValue& context) {
  if (value && !value->evaluate(context)) return failRun(kRuntimeChooseValue);
  return applyWordSetting(context, wordCode, line, column) ? kExecContinue : kExecError;
}

// --- Accepted commands that do nothing -------------------------------------------------------

IgnoredCommand::~IgnoredCommand() {
  delete referenceSlot;
  delete object;
}

ScanStatus IgnoredCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  const KeywordEntry* entry = nullptr;
  if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenLetter ||
      scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken)
    return failParse(kCompileIgnoredName, scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileIgnoredObject, scanner);
  return kScanToken;
}

ExecStatus IgnoredCommand::execute(ScriptValue&) { return kExecContinue; }

ExecStatus NoOpCommand::execute(ScriptValue&) { return kExecContinue; }

XK_COMMAND_NOT_BUILT(ScrollSelectionCommand)
