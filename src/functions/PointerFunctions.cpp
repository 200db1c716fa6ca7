// Where the last click landed, what lies under the pointer, drags, the focus and the modifier keys.
#include "functions/PointerFunctions.h"

#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "platform/Color.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

// The object's property of that code into the value; the empty text without an object.
int readProperty(BaseObject* object, int code, ScriptValue& value) {
  // A property that cannot be read gives the empty text and no script error. The constant 1 lets
  // callers return this call directly as their own success.
  if (!object || !object->getProperty(0, code, value, StringRef(), false)) value.setText(gEmptyText);
  return 1;
}

// x and y separated by a comma.
int setPoint(ScriptValue& value, int32_t x, int32_t y) {
  // The first call replaces what the value held and the second appends to it, so their order
  // matters: 12 and -3 give "12,-3".
  value.setInteger(x);
  value.appendInteger(y, kAppendComma, false);
  return 1;
}

// The pointer relative to the default stack's window.
Point pointerInDefaultStack() {
  Point at;
  if (gPlatform) gPlatform->getMousePosition(at.x, at.y);
  if (gDefaultStack) {
    // The subtraction runs in int and is then narrowed to 16 bits. With the window at x 200, a
    // pointer at 500 gives 300 and one at 150 gives -50, so negative answers are normal left of or
    // above the window. Without a default stack the platform's coordinates stay as they are.
    at.x = static_cast<int16_t>(at.x - gDefaultStack->rect.x);
    at.y = static_cast<int16_t>(at.y - gDefaultStack->rect.y);
  }
  return at;
}

// "down" while the bit of the modifier state is set, else "up".
int keyState(ScriptValue& value, uint32_t bit) {
  // Without a platform the keys count as up.
  const bool down = gPlatform && (gPlatform->getModifierState() & bit) != 0;
  value.setCString(keyStateWord(down));
  return 1;
}

// A platform interruption clears the value and records 624 at the node.
int interrupted(const Expression& node, ScriptValue& value) {
  // The value is cleared so that no earlier content passes for an answer.
  value.clear();
  return recordFunctionError(node, kRuntimeWaitInterrupted);
}

// The text mouseControl puts before a control's layer.
constexpr char kControlPrefix[] = "control ";

// The field under the pointer, or null.
Field* fieldUnderPointer() {
  Control* control = findControlUnderPointer();
  // The type test is what makes the cast valid; a control of another type gives null, as no
  // control does.
  return control && control->getType() == kFieldType ? static_cast<Field*>(control) : nullptr;
}

// A field's text query at a point: its answer (0 only when memory ran out); empty without a field.
template <class Query>
int textAtPoint(Field* field, ScriptValue& value, Query query) {
  // Handling the missing field here lets the queries take a reference and skip the test
  // themselves. They write their answer into the value they capture, which must be the same one
  // passed here.
  if (!field) {
    value.setText(gEmptyText);
    return 1;
  }
  return query(*field);
}

}  // namespace

// Both words are literals, so the pointer stays valid for the whole run and nobody has to free it.
const char* keyStateWord(bool down) { return down ? "down" : "up"; }

int ClickCharFunction::evaluate(ScriptValue& context) {
  // The click queries work on gPressedField and pass true, while their mouse counterparts further
  // down look up the field under the pointer and pass false. Keep field and flag in step when
  // adding a query.
  return textAtPoint(gPressedField, context, [&](Field& f) { return f.getCharAtPoint(context, true); });
}

int ClickCharChunkFunction::evaluate(ScriptValue& context) {
  // The chunk call reports no status, so the lambda supplies the 1 that textAtPoint passes on as
  // success.
  return textAtPoint(gPressedField, context, [&](Field& f) {
    f.getCharChunkAtPoint(context, true);
    return 1;
  });
}

int ClickWordChunkFunction::evaluate(ScriptValue& context) {
  return textAtPoint(gPressedField, context, [&](Field& f) {
    f.getWordChunkAtPoint(context, true);
    return 1;
  });
}

int ClickFieldFunction::evaluate(ScriptValue& context) {
  return textAtPoint(gPressedField, context, [&](Field& f) {
    f.formatFieldName(context, true);
    return 1;
  });
}

