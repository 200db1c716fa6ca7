// The visual effect command: reading the effect's words and queueing it.
#include "commands/VisualEffectCommand.h"

#include "objects/VisualEffectPlayer.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

namespace {

// The next token when it is a word of the visual effects, else null with the token given back.
// status holds what the read answered (kScanError after a scanning error).
const KeywordEntry* nextEffectWord(Scanner& scanner, ScanStatus& status) {
  int tokenClass = 0;
  status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return nullptr;
  const KeywordEntry* entry = nullptr;
  // A token that does not start with a letter, such as a quoted string, is never looked up. It is
  // given back like an unknown word, so the caller can read it as something else. When nextToken
  // answered no token, nothing is given back.
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryVisualEffect, entry) == kScanToken)
    return entry;
  scanner.pushBack();
  return nullptr;
}

// Whether an effect moves in a direction (left, right, up, down) or opens and closes.
bool takesDirection(uint16_t kind, uint16_t direction) {
  // The range test relies on the codes of left, right, up and down being consecutive.
  switch (kind) {
    case kEffectWipe:
    case kEffectScroll:
    case kEffectPush: return direction >= kEffectLeft && direction <= kEffectDown;
    case kEffectIris:
    case kEffectBarnDoor:
    case kEffectZoom: return direction == kEffectOpen || direction == kEffectClose;
    default: return false;
  }
}

}  // namespace

ScanStatus parseVisualEffectWords(Scanner& scanner, VisualEffect& effect) {
  ScanStatus status = kScanToken;
  const KeywordEntry* entry = nextEffectWord(scanner, status);
  // Filler words share kind 0, so the name itself is compared to tell "effect" from "door".
  if (entry && entry->kind == 0 && entry->code == kEffectNoise && std::string_view(entry->name) == "effect")
    entry = nextEffectWord(scanner, status);
  if (status == kScanError) return kScanError;
  if (!entry || entry->kind != kWordEffectName) {
    if (entry) scanner.pushBack();
    return kScanNotFound;
  }
  // The three zeros stand for an omitted direction, speed and ending. For "barn door open very
  // slow to" and an ending, the steps below then fill direction with open, speed with
  // kEffectVerySlow, and the ending.
  effect = VisualEffect{entry->code, 0, 0, 0};
  entry = nextEffectWord(scanner, status);
  if (entry && effect.kind == kEffectBarnDoor && entry->kind == 0 && std::string_view(entry->name) == "door")
    entry = nextEffectWord(scanner, status);
  if (entry && entry->kind == kWordEffectDirection) {
    // A direction word of the wrong sort is an error, not a leftover: "wipe open" fails here,
    // while "wipe left" passes.
    if (!takesDirection(effect.kind, entry->code)) return failParse(kCompileVisualEffect, scanner);
    effect.direction = entry->code;
    entry = nextEffectWord(scanner, status);
  }
  if (entry && entry->kind == kWordEffectSpeed) {
    if (entry->code == kEffectVery) {
      entry = nextEffectWord(scanner, status);
      if (!entry || (entry->code != kEffectSlow && entry->code != kEffectFast))
        return failParse(kCompileVisualEffect, scanner);
      effect.speed = entry->code == kEffectSlow ? kEffectVerySlow : kEffectVeryFast;
    } else {
      effect.speed = entry->code;
    }
    entry = nextEffectWord(scanner, status);
  }
  if (entry && entry->kind == kWordEffectTo) {
    entry = nextEffectWord(scanner, status);
    if (!entry || entry->kind != kWordEffectEnding) return failParse(kCompileVisualEffect, scanner);
    effect.ending = entry->code;
    entry = nextEffectWord(scanner, status);
  }
  // A failed read leaves entry null, which skips the optional parts after it, so one test here
  // covers the reads above that reach it.
  if (status == kScanError) return kScanError;
  if (entry) scanner.pushBack();
  return kScanToken;
}

VisualEffectCommand::~VisualEffectCommand() { delete description; }

ScanStatus VisualEffectCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  const ScanStatus words = parseVisualEffectWords(scanner, effect);
  // Not finding an effect name is the one answer that leads on to the expression. After kScanError
  // the command fails without trying it.
  if (words == kScanToken) return kScanToken;
  if (words == kScanError) return kScanError;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, description))
    return failParse(kCompileVisualEffect, scanner);
  return kScanToken;
}

ExecStatus VisualEffectCommand::execute(ScriptValue& context) {
  // Words read from the text go into a copy, so running the command again starts from the parsed
  // effect.
  VisualEffect queued = effect;
  if (description) {
    if (!description->evaluate(context)) return failRun(kRuntimeVisualEffectValue);
    const StringRef text = context.kind == kValueArray ? StringRef() : context.getText();
    // The text is read as the words are in a script, to its end.
    Scanner scanner(text);
    bool named = false;
    {
      // Bad words in the text would record compile errors during a run. They are held back, and
      // the block ends before the run-time error is recorded below.
      SuppressedErrors suppressed;
      if (parseVisualEffectWords(scanner, queued) == kScanToken) {
        int tokenClass = 0;
        const ScanStatus rest = scanner.nextToken(tokenClass);
        // The effect must be all there is on the line: "wipe left" passes, but a further word
        // after it leaves named false.
        named = rest == kScanTextEnd || rest == kScanLineEnd;
      }
    }
    if (!named) {
      ScriptValue::recordError(kRuntimeVisualEffectName, line, column, text);
      return kExecError;
    }
  }
  return queueVisualEffect(queued) ? kExecContinue : failRun(kRuntimeVisualEffectQueue);
}
