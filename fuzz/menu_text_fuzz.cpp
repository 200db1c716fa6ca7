// Fuzz target: reads arbitrary bytes as a menu's text, 8-bit and two-byte, in every menu mode, and
// builds the menu a button makes of it.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "controls/Button.h"
#include "controls/MenuBuilder.h"
#include "controls/MenuTextParser.h"

namespace {

// The most text a run builds a menu of: a longer menu only repeats what a shorter one does.
constexpr size_t kMaxBuiltText = 4096;

class CountingSink : public MenuItemSink {
 public:
  void begin() override {}
  void addItem(const MenuItem& item) override {
    // The mnemonic lies within the text or just after it (an "&" before "/").
    const size_t characters = item.twoByte ? item.text.size() / 2 : item.text.size();
    if (item.mnemonic > characters + 1) __builtin_trap();
    ++items;
  }
  void finish(bool) override {}
  size_t items = 0;
};

// The item buttons of a menu tree, checked on the way: each lies inside its menu stack, and each
// submenu belongs to its cascade item, nested no deeper than the deepest level.
size_t countItems(Stack* menu, Button* owner, int level) {
  if (level > kMenuDeepestLevel || menu->owner != owner || !menu->isMenuStack) __builtin_trap();
  size_t count = 0;
  Control* first = menu->controls;
  if (!first) return 0;
  Control* control = first;
  do {
    ++count;
    if (control->getType() == kButtonType) {
      auto* item = static_cast<Button*>(control);
      if (menu->rect.height < UINT16_MAX && rectBottom(item->rect) > menu->rect.height) __builtin_trap();
      if (rectRight(item->rect) > menu->rect.width) __builtin_trap();
      if (item->menuMode == kMenuModeCascade && item->menuWindow)
        count += countItems(item->menuWindow, item, level + 1);
    }
    control = control->nextAs<Control>();
  } while (control != first);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the mode and the encoding.
  const uint8_t modes[] = {0, 1, 7, 8, 9, 10, 11};
  const uint8_t mode = modes[(data[0] & 0x7F) % sizeof(modes)];
  const bool twoByte = data[0] & 0x80;
  const StringRef text(data + 1, static_cast<uint32_t>(size - 1));
  CountingSink sink;
  parseMenuText(text, sink, twoByte, mode);
  if (text.length > kMaxBuiltText) return 0;

  // The button builds the same text (a two-byte one as a two-byte font would have it built);
  // every line gives an item, or a combo box's list holds the text.
  Stack* stack = makeFuzzStack();
  auto* button = new Button();
  button->owner = stack->currentCard;
  button->flags = (button->flags & ~uint32_t{kStyleMask}) | kButtonStyleMenu;
  button->menuMode = mode;
  bool built = false;
  if (twoByte) {
    MenuBuilder builder(button, kMenuItemFlags);
    parseMenuText(text, builder, true, mode);
    built = button->menuWindow != nullptr;
  } else {
    built = replaceButtonText(button->menuText, button->menuTextLength, text) && button->buildMenu() &&
            mode != kMenuModeCombo;
  }
  if (built && countItems(button->menuWindow, button, 0) != sink.items) __builtin_trap();
  button->releaseMenu(true);
  if (button->menuWindow) __builtin_trap();
  delete button;
  endFuzzRun();
  return 0;
}
