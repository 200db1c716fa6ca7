// The go command: its destination clauses, and going to the card they name.
#include "commands/GoCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "commands/OpenWindowCommand.h"
#include "commands/ResultText.h"
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/VisualEffectPlayer.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "stackfile/StackFileHeader.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// Parses and runs the go statement, which moves the user to another card, possibly in another
// stack or another stack's window. Parsing sorts the words into a chain of stack clauses, one
// background clause, one card clause and an optional window or mode. Running resolves them from
// the outside in: stack, then background, then card, then host window, and only then opens the
// card. A destination that is not found leaves a text in the result variable and lets the handler
// go on, while a clause that cannot be evaluated or a window that cannot be used usually stops it
// with a run-time error.
const char kGoFailedText[] = "No such card";
static_assert(sizeof kGoFailedText - 1 == 12);

namespace {

constexpr char kStackNotLoadedText[] = "can't load stack";
constexpr char kNoSuchObjectText[] = "no such object";
// The stack that "go help" opens.
constexpr char kHelpStackName[] = "Help";
// The diagnostic of a card clause whose key go cannot follow.
constexpr char kBadCardKeyNotice[] = "%s: go: card clause key %u\n";

// The first text written wins, so a precise reason survives the general one. When findStack has
// put "can't load stack" in the result, the softFailure that follows leaves it there instead of
// replacing it with "No such card".
void setResultIfEmpty(const char* text) {
  if (gResultVariable && resultIsEmpty()) gResultVariable->setText(StringRef::fromCString(text));
}

// A destination that is not there: the result says so, and the handler goes on.
ExecStatus softFailure() {
  setResultIfEmpty(kGoFailedText);
  return kExecContinue;
}

// Closes every open player of the stack whose window another stack takes over.
void closePlayersOfStack(Stack* stack) {
  // The loop walks a copy because close() changes gOpenPlayers. Each pointer is looked up again in
  // the live list before it is used, since closing one player may already have removed another
  // that the copy still holds.
  const std::vector<Player*> players = gOpenPlayers;  // closing leaves the list
  for (Player* player : players)
    if (std::find(gOpenPlayers.begin(), gOpenPlayers.end(), player) != gOpenPlayers.end() &&
        player->getStack() == stack)
      player->close();
}

// Both key tests are inclusive range checks, so they depend on the numeric order of the key
// constants. A key added between the bounds joins the range without any change here.
bool isOrdinalKey(uint32_t key) { return key >= kFirstOrdinalKey && key <= kOrdinalWordAny; }
bool isRecentCardKey(uint32_t key) { return key >= kGoOldest && key <= kGoHelp; }

// The value as a whole number of 0 or more (negative numbers give 0); false when it is no number.
bool nonNegativeInteger(ScriptValue& value, uint32_t& out) {
  if (value.kind == kValueArray || (value.kind == kValueText && !value.parseNumber())) return false;
  const double n = value.number;
  // The limits are tested before the cast because converting a double beyond the uint32_t range is
  // undefined. So 3.7 gives 3, -2 gives 0 and 5e9 gives 0xFFFFFFFF.
  out = n <= 0 ? 0 : n >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
  return true;
}

// Whether a text holds a whole stack file: it begins with the file's signature (and is longer
// than its header) or with the opening bytes of the older preamble. A text that only holds them
// further in (a card name, a downloaded page) is no stack.
bool beginsLikeStackFile(StringRef text) {
  // The terminating zero of the literal is not part of the signature, hence the minus one. Both
  // tests check the length before memcmp, so a short text is not read past its end.
  const uint32_t opening = sizeof kPreambleOpening - 1;
  if (text.length >= opening && std::memcmp(text.pointer, kPreambleOpening, opening) == 0) return true;
  return text.length > kStackFileHeaderSize && std::memcmp(text.pointer, kStackFileSignature, 4) == 0;
}

// The two counting filters go sets on a stack (the background that limits the cards counted, and
// marked cards only), cleared on every road once they were set.
class CountingFilters {
 public:
  // Clearing in the destructor covers the early returns in execute, which would otherwise leave
  // the stack counting only some of its cards for later scripts.
  ~CountingFilters() { clear(); }
  void setScope(Stack* on, Group* group) {
    // A scope and the marked-only setting can be active together on the same stack. Moving to a
    // different stack first clears the old one, so this object has at most one stack to undo.
    take(on);
    stack->setCountScope(group);
  }
  void setMarkedOnly(Stack* on) {
    take(on);
    stack->setMarkedOnlyCounting();
  }
  void clear() {
    // A null stack means nothing is set, which makes a second call harmless. Execute relies on
    // this when it clears by hand before the destructor runs.
    if (!stack) return;
    stack->clearCountScope();
    stack->clearMarkedOnlyCounting();
    stack = nullptr;
  }

