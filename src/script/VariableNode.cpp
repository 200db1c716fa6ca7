// Reading and writing variables and their elements.
#include "script/VariableNode.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// A context copy that owns nothing, for evaluating a key beside the running value.
struct Scratch {
  // The copy brings settings such as caseSensitive along. The storage fields are then reset, so
  // evaluation starts from the empty text and not from the running value.
  explicit Scratch(const ScriptValue& context) : value(context) {
    value.buffer = nullptr;
    value.capacity = 0;
    value.array = nullptr;
    value.ownsArray = 0;
    value.kind = kValueEmpty;
    value.text = gEmptyText;
  }
  ScriptValue value;
};

}  // namespace

// The variable pointer stays null here, which makes resolve() go to the handler's cell.
VariableNode::VariableNode(Handler* handler_, uint16_t slot_, bool parameterFlag)
    : handler(handler_), slot(slot_), flags(parameterFlag ? 1 : 0) {}

// The node owns its key expression; without a key this deletes null, which does nothing.
VariableNode::~VariableNode() { delete keyPart; }

ScanStatus VariableNode::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  return parseKey(scanner);
}

ScanStatus VariableNode::parseKey(Scanner& scanner) {
  return scanner.parseBracketedKey(keyPart, kCommaEnds, kCompileVariableKeyFailed,
                                   kCompileVariableKeyNotClosed);
}

int VariableNode::evaluate(ScriptValue& context) {
  Variable* target = resolve();
  if (!target) {
    ScriptValue::recordError(kRuntimeVariableNotRunning, line, column, StringRef());
    return 0;
  }
  if (!keyPart) return target->value.toScriptValue(context, false);
  Scratch key(context);
  if (!keyPart->evaluate(key.value)) {
    ScriptValue::recordError(kRuntimeVariableKeyFailed, line, column, StringRef());
    return 0;
  }
  ArrayValue* array = target->value.getArray();
  ArrayElement* element = array ? array->lookup(key.value.getText(), context.caseSensitive, false) : nullptr;
  if (!element) {
    // Reading a missing element succeeds with an emptied context and adds nothing to the array,
    // unlike getContainer, whose lookup creates the element.
    context.clear();
    return 1;
  }
  return element->value.toScriptValue(context, false);
}

PeekedNumber VariableNode::peekNumber() {
  // Reads the stored number without touching a context or reporting an error, which lets
  // compareWithRightOperand try it before a full evaluation.
  const Variable* target = plainVariable();
  if (!target) return {};
  const Variant& value = target->value;
  if (value.state != kValueNumber && value.state != kValueTextAndNumber) return {};
  return {true, value.number};
}

int VariableNode::getContainer(ScriptValue& context, Variable*& out, Variant*& value) {
  out = resolve();
  // Set before the first failure return, so a caller that gets 0 finds null here.
  value = nullptr;
  if (!out) {
    ScriptValue::recordError(kRuntimeVariableNotRunning, line, column, StringRef());
    return 0;
  }
  if (!keyPart) {
    value = &out->value;
    return 1;
  }
  Scratch key(context);
  if (!keyPart->evaluate(key.value)) {
    ScriptValue::recordError(kRuntimeVariableKeyFailed, line, column, StringRef());
    return 0;
  }
  // The key may be a view into the very variable that is about to become an array, as when x holds
  // a text and x[x] is written. Its text must be copied before makeArray changes that storage.
  key.value.makeTextOwned();
  if (!out->value.isArray() && !out->value.makeArray()) return 0;
  ArrayElement* element = out->value.getArray()->lookup(key.value.getText(), context.caseSensitive, true);
  if (!element) return 0;
  value = &element->value;
  return 1;
}

Variable* VariableNode::getVariable(ScriptValue&) { return keyPart ? nullptr : resolve(); }

int VariableNode::assign(ScriptValue& context, ScriptValue& value, int mode) {
  Variable* target = nullptr;
  Variant* storage = nullptr;
  if (!getContainer(context, target, storage)) return 0;
  if (mode == kPutInto) {
    if (!storage->setFromScriptValue(value)) return 0;
    // The second argument tells two forms of commit apart: 0 goes with the whole new value, 1 with
    // just the appended part.
    target->commit(value, 0);
    return 1;
  }
  if (value.kind == kValueArray || storage->isArray()) {
    ScriptValue::recordError(kRuntimeJoinArray, line, column, StringRef());
    return 0;
  }
  // A joined text too long for a value fails (kRuntimeOutOfMemory) before anything is copied; the
  // joins below check again, for numbers once they are formatted.
  const bool storesText = storage->state == kValueText || storage->state == kValueTextAndNumber;
  // The lengths are added in 64 bits; a 32-bit sum of 4,000,000,000 and 500,000,000 would wrap to
  // 205,032,704.
  if (!textLengthFits(uint64_t{storesText ? storage->text.length : 0} + value.getText().length)) return 0;
  if (mode == kPutAfter && storage->appendOwnedText(value.getText())) {
    // Appended in place: the variable's own buffer grew, nothing else was copied.
    target->commit(value, 1);
    return 1;
  }
  // Joins the old text and the new one in a scratch value, then stores the result.
  Scratch joined(context);
  storage->toScriptValue(joined.value, true);
  const StringRef added = value.getText();
  bool done = false;
  if (mode == kPutAfter) {
    done = joined.value.appendText(added, kAppendNoSeparator, true);
  } else {
    joined.value.makeTextOwned();
    // Replacing the empty range at 0 inserts at the front: "ab" put before "cd" gives "abcd".
    done = joined.value.replaceRange(added, 0, 0);
  }
  // A failed join returns before the store, so the old value stays in place.
  if (!done || !storage->setFromScriptValue(joined.value)) return 0;
  target->commit(joined.value, 0);
  return 1;
}

bool VariableNode::isSameVariable(const VariableNode* a, const VariableNode* b) {
  if (!a || !b) return false;
  // A node bound to a Variable and one that means a handler cell differ here, because one pointer
  // is null.
  if (a->variable || b->variable) return a->variable == b->variable;
  // Bit 0 must match because argument slot 2 and local slot 2 are different cells. Keys are not
  // looked at, so x[1] and x[2] count as the same variable.
  return a->handler == b->handler && a->slot == b->slot && (a->flags & 1) == (b->flags & 1);
}

Variable* VariableNode::borrowedScriptLocal() const {
  const Script* script = gSharedLocalsInUse.script;
  // The slot alone proves nothing, since another script's local can have the same number. The
  // pointer must match too before the running object's copy is used.
  if (!script || slot >= script->localVariables.size() || script->localVariables[slot] != variable)
    return variable;
  return gSharedLocalsInUse.use->getLocal(slot, static_cast<uint32_t>(script->localInitialValues.size()),
                                          script->localInitialValues.data());
}
