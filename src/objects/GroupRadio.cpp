// Radio families: the radio buttons of a group with exclusive choice act as one family.
#include "controls/Button.h"
#include "objects/Group.h"
#include "values/StringRef.h"

namespace {

// Keeps the hilites of a group's buttons in step for one card, and answers or sets which button is
// chosen. Every operation walks the ring of children through forEachButton. The index, id and name
// queries all rest on getChosenButton, which takes the first hilited button. Only
// unhiliteOtherRadioButtons looks at the exclusive choice flag and the radio style; the queries
// and the choose methods take in buttons of any style.
constexpr uint32_t kRadioButtonStyle = 4;

// Calls the function on each button child with its number (from 1, in layer order).
template <typename Function>
void forEachButton(Control* children, Function&& function) {
  if (!children) return;
  uint32_t number = 0;
  Control* child = children;
  do {
    // Only buttons advance the number: for a button, a field and a button, the calls get 1 and 2.
    if (child->getType() == kButtonType) function(static_cast<Button*>(child), ++number);
    child = child->nextAs<Control>();
  } while (child != children);
}

}  // namespace

void Group::unhiliteOtherRadioButtons(uint32_t cardId, Control* control) {
  if (!(flags & kGroupExclusiveChoice) || !control || control->getType() != kButtonType) return;
  auto* button = static_cast<Button*>(control);
  if (button->getStyle() != kRadioButtonStyle) return;
  // A button pressed with the pointer inside it counts as chosen even while its own hilite is off.
  const bool beingPressed =
      (button->stateFlags & kPressed) && rectContains(button->rect, lastPointerX, lastPointerY);
  if (!button->getHilite(cardId) && !beingPressed) return;
  forEachButton(children, [&](Button* other, uint32_t) {
    if (other != button && other->getStyle() == kRadioButtonStyle) other->setHilite(cardId, 0);
  });
}

Button* Group::getChosenButton(uint32_t cardId) {
  Button* chosen = nullptr;
  forEachButton(children, [&](Button* button, uint32_t) {
    if (chosen) return;
    if (pressed == 1 && button == childUnderPointer) return;  // counts as not hilited while pressed
    if (button->getHilite(cardId)) chosen = button;
  });
  return chosen;
}

uint32_t Group::getChosenButtonIndex(uint32_t cardId) {
  Button* chosen = getChosenButton(cardId);
  // Stays 0 when nothing is chosen, as no child equals null.
  uint32_t index = 0;
  forEachButton(children, [&](Button* button, uint32_t number) {
    if (button == chosen) index = number;
  });
  return index;
}

uint32_t Group::getChosenButtonId(uint32_t cardId) {
  Button* chosen = getChosenButton(cardId);
  return chosen ? chosen->id : 0;
}

StringRef Group::getChosenButtonName(uint32_t cardId) {
  Button* chosen = getChosenButton(cardId);
  return chosen && chosen->name ? StringRef::fromCString(chosen->name) : StringRef();
}

void Group::chooseButtonByIndex(uint32_t cardId, uint32_t wanted) {
  // A wanted number of 0, or one past the last button, clears every hilite.
  forEachButton(children,
                [&](Button* button, uint32_t number) { button->setHilite(cardId, number == wanted); });
}

void Group::chooseButtonById(uint32_t cardId, uint32_t buttonId) {
  forEachButton(children,
                [&](Button* button, uint32_t) { button->setHilite(cardId, button->id == buttonId); });
}

void Group::chooseButtonByName(uint32_t cardId, StringRef buttonName) {
  forEachButton(children, [&](Button* button, uint32_t) {
    const StringRef own = StringRef::fromCString(button->name ? button->name : "");
    // Buttons sharing the name are all hilited; a button without a name matches an empty one.
    button->setHilite(cardId, own.length == buttonName.length && own.equalsNoCase(buttonName));
  });
}
