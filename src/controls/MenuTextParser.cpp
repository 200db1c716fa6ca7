// Menu text parsing: prefixes, escapes, mnemonics, shortcuts and tags of each line, in 16-bit units.
#include "controls/MenuTextParser.h"

#include <cstring>
#include <vector>

#include "controls/Button.h"
#include "platform/KeyNames.h"

namespace {

using Units = std::vector<uint16_t>;

constexpr uint8_t kShiftBit = 1;
constexpr uint8_t kControlBit = 2;
constexpr uint8_t kAltBit = 4;

// Modifier symbols (one character) and words (followed by a space), as in the shortcut part.
struct Modifier {
  uint8_t bit;
  const char* text;
};
constexpr Modifier kModifierSymbols[] = {{kShiftBit, "#"}, {kControlBit, "^"}, {kAltBit, "@"}};
constexpr Modifier kModifierWords[] = {{kShiftBit, "shift"},  {kControlBit, "control"},
                                       {kControlBit, "ctrl"}, {kControlBit, "command"},
                                       {kAltBit, "alt"},      {kAltBit, "option"}};

// The line's units: bytes widened, or 16-bit units copied.
Units unitsOf(StringRef text, bool twoByte) {
  Units units;
  if (twoByte) {
    units.resize(text.length / 2);
    if (!units.empty()) std::memcpy(units.data(), text.pointer, units.size() * 2);
  } else {
    units.assign(text.pointer, text.pointer + text.length);
  }
  return units;
}

// Units back into the menu's encoding (8-bit units are all below 256 there).
std::string encode(const uint16_t* units, size_t count, bool twoByte) {
  std::string out;
  if (twoByte) {
    out.resize(count * 2);
    if (count) std::memcpy(out.data(), units, count * 2);
  } else {
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(units[i]));
  }
  return out;
}

uint16_t lowerAscii(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }

// Whether units[at...] spell `word` (ASCII, without regard to case) followed by a space.
bool wordAt(const Units& units, size_t at, size_t end, const char* word) {
  const size_t length = std::strlen(word);
  if (at + length >= end || units[at + length] != ' ') return false;
  for (size_t i = 0; i < length; ++i)
    if (lowerAscii(units[at + i]) != static_cast<uint16_t>(word[i])) return false;
  return true;
}

// The shortcut of a tabs or pulldown menu from units[start, end): modifiers, then a key character
// or a key name.
void parseShortcut(const Units& units, size_t start, size_t end, MenuItem& item) {
  if (end - start == 1) {
    item.key = units[start];
    item.modifiers = kControlBit;
  } else {
    uint8_t symbols = 0;
    size_t at = start;
    for (;;) {
      while (at < end && units[at] == ' ') ++at;
      if (at >= end) break;
      const Modifier* found = nullptr;
      for (const Modifier& symbol : kModifierSymbols)
        if (units[at] == static_cast<uint16_t>(symbol.text[0])) found = &symbol;
      if (found) {
        if (symbols & found->bit) break;  // the same symbol twice: the second is the key
        symbols |= found->bit;
        item.modifiers |= found->bit;
        ++at;
        continue;
      }
      for (const Modifier& word : kModifierWords)
        if (wordAt(units, at, end, word.text)) found = &word;
      if (!found) break;
      item.modifiers |= found->bit;
      at += std::strlen(found->text) + 1;
    }
    if (end - at == 1) {
      item.key = units[at];
    } else if (end - at > 1) {
      // Key names are ASCII; a name with any other character names no key.
      std::string name;
      bool ascii = true;
      for (size_t i = at; i < end; ++i) {
        ascii = ascii && units[i] < 0x80;
        name.push_back(static_cast<char>(units[i]));
      }
      const StringRef nameRef(reinterpret_cast<const uint8_t*>(name.data()),
                              static_cast<uint32_t>(name.size()));
      const uint32_t keysym = ascii ? lookupKeyName(nameRef) : 0;
      if (keysym) {
        item.key = keysym;
        item.keyName = name;
      } else {
        item.modifiers = 0;
      }
    }
  }
  // Shift only counts with letters and named keys.
  if (item.key < 256) {
    const uint32_t lower = item.key >= 'A' && item.key <= 'Z' ? item.key + 32 : item.key;
    if (lower < 'a' || lower > 'z') item.modifiers &= static_cast<uint8_t>(~kShiftBit);
  }
}

}  // namespace

