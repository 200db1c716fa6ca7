// The pushed-card list and stack upkeep: push, pop, compact and save.
#include "commands/CardListCommands.h"

#include <new>
#include <string>

#include "objects/Card.h"
#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Peeks at one token and pushes it back when there is one, so the caller's position is unchanged
// on false. Every status other than kScanToken counts as the end.
bool atStatementEnd(Scanner& scanner) {
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return true;
  scanner.pushBack();
  return false;
}

}  // namespace

// --- Push --------------------------------------------------------------------------------------

PushCardCommand::~PushCardCommand() { delete object; }

ScanStatus PushCardCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, kOrdinalWordRecent) == kScanToken) {
    // The word for a card after this one is optional, so the outcome of the next call is dropped.
    recent = 1;
    (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectCard);
    return kScanToken;
  }
  // Keeps the position before the word for a card, because that word can stand alone or begin a
  // longer reference. In "push card" nothing follows and object stays null; in "push card 3" a
  // token follows, so the scanner goes back here and parseReference reads the whole reference.
  Scanner start(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectCard) == kScanToken &&
      atStatementEnd(scanner))
    return kScanToken;
  scanner.copyPositionFrom(start);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompilePushCard, scanner);
  return kScanToken;
}

// A parsed reference wins over the recent flag, and the default stack comes last. Without a recent
// list or a default stack, card stays null and is still handed to pushCardOnList; neither case is
// a run-time error here.
ExecStatus PushCardCommand::execute(ScriptValue& context) {
  Card* card = nullptr;
  if (object) {
    BaseObject* found = resolveObject(object, context);
    if (!found) return failRun(kRuntimePushNoObject);
    // This test has to precede the static_cast, which checks nothing itself.
    if (found->getType() != kCardType) return failRun(kRuntimePushNotCard);
    card = static_cast<Card*>(found);
  } else if (recent) {
    card = gRecentCards ? gRecentCards->cardAt(0) : nullptr;
  } else if (gDefaultStack) {
    card = gDefaultStack->currentCard;
  }
  if (gPushedCards) pushCardOnList(*gPushedCards, card);
  return kExecContinue;
}

// --- Pop ---------------------------------------------------------------------------------------

PopCardCommand::~PopCardCommand() { delete container; }

ScanStatus PopCardCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, 0) != kScanToken)
    return failParse(kCompilePopCardWord, scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return kScanToken;
  const KeywordEntry* entry = nullptr;
  // A word that is no position word is given back for whatever reads the scanner next. The
  // container then stays null, which makes execute go to the card instead of storing its id.
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken || entry->kind != kWordPosition) {
    scanner.pushBack();
    return kScanToken;
  }
  // Other position words are an error rather than given back: "as" is one too, so "pop card as"
  // fails here.
  if (entry->code != kConnectInto && entry->code != kConnectBefore && entry->code != kConnectAfter)
    return failParse(kCompilePopPosition, scanner);
  putMode = entry->code;
  if (!parseReference(scanner, container, kReferenceContainer))
    return failParse(kCompilePopContainer, scanner);
  return kScanToken;
}

// The card is taken off the list before anything else is tried, and no failure path here puts it
// back.
ExecStatus PopCardCommand::execute(ScriptValue& context) {
  Card* card = gPushedCards ? popCardFromList(*gPushedCards) : nullptr;
  Stack* stack = card ? card->getStack() : nullptr;
  // No card at all (no stack is open) is a pop that fails, whether it goes or stores.
  if (!stack) return failRun(kRuntimePopCardFailed);
  if (container) {
    // The context carries the id between the two calls: getProperty fills it and putValue stores
    // from it, so their order matters.
    if (!card->getProperty(0, kPropertyLongId, context, StringRef(), false) ||
        !container->putValue(context, static_cast<int>(putMode)))
      return failRun(kRuntimePopStore);
    return kExecContinue;
  }
  // The default stack changes before the card is opened and is not set back when opening fails.
  gDefaultStack = stack;
  // Tracing is off while the card and window open; the saved value is restored before the return,
  // on success and failure alike.
  const uint8_t tracing = gTraceEnabled;
  gTraceEnabled = 0;
  // The window is opened only if goToCard succeeded.
  const bool opened =
      stack->goToCard(card, 1, 0) && stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0);
  gTraceEnabled = tracing;
  return opened ? kExecContinue : failRun(kRuntimePopCardFailed);
}

// --- Compact -----------------------------------------------------------------------------------

CompactStackCommand::~CompactStackCommand() { delete object; }

ScanStatus CompactStackCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileCompactStack, scanner);
  return kScanToken;
}

ExecStatus CompactStackCommand::execute(ScriptValue& context) {
  BaseObject* found = resolveObject(object, context);
  if (!found) return failRun(kRuntimeCompactNoObject);
  // The reference can resolve to another kind of object, so the type is tested before the cast.
  if (found->getType() != kStackType) return failRun(kRuntimeCompactNotStack);
  static_cast<Stack*>(found)->purgeUnusedGroups();
  return kExecContinue;
}

// --- Save --------------------------------------------------------------------------------------

SaveStackCommand::~SaveStackCommand() {
  // The statement owns both nodes; path is null when no "as" was parsed, and deleting null does
  // nothing.
  delete object;
  delete path;
}

ScanStatus SaveStackCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileSaveStack, scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return kScanToken;
  const KeywordEntry* entry = nullptr;
  // Anything but "as" is given back and ends the statement successfully with path still null.
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken || entry->code != kConnectAs) {
    scanner.pushBack();
    return kScanToken;
  }
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, path))
    return failParse(kCompileSavePath, scanner);
  return kScanToken;
}

ExecStatus SaveStackCommand::execute(ScriptValue& context) {
  // Clearing comes before every check, so text left by an earlier command cannot pass for this
  // save's failure.
  if (gResultVariable) gResultVariable->clear();
  if (gRestrictedMode) return failRun(kRuntimeSaveRestricted);
  BaseObject* found = resolveObject(object, context);
  if (!found) return failRun(kRuntimeSaveNoObject);
  if (found->getType() != kStackType) return failRun(kRuntimeSaveNotStack);
  std::string file;
  if (path) {
    if (!path->evaluate(context) || !context.ensureText()) return failRun(kRuntimeSavePath);
    // The text is copied out of the context; the StringRef passed below points into this local,
    // which outlives the call. Without a path it has length zero.
    file = std::string(context.getText().view());
  }
  // The saver leaves its own failures in the result; the statement goes on either way.
  (void)static_cast<Stack*>(found)->requestSave(StringRef(file.data(), static_cast<uint32_t>(file.size())));
  return kExecContinue;
}
