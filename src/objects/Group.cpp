// The group's child ring.
#include "objects/Group.h"

Group::~Group() {
  while (children) {
    Control* child = children;
    child->removeFrom(children);
    delete child;
  }
}

void Group::setChildren(Control* ring) {
  children = ring;
  if (!ring) return;
  Control* child = ring;
  do {
    child->owner = this;
    child = child->nextAs<Control>();
  } while (child != ring);
}

// Waiting: lookup among the children comes with the group's own work; until then nothing is
// found, so a reference through a group reports that its control does not exist.
BaseObject* Group::findChildByReference(const ControlDescriptor&) { return nullptr; }
