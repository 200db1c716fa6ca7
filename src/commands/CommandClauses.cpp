// Clauses several commands share: a word of one category, the time clause and the modifier keys.
#include "commands/CommandClauses.h"

#include "platform/Platform.h"
#include "script/Keywords.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"

int nextWordOf(Scanner& scanner, int category) {
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return -2;
  const KeywordEntry* entry = nullptr;
  // Only letter tokens are looked up; a number or punctuation mark goes straight to the push back.
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(category, entry) == kScanToken) return entry->code;
  scanner.pushBack();
  return -1;
}

ScanStatus parseTimeClause(Scanner& scanner, Expression*& time, uint32_t& unit) {
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, 0) != kScanToken) return kScanToken;
  if (!scanner.parseExpression(kOneOperand, kCommaJoins, time)) return kScanError;
  // The first matching unit ends the loop. With none, unit keeps the caller's value, so the
  // caller's initial value is the default.
  for (int code : {kFunctionMilliseconds, kFunctionTicks, kFunctionSeconds})
    if (scanner.expectKeyword(kCategoryExpression, kWordFunction, code) == kScanToken) {
      unit = static_cast<uint32_t>(code);
      break;
    }
  return kScanToken;
}

// For example, 500 milliseconds give 0.5 and 30 ticks give 0.5.
double secondsInUnit(double number, uint32_t unit) {
  if (unit == kFunctionMilliseconds) return number / 1000;
  if (unit == kFunctionTicks) return number / 60;
  return number;
}

// Bits are only added to the mask: the caller sets its starting value, and keys read before a
// failure stay in it.
ScanStatus parseModifierKeys(Scanner& scanner, uint16_t& mask) {
  for (;;) {
    // A key word is required here on each pass, so an empty list and a trailing comma or "and"
    // both end in kScanError through the default case.
    const int code = nextWordOf(scanner, kCategoryExpression);
    switch (code) {
      case kFunctionShiftKey: mask |= kShiftKeyBit; break;
      // Both words set the same bit, so naming both equals naming one.
      case kFunctionCommandKey:
      case kFunctionControlKey: mask |= kControlKeyBit; break;
      case kFunctionOptionKey: mask |= kAltKeyBit; break;
      case kFunctionCapsLockKey: mask |= kCapsLockBit; break;
      default: return kScanError;
    }
    int tokenClass = 0;
    if (scanner.nextToken(tokenClass) != kScanToken) return kScanToken;
    const KeywordEntry* entry = nullptr;
    // A comma skips the lookup; entry is read only after a lookup that succeeded.
    const bool joined =
        tokenClass == kTokenComma || (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken &&
                                      entry->kind == kWordBinaryOperator && entry->code == kOperatorAnd);
    if (!joined) {
      // The token belongs to the rest of the statement, so it is given back.
      scanner.pushBack();
      return kScanToken;
    }
  }
}
