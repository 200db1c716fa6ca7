// The show and hide commands: objects with or without a visual effect, cards in turn, the message
// box and the display elements of the window-system layer.
#include "commands/ShowHideCommands.h"

#include "commands/VisualEffectCommand.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/VisualEffectPlayer.h"
#include "platform/Platform.h"
#include "script/EngineProperties.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/MessageBoxStack.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

// The show kinds parse sets besides the category-23 codes.
constexpr uint32_t kKindObject = 2;
constexpr uint32_t kKindCardCount = 5;
constexpr uint32_t kKindCardPicture = 11;
constexpr uint32_t kKindStackPicture = 10;

// The next token's category-23 word, or null with the token given back. status is what the read
// answered.
const KeywordEntry* nextShowWord(Scanner& scanner, ScanStatus& status) {
  int tokenClass = 0;
  status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return nullptr;
  const KeywordEntry* entry = nullptr;
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryShowWord, entry) == kScanToken)
    return entry;
  scanner.pushBack();
  return nullptr;
}

// Skips a run of words of the category-23 code (the "box" of "message box").
void skipShowWords(Scanner& scanner, int code) {
  ScanStatus status = kScanToken;
  while (const KeywordEntry* entry = nextShowWord(scanner, status)) {
    if (entry->code != code) {
      scanner.pushBack();
      return;
    }
  }
}

// After "background" or "card": the picture form (kind 11; the side is set for the card's) or the
// stack form (kind 10). True when one was read. Hide takes "cards" for "picture" too.
bool parsePictureForm(Scanner& scanner, uint32_t word, bool orCards, uint32_t& kind, uint8_t& side) {
  if ((orCards && scanner.expectKeyword(kCategoryExpression, kWordPlural, kObjectCard) == kScanToken) ||
      scanner.expectKeyword(kCategoryShowWord, 0, kShowPicture) == kScanToken) {
    kind = kKindCardPicture;
    side = word == kShowCard;
    return true;
  }
  if (scanner.expectKeyword(kCategoryShowWord, 0, kShowStack) == kScanToken) {
    kind = kKindStackPicture;
    return true;
  }
  return false;
}

// Whether the next token ends the statement (it is left unread).
bool atStatementEnd(Scanner& scanner) {
  int tokenClass = 0;
  const ScanStatus status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return true;
  scanner.pushBack();
  return false;
}

// The optional "with visual effect ..." after an object: the effect node in the slot. 1 when it
// is absent or parsed; 0 after recording `error`.
ScanStatus parseEffectClause(Scanner& scanner, Statement*& slot, uint32_t error) {
  if (atStatementEnd(scanner)) return kScanToken;
  (void)scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith);
  (void)scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementVisual);
  auto* effect = new (std::nothrow) VisualEffectCommand();
  slot = effect;
  if (!effect || !effect->parse(scanner)) return failParse(error, scanner);
  return kScanToken;
}

// The stack and the part of its card an effect over the object plays on: a stack's whole card,
// else the object's rectangle in the stack that holds it.
Stack* effectArea(BaseObject* object, Rect& area) {
  Stack* stack = object->getStack();
  if (object->getType() == kStackType || object->getType() == kCardType) {
    area = Rect{0, 0, stack ? stack->rect.width : uint16_t{0}, stack ? stack->rect.height : uint16_t{0}};
  } else {
    area = object->rect;
  }
  return stack;
}

// How a change of an object's visibility ended.
enum class Change { kDone, kRefused, kEffectFailed, kAborted };

