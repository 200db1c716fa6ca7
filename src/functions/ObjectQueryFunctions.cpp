// Questions about objects: owner, content height, open stacks, the target, within.
#include "functions/ObjectQueryFunctions.h"

#include <new>
#include <string>

#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Geometry.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The object's property of that code into the value; the empty text when it has none.
void readProperty(BaseObject* object, int code, ScriptValue& value) {
  // A null object takes the same path as a failed read, so callers may hand over an unset global
  // or the result of a failed lookup without testing it first.
  if (!object || !object->getProperty(0, code, value, StringRef(), false)) value.setText(gEmptyText);
}

ScanStatus failParse(uint32_t code, const Scanner& scanner) {
  // The error list is optional. Without one the parse still fails, but nothing is recorded.
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

}  // namespace

ParentNameFunction::~ParentNameFunction() { delete object; }

ScanStatus ParentNameFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  // The helper fills object and the destructor above deletes it, so the node owns the reference it
  // was given.
  return parseObjectArgument(*this, scanner, object, articleFlag, false);
}

// An object that does not resolve fails with the reference's own errors only.
int ParentNameFunction::evaluate(ScriptValue& context) {
  BaseObject* resolved = nullptr;
  uint32_t cardId = 0;
  if (!object->resolve(context, resolved, cardId, false)) return 0;
  readProperty(resolved, kPropertyOwner, context);
  return 1;
}

ScanStatus TargetFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  // The flag starts at 0 so that the form with the article, which skips the parenthesis test
  // below, is not taken for the bare word.
  bareWord = 0;
  if (!articleFlag) {
    // A missing open parenthesis is no error here: it marks the bare form. Once the parenthesis is
    // there, its partner must follow at once, because the function takes no argument.
    if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) != kScanToken) bareWord = 1;
    else if (scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) != kScanToken)
      return failParse(kCompileArgumentListEnd, scanner);
  }
  setPosition(scanner);
  return kScanToken;
}

int TargetFunction::evaluate(ScriptValue& context) {
  // No target is an ordinary state, answered with the empty text and success.
  if (!gMessageTarget) {
    context.setText(gEmptyText);
    return 1;
  }
  // The bare word on a field stands for the field's text. With the article, with parentheses, or
  // on an object of another type, the answer is the name.
  const bool text = bareWord && gMessageTarget->getType() == kFieldType;
  readProperty(gMessageTarget, text ? kPropertyText : kPropertyName, context);
  return 1;
}

ContentHeightFunction::~ContentHeightFunction() { delete object; }

ScanStatus ContentHeightFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, false);
}

int ContentHeightFunction::evaluate(ScriptValue& context) {
  BaseObject* resolved = nullptr;
  uint32_t cardId = 0;
  // Here a reference that does not resolve gets an error of this function too, where the owner
  // query above leaves it at the reference's own errors.
  if (!object->resolve(context, resolved, cardId, false))
    return recordFunctionError(*this, kRuntimeTextHeightSumObject);
  readProperty(resolved, kPropertyFormattedHeight, context);
  return 1;
}

OpenStackNameFunction::~OpenStackNameFunction() { delete index; }

ScanStatus OpenStackNameFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  // The index may stay null after a successful parse; evaluate then answers for gTopStack.
  return parseOptionalArgument(scanner, index, articleFlag != 0)
             ? kScanToken
             : failParse(kCompileTopStackArguments, scanner);
}

int OpenStackNameFunction::evaluate(ScriptValue& context) {
  Stack* stack = gTopStack;
  if (index) {
    double number = 0;
    if (!evaluateNumber(index, context, number)) return recordFunctionError(*this, kRuntimeTopStackIndex);
    // Adding a half before the cast below cuts the fraction rounds to the nearest whole number:
    // 1.4 becomes 1.9 and then 1, while 1.5 becomes 2. Negative numbers become 0 first, since a
    // negative double has no defined conversion to size_t.
    const double rounded = number < 0 ? 0 : number + 0.5;
    // The cap comes before the cast, so 1e30 asks for stack 65535 and is not converted out of
    // range. Without a stack list the pointer is null and the answer is the empty text.
    stack =
        gOpenStacks ? gOpenStacks->stackAt(rounded >= 65535 ? 65535 : static_cast<size_t>(rounded)) : nullptr;
  }
  readProperty(stack, kPropertyLongName, context);
  return 1;
}

// A parse that stopped halfway leaves its finished parts in these members, and they are freed
// here; deleting a null one does nothing.
WithinFunction::~WithinFunction() {
  delete object;
  delete point;
}

ScanStatus WithinFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) != kScanToken)
    return failParse(kCompileNoOpenParen, scanner);
  // When memory runs out, the nothrow form gives null, which the next line reports like an object
  // that does not parse.
  object = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!object || !object->parse(scanner, kNoArticle)) return failParse(kCompileWithinObject, scanner);
  // The comma is required, and its absence is reported with the same code as a bad point
  // expression.
  if (!scanner.takeComma() || !scanner.parseExpression(kWholeExpression, kCommaEnds, point))
    return failParse(kCompileWithinPoint, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) != kScanToken)
    return failParse(kCompileArgumentListEnd, scanner);
  return kScanToken;
}

int WithinFunction::evaluate(ScriptValue& context) {
  BaseObject* resolved = nullptr;
  uint32_t cardId = 0;
  // The object is resolved before the point is evaluated because both work through context, and
  // the point's text must still be there for parsePoint.
  if (!object->resolve(context, resolved, cardId, false))
    return recordFunctionError(*this, kRuntimeWithinFunctionObject);
  int16_t x = 0;
  int16_t y = 0;
  if (!point->evaluate(context)) return recordFunctionError(*this, kRuntimeWithinFunctionPoint);
  // A point expression that evaluates but is not a point is recorded together with its text, so
  // the error can show what was given.
  if (!parsePoint(context.getText(), x, y)) {
    ScriptValue::recordError(kRuntimeWithinFunctionPoint, line, column, context.getText());
    return 0;
  }
  bool inside = false;
  // Controls decide for themselves through hitTest, which takes a rectangle, so the point becomes
  // one of 1 by 1: for 10,20 it starts there and is one unit wide and high. Types below kGroupType
  // are tested against their plain rectangle.
  if (resolved->getType() >= kGroupType) {  // a control
    Rect spot;
    spot.x = x;
    spot.y = y;
    spot.width = 1;
    spot.height = 1;
    inside = resolved->hitTest(spot);
  } else {
    inside = rectContains(resolved->rect, x, y);
  }
  context.setText(booleanText(inside));
  return 1;
}
