// The print command.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"
#include "script/Statement.h"

class Expression;
class ObjectRef;

// The area a print command takes from a card: the rectangle between two corners given in either
// order (a point on both corners gives an empty area).
Rect printAreaBetween(Point first, Point second);
// The rectangle on the page from left, top, right and bottom: a right left of the left, or a
// bottom above the top, gives a side of 1.
Rect printDestinationRect(int16_t left, int16_t top, int16_t right, int16_t bottom);

// Prints cards through the print job: one card (of a card or the current card, or every card of a
// stack it names), all or the marked cards of a stack, a number of cards from the current card of
// the default stack, or a page break; a card whole or by an area between two points, and into a
// rectangle on the page. Compile errors 285 (the card or stack, or "cards"), 286 and 289 (the
// area's corners), 288 (no "to" between them), 287 (the page rectangle). Run-time errors 403 and
// 408 (a corner: it does not evaluate, it is no point), 405 and 409 (the page rectangle
// likewise), 404 (the count), 410 (neither card nor stack), 411 (the stack is not open), 412 (no
// such card or stack).
class PrintCommand : public Statement {
 public:
  ~PrintCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 3;  // 1 all cards, 2 a page break, 3 one card, 4 marked cards, 5 a number of cards
  ObjectRef* reference = nullptr;  // the card or stack; for kind 5 the count
  Expression* areaStart = nullptr;
  Expression* areaEnd = nullptr;
  Expression* destination = nullptr;

 private:
  // Evaluates a corner of the area into the point: false after run-time error 403 or 408.
  bool evaluateCorner(Expression* corner, ScriptValue& context, Point& point) const;
};
