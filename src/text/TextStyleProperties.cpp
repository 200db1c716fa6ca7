// The text forms of the text-style properties and the words of the style list.
#include "text/TextStyleProperties.h"

#include "platform/FontService.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Alignments by their bits 0, 0x200, 0x400 and 0x600.
constexpr const char* kAlignmentWords[4] = {"left", "center", "right", "justify"};
// Weight and width indices 0-9 (5 is the normal one of each), as the font service maps them.
constexpr const char* kWeightWords[10] = {"thin",    "extralight", "light", "semilight", "book",
                                          "regular", "medium",     "bold",  "extrabold", "black"};
constexpr const char* kWidthWords[10] = {"compressed",    "ultracondensed", "extracondensed", "condensed",
                                         "semicondensed", "normal",         "semiexpanded",   "expanded",
                                         "extraexpanded", "ultraexpanded"};
constexpr char kPlainWord[] = "plain";
constexpr char kItalicWord[] = "italic";    // slant bit 0x100
constexpr char kObliqueWord[] = "oblique";  // slant bit 0x200
constexpr char kBoxWord[] = "box";
constexpr char kThreeDBoxWord[] = "threedbox";
constexpr char kUnderlineWord[] = "underline";
constexpr char kStrikeoutWord[] = "strikeout";
constexpr char kLinkWord[] = "link";
constexpr char kLinkWordOld[] = "group";  // read as link, never written

// These bits equal kStyleBox to kStyleLink in TextRun.h, by which runs draw their decorations, so
// the two sets must stay in step.
constexpr uint16_t kBoxStyle = 0x400;
constexpr uint16_t kThreeDBoxStyle = 0x800;
constexpr uint16_t kUnderlineStyle = 0x1000;
constexpr uint16_t kStrikeoutStyle = 0x2000;
constexpr uint16_t kLinkStyle = 0x4000;

// Whole-word comparison, as the words are stored (ASCII case ignored: the words are lower case
// and scripts write them in any case).
bool isWord(StringRef word, const char* candidate) {
  return word.equalsNoCase(StringRef::fromCString(candidate));
}

// The index found is the value stored in the style or flags, so the order of the words in each
// table must not change. An unknown word gives -1.
int findWord(StringRef word, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (isWord(word, words[i])) return i;
  return -1;
}

// Records the error with the offending text and returns 0, so that a caller can return the result
// directly as its own failure.
int fail(uint32_t code, ScriptValue& value) {
  ScriptValue::recordError(code, 0, 0, value.getText());
  return 0;
}

}  // namespace

// Reads a comma-separated list from left to right, starting from the plain style. On an unknown
// word it returns false with the words before it already applied, so the style counts just when
// the result is true.
bool parseTextStyleWords(StringRef text, uint16_t& style) {
  style = kPlainTextStyle;
  uint32_t at = 0;
  while (at < text.length) {
    uint32_t end = at;
    while (end < text.length && text.pointer[end] != ',') ++end;
    const StringRef word(text.pointer + at, end - at);
    int index = -1;
    if (word.length == 0) {
      // an empty word between commas changes nothing
    } else if ((index = findWord(word, kWeightWords, 10)) >= 0) {
      // The weight fills bits 0-3 and the width bits 4-7, each replacing an earlier one of its
      // kind: "bold,condensed" gives 7 and 3, a low byte of 0x37.
      style = static_cast<uint16_t>((style & ~0xFu) | static_cast<uint16_t>(index));
    } else if ((index = findWord(word, kWidthWords, 10)) >= 0) {
      style = static_cast<uint16_t>((style & ~0xF0u) | static_cast<uint16_t>(index << 4));
    } else if (isWord(word, kObliqueWord)) {
      style |= kObliqueStyle;
    } else if (isWord(word, kItalicWord)) {
      style |= kItalicStyle;
    } else if (isWord(word, kPlainWord) || isWord(word, kMixedStyleWord)) {
      // Drops everything read before it, so "bold,plain,italic" ends as italic alone.
      style = kPlainTextStyle;
    } else if (isWord(word, kBoxWord)) {
      // The two boxes exclude each other, and the later word wins.
      style = static_cast<uint16_t>((style | kBoxStyle) & ~kThreeDBoxStyle);
    } else if (isWord(word, kThreeDBoxWord)) {
      style = static_cast<uint16_t>((style | kThreeDBoxStyle) & ~kBoxStyle);
    } else if (isWord(word, kUnderlineWord)) {
      style |= kUnderlineStyle;
    } else if (isWord(word, kStrikeoutWord)) {
      style |= kStrikeoutStyle;
    } else if (isWord(word, kLinkWord) || isWord(word, kLinkWordOld)) {
      style |= kLinkStyle;
    } else {
      return false;
    }
    // Steps over the comma; after the last word this goes one past the length, which ends the
    // loop. Blanks are skipped just after a comma, so one before a comma stays part of its word
    // and "bold ,italic" is refused.
    at = end + 1;
    while (at < text.length && text.pointer[at] == ' ') ++at;  // blanks after a comma
  }
  return true;
}