int ClickXFunction::evaluate(ScriptValue& context) {
  // The stored click position is given as it is, without the shift to the default stack's window
  // that the mouse position gets. It does not depend on gPressedField, so it answers even when the
  // click queries for text are empty.
  context.setInteger(gClickLocation.x);
  return 1;
}

int ClickLineFunction::evaluate(ScriptValue& context) {
  return textAtPoint(gPressedField, context, [&](Field& f) {
    f.getLineAtPoint(context, true);
    return 1;
  });
}

int ClickLocationFunction::evaluate(ScriptValue& context) {
  return setPoint(context, gClickLocation.x, gClickLocation.y);
}

int ClickStackFunction::evaluate(ScriptValue& context) {
  // While gClickStack is null the answer is the empty text.
  return readProperty(gClickStack, kPropertyLongName, context);
}

int ClickWordFunction::evaluate(ScriptValue& context) {
  return textAtPoint(gPressedField, context, [&](Field& f) { return f.getWordAtPoint(context, true); });
}

int ClickYFunction::evaluate(ScriptValue& context) {
  context.setNumber(gClickLocation.y);
  return 1;
}

int ModifierBit1Function::evaluate(ScriptValue& context) { return keyState(context, kControlKeyBit); }

// Tests the same bit as ModifierBit1Function; a change to one should be made to the other.
int ModifierBit1SecondFunction::evaluate(ScriptValue& context) { return keyState(context, kControlKeyBit); }

int ModifierBit7Function::evaluate(ScriptValue& context) { return keyState(context, kCapsLockBit); }

int ModifierBit2Function::evaluate(ScriptValue& context) { return keyState(context, kAltKeyBit); }

int DragDestinationFunction::evaluate(ScriptValue& context) {
  // A null gDropTarget gives the empty text, so a script can ask outside a drag without an error.
  return readProperty(gDropTarget, kPropertyLongId, context);
}

int DragSourceFunction::evaluate(ScriptValue& context) {
  return readProperty(gDragSource, kPropertyLongId, context);
}

int DropChunkFunction::evaluate(ScriptValue& context) {
  return textAtPoint(gDropField, context, [&](Field& f) {
    // The same offset is passed for both ends, so the chunk describes one place in the field and
    // not a stretch of text.
    f.formatCharChunk(context, gDropOffset, gDropOffset);
    return 1;
  });
}

int FocusedObjectFunction::evaluate(ScriptValue& context) {
  // The focus is looked up in the active stack, not in the default stack that the mouse position
  // refers to. No active stack and a stack without a current card both end in the empty text.
  Card* card = gActiveStack ? gActiveStack->currentCard : nullptr;
  if (!card) {
    context.setText(gEmptyText);
    return 1;
  }
  BaseObject* focused = card->getFocusedControl();
  // When no control has the focus, the card itself is the answer.
  return readProperty(focused ? focused : card, kPropertyLongId, context);
}

// The found-text functions answer the empty text while no field shows found text.
int FoundChunkFunction::evaluate(ScriptValue& context) {
  if (gFoundField) gFoundField->getFoundChunk(context);
  else context.setText(gEmptyText);
  return 1;
}

int FoundFieldFunction::evaluate(ScriptValue& context) {
  // Names the field through the same call and flag as ClickFieldFunction, so both answers have the
  // same form.
  if (gFoundField) gFoundField->formatFieldName(context, true);
  else context.setText(gEmptyText);
  return 1;
}

int FoundLineFunction::evaluate(ScriptValue& context) {
  if (gFoundField) gFoundField->getFoundLine(context);
  else context.setText(gEmptyText);
  return 1;
}

int FoundLocationFunction::evaluate(ScriptValue& context) {
  if (gFoundField) gFoundField->getFoundLocation(context);
  else context.setText(gEmptyText);
  return 1;
}

int FoundTextFunction::evaluate(ScriptValue& context) {
  if (gFoundField) gFoundField->getFoundText(context);
  else context.setText(gEmptyText);
  return 1;
}

MouseButtonFunction::~MouseButtonFunction() { delete button; }

ScanStatus MouseButtonFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  // The button may stay null after a successful parse; evaluate then asks for button 0.
  if (parseOptionalArgument(scanner, button, articleFlag != 0)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileMouseArgument, scanner);
  return kScanError;
}