 private:
  void take(Stack* on) {
    if (stack != on) clear();
    stack = on;
  }
  Stack* stack = nullptr;
};

// A popup's tracking that go began: it ends again unless the popup opened.
class StartedTracking {
 public:
  // Execute sets the tracker once tracking has begun and nulls it once the popup is open. Any
  // return between those two points therefore ends the tracking here.
  ~StartedTracking() {
    if (tracker) (void)tracker->endTracking(false, true);
  }
  BaseObject* tracker = nullptr;
};

ObjectRefClause* newClause(int32_t type, uint32_t key) {
  // Gives null when memory runs out. Callers either test for it or pass it on to
  // parseClauseExpression, which reports it as a parse error.
  ObjectRefClause* clause = new (std::nothrow) ObjectRefClause();
  if (!clause) return nullptr;
  clause->type = type;
  clause->key = key;
  return clause;
}

void replaceClause(ObjectRefClause*& slot, ObjectRefClause* clause) {
  // Deletes one clause and not what it links to, so it suits the card and background slots but not
  // the stack chain. A null clause simply empties the slot.
  delete slot;
  slot = clause;
}

bool visualEffectsQueued() { return gQueuedVisualEffects != nullptr; }

}  // namespace

GoCommand::~GoCommand() {
  delete backgroundClause;
  // Only the stack clauses are linked through next, as a substack is followed by its owner; the
  // other clauses stand alone and are deleted singly.
  deleteClauseChain(stackClauses);
  delete cardClause;
  delete windowExpression;
}

// --- Parsing --------------------------------------------------------------------------------

ScanStatus GoCommand::parseClauseExpression(Scanner& scanner, ObjectRefClause* clause) {
  // This method takes charge of the clause until it succeeds: on failure the clause is deleted
  // here, so a caller must return without touching it. On success the caller owns it and has to
  // store it.
  if (!clause) return failParse(kCompileGoClause, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, clause->first)) {
    delete clause;
    return failParse(kCompileGoClause, scanner);
  }
  return kScanToken;
}

ScanStatus GoCommand::parseWindowMode(Scanner& scanner) {
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileGoWindowMode, scanner);
  const KeywordEntry* entry = nullptr;
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryStatement, entry) == kScanToken &&
      entry->kind == kWordStatement) {
    // A zero from windowModeOfStatement means that the word is a statement but names no window
    // mode. The code then falls through to the number test and the error.
    if (const uint32_t mode = windowModeOfStatement(entry->code)) {
      windowMode = mode;
      return kScanToken;
    }
  }
  // A number from 1 to 15 names a mode itself.
  if (tokenClass == kTokenDigit && scanner.token.length > 0 && scanner.token.length <= 5) {
    uint32_t mode = 0;
    bool digits = true;
    for (uint32_t i = 0; i < scanner.token.length; ++i) {
      const uint8_t c = scanner.token.pointer[i];
      if (c < '0' || c > '9') digits = false;
      else mode = mode * 10 + (c - '0');
    }
    if (digits && mode >= 1 && mode <= 15) {
      windowMode = mode;
      return kScanToken;
    }
  }
  return failParse(kCompileGoWindowMode, scanner);
}

