// Control entries: lazy lookup of a card's controls by id, and their stream record.
#include "objects/ControlEntry.h"

#include "objects/BaseObject.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "stackfile/StreamIO.h"

void ControlEntry::setControl(Control* control) {
  cached = control;
  cachedAt = gControlsVersion;
  controlId = control ? control->id : 0;
}

void ControlEntry::pinControl(Control* control) {
  setControl(control);
  cachedAt = 0;
}

Control* ControlEntry::getCachedControl() const {
  return cachedAt == 0 || cachedAt == gControlsVersion ? cached : nullptr;
}

Control* ControlEntry::getControl() {
  if (Control* current = getCachedControl()) return current;
  cached = nullptr;
  if (!owner) return nullptr;
  Stack* stack = owner->getStack();
  if (!stack) return nullptr;
  // Every object of the stack's object list (and of the list set aside while a group is edited
  // in place) is a control or a group lying directly on cards, so the id alone decides; groups
  // are not descended into.
  cached = stack->findTopLevelControl(controlId);
  cachedAt = gControlsVersion;
  return cached;
}

bool ControlEntry::acceptVisitor(int order, Visitor& visitor) {
  Control* control = getControl();
  return control ? control->acceptVisitor(order, visitor) : true;
}

int ControlEntry::save(FileStream* stream) const {
  int r = writeByte(kControlEntryTag, stream);
  if (r == kStreamOk) r = writeU32BigEndian(controlId, stream);
  return r;
}

int ControlEntry::load(FileStream* stream) {
  cached = nullptr;
  return readU32BigEndian(controlId, stream);
}