// Shows or hides the object: through its visible property without an effect; with one, the
// effect node runs (when it fails, `effectFailure` is recorded at the command and nothing
// changes), the object takes the visible flag (a stack its property, so that its window follows)
// and the queued effects play over it; a hidden control that was under the pointer has what the
// pointer is over found again.
Change changeVisibility(const Statement& command, Statement* effect, ScriptValue& context, BaseObject* target,
                        bool visible, uint32_t effectFailure) {
  const StringRef text = visible ? gTrueText : gFalseText;
  if (!effect) return target->setPropertyFromText(kPropertyVisible, text) ? Change::kDone : Change::kRefused;
  if (effect->execute(context) != kExecContinue) {
    ScriptValue::recordError(effectFailure, command.line, command.column, StringRef());
    return Change::kEffectFailed;
  }
  if (target->getType() == kStackType) (void)target->setPropertyFromText(kPropertyVisible, text);
  else if (visible) target->flags |= kVisible;
  else target->flags &= ~uint32_t{kVisible};
  Rect area;
  bool aborted = false;
  if (Stack* stack = effectArea(target, area)) (void)playVisualEffect(stack, area, aborted);
  else clearQueuedVisualEffects();
  if (!visible && gPointerStack && gPointerStack->currentCard &&
      gPointerStack->currentCard->getControlUnderPointer() == target)
    (void)gPointerStack->currentCard->mouseMove(gMouseX, gMouseY);
  return aborted ? Change::kAborted : Change::kDone;
}

// The display settings both commands switch by kind (6 the underlined group text, 8 and 12 the
// layer's elements, 9 the message box); other kinds do nothing.
void switchDisplay(uint32_t kind, bool on, ScriptValue& context) {
  switch (kind) {
    case kShowGroups:
      gEngineFlags[kPropertyUnderlineLinks] = on ? 1 : 0;
      if (gOpenStacks) gOpenStacks->redrawAll(1);
      break;
    case kShowMenuBar:
      if (gPlatform) on ? gPlatform->showElementA() : gPlatform->hideElementA();
      break;
    case kShowTaskbar:
      if (gPlatform) on ? gPlatform->showElementB() : gPlatform->hideElementB();
      break;
    case kShowMessage: {
      // Showing makes the program's own message box when no stack of the name resolves.
      Stack* box = messageBoxStack(context.target, on);
      if (!box) break;
      if (!on) {
        box->close();
        break;
      }
      BaseObject* target = context.target ? context.target : gDefaultStack;
      Stack* placement = target ? target->getStack() : nullptr;
      (void)box->openWindow(placement ? placement->rect : Rect{}, kWindowModeStyle2, nullptr, 0, 0);
      break;
    }
    default: break;
  }
}

}  // namespace

// --- show ------------------------------------------------------------------------------------

ShowCommand::~ShowCommand() {
  delete object;
  delete position;
  delete effect;
}

ScanStatus ShowCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  Scanner start(scanner);
  ScanStatus status = kScanToken;
  if (const KeywordEntry* entry = nextShowWord(scanner, status)) {
    const uint32_t c = entry->code;
    switch (c) {
      case kShowAll:
      case kShowMarked:
        kind = c;
        if (scanner.expectKeyword(kCategoryExpression, kWordPlural, kObjectCard) != kScanToken)
          return failParse(kCompileShowObject, scanner);
        return kScanToken;
      case kShowBackground:
      case kShowCard:
        if (parsePictureForm(scanner, c, false, kind, side)) return kScanToken;
        scanner.copyPositionFrom(start);
        break;
      case kShowStack: scanner.pushBack(); break;
      case kShowGroups: kind = c; return kScanToken;
      case kShowPicture:
        kind = c;
        (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
        break;
      default:
        kind = c;
        skipShowWords(scanner, static_cast<int>(c));
        if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken &&
            !scanner.parseExpression(kWholeExpression, kCommaJoins, position))
          return failParse(kCompileShowPosition, scanner);
        return kScanToken;
    }
  } else if (status == kScanError) {
    return kScanError;
  }
  if (!parseTarget(scanner, object, kReferenceObject, kOneTarget))
    return failParse(kCompileShowObject, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, position))
      return failParse(kCompileShowPosition, scanner);
  } else if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectCard) == kScanToken ||
             scanner.expectKeyword(kCategoryExpression, kWordPlural, kObjectCard) == kScanToken) {
    kind = kKindCardCount;
  }
  return parseEffectClause(scanner, effect, kCompileShowEffect);
}

