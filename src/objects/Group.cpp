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