ScanStatus GoCommand::parseWindowClause(Scanner& scanner) {
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  // The clause splits here. With an object word of the kObjectStack code, a host window is named
  // and must be kept; without it, the words ask for a separate window, which needs no setting.
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
    if (scanner.expectKeyword(kCategoryExpression, kWordObject, kOrdinalWordThis) == kScanToken) {
      (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack);
      // This flag stands in for an expression: windowExpression stays null, and findWindowStack
      // has to test the flag before it evaluates anything.
      thisWindow = 1;
      return kScanToken;
    }
    (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, windowExpression))
      return failParse(kCompileGoWindow, scanner);
    return kScanToken;
  }
  // A window of its own: the words that may say so are read and change nothing.
  (void)scanner.expectKeyword(kCategoryTypeWord, 0, 0);
  (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);
  (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack);
  (void)scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout);
  (void)scanner.expectKeyword(kCategoryLockSetting, 0, kLockError);
  return kScanToken;
}

ScanStatus GoCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyInvisible) == kScanToken) show = 0;
  // objectExpected is true at the start and after each "of", and says whether a destination still
  // has to come. pendingOrdinal holds an ordinal until its object type is read. In "next card of
  // stack x", "next" is held, "card" turns it into a card clause and "of" asks for the stack.
  bool objectExpected = true;
  int32_t lastType = 0;
  uint32_t pendingOrdinal = 0;
  auto anyClause = [&] { return cardClause || backgroundClause || stackClauses; };
  for (;;) {
    int tokenClass = 0;
    const ScanStatus status = scanner.nextToken(tokenClass);
    if (status == kScanError) return kScanError;
    if (status != kScanToken) break;
    const KeywordEntry* entry = nullptr;
    if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken &&
        scanner.lookupKeyword(kCategoryGoWord, entry) != kScanToken)
      entry = nullptr;

    if (!entry || (entry->kind >= 14 && entry->kind <= 22) || entry->kind == kWordFrom) {
      // A value: a stack's name when it is the first thing named, else a card's.
      if (!objectExpected) {
        // The destination is complete, so this word belongs to whatever follows the statement.
        // Pushing it back lets the caller's scanner read it again.
        scanner.pushBack();
        return kScanToken;
      }
      if (anyClause()) return failParse(kCompileGoSecondDestination, scanner);
      scanner.pushBack();
      // A word without a keyword entry becomes a stack's name, and the loop goes on so that a mode
      // or window clause may follow. A word with an entry starts a card expression, which ends the
      // statement.
      ObjectRefClause* clause =
          newClause(entry ? kObjectCard : kObjectStack, static_cast<uint32_t>(kOrdinalByNameOrNumber));
      if (!parseClauseExpression(scanner, clause)) return kScanError;
      if (entry) {
        cardClause = clause;
        return kScanToken;
      }
      stackClauses = clause;
      objectExpected = false;
      continue;
    }

    switch (entry->kind) {
      case kWordArticle:
      case kWordTo: continue;
      case kWordOf: objectExpected = true; continue;
      case kWordPlural:
        if (entry->code != kObjectMarked) return failParse(kCompileGoSecondDestination, scanner);
        markedOnly = 1;
        continue;
      case kWordPosition:
        // Words such as "as" qualify a destination, so they are refused while one is still
        // missing, at the start or right after "of".
        if (objectExpected) return failParse(kCompileGoPosition, scanner);
        if (entry->code == kConnectAs) return parseWindowMode(scanner);
        scanner.pushBack();
        (void)scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout);
        (void)scanner.expectKeyword(kCategoryLockSetting, 0, kLockError);
        return kScanToken;
      case kWordIn: return parseWindowClause(scanner);
      case kWordObject: break;
      default: return failParse(kCompileGoSecondDestination, scanner);
    }

    // Object and ordinal words.
    const int32_t code = entry->code;
    if (code == 0 || code == kOrdinalById || code == kOrdinalByNameOrNumber)
      return failParse(kCompileGoObjectWord, scanner);
    if (code == kGoOldest || code == kGoNewest) {
      // If the allocation fails the slot is left empty and parsing still succeeds. Execute then
      // reports that there is no destination, provided no other clause was given.
      replaceClause(cardClause, newClause(kObjectCard, static_cast<uint32_t>(code)));
      (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectCard);
      return kScanToken;
    }
    if (code == kGoBack || code == kGoForth) {
      ObjectRefClause* clause = newClause(kObjectCard, static_cast<uint32_t>(code));
      replaceClause(cardClause, clause);
      if (!clause) return kScanToken;
      // An optional number of steps.
      Scanner saved(scanner);
      bool counted = false;
      {
        // The step count is optional, so a failed attempt must leave no trace. Errors are
        // suppressed during the attempt, the partial expression is deleted and the scanner returns
        // to its saved position. Execute takes a missing count as 1.
        SuppressedErrors suppressed;
        counted = scanner.parseExpression(kWholeExpression, kCommaJoins, clause->first) != kScanError;
      }
      if (!counted) {
        delete clause->first;
        clause->first = nullptr;
        scanner.copyPositionFrom(saved);
      }
      return kScanToken;
    }
    if (code == kGoHome || code == kGoHelp) {
      // These clauses carry no expression because the key alone tells findDestinationStack which
      // stack to use.
      ObjectRefClause* clause = newClause(kObjectStack, static_cast<uint32_t>(code));
      if (clause) {
        clause->next = stackClauses;
        stackClauses = clause;
      }
      return kScanToken;
    }
    if (isOrdinalKey(static_cast<uint32_t>(code))) {
      pendingOrdinal = static_cast<uint32_t>(code);
      continue;
    }

    // An object type: card, then background, then stack.
    if (lastType && code > lastType) return failParse(kCompileGoOrder, scanner);
    ObjectRefClause* clause = nullptr;
    if (pendingOrdinal) {
      clause = newClause(code, pendingOrdinal);
      pendingOrdinal = 0;
      if (!clause) return failParse(kCompileGoClause, scanner);
    } else if (code >= kObjectField || code == kObjectUrl) {
      // A field's or a URL's contents name the card.
      scanner.pushBack();
      // The field or URL word was pushed back so that the expression parser reads it as part of
      // the value. The clause is therefore a card clause, and lastType later records a card rather
      // than a field.
      clause = newClause(kObjectCard, static_cast<uint32_t>(kOrdinalByNameOrNumber));
      if (!parseClauseExpression(scanner, clause)) return kScanError;
    } else {
      const bool byId = scanner.expectKeyword(kCategoryExpression, kWordProperty, 0) == kScanToken;
      clause = newClause(code, static_cast<uint32_t>(byId ? kOrdinalById : kOrdinalByNameOrNumber));
      if (!parseClauseExpression(scanner, clause)) return kScanError;
    }
    switch (clause->type) {
      case kObjectStack:
        // Each stack clause goes to the front, so the stack named last heads the chain. For "stack
        // a of stack b", b is the head and a is its next, which is the order findDestinationStack
        // needs to look up a inside b.
        clause->next = stackClauses;
        stackClauses = clause;
        break;
      case kObjectBackground: replaceClause(backgroundClause, clause); break;
      case kObjectCard: replaceClause(cardClause, clause); break;
      default: delete clause; return failParse(kCompileGoObjectType, scanner);
    }
    lastType = clause->type;
    objectExpected = false;
  }
  if (objectExpected) {
    // "go next" and the like: that card of the current stack.
    if (!pendingOrdinal) return failParse(kCompileGoNothing, scanner);
    replaceClause(cardClause, newClause(kObjectCard, pendingOrdinal));
  }
  return kScanToken;
}

