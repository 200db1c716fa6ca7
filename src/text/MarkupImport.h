// Styled markup in: HTML-like markup read into a new ring of a field's paragraphs.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Color.h"
#include "values/StringRef.h"

class Field;
class Paragraph;

// One style, or the change that one tag makes. Zero and unset members leave the style they
// are merged into unchanged.
struct MarkupStyle {
  std::string fontName;  // without a script suffix
  bool hasFontName = false;
  uint16_t size = 0;   // pixels
  uint16_t style = 0;  // text style word bits; a zero nibble leaves weight or width unchanged
  int16_t shift = 0;
  Color textColor;
  bool hasTextColor = false;
  Color backColor;
  bool hasBackColor = false;
  int8_t script = -1;  // -1: unchanged

  // Merges this change into the style: a name, a script of 0 or more, a non-zero size and a set
  // colour replace what the style has; a non-zero weight or width nibble replaces that nibble
  // (so condensed and expanded replace each other), box and three-dimensional box replace each
  // other, and the other style bits and the shift are OR'ed in.
  void mergeInto(MarkupStyle& target) const;
  // The style word the merged bits stand for: nibbles left unset are the normal 5.
  static uint16_t styleWord(uint16_t bits);
};

// Reads the markup into a new ring of paragraphs whose field is the given one (the field's text
// is not touched, but a title element sets its caption). Never fails: malformed and unknown
// tags, references and attributes are skipped or kept as text; null only when memory ran out.
Paragraph* importMarkupText(Field* field, StringRef text);

// The script a font name names by its suffix ("DejaVu Sans,Greek"); 0 without one.
int scriptOfFontName(const char* name);
// The font name before its first comma (empty for null).
std::string faceOfFontName(const char* name);

// The text a field answers in the result while it imports markup already (43 characters).
inline constexpr char kMarkupImportBusyText[] = "field is busy: it is importing markup still";
