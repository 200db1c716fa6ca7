// Menu building: a menu button's parsed items become item buttons in menu stacks, one per level.
#pragma once
#include <cstdint>

#include "controls/MenuTextParser.h"

class Button;
class Control;
struct PlatformFont;

// Added to the line height of every item of a built menu.
extern uint16_t gMenuItemSpacing;

// The flags word of an item: rectangle style, fill, bevel, visible, focusable, autoArm,
// sharedHilite, showLabel, marksOnlyWhenHilited and armBorder.
inline constexpr uint32_t kMenuItemFlags = 0x20156947;
// A separator: rectangle style, border, bevel, visible and disabled.
inline constexpr uint32_t kMenuSeparatorFlags = 0x1927;
// menuItemKind of built items.
inline constexpr uint8_t kMenuItemKindItem = 1;
inline constexpr uint8_t kMenuItemKindSeparator = 2;
// The deepest level index; deeper nesting stays there.
inline constexpr int kMenuDeepestLevel = 30;
// The width a mark takes in a menu of check boxes and radio items, beside the top button's left
// margin.
inline constexpr int kMenuMarkWidth = 13;
// What a cascade item's text needs beyond its width: room for the arrow.
inline constexpr int kMenuCascadeArrowRoom = 16;

// Consumes the items of one menu text (parseMenuText) and builds the top button's menu window:
// each level of nesting is a menu stack owned by the item whose submenu it is (the top button
// for the outermost), its items laid out in one column, and that item turned into a cascade
// item. Pulldown shortcuts are entered in the open stacks' shortcut table for the top button.
// Lives for one build; what it made belongs to the top button's menu window tree.
class MenuBuilder : public MenuItemSink {
 public:
  // Items get `itemFlags` (kMenuItemFlags, as check boxes for a menu with marks, disabled for a
  // disabled button); they measure in the top button's effective text style.
  MenuBuilder(Button* top, uint32_t itemFlags);
  // Frees the items of levels a build left open (only when finish never came).
  ~MenuBuilder() override;
  MenuBuilder(const MenuBuilder&) = delete;
  MenuBuilder& operator=(const MenuBuilder&) = delete;

  void begin() override {}
  // Opens at most one level (when the item is deeper than the current level, which has an item
  // and is not the deepest), closes levels while the item is shallower, and appends its button.
  // An item that cannot be allocated is left out.
  void addItem(const MenuItem& item) override;
  // Closes every open level, innermost first; the top button's menuUsesTags takes hasTags and
  // every item of the tree reports its name when picked.
  void finish(bool hasTags) override;

 private:
  struct Level {
    Button* owner = nullptr;
    Control* items = nullptr;  // ring of item buttons
    uint16_t family = 1;
    int32_t widestText = 0;
    int32_t widestShortcut = 0;
  };
  // Lays out the current level's items, makes its menu stack and pops it. A stack that cannot
  // be allocated leaves the owner without a menu (the items are deleted).
  void closeLevel();
  // Gives a pulldown item its shortcut: the table entry for the top button, the shortcut text,
  // key and modifiers.
  void addShortcut(Button* item, const MenuItem& parsed, Level& level);
  int32_t measure(const char* text, uint32_t length, bool twoByte) const;

  Button* top;
  uint32_t itemFlags;
  bool checkMenu;
  uint16_t lineHeight = 0;
  PlatformFont* font = nullptr;
  int current = 0;  // the current level index; -1 once the outermost level closed
  Level levels[kMenuDeepestLevel + 1];
};
