// Buttons: push buttons, check boxes, radio buttons and menus.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Button : public Control {
 public:
  Button() = default;
  ~Button() override = default;
  ObjectType getType() const override { return kButtonType; }
  const char* getTypeName() const override { return "button"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }
  // Presses the button as a click would (a shortcut key or the return key). Waiting: buttons
  // come with the controls; nothing is pressed and the answer is 0.
  int activate(int, uint32_t) { return 0; }

  // --- Menu lines as the script references select them ---
  // Selects the 1-based line of the button's menu; 1 on success. Waiting: menus come with
  // buttons; no line can be selected and the answer is 0.
  int selectMenuLine(uint32_t) { return 0; }

  // --- The menu, as popup-menu tracking reads it ---
  // The window mode the menu opens in (10: the button is a cascade item of a menu, and the menu
  // is its submenu) and the menu's stack. Waiting: buttons build, own and release their menus
  // once they have menus; until then only the code that opens a menu sets these.
  uint8_t menuMode = 0;
  Stack* menuWindow = nullptr;

  // --- What groups use of buttons (radio families) ---
  // Waiting: hilites come with buttons; until then no button is hilited on any card and
  // setting a hilite (0 off, 1 on, 2 mixed) changes nothing.
  bool getHilite(uint32_t cardId) { return (void)cardId, false; }
  void setHilite(uint32_t cardId, int state) { (void)cardId, (void)state; }
};
