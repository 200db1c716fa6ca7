// The lock and unlock commands: the seven engine-wide locks and the screen-update hold.
#include "commands/LockCommands.h"

#include "commands/VisualEffectCommand.h"
#include "objects/Card.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/VisualEffectPlayer.h"
#include "platform/Platform.h"
#include "script/EngineProperties.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

// The flag each of the locks 1-7 sets: the same flags the engine-wide properties 27-33 read.
uint8_t* lockFlag(uint32_t kind) {
  // Locks 1 to 7 are plain on/off flags. The screen hold is a count and has no case here, so both
  // execute methods handle kLockScreen before they call this.
  switch (kind) {
    case kLockColorMap: return &gEngineFlags[kPropertyLockColorMap];
    case kLockCursor: return &gEngineFlags[kPropertyLockCursor];
    case kLockError: return &gNoDebugHooks;
    case kLockMenus: return &gEngineFlags[kPropertyLockMenus];
    case kLockMessages: return &gMessagesLocked;
    case kLockMoves: return &gEngineFlags[kPropertyLockMoves];
    case kLockRecent: return &gRecentCardsLocked;
    // A kind without a flag, such as the 0 of a statement that did not parse, gives null, and the
    // callers then do nothing.
    default: return nullptr;
  }
}

// The lock word after lock or unlock: its code, or 0 after recording `missing` (nothing follows)
// or `notALock` (a word that names no lock). Kind 3 takes a second word of its own ("lock error
// dialogs").
uint32_t parseLockWord(Scanner& scanner, uint32_t missing, uint32_t notALock) {
  int tokenClass = 0;
  const ScanStatus status = scanner.nextToken(tokenClass);
  if (status == kScanError) return 0;
  if (status != kScanToken) {
    (void)failParse(missing, scanner);
    return 0;
  }
  const KeywordEntry* entry = nullptr;
  // The keyword table is consulted only for a letter token, so a number or a quoted string after
  // the verb ends in `notALock` too.
  if (tokenClass != kTokenLetter || scanner.lookupKeyword(kCategoryLockSetting, entry) != kScanToken) {
    (void)failParse(notALock, scanner);
    return 0;
  }
  // The second word is optional because the outcome is dropped: with or without it the code is
  // kLockError.
  if (entry->code == kLockError) (void)scanner.expectKeyword(kCategoryLockSetting, 0, kLockError);
  return entry->code;
}

}  // namespace

ScanStatus LockCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  kind = parseLockWord(scanner, kCompileLockNoSetting, kCompileLockSetting);
  // Code 0 names no lock, which lets it double as the failure mark.
  return kind ? kScanToken : kScanError;
}

ExecStatus LockCommand::execute(ScriptValue& context) {
  if (kind == kLockScreen) {
    // Screen locks nest by counting. The count stops at 0xFFFF, and locks past that are not
    // counted.
    if (gWindowUpdateLock < 0xFFFF) ++gWindowUpdateLock;
    return kExecContinue;
  }
  uint8_t* flag = lockFlag(kind);
  if (!flag) return kExecContinue;
  *flag = 1;
  if (kind == kLockColorMap && gPlatform) gPlatform->onLockKind1Changed();
  if (kind == kLockError) gErrorReportTarget = context.target;
  return kExecContinue;
}

UnlockCommand::~UnlockCommand() { delete effect; }

ScanStatus UnlockCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  kind = parseLockWord(scanner, kCompileUnlockNoSetting, kCompileUnlockSetting);
  if (!kind) return kScanError;
  // Only the screen takes a with clause. After any other lock the word is not even looked for and
  // stays unread for the caller.
  if (kind != kLockScreen || scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken)
    return kScanToken;
  (void)scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementVisual);
  auto* node = new (std::nothrow) VisualEffectCommand();
  // The node is stored before it is parsed, so the destructor frees it even when its parse fails.
  effect = node;
  if (!node || !node->parse(scanner)) return failParse(kCompileUnlockEffect, scanner);
  return kScanToken;
}

ExecStatus UnlockCommand::execute(ScriptValue& context) {
  if (kind != kLockScreen) {
    uint8_t* flag = lockFlag(kind);
    if (!flag) return kExecContinue;
    *flag = 0;
    // The flag is cleared first, so whatever these calls read already sees the lock as open.
    if (kind == kLockColorMap && gPlatform) gPlatform->onLockKind1Changed();
    if (kind == kLockCursor && gDefaultStack) gDefaultStack->updateCursor(false);
    if (kind == kLockMenus && gPlatform) gPlatform->onLockKind4Released(1);
    return kExecContinue;
  }
  // An unlock without a matching lock must not take the count below 0; it only flushes the
  // platform, and a given effect is not run.
  if (gWindowUpdateLock == 0) {
    if (gPlatform) gPlatform->flush();
    return kExecContinue;
  }
  // After two locks the first unlock goes from 2 to 1 and ends here, its effect not run; the
  // second reaches 0 and goes on to show the screen.
  if (--gWindowUpdateLock > 0) return kExecContinue;
  if (effect && effect->execute(context) != kExecContinue) {
    ScriptValue::recordError(kRuntimeUnlockEffect, line, column, StringRef());
    return kExecContinue;
  }
  // The default stack's card comes through the queued effects, as they are played on a card change.
  if (gDefaultStack) {
    bool aborted = false;
    if (gQueuedVisualEffects && gDefaultStack->currentCard)
      (void)playVisualEffect(gDefaultStack, gDefaultStack->currentCard->rect, aborted);
    else gDefaultStack->showCards(0);
  }
  // This comes last, with the count at 0, and covers the open stacks even when there is no default
  // stack.
  if (gOpenStacks) gOpenStacks->redrawAll(0);
  return kExecContinue;
}