int MouseButtonFunction::evaluate(ScriptValue& context) {
  // This stays 0 when there is no argument. A fraction is cut off by the cast below, not rounded:
  // 1.9 asks for button 1.
  double number = 0;
  if (button && !evaluateNumber(button, context, number))
    return recordFunctionError(*this, kRuntimeMouseArgument);
  bool stop = false;
  const bool down = gPlatform && gPlatform->isMouseButtonDown(static_cast<int>(number), &stop);
  // Tested before the answer is written, because an interrupted query must end in an error and not
  // pass for "up".
  if (stop) return interrupted(*this, context);
  context.setCString(keyStateWord(down));
  return 1;
}

int MouseCharFunction::evaluate(ScriptValue& context) {
  // The field is looked up anew at each evaluation, so the answer follows the pointer and not the
  // last click.
  return textAtPoint(fieldUnderPointer(), context,
                     [&](Field& f) { return f.getCharAtPoint(context, false); });
}

int MouseCharChunkFunction::evaluate(ScriptValue& context) {
  return textAtPoint(fieldUnderPointer(), context, [&](Field& f) {
    f.getCharChunkAtPoint(context, false);
    return 1;
  });
}

int MouseWordChunkFunction::evaluate(ScriptValue& context) {
  return textAtPoint(fieldUnderPointer(), context, [&](Field& f) {
    f.getWordChunkAtPoint(context, false);
    return 1;
  });
}

int MouseClickFunction::evaluate(ScriptValue& context) {
  bool stop = false;
  // The platform can interrupt this test as it can the button query, so stop is again looked at
  // before the result is used.
  const bool click = gPlatform && gPlatform->testMouseClick(0, &stop);
  if (stop) return interrupted(*this, context);
  context.setText(booleanText(click));
  return 1;
}

// The screen pixel under the pointer as red, green and blue of 0-255.
int MouseColorFunction::evaluate(ScriptValue& context) {
  Color color;
  int16_t x = 0;
  int16_t y = 0;
  if (gPlatform) {
    // The pixel is picked on the screen, so the platform's own coordinates are used and not those
    // relative to the default stack.
    gPlatform->getMousePosition(x, y);
    (void)gPlatform->pickPixelColor(nullptr, x, y, &color);
  }
  // Shifting by 8 keeps the high byte of a 16-bit component: 65535 gives 255 and 32768 gives 128.
  context.setInteger(color.red >> 8);
  context.appendInteger(color.green >> 8, kAppendComma, false);
  context.appendInteger(color.blue >> 8, kAppendComma, false);
  return 1;
}

int MouseControlFunction::evaluate(ScriptValue& context) {
  Control* control = findControlUnderPointer();
  if (!control) {
    context.setText(gEmptyText);
    return 1;
  }
  // The layer goes into a value of its own, because context is about to be overwritten with the
  // prefix. For layer 3 the answer is "control 3".
  ScriptValue layer(context);
  layer.clear();
  readProperty(control, kPropertyLayer, layer);
  context.setCString(kControlPrefix);
  (void)context.appendText(layer.getText(), kAppendNoSeparator, true);
  return 1;
}

int MouseXFunction::evaluate(ScriptValue& context) {
  context.setInteger(pointerInDefaultStack().x);
  return 1;
}

int MouseLineFunction::evaluate(ScriptValue& context) {
  return textAtPoint(fieldUnderPointer(), context, [&](Field& f) {
    f.getLineAtPoint(context, false);
    return 1;
  });
}

int MouseLocationFunction::evaluate(ScriptValue& context) {
  // One reading serves both coordinates, so they belong to the same moment even while the pointer
  // moves.
  const Point at = pointerInDefaultStack();
  return setPoint(context, at.x, at.y);
}

int MouseStackFunction::evaluate(ScriptValue& context) {
  // Gives the short name, where ClickStackFunction gives the long one.
  return readProperty(gPointerStack, kPropertyShortName, context);
}

int MouseWordFunction::evaluate(ScriptValue& context) {
  return textAtPoint(fieldUnderPointer(), context,
                     [&](Field& f) { return f.getWordAtPoint(context, false); });
}

int MouseYFunction::evaluate(ScriptValue& context) {
  context.setInteger(pointerInDefaultStack().y);
  return 1;
}

int PlatformReportCFunction::evaluate(ScriptValue& context) {
  // Without a platform the value is cleared and the call still succeeds.
  if (gPlatform) gPlatform->systemReportC(context);
  else context.clear();
  return 1;
}
