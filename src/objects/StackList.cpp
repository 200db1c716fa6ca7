// Operations of the stack lists.
#include "objects/StackList.h"

#include <algorithm>

#include "controls/Button.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

// The list keeps plain pointers in order of arrival and does not own the stacks. There is no test
// for a stack already listed, so a second add gives it a second place.
void StackList::add(Stack* stack) { stacks_.push_back(stack); }

// Compares pointers without looking into the stack; an unlisted stack changes nothing, and one
// listed twice loses both places.
void StackList::remove(Stack* stack) { std::erase(stacks_, stack); }

bool StackList::contains(const Stack* stack) const {
  return std::find(stacks_.begin(), stacks_.end(), stack) != stacks_.end();
}

bool StackList::hasWindows() const {
  return std::any_of(stacks_.begin(), stacks_.end(),
                     [](const Stack* stack) { return stack->window != nullptr; });
}

void StackList::moveToFront(Stack* stack) {
  if (!stack) return;
  auto it = std::find(stacks_.begin(), stacks_.end(), stack);
  if (it == stacks_.end()) return;
  // From A B C D with C moved, the order becomes C A B D: the stacks before it slip back one place
  // and keep their order.
  std::rotate(stacks_.begin(), it, it + 1);
}

void StackList::redrawAll(int flag) {
  // Walks a copy, so that a stack leaving or joining the list during a paint does not disturb it.
  std::vector<Stack*> shown = stacks_;
  for (Stack* stack : shown) {
    Rect area;
    if (flag) {
      area = Rect{0, 0, stack->rect.width, stack->rect.height};
    } else {
      if (!stack->getPendingRedraw(area)) continue;
      // Cleared before the paint, so that whatever is marked dirty during the paint stays pending
      // for a later redraw.
      stack->clearDirty();
      stack->stateFlags &= ~uint32_t{kStackUpdatePending};
    }
    stack->redrawRect(area);
  }
}

void StackList::closeAll() {
  while (!stacks_.empty()) {
    // The front is read afresh on each pass, so close() may itself take stacks out of the list
    // without upsetting the loop.
    Stack* stack = stacks_.front();
    stack->close();
    remove(stack);  // a stack that was not open any more leaves the list all the same
  }
}

void StackList::releaseAll() {
  std::vector<Stack*> queued;
  // The swap empties the list before the first deletion; a stack that fails the tests below is not
  // put back.
  queued.swap(stacks_);
  for (Stack* stack : queued) {
    if (stack->openCount || stack->runningCount || !(stack->flags & kStackReleaseWhenClosed)) continue;
    if (!gApplication || gApplication->stacks == stack || !gApplication->isOpenStack(stack)) continue;
    bool substackOpen = false;
    if (Stack* first = stack->substacks) {
      Stack* sub = first;
      do {
        if (sub->openCount) substackOpen = true;
        sub = sub->nextAs<Stack>();
      } while (sub != first);
    }
    if (!substackOpen) gApplication->deleteStack(stack, true);
  }
}

int StackList::focusWindow(NativeWindow* window) {
  if (!window || !gPlatform) return 0;
  gPlatform->activateWindow(window);
  return 1;
}

void StackList::trackMenuButton(Button*, Stack*) {}

Button* StackList::findMenuShortcut(uint8_t key) { return findShortcut(key); }

bool StackList::handleShortcutKey(uint32_t keysym) {
  Button* button = findShortcut(keysym);
  if (!button) return false;
  (void)button->activate(1, keysym);
  return true;
}

// --- The open stacks' shortcut table ----------------------------------------------------------

namespace {
// A character key folded to lower case; keysyms of 256 and more as they are.
uint32_t foldShortcutKey(uint32_t key) { return key < 256 ? foldCaseChar(static_cast<uint8_t>(key)) : key; }
// Applied both when a shortcut is entered and when one is looked up, so further bits of
// gModifierKeys do not prevent a match: 0x9 & 0x7 leaves 0x1.
constexpr uint8_t kShortcutModifierMask = 0x7;  // shift, control, alt
}  // namespace

void StackList::addShortcut(Button* button, Stack* stack, uint32_t key, uint8_t modifiers) {
  if (!button || key == 0) return;
  shortcuts_.push_back(
      Shortcut{button, stack, foldShortcutKey(key), static_cast<uint8_t>(modifiers & kShortcutModifierMask)});
}

// The table holds plain button pointers that findShortcut follows, so a button's entries must be
// gone before the button is deleted.
void StackList::removeShortcuts(Button* button, Stack* stack) {
  std::erase_if(shortcuts_, [&](const Shortcut& entry) {
    return entry.button == button && (!stack || entry.stack == stack);
  });
}

void StackList::addMenuMnemonic(Button* button, uint8_t character) {
  // Removing first keeps one entry per button; a character of 0 therefore just takes the old
  // mnemonic away.
  removeMenuMnemonic(button);
  if (button && character) menuMnemonics_.emplace_back(button, foldCaseChar(character));
}

void StackList::removeMenuMnemonic(Button* button) {
  std::erase_if(menuMnemonics_, [&](const auto& entry) { return entry.first == button; });
}

// Entries keep their stack and their place in the table. A button without entries gets none here;
// addShortcut makes them.
void StackList::updateShortcut(Button* button, uint32_t key, uint8_t modifiers) {
  if (key == 0) return removeShortcuts(button, nullptr);
  for (Shortcut& entry : shortcuts_) {
    if (entry.button != button) continue;
    entry.key = foldShortcutKey(key);
    entry.modifiers = static_cast<uint8_t>(modifiers & kShortcutModifierMask);
  }
}

Button* StackList::findShortcut(uint32_t key) const {
  const uint32_t folded = foldShortcutKey(key);
  const uint8_t held = static_cast<uint8_t>(gModifierKeys & kShortcutModifierMask);
  for (const Shortcut& entry : shortcuts_) {
    if (entry.key != folded || entry.modifiers != held) continue;
    // A hidden or disabled button does not end the search: a later entry with the same key and
    // modifiers may still match.
    if (!entry.button->isVisibleThroughGroups() || (entry.button->flags & kDisabled)) continue;
    return entry.button;
  }
  // Mnemonics are stored as single characters, so a keysym of 256 or more cannot match one.
  if (held != kAltKeyBit || key >= 256) return nullptr;
  for (const auto& [button, character] : menuMnemonics_) {
    if (character != folded || !button->isVisibleThroughGroups() || (button->flags & kDisabled)) continue;
    return button;
  }
  return nullptr;
}

void StackList::listProperty(ScriptValue& value, int code) {
  value.clear();
  bool first = true;
  for (Stack* stack : stacks_) {
    ScriptValue line(value);
    line.clear();
    // A stack whose property cannot be read or turned into text gives no line, so line numbers can
    // differ from positions in the list.
    if (!stack->getProperty(0, code, line, StringRef(), false) || !line.ensureText()) continue;
    value.appendText(line.getText(), kAppendLineFeed, first);
    first = false;
  }
}
