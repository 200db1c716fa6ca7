// Scrollbars: the pointer events of the least bar that embedded scrollbars need.
#include "controls/Scrollbar.h"

#include "objects/Group.h"

Scrollbar::Scrollbar() {
  rect.width = static_cast<uint16_t>(gDefaultScrollbarWidth);
  rect.height = static_cast<uint16_t>(gDefaultScrollbarWidth);
}

bool Scrollbar::isEmbedded() const {
  if (!owner || owner->getType() != kGroupType) return false;
  const Group* group = static_cast<const Group*>(owner);
  return group->horizontalBar == this || group->verticalBar == this;
}

bool Scrollbar::mouseMove(int16_t x, int16_t y) {
  if (!isEmbedded()) return Control::mouseMove(x, y);
  lastPointerX = x;
  lastPointerY = y;
  return rectContains(rect, x, y) || (stateFlags & kPressed);
}

void Scrollbar::mouseLeave() {
  if (!isEmbedded()) Control::mouseLeave();
}

bool Scrollbar::mouseDown(uint16_t button) {
  if (!isEmbedded()) return Control::mouseDown(button);
  stateFlags |= kPressed;
  return true;
}

bool Scrollbar::mouseUp(uint16_t button) {
  if (!isEmbedded()) return Control::mouseUp(button);
  const bool wasPressed = (stateFlags & kPressed) != 0;
  stateFlags &= ~uint32_t{kPressed};
  return wasPressed;
}

bool Scrollbar::mouseDoubleDown(uint16_t button) {
  if (!isEmbedded()) return Control::mouseDoubleDown(button);
  stateFlags |= kPressed;
  return true;
}

bool Scrollbar::mouseDoubleUp(uint16_t button) {
  if (!isEmbedded()) return Control::mouseDoubleUp(button);
  return mouseUp(button);
}