// --- Finding the destination ----------------------------------------------------------------

Stack* GoCommand::findStack(ScriptValue& value, uint32_t key, Card*& card) {
  card = nullptr;
  // Clearing first means that a text found in the result afterwards comes from this search, not
  // from an earlier command.
  if (gResultVariable) gResultVariable->clear();
  const StringRef text = value.getText();
  if (beginsLikeStackFile(text)) {
    FileStream* stream = FileStream::openMemory(text.pointer, text.length);
    Stack* loaded = nullptr;
    // Status 2 stands for any nonzero failure when there is no stream or application to load with.
    // The stream is deleted here on success and on failure, as this method opened it.
    const int status =
        stream && gApplication ? gApplication->loadStackFile(nullptr, nullptr, stream, loaded, false) : 2;
    delete stream;
    if (status != 0 || !loaded) {
      setResultIfEmpty(kStackNotLoadedText);
      return nullptr;
    }
    return loaded;
  }
  // With this key, only a text holding a whole stack file is accepted. Execute uses it for a text
  // that has already failed as a card's name, so no lookup by name follows, and the result stays
  // empty for the caller to fill.
  if (key == kObjectStack) return nullptr;
  Stack* stack = nullptr;
  if (gDefaultStack) {
    uint32_t number = 0;
    if (key == kOrdinalById)
      stack = nonNegativeInteger(value, number) ? gDefaultStack->resolveStackReference(number) : nullptr;
    else stack = gDefaultStack->resolveStackReference(text);
  }
  if (stack) return stack;

  // The text may name a card or a stack as a reference does ("card 3 of stack x").
  Scanner scanner(value);
  // The text must be a reference from beginning to end: anything left after it makes the token
  // test fail, and the object is dropped. Errors are suppressed because an ordinary name that is
  // no reference is an expected case.
  ObjectRef reference(kReferenceObject);
  BaseObject* object = nullptr;
  {
    SuppressedErrors suppressed;
    int tokenClass = 0;
    uint32_t cardId = 0;
    if (!reference.parse(scanner, kNoArticle) || scanner.nextToken(tokenClass) != kScanTextEnd ||
        !reference.resolve(value, object, cardId, false))
      object = nullptr;
  }
  if (object && object->getType() == kStackType) return static_cast<Stack*>(object);
  if (object && object->getType() == kCardType) {
    // The card is handed back with its stack, so execute can go straight to it when the statement
    // has no card clause of its own.
    card = static_cast<Card*>(object);
    return card->getStack();
  }
  setResultIfEmpty(kNoSuchObjectText);
  return nullptr;
}

