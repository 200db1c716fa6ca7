// Lists of stacks: the stacks whose window is open, and closed stacks queued for release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Button;
class NativeWindow;
class Stack;

class ScriptValue;

class StackList {
 public:
  StackList() = default;
  ~StackList() = default;

  void add(Stack* stack);
  void remove(Stack* stack);
  bool isEmpty() const { return stacks_.empty(); }
  bool contains(const Stack* stack) const;
  // The stack at a position counted from 1 at the front; null at 0 or past the end.
  Stack* stackAt(size_t position) const {
    return position >= 1 && position <= stacks_.size() ? stacks_[position - 1] : nullptr;
  }
  // Whether a stack of the list has a window (stacks open without a user interface have none).
  bool hasWindows() const;
  // The stack activated, opened or restored comes first; null (an iconified stack) does nothing.
  void moveToFront(Stack* stack);
  // Redraws every stack of the list: with flag 1 the whole window (a display-wide setting
  // changed), with 0 what each still has to paint (screen updates resume).
  void redrawAll(int flag);
  // Closes every stack of the list (first step of shutdown); the list is empty afterwards.
  void closeAll();
  // Releases the stacks queued for release: each that is still unused (closed, not the first
  // stack, marked to be released when closed, no substack open) is deleted; the list empties.
  void releaseAll();
  // One line per stack of the list, in order: the stack's property of that code.
  void listProperty(ScriptValue& value, int code);
  // Gives a stack window the keyboard focus (the layer activates it). 0 for no window, else 1.
  int focusWindow(NativeWindow* window);
  // A button's menu window opens (menu stack) or closes (null). Waiting: menus come with buttons.
  void trackMenuButton(Button* button, Stack* menuStack);
  // The menu button whose shortcut the folded character is, among the open stacks' menus: the
  // shortcut table's button for the key with the modifiers now held (findShortcut); null when none.
  Button* findMenuShortcut(uint8_t key);
  // A key no script handled, offered to the shortcut table: the button found for the keysym and
  // the modifiers now held is activated (Button::activate with 1 and the keysym); true when one was.
  bool handleShortcutKey(uint32_t keysym);

  // --- The open stacks' shortcut table ---
  // Entries {button, stack, key, modifiers}: a key of 256 or more is a keysym, a lower one a
  // character folded to lower case; modifiers are gModifierKeys bits (shift, control, alt).
  // Enters a button's shortcut for a stack (a key of 0 enters nothing).
  void addShortcut(Button* button, Stack* stack, uint32_t key, uint8_t modifiers);
  // Removes the button's entries for the stack, or for every stack when stack is null.
  void removeShortcuts(Button* button, Stack* stack);
  // A menu button's mnemonic: the character (folded to lower case) with the alt key finds the
  // button as a shortcut does, apart from the button's shortcut entries (which neither
  // removeShortcuts nor updateShortcut touch). One entry per button: a new one replaces it.
  void addMenuMnemonic(Button* button, uint8_t character);
  void removeMenuMnemonic(Button* button);
  // Gives every entry of the button the new key and modifiers (a key of 0 removes them).
  void updateShortcut(Button* button, uint32_t key, uint8_t modifiers);
  // The first entry's button for the key (folded as entered) whose modifiers are those now held
  // (gModifierKeys), visible through its groups and enabled; with alt alone held, a menu
  // mnemonic's button after the shortcut entries; null when none.
  Button* findShortcut(uint32_t key) const;

 private:
  struct Shortcut {
    Button* button;
    Stack* stack;
    uint32_t key;
    uint8_t modifiers;
  };
  std::vector<Stack*> stacks_;
  std::vector<Shortcut> shortcuts_;
  std::vector<std::pair<Button*, uint8_t>> menuMnemonics_;
};
