// Control entries: lazy lookup of a card's controls by id, and their stream record.
#include "objects/ControlEntry.h"

#include "objects/BaseObject.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "stackfile/StreamIO.h"

void ControlEntry::setControl(Control* control) {
  cached = control;
  controlId = control ? control->id : 0;
}

Control* ControlEntry::getControl() {
  if (cached || !owner) return cached;
  Stack* stack = owner->getStack();
  if (!stack || !stack->controls) return nullptr;
  // Waiting: the stack's object lookup (by type and id, not descending into groups) comes with
  // the stack's lookups; until then the stack's control ring is searched here the same way.
  Control* first = stack->controls;
  Control* control = first;
  do {
    if (control->id == controlId) {
      cached = control;
      break;
    }
    control = control->nextAs<Control>();
  } while (control != first);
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
