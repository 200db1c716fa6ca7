// Menu text parsing: a menu button's text, line by line, into item records for a menu builder.
#pragma once
#include <cstdint>
#include <string>

#include "values/StringRef.h"

// One line of menu text, parsed. Text and tag are in the menu's own encoding: 8-bit host text, or
// 16-bit units in host byte order (two bytes each) when twoByte is set.
struct MenuItem {
  uint16_t depth = 0;     // leading tabs (0 = top level)
  std::string text;       // the label: prefixes, escapes and the mnemonic mark removed, up to "/"
  bool twoByte = false;   // the menu text is 16-bit units
  bool disabled = false;  // a "(" prefix
  bool radio = false;     // a radio mark prefix
  bool hilited = false;   // a ticked mark prefix
  uint32_t key = 0;       // shortcut: a character code or a keysym; 0 = none
  std::string keyName;    // the key name as written when the key was named; empty otherwise
  uint8_t modifiers = 0;  // bit 1 shift, bit 2 control, bit 4 alt
  uint8_t mnemonic = 0;   // 1-based position in text (in characters); 0 = none
  bool hasTag = false;    // the line named a tag after "|"
  std::string tag;        // the tag, when hasTag
  uint8_t mode = 0;       // the menu mode of the menu being built
};

// What the parser feeds: begin before the first item, addItem once per line in order, finish after
// the last line (hasTags: some line had a tag).
class MenuItemSink {
 public:
  virtual ~MenuItemSink() = default;
  virtual void begin() = 0;
  virtual void addItem(const MenuItem& item) = 0;
  virtual void finish(bool hasTags) = 0;
};

// The prefixes of a shortcut's spelled-out text, by modifier.
inline constexpr char kShortcutControlPrefix[] = "Ctrl+";
inline constexpr char kShortcutAltPrefix[] = "Alt+";
inline constexpr char kShortcutShiftPrefix[] = "Shift+";

// Parses one line (without its line feed) of a menu in `mode`. A two-byte line is read in 16-bit
// units (a trailing odd byte is ignored). Malformed text is never an error: an unknown key name
// leaves the item without shortcut or modifiers.
MenuItem parseMenuLine(StringRef line, bool twoByte, uint8_t mode);

// Splits `text` at line feeds (16-bit ones when twoByte) and feeds each line's item to `sink`; a
// final line feed ends the last line and starts none. Empty text gives begin and finish only.
void parseMenuText(StringRef text, MenuItemSink& sink, bool twoByte, uint8_t mode);
