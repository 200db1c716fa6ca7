// Menu building: item buttons per parsed line, their levels, marks and shortcuts, and the layout
// of each level's menu stack.
#include "controls/MenuBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "controls/Button.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Charset.h"

// Turns parsed menu lines into rings of item buttons, one ring per nesting level, and lays each
// finished ring out as a menu stack. addItem appends to the level at `current` and opens or closes
// levels to follow the line's depth, while the level gathers its widest text and shortcut.
// closeLevel then places the items, hands the ring to a stack and reports the owner's width to the
// enclosing level, so levels must close innermost first. finish closes what is still open and
// marks the items of the tree; after it `current` is -1 and addItem does nothing.
uint16_t gMenuItemSpacing = 4;

namespace {

// The same bit values as the parser puts in MenuItem::modifiers; the two sets must stay equal.
constexpr uint8_t kShiftBit = 1, kControlBit = 2, kAltBit = 4;
// The space above and below a separator.
constexpr int kSeparatorSpace = 2;

// Saturates instead of wrapping, so a coordinate of 40000 in a very tall menu becomes 32767 and
// not a negative position.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }
uint16_t clampU16(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, UINT16_MAX)); }

StringRef refOf(const std::string& text) {
  // The reference points into the string's own storage, so it may only be used while the string
  // lives; a temporary lasts to the end of the full expression.
  return StringRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

// Host text of a text in the menu's encoding.
std::string hostText(const std::string& text, bool twoByte) {
  if (!twoByte) return text;
  const auto* units = reinterpret_cast<const uint8_t*>(text.data());
  // Two passes: the call without a buffer gives the size to allocate, the second fills it.
  std::string host(convertFromTwoByte(units, static_cast<uint32_t>(text.size()), nullptr), '\0');
  (void)convertFromTwoByte(units, static_cast<uint32_t>(text.size()),
                           reinterpret_cast<uint8_t*>(host.data()));
  return host;
}

// Appends one character (a byte, or a 16-bit unit in host order) in the menu's encoding.
void appendUnit(std::string& out, uint32_t unit, bool twoByte) {
  if (!twoByte) {
    out.push_back(static_cast<char>(unit));
    return;
  }
  const auto value = static_cast<uint16_t>(unit);
  char bytes[2];
  std::memcpy(bytes, &value, 2);
  out.append(bytes, 2);
}

void appendAscii(std::string& out, const char* text, bool twoByte) {
  for (; *text; ++text) appendUnit(out, static_cast<uint8_t>(*text), twoByte);
}

// The text with its tab characters made spaces.
std::string withoutTabs(std::string text, bool twoByte) {
  if (!twoByte) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
  }
  // Works on whole units, since a byte of value 9 may be half of another character (0x0109, for
  // instance). The bound i + 1 leaves a trailing odd byte alone.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    uint16_t unit;
    std::memcpy(&unit, text.data() + i, 2);
    if (unit == '\t') {
      unit = ' ';
      std::memcpy(text.data() + i, &unit, 2);
    }
  }
  return text;
}

void deleteRing(Control*& ring) {
  // The loop relies on removeFrom to move the head on and to leave it null after the last item.
  while (Control* item = ring) {
    item->removeFrom(ring);
    delete item;
  }
}

}  // namespace

// The outermost level belongs to the top button from the start, so its stack becomes that button's
// menu. Only the line height and the font are kept from the text style.
MenuBuilder::MenuBuilder(Button* topButton, uint32_t flags)
    : top(topButton), itemFlags(flags), checkMenu((flags & kStyleMask) == kButtonStyleCheckBox) {
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  lineHeight = top->getEffectiveTextStyle(fontName, size, style, font);
  levels[0].owner = top;
}

MenuBuilder::~MenuBuilder() {
  // Rings of closed levels were already handed to their stacks or deleted, so only levels up to
  // `current` are freed.
  for (int level = current; level >= 0; --level) deleteRing(levels[level].items);
}

int32_t MenuBuilder::measure(const char* text, uint32_t length, bool twoByte) const {
  if (!gPlatform || !length) return 0;
  return gPlatform->measureText(font, reinterpret_cast<const uint8_t*>(text), length, twoByte);
}

