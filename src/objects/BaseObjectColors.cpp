// Colour and pattern slots of objects, the drawing colour a slot gives, borders, the drop
// shadow and the effective text style.
#include "objects/BaseObject.h"

// Waiting: the slot storage, inheritance, borders and text style come with the object colours
// work. Until then every setter fails, nothing is drawn and no slot is found.

bool BaseObject::findColorSlot(int, uint16_t& index) const {
  index = 0;
  return false;
}

bool BaseObject::findPatternSlot(int, uint16_t& index) const {
  index = 0;
  return false;
}

uint16_t BaseObject::insertColorSlot(int) { return 0; }
uint16_t BaseObject::insertPatternSlot(int) { return 0; }
void BaseObject::removeColorSlot(int, uint16_t) {}
void BaseObject::removePatternSlot(int, uint16_t) {}
bool BaseObject::setColorSlot(int, StringRef) { return false; }
bool BaseObject::setAllColors(StringRef) { return false; }
bool BaseObject::setPatternSlot(int, StringRef) { return false; }
bool BaseObject::setAllPatterns(StringRef) { return false; }

bool BaseObject::findInheritedColor(int, bool, bool, Color&, PatternImageHandle& pattern, int16_t& patternX,
                                    int16_t& patternY, DrawContext*, BaseObject*) {
  pattern = nullptr;
  patternX = patternY = 0;
  return false;
}

void BaseObject::setDrawColor(DrawContext*, int, bool, bool) {}
void BaseObject::drawPlainBorder(DrawContext*, const Rect&, uint16_t) {}
void BaseObject::draw3dBorder(DrawContext*, const Rect&, int, uint16_t) {}
void BaseObject::drawShadow(DrawContext*, const Rect&, int16_t) {}
PlatformFont* BaseObject::getEffectiveFont() { return nullptr; }

uint16_t BaseObject::getEffectiveTextStyle(const char*& fontName, uint16_t& size, uint16_t& style,
                                           PlatformFont*& font) {
  fontName = nullptr;
  size = 0;
  style = 0;
  font = nullptr;
  return 0;
}