ExecStatus ShowCommand::execute(ScriptValue& context) {
  switch (kind) {
    case kShowAll:
    case kShowMarked: {
      if (!gDefaultStack) return kExecContinue;
      // The marked cards are counted, and shown in turn, with the marked-only filter on.
      if (kind == kShowMarked) gDefaultStack->setMarkedOnlyCounting();
      uint32_t count = 0;
      (void)gDefaultStack->countObjects(kCardType, 0, nullptr, count);
      gDefaultStack->showCards(count);
      gDefaultStack->clearMarkedOnlyCounting();
      return kExecContinue;
    }
    case kKindCardCount: {
      if (!object->evaluate(context)) return failRun(kRuntimeShowCount);
      uint32_t count = 0;
      if (!context.toUInt32(count, line, column, kRuntimeShowCount)) return kExecError;
      if (gDefaultStack) gDefaultStack->showCards(static_cast<uint16_t>(count));
      return kExecContinue;
    }
    case kKindObject: break;
    default: switchDisplay(kind, true, context); return kExecContinue;
  }
  BaseObject* target = nullptr;
  uint32_t cardId = 0;
  if (!object->resolve(context, target, cardId, false) || !target) return failRun(kRuntimeShowObject);
  if (position) {
    if (!position->evaluate(context)) return failRun(kRuntimeShowPosition);
    context.makeTextOwned();
    if (!target->setProperty(cardId, kPropertyLocation, context, StringRef(), StringRef(), false)) {
      ScriptValue::recordError(kRuntimeShowPositionRefused, line, column,
                               context.kind == kValueArray ? gEmptyText : context.getText());
      return kExecError;
    }
  }
  switch (changeVisibility(*this, effect, context, target, true, kRuntimeShowEffect)) {
    case Change::kRefused: return failRun(kRuntimeShowObject);
    case Change::kAborted: return failRun(kRuntimeAbortRequested);
    default: return kExecContinue;
  }
}

// --- hide ------------------------------------------------------------------------------------

HideCommand::~HideCommand() {
  delete object;
  delete effect;
}

ScanStatus HideCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  Scanner start(scanner);
  ScanStatus status = kScanToken;
  if (const KeywordEntry* entry = nextShowWord(scanner, status)) {
    const uint32_t c = entry->code;
    switch (c) {
      case kShowBackground:
      case kShowCard:
        if (parsePictureForm(scanner, c, true, kind, side)) return kScanToken;
        scanner.copyPositionFrom(start);
        break;
      case kShowGroups: kind = c; return kScanToken;
      case kShowStack: scanner.pushBack(); break;
      case kShowPicture:
        kind = c;
        (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
        break;
      default:
        kind = c;
        skipShowWords(scanner, static_cast<int>(c));
        return kScanToken;
    }
  } else if (status == kScanError) {
    return kScanError;
  }
  if (!parseTarget(scanner, object, kReferenceObject, kOneTarget))
    return failParse(kCompileHideObject, scanner);
  return parseEffectClause(scanner, effect, kCompileHideEffect);
}

ExecStatus HideCommand::execute(ScriptValue& context) {
  if (kind != kKindObject) {
    switchDisplay(kind, false, context);
    return kExecContinue;
  }
  BaseObject* target = nullptr;
  uint32_t cardId = 0;
  if (!object->resolve(context, target, cardId, false) || !target) return failRun(kRuntimeHideObject);
  switch (changeVisibility(*this, effect, context, target, false, kRuntimeHideEffect)) {
    case Change::kRefused: return failRun(kRuntimeHideObject);
    case Change::kAborted: return failRun(kRuntimeAbortRequested);
    default: return kExecContinue;
  }
}