void MenuBuilder::addItem(const MenuItem& parsed) {
  if (current < 0) return;
  // A deeper line opens one level at most: three tabs right after a top-level item lead to level
  // 1. An indented first line stays at level 0, as no item exists yet to own a submenu.
  if (parsed.depth > current && current < kMenuDeepestLevel && levels[current].items) {
    // The head's predecessor in the ring is the last item appended, the one this line is nested
    // under.
    Button* owner = levels[current].items->prevAs<Button>();
    levels[++current] = Level{};
    levels[current].owner = owner;
  }
  while (parsed.depth < current) closeLevel();
  Level& level = levels[current];

  Button* item = new (std::nothrow) Button();
  if (!item) return;
  item->appendTo(level.items);
  const bool twoByte = parsed.twoByte;
  // Each tab becomes one space, so the parsed mnemonic position still fits the text.
  const std::string text = withoutTabs(parsed.text, twoByte);
  (void)item->setName(refOf(hostText(parsed.hasTag ? parsed.tag : text, twoByte)));
  item->menuMouseButton = top->menuMouseButton;
  item->menuItemKind = kMenuItemKindItem;

  // The name decides, which is the tag when the line has one, and a leading "-" is enough.
  // Separators add nothing to the level's widths.
  if (item->name && item->name[0] == '-') {
    item->rect.height = 2;
    item->flags = kMenuSeparatorFlags;
    item->menuItemKind = kMenuItemKindSeparator;
    ++level.family;  // radio families end at a separator
    return;
  }
  // The whole flags word is assigned here, so the single flags must be changed after this.
  item->flags = itemFlags;
  item->rect.height = clampU16(int32_t{lineHeight} + gMenuItemSpacing);
  if (parsed.disabled) item->flags |= kDisabled;
  if (parsed.hilited) (void)item->setHiliteState(0, 1);
  if (parsed.radio) {
    item->flags = (item->flags & ~uint32_t{kStyleMask}) | kButtonStyleRadio;
    item->family = level.family;
  }
  if (parsed.mode != kMenuModeOption) item->mnemonicIndex = parsed.mnemonic;
  // Shift alone makes no shortcut unless the key is a named one. A lone "S" after the slash
  // arrives with the control bit and qualifies.
  if (top->menuMode == kMenuModePulldown && parsed.key &&
      ((parsed.modifiers & (kControlBit | kAltBit)) || !parsed.keyName.empty()))
    addShortcut(item, parsed, level);
  if (replaceButtonText(item->label, item->labelLength, refOf(text))) item->flags |= kButtonHasLabel;
  level.widestText = std::max(level.widestText, measure(item->label, item->labelLength, twoByte));
}

// The table entry names the top button, not the item. The text lists Ctrl, Alt, Shift and then the
// key, so control and shift with S read "Ctrl+Shift+S".
void MenuBuilder::addShortcut(Button* item, const MenuItem& parsed, Level& level) {
  if (gOpenStacks) gOpenStacks->addShortcut(top, top->getStack(), parsed.key, parsed.modifiers);
  const bool twoByte = parsed.twoByte;
  std::string shown;
  if (parsed.modifiers & kControlBit) appendAscii(shown, kShortcutControlPrefix, twoByte);
  if (parsed.modifiers & kAltBit) appendAscii(shown, kShortcutAltPrefix, twoByte);
  if (parsed.modifiers & kShiftBit) appendAscii(shown, kShortcutShiftPrefix, twoByte);
  // A named key is a keysym, not a character, so its name is shown as written.
  if (!parsed.keyName.empty()) appendAscii(shown, parsed.keyName.c_str(), twoByte);
  else appendUnit(shown, parsed.key, twoByte);
  (void)replaceButtonText(item->acceleratorText, item->acceleratorTextLength, refOf(shown));
  item->acceleratorKey = static_cast<uint16_t>(parsed.key);
  item->acceleratorModifiers = parsed.modifiers;
  level.widestShortcut =
      std::max(level.widestShortcut, measure(item->acceleratorText, item->acceleratorTextLength, twoByte));
}

