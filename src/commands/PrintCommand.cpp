// The print command: what it prints (cards, an area, a page rectangle, a break), parsed and chosen.
#include "commands/PrintCommand.h"

#include <algorithm>
#include <cmath>

#include "commands/PrintJobOperations.h"
#include "commands/ResultText.h"
#include "objects/BusyState.h"
#include "objects/Card.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The print kinds.
constexpr uint32_t kPrintAll = 1;
constexpr uint32_t kPrintBreak = 2;
constexpr uint32_t kPrintOne = 3;
constexpr uint32_t kPrintMarked = 4;
constexpr uint32_t kPrintCount = 5;

// A number of cards: rounded half away from zero into 0..65535.
uint32_t roundedCount(double number) {
  const double rounded = std::round(number);
  if (!(rounded > 0)) return 0;
  return rounded >= 65535.0 ? 65535u : static_cast<uint32_t>(rounded);
}

}  // namespace

Rect printAreaBetween(Point first, Point second) {
  const int16_t left = std::min(first.x, second.x);
  const int16_t top = std::min(first.y, second.y);
  return Rect{left, top, static_cast<uint16_t>(std::max(first.x, second.x) - left),
              static_cast<uint16_t>(std::max(first.y, second.y) - top)};
}

Rect printDestinationRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  const int32_t width = std::max<int32_t>(1, int32_t{right} - left);
  const int32_t height = std::max<int32_t>(1, int32_t{bottom} - top);
  return Rect{left, top, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
}

PrintCommand::~PrintCommand() {
  delete reference;
  delete areaStart;
  delete areaEnd;
  delete destination;
}

// The first word chooses the kind ("all" or "marked" with "cards", "break", or "card" tried as
// the start of a reference); a card or stack reference follows ("of" one for the stack forms), a
// count before "cards", then the optional area ("from" a point "to" a point) and page rectangle
// ("into" an optional "rect" and the rectangle).
ScanStatus PrintCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  bool attemptFailed = false;
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) == kScanToken) {
    const KeywordEntry* entry = nullptr;
    const int code =
        tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryShowWord, entry) == kScanToken
            ? entry->code
            : 0;
    if (code == kShowAll || code == kShowMarked) {
      kind = code == kShowAll ? kPrintAll : kPrintMarked;
      if (scanner.expectKeyword(kCategoryExpression, kWordPlural, kObjectCard) != kScanToken)
        return failParse(kCompilePrintObject, scanner);
    } else if (code == kShowBreak) {
      kind = kPrintBreak;
      (void)scanner.expectKeyword(kCategoryShowWord, 0, kShowBreak);
      return kScanToken;
    } else if (code == kShowCard) {
      // "card" alone, or before the area or page rectangle, is the current card.
      Scanner saved(scanner);
      scanner.pushBack();
      bool read = false;
      {
        SuppressedErrors suppressed;
        read = parseReference(scanner, reference, kReferenceObject) == kScanToken;
      }
      if (!read) {
        scanner.copyPositionFrom(saved);
        attemptFailed = true;
      }
    } else {
      scanner.pushBack();
    }
  }
  if (kind != kPrintOne) {
    if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) == kScanToken &&
        !parseReference(scanner, reference, kReferenceObject))
      return failParse(kCompilePrintObject, scanner);
  } else if (!reference && !attemptFailed && !parseReference(scanner, reference, kReferenceObject)) {
    return failParse(kCompilePrintObject, scanner);
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordPlural, kObjectCard) == kScanToken) kind = kPrintCount;
  if (scanner.expectKeyword(kCategoryExpression, kWordFrom, kConnectFrom) == kScanToken) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, areaStart))
      return failParse(kCompilePrintAreaStart, scanner);
    if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken)
      return failParse(kCompilePrintNoTo, scanner);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, areaEnd))
      return failParse(kCompilePrintAreaEnd, scanner);
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectInto) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyRectangle);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, destination))
      return failParse(kCompilePrintDestination, scanner);
  }
  return kScanToken;
}

bool PrintCommand::evaluateCorner(Expression* corner, ScriptValue& context, Point& point) const {
  if (!corner->evaluate(context)) {
    (void)failRun(kRuntimePrintAreaCorner);
    return false;
  }
  if (!parsePoint(context.getText(), point.x, point.y)) {
    ScriptValue::recordError(kRuntimePrintAreaPoint, line, column, context.getText());
    return false;
  }
  return true;
}

// Chooses the stack, card, count, area and page rectangle, then hands them to the print job
// inside a busy state. Fails (with the run-time errors of the header) before printing anything;
// what the job itself meets (a cancelled job, a printer error) is left in the result.
ExecStatus PrintCommand::execute(ScriptValue& context) {
  // Printing writes a file or runs the print spooler, as `open printing` would.
  if (gRestrictedMode) return failRun(kRuntimeRestricted);
  clearResult();
  Stack* stack = gDefaultStack;
  Card* card = nullptr;
  uint32_t count = 1;
  uint32_t printKind = kind;

  Rect area;
  if (areaStart) {
    Point first, second;
    if (!evaluateCorner(areaStart, context, first) || !evaluateCorner(areaEnd, context, second))
      return kExecError;
    area = printAreaBetween(first, second);
  }
  Rect page;
  if (destination) {
    if (!destination->evaluate(context)) return failRun(kRuntimePrintDestination);
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    if (!parseRect(context.getText(), left, top, right, bottom)) {
      ScriptValue::recordError(kRuntimePrintDestinationRect, line, column, context.getText());
      return kExecError;
    }
    page = printDestinationRect(left, top, right, bottom);
  }

  switch (kind) {
    case kPrintAll:
    case kPrintMarked:
      if (reference) {
        BaseObject* object = resolveObject(reference, context);
        if (!object || object->getType() != kStackType) return failRun(kRuntimePrintNoStack);
        stack = static_cast<Stack*>(object);
      }
      break;
    case kPrintOne:
      if (reference) {
        BaseObject* object = resolveObject(reference, context);
        if (!object) return failRun(kRuntimePrintNoStack);
        if (object->getType() == kCardType) {
          card = static_cast<Card*>(object);
          stack = card->getStack();
        } else if (object->getType() == kStackType) {
          stack = static_cast<Stack*>(object);
          printKind = kPrintAll;
        } else {
          return failRun(kRuntimePrintNotCard);
        }
      }
      break;
    case kPrintCount: {
      if (!reference || !reference->evaluate(context)) return failRun(kRuntimePrintCount);
      double number = 0;
      if (!context.toDouble(number, line, column, kRuntimePrintCount)) return kExecError;
      count = roundedCount(number);
      break;
    }
    default: break;
  }
  if (!stack || stack->openCount == 0) return failRun(kRuntimePrintStackClosed);

  beginBusy(nullptr, 1);
  const Rect* given = areaStart ? &area : nullptr;
  switch (printKind) {
    case kPrintAll:
    case kPrintMarked: printStackCards(stack, printKind == kPrintMarked, given); break;
    case kPrintBreak: printPageBreak(); break;
    case kPrintOne:
      if (!card) card = stack->currentCard;
      if (!card) break;
      if (!given) area = Rect{0, 0, card->rect.width, card->rect.height};
      if (destination) printCardArea(card, area, page);
      else printOneCard(card, &area);
      break;
    case kPrintCount: printCardsFrom(gDefaultStack, count, given); break;
    default: break;
  }
  endBusyBeforeWait();
  return kExecContinue;
}