MenuItem parseMenuLine(StringRef line, bool twoByte, uint8_t mode) {
  MenuItem item;
  item.twoByte = twoByte;
  item.mode = mode;
  const Units units = unitsOf(line, twoByte);
  const size_t n = units.size();
  const bool option = mode == kMenuModeOption;
  const bool tabsNest = !option && mode != kMenuModeCombo;
  Units text;
  size_t i = 0;

  // Prefixes: one run of tabs, one mark, one "(".
  bool tabsSeen = !tabsNest, markSeen = option, parenSeen = false;
  while (i < n) {
    const uint16_t c = units[i];
    if (c == '\t' && !tabsSeen) {
      tabsSeen = true;
      size_t run = 0;
      while (i < n && units[i] == '\t') ++i, ++run;
      item.depth = static_cast<uint16_t>(run < UINT16_MAX ? run : UINT16_MAX);
    } else if (c == '!' && !markSeen && i + 1 < n) {
      markSeen = true;
      const uint16_t mark = units[i + 1];
      i += 2;
      if (mark == '!') text.push_back('!');
      else if (mark == 'c') item.hilited = true;
      else if (mark == 'r') item.radio = item.hilited = true;
      else if (mark != 'n') item.radio = true;
    } else if (c == '(' && !parenSeen) {
      parenSeen = true;
      ++i;
      if (i < n && units[i] == '(') {
        text.push_back('(');
        ++i;
      } else {
        item.disabled = true;
      }
    } else {
      break;
    }
  }

  // The label, up to an unescaped "/" (outside option menus).
  size_t shortcut = n;
  while (i < n) {
    const uint16_t c = units[i];
    if (i + 1 < n) {
      const uint16_t next = units[i + 1];
      if (c == '\\' || (c == '(' && next == '(') ||
          (!option && c == next && (c == '!' || c == '&' || c == '/'))) {
        text.push_back(next);
        i += 2;
        continue;
      }
      if (!option && c == '&' && !item.mnemonic) {
        if (text.size() < 255) item.mnemonic = static_cast<uint8_t>(text.size() + 1);
        ++i;
        continue;
      }
    }
    if (!option && c == '/') {
      shortcut = i + 1;
      break;
    }
    text.push_back(c);
    ++i;
  }
  item.text = encode(text.data(), text.size(), twoByte);

  // The shortcut part: a tag after the last "|", then (tabs and pulldown menus) the shortcut.
  if (shortcut < n) {
    size_t end = n;
    for (size_t j = n; j-- > shortcut;)
      if (units[j] == '|') {
        if (j + 1 < n) {
          item.hasTag = true;
          item.tag = encode(units.data() + j + 1, n - j - 1, twoByte);
          end = j;
        }
        break;
      }
    if ((mode == kMenuModeTabs || mode == kMenuModePulldown) && end > shortcut)
      parseShortcut(units, shortcut, end, item);
  }
  return item;
}

void parseMenuText(StringRef text, MenuItemSink& sink, bool twoByte, uint8_t mode) {
  sink.begin();
  const uint32_t unit = twoByte ? 2 : 1;
  const uint32_t length = text.length - text.length % unit;
  bool hasTags = false;
  uint32_t start = 0;
  for (uint32_t at = 0; at < length; at += unit) {
    uint16_t c = 0;
    if (twoByte) std::memcpy(&c, text.pointer + at, 2);
    else c = text.pointer[at];
    const bool last = at + unit == length;
    if (c != '\n' && !last) continue;
    const uint32_t end = c == '\n' ? at : length;
    const MenuItem item = parseMenuLine(StringRef(text.pointer + start, end - start), twoByte, mode);
    hasTags = hasTags || item.hasTag;
    sink.addItem(item);
    start = at + unit;
  }
  sink.finish(hasTags);
}