ExecStatus GoCommand::findDestinationStack(ScriptValue& context, Stack*& stack, Card*& card) {
  stack = nullptr;
  card = nullptr;
  if (!stackClauses) {
    stack = gDefaultStack;
  } else {
    switch (stackClauses->key) {
      case kGoHome: {
        stack = gApplication ? gApplication->getStacks() : nullptr;
        // The home stack is chosen before the default stack is closed, and the old pointer is kept
        // in a local because closing may change gDefaultStack.
        if (gDefaultStack && stack != gDefaultStack) {
          Stack* left = gDefaultStack;
          left->close();
          left->releaseIfUnused();
        }
        break;
      }
      case kGoHelp:
        stack = gDefaultStack ? gDefaultStack->resolveStackReference(StringRef::fromCString(kHelpStackName))
                              : nullptr;
        break;
      case kOrdinalThis: stack = gDefaultStack; break;
      case kOrdinalById:
      case kOrdinalByNameOrNumber:
        if (!stackClauses->first || !stackClauses->first->evaluate(context)) return failRun(kRuntimeGoStack);
        stack = findStack(context, stackClauses->key, card);
        break;
      default: return failRun(kRuntimeGoClauseKey);
    }
  }
  // Returns kExecContinue with a null stack, so callers have to test the stack as well as the
  // status.
  if (!stack) return softFailure();

  // One substack level, by id or by name or number.
  if (ObjectRefClause* sub = stackClauses ? stackClauses->next : nullptr) {
    if ((sub->key != kOrdinalById && sub->key != kOrdinalByNameOrNumber) || !sub->first ||
        !sub->first->evaluate(context))
      return failRun(kRuntimeStackOrdinal);
    uint32_t number = 0;
    if (sub->key == kOrdinalById)
      stack = nonNegativeInteger(context, number) ? stack->findSubstackByAlternateId(number) : nullptr;
    else stack = stack->findStackByName(context.getText());
    // A card found with the outer stack does not belong to the substack, so it is forgotten and
    // the substack's current card is used unless a card clause follows.
    card = nullptr;
    if (!stack) return softFailure();
  }
  return kExecContinue;
}