void MenuBuilder::closeLevel() {
  // The level is copied out and its slot cleared before the pop, so from here this method alone
  // must pass on or delete the items.
  Level level = levels[current];
  levels[current] = Level{};
  --current;
  Button* owner = level.owner;
  const bool twoByte = font && font->twoByte;

  // Native looks that draw menus their own way never run on this platform: the layout is the
  // system's own. Items sit x in from the window's edges and take the window's width.
  const int32_t x = gLookCode == kLookFlat ? 1 : 2;
  // Texts of 80, shortcuts of 40 and margins of 4 each give 80 + 40 + 12 + 8 = 140; a check menu
  // adds 4 + 13 and makes it 157.
  int32_t width = level.widestText + level.widestShortcut + 12 + top->leftMargin + top->rightMargin;
  if (checkMenu) width += top->leftMargin + kMenuMarkWidth;
  if (gLookCode == kLookFlat && top->menuMode == kMenuModeOption)
    width = std::max(width, int32_t{top->rect.width} - top->rect.height - 12);
  int32_t y = x;
  if (Control* first = level.items) {
    Control* item = first;
    do {
      const bool separator = static_cast<Button*>(item)->menuItemKind == kMenuItemKindSeparator;
      // In the flat look a 20-high first item spans 1 to 21, a separator after it sits at 23 with
      // height 2, and the next item starts at 27.
      if (separator) y += kSeparatorSpace;
      item->rect = Rect{clamp16(x), clamp16(y), clampU16(width), item->rect.height};
      y += item->rect.height + (separator ? kSeparatorSpace : 0);
      item = item->nextAs<Control>();
    } while (item != first);
  }

  Stack* menu = new (std::nothrow) Stack();
  if (!menu) {
    deleteRing(level.items);
    return;
  }
  menu->owner = owner;
  // y already holds the top inset, so only the bottom one is added, while the width needs both
  // sides.
  menu->buildMenuStack(level.items, clampU16(2 * x + width), clampU16(y + x));
  menu->isMenuStack = 1;
  menu->addMenuClient(owner);
  if (gApplication) gApplication->addMenuStack(menu);
  owner->menuWindow = menu;
  // The top button keeps its own mode and style; only owners inside a menu become cascade items.
  if (owner == top) return;
  owner->menuMode = kMenuModeCascade;
  owner->flags = (owner->flags & ~uint32_t{kStyleMask}) | kButtonStyleMenu;
  if (checkMenu) owner->leftMargin = clamp16(owner->leftMargin + top->leftMargin + kMenuMarkWidth);
  // The enclosing level is at least as wide as this item's text and its arrow.
  Level& enclosing = levels[current];
  // The enclosing level is still open, so this widening counts when its own width is worked out.
  enclosing.widestText = std::max(enclosing.widestText,
                                  measure(owner->label, owner->labelLength, twoByte) + kMenuCascadeArrowRoom);
}

namespace {

// Every item of the menu stack and of its cascades' submenus reports its name when picked.
void markUsesTags(Stack* menu, int depth) {
  // Levels run from 0 to the deepest index, so this bound covers a whole built tree and ends the
  // recursion.
  if (!menu || depth > kMenuDeepestLevel) return;
  Control* first = menu->controls;
  if (!first) return;
  Control* control = first;
  do {
    if (control->getType() == kButtonType) {
      auto* item = static_cast<Button*>(control);
      item->menuUsesTags = 1;
      if (item->menuMode == kMenuModeCascade && item->menuWindow && item->menuWindow->owner == item)
        markUsesTags(item->menuWindow, depth + 1);
    }
    control = control->nextAs<Control>();
  } while (control != first);
}

}  // namespace

void MenuBuilder::finish(bool hasTags) {
  top->menuUsesTags = hasTags ? 1 : 0;
  while (current >= 0) closeLevel();
  if (top->menuWindow && top->menuWindow->owner == top) markUsesTags(top->menuWindow, 0);
}