// Writes a list that parseTextStyleWords can read back: weight first, then slant, boxes, lines and
// link, and the width last. A normal weight or width is left out, as the reader starts from the
// plain style.
void formatTextStyleWords(uint16_t style, ScriptValue& value) {
  if (style == kPlainTextStyle) {
    value.setCString(kPlainWord);
    return;
  }
  value.clear();
  bool first = true;
  // The first flag keeps a comma from being put before the first word.
  auto add = [&](const char* word) {
    value.appendText(StringRef::fromCString(word), kAppendComma, first);
    first = false;
  };
  const uint16_t weight = style & 0xF;
  // Four bits can hold 10 to 15, which have no word; those are written as index 0, "thin", to stay
  // inside the table.
  if (weight != 5) add(kWeightWords[weight > 9 ? 0 : weight]);
  if (style & kItalicStyle) add(kItalicWord);
  if (style & kObliqueStyle) add(kObliqueWord);
  if (style & kBoxStyle) add(kBoxWord);
  if (style & kThreeDBoxStyle) add(kThreeDBoxWord);
  if (style & kUnderlineStyle) add(kUnderlineWord);
  if (style & kStrikeoutStyle) add(kStrikeoutWord);
  if (style & kLinkStyle) add(kLinkWord);
  const uint16_t width = (style >> 4) & 0xF;
  // Values above 9 fall back to the first word here too.
  if (width != 5) add(kWidthWords[width > 9 ? 0 : width]);
  if (first) value.setCString(kPlainWord);  // only bits without a word of their own
}

// Turns the value's text into the one output that the code selects and leaves the others alone.
// Returns 1, or 0 with the error recorded.
int parseTextStyleProperty(int code, ScriptValue& value, uint32_t& flags, StringRef& fontName,
                           uint16_t& lineHeight, uint16_t& size, uint16_t& style) {
  // A value that cannot be given as text is replaced by the empty text, so the cases below have a
  // text to read.
  if (!value.ensureText()) value.setText(gEmptyText);
  const StringRef text = value.text;
  switch (code) {
    case kPropertyTextAlign: {
      // An empty text means left, index 0.
      int index = text.length == 0 ? 0 : findWord(text, kAlignmentWords, 4);
      if (index < 0) return fail(kRuntimeBadAlignment, value);
      // The index moves up to bits 9 and 10, so "right", index 2, becomes 0x400; the other flags
      // are kept.
      flags = (flags & ~kTextAlignMask) | (static_cast<uint32_t>(index) << 9);
      return 1;
    }
    // The name is taken as it is, with no check that such a font exists.
    case kPropertyTextFont: fontName = text; return 1;
    case kPropertyTextHeight:
      // Unlike the size below, an empty height gets no special treatment and goes to the number
      // parser.
      if (!parseUInt16(text, lineHeight)) return fail(kRuntimeBadLineHeight, value);
      return 1;
    case kPropertyTextSize:
      // An empty size is accepted and stored as 0.
      if (text.length == 0) {
        size = 0;
        return 1;
      }
      if (!parseUInt16(text, size)) return fail(kRuntimeBadTextSize, value);
      return 1;
    case kPropertyTextStyle:
      // A refused list may have changed style already, so the caller must look at the result
      // first.
      if (!parseTextStyleWords(text, style)) return fail(kRuntimeBadTextStyle, value);
      return 1;
    default: return fail(kRuntimeBadTextStyle, value);
  }
}

// The counterpart of parseTextStyleProperty. It returns 1 for every code; an unknown one just
// clears the value, where the parser reports an error.
int formatTextStyleProperty(int code, ScriptValue& value, uint32_t flags, const char* fontName,
                            uint16_t lineHeight, uint16_t size, uint16_t style) {
  switch (code) {
    // Shifting the two alignment bits down by 9 gives an index of 0 to 3: 0x600 becomes 3,
    // "justify".
    case kPropertyTextAlign: value.setCString(kAlignmentWords[(flags & kTextAlignMask) >> 9]); break;
    case kPropertyTextFont: value.setCString(fontName ? fontName : ""); break;
    case kPropertyTextHeight: value.setInteger(lineHeight); break;
    case kPropertyTextSize: value.setInteger(size); break;
    case kPropertyTextStyle: formatTextStyleWords(style, value); break;
    default: value.clear(); break;
  }
  return 1;
}