ExecStatus GoCommand::findWindowStack(ScriptValue& context, Stack* destination, Stack*& windowStack) {
  windowStack = nullptr;
  if (thisWindow) {
    windowStack = gDefaultStack;
  } else {
    if (!windowExpression->evaluate(context)) return failRun(kRuntimeGoWindow);
    uint32_t number = 0;
    NativeWindow* native = nullptr;
    if (context.kind != kValueArray && (context.kind != kValueText || context.parseNumber()) &&
        nonNegativeInteger(context, number) && gPlatform && gPlatform->findWindowByNumber(number, native) &&
        native && gApplication)
      windowStack = gApplication->findStackByWindow(native);
    if (!windowStack) {
      // A value that matches no window number is tried as a stack's name, looked up from the stack
      // of the running object or else from the default stack.
      Stack* base = context.target ? context.target->getStack() : nullptr;
      if (!base) base = gDefaultStack;
      windowStack = base ? base->resolveStackReference(context.getText()) : nullptr;
    }
  }
  (void)destination;
  // The host must be open, since its window is about to be taken over.
  if (!windowStack || !windowStack->openCount) return failRun(kRuntimeGoWindow);
  return kExecContinue;
}

// --- Going there ----------------------------------------------------------------------------

ExecStatus GoCommand::execute(ScriptValue& context) {
  Stack* callingStack = context.target ? context.target->getStack() : nullptr;
  // The new window is placed by the calling stack's rectangle, or by the top stack's when the
  // caller is not open. A popup replaces this with its button's place on the screen.
  Rect placement = callingStack ? callingStack->rect : Rect{};
  if ((!callingStack || !callingStack->openCount) && gTopStack) placement = gTopStack->rect;
  if (gResultVariable) gResultVariable->clear();
  if (!stackClauses && !cardClause && !backgroundClause) return failRun(kRuntimeGoNoDestination);

  Stack* stack = nullptr;
  Card* card = nullptr;
  ExecStatus status = findDestinationStack(context, stack, card);
  if (status != kExecContinue || !stack) return status;

  const bool popupMode = windowMode >= kWindowModePopupMenu && windowMode <= kWindowModeOptionMenu;
  StartedTracking tracking;
  if (stackClauses && popupMode) {
    // A popup opens from the button that tracks it.
    BaseObject* button = context.target;
    if (!button || button->getType() != kButtonType || !button->beginTracking(stack))
      return failRun(kRuntimeGoPopup);
    // Set only after beginTracking has succeeded, so that the destructor does not end tracking
    // that never began.
    tracking.tracker = button;
    placement = screenRectOf(button);
  }
  if (stack->isEditingBackground()) stack->stopEditingBackground();

  CountingFilters filters;
  if (backgroundClause) {
    const uint32_t key = backgroundClause->key;
    Group* group = nullptr;
    if (isOrdinalKey(key)) {
      group = stack->findBackground(static_cast<int>(key), StringRef(), kGroupType);
    } else if (key == kOrdinalById || key == kOrdinalByNameOrNumber) {
      if (!backgroundClause->first || !backgroundClause->first->evaluate(context))
        return failRun(kRuntimeGoBackground);
      group = stack->findBackground(static_cast<int>(key), context.getText(), kGroupType);
    }
    if (!group) return softFailure();
    // The scope has to be in place before the card search below, so that an ordinal or number
    // counts only the cards of this background.
    filters.setScope(stack, group);
  }

  if (cardClause) {
    const uint32_t key = cardClause->key;
    if (isRecentCardKey(key)) {
      filters.clear();
      stack->clearCountScope();
      if (key == kGoHome || key == kGoHelp) return failRun(kRuntimeGoClauseKey);
      if (!gRecentCards) return kExecContinue;
      if (key == kGoOldest || key == kGoNewest) {
        (void)gRecentCards->goToEnd(key == kGoOldest);
        return kExecContinue;
      }
      double count = 1;
      if (cardClause->first) {
        if (!cardClause->first->evaluate(context) || context.kind == kValueArray ||
            (context.kind == kValueText && !context.parseNumber()))
          return softFailure();
        count = context.number;
      }
      // The list is a ring: a count past its length goes round it (and is no long walk).
      const double ring = gRecentCards->getCount() ? gRecentCards->getCount() : 1;
      // The remainder keeps the direction: 7 steps back in a list of 5 gives fmod(-7, 5) = -2, the
      // same card in fewer steps. A fraction is cut off first, and an infinite count gives no
      // finite remainder, so it moves 0 steps.
      const double steps = std::fmod(std::trunc(key == kGoBack ? -count : count), ring);
      (void)gRecentCards->goBy(std::isfinite(steps) ? static_cast<int>(steps) : 0);
      return kExecContinue;
    }
    if (isOrdinalKey(key)) {
      if (key == kOrdinalWordRecent) {
        if (gRecentCards) (void)gRecentCards->goBy(-1);
        return kExecContinue;
      }
      if (markedOnly) filters.setMarkedOnly(stack);
      card = stack->findObject(static_cast<int>(key), StringRef(), kCardType);
    } else if (key == kOrdinalById || key == kOrdinalByNameOrNumber) {
      if (!cardClause->first || !cardClause->first->evaluate(context)) {
        filters.clear();
        return softFailure();
      }
      // The filter is set after the key has been evaluated, so that script code run by the
      // expression is not limited to marked cards.
      if (markedOnly) filters.setMarkedOnly(stack);
      card = stack->findObject(static_cast<int>(key), context.getText(), kCardType);
      if (!card) {
        // No such card: the text may hold a whole stack, which opens at its current card.
        filters.clear();
        Card* ignored = nullptr;
        Stack* loaded = findStack(context, kObjectStack, ignored);
        if (!loaded) return softFailure();
        // From here on the loaded stack replaces the one searched, so the mode, size and window
        // steps below apply to it.
        stack = loaded;
        card = stack->findObject(kOrdinalThis, StringRef(), kCardType);
      }
    } else {
      filters.clear();
      stack->clearCountScope();
      std::fprintf(stderr, kBadCardKeyNotice, gProgramPath ? gProgramPath : "xk", key);
      return failRun(kRuntimeGoClauseKey);
    }
  } else if (!card) {
    card = stack->findObject(kOrdinalThis, StringRef(), kCardType);
  }

  uint32_t mode = windowMode;
  // Without an explicit mode or host window, the stack's own style decides: style 1 gives mode 3.
  // A style of 0 leaves the mode as it was.
  if (mode == kWindowModeAsBefore && stack->getStyle() != 0 && !windowExpression && !thisWindow)
    mode = stack->getStyle() + 2;
  filters.clear();
  // The filter object may never have been used, or may have belonged to a stack since replaced, so
  // the settings are cleared on the final stack as well. This happens before any message is sent
  // by going to the card.
  stack->clearMarkedOnlyCounting();
  stack->clearCountScope();
  // The size is saved before the takeover can change the rectangle, because the message sent
  // afterwards reports both the new and the old size.
  const uint16_t oldWidth = stack->rect.width;
  const uint16_t oldHeight = stack->rect.height;
  if (!card) return softFailure();

  // Showing the stack in another stack's window.
  Stack* windowStack = nullptr;
  if (windowExpression || thisWindow) {
    status = findWindowStack(context, stack, windowStack);
    if (status != kExecContinue) return status;
    // A stack already in its own window has nothing to take over, so it continues as a plain go.
    if (windowStack == stack) {
      windowStack = nullptr;
    } else {
      const uint32_t hostMode = windowStack->getWindowMode();
      if (hostMode == kWindowModeModalStyle3 || hostMode == kWindowModeModalStyle4)
        return failRun(kRuntimeGoWindow);
      windowStack->loseFocus();
      stack->close();
      closePlayersOfStack(windowStack);
      const bool effects = visualEffectsQueued();
      // Holding window updates keeps the new content from showing before the queued effect can
      // play. The lock is released just before playVisualEffect, or here when the takeover fails.
      if (effects) ++gWindowUpdateLock;
      if (!stack->takeOverWindow(windowStack)) {
        if (effects && gWindowUpdateLock) --gWindowUpdateLock;
        return failRun(kRuntimeGoWindow);
      }
    }
  }
  // This tests the mode written in the statement, not the one derived from the stack's style, so a
  // plain go does not force the redraw.
  if (!windowStack && windowMode != kWindowModeAsBefore && mode >= kWindowModeStyle1) {
    gWindowUpdateLock = 0;
    if (gDefaultStack) gDefaultStack->showCards(0);
    if (gOpenStacks) gOpenStacks->redrawAll(0);
  }

  const uint8_t traceEnabled = gTraceEnabled;
  gTraceEnabled = 0;
  if (!show && (stack->flags & kVisible)) {
    if (stack->window && gPlatform) gPlatform->hideWindow(static_cast<NativeWindow*>(stack->window));
    stack->flags &= ~uint32_t{kVisible};
  }
  // The line is stored before the context is pushed as a handler frame, so the frame carries the
  // position of this statement while messages run.
  context.currentLine = line;
  const bool pushed = pushHandlerFrame(&context);
  // The window is opened only if the card was reached. Both results are kept in one flag because
  // the trace setting and the handler frame must be restored before a failure is reported.
  const bool reached = stack->goToCard(card, 1, 1) && stack->openWindow(placement, mode, nullptr, 0, 0);
  if (reached) tracking.tracker = nullptr;
  if (reached && windowStack) {
    // The current card is read again rather than taken from the search, as handlers run while
    // opening may have moved on to another card.
    Card* shown = stack->currentCard;
    const Rect area = shown ? shown->rect : Rect{};
    const uint32_t deferred = stack->stateFlags & kStackRedrawsDeferred;
    stack->stateFlags |= kStackRedrawsDeferred;
    if (shown)
      (void)shown->sendMessageWithFourNumbers(engineMessageText(kMessageStackMoved), shown->rect.width,
                                              shown->rect.height, oldWidth, oldHeight);
    // Only the deferral bit is put back to its earlier value. Other state bits changed by the
    // message handler are kept, and a deferral already in force stays in force.
    stack->stateFlags = (stack->stateFlags & ~uint32_t{kStackRedrawsDeferred}) | deferred;
    if (visualEffectsQueued()) {
      if (gWindowUpdateLock) --gWindowUpdateLock;
      bool aborted = false;
      (void)playVisualEffect(stack, stack->currentCard ? stack->currentCard->rect : area, aborted);
    } else {
      (void)stack->redrawRect(area);
    }
    const uint8_t messagesLocked = gMessagesLocked;
    // The host stack closes with messages locked, since its window now shows the other stack. The
    // earlier setting is restored, not simply cleared, in case a script had already locked
    // messages.
    gMessagesLocked = 1;
    windowStack->close();
    gMessagesLocked = messagesLocked;
    stack->receiveFocus();
  }
  gTraceEnabled = traceEnabled;
  popHandlerFrame(pushed);
  if (reached) {
    const uint32_t shownMode = stack->getWindowMode();
    // Only these two modes make the stack the default one, so going to a stack in a popup or
    // another mode leaves later references relative to the old default.
    if (shownMode == kWindowModeEditable || shownMode == kWindowModeLocked) gDefaultStack = stack;
  }
  if (gPointerStack) gPointerStack->updateCursor(false);
  if (!reached) return failRun(kRuntimeGoNotReached);
  if (gMemoryReserveUsed) return failRun(kRuntimeMemoryReserveUsed);
  return kExecContinue;
}
