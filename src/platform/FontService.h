// Fonts of both window-system bindings: faces found through fontconfig, measured and drawn
// with FreeType.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "values/StringRef.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Bits of the text style word that choose a face: weight index in bits 0-3 (5 normal, 7 bold),
// width index in bits 4-7 (5 normal, 3 condensed, 7 expanded), italic and oblique slants.
inline constexpr uint16_t kPlainTextStyle = 0x55;
inline constexpr uint16_t kItalicStyle = 0x100;
inline constexpr uint16_t kObliqueStyle = 0x200;

// A rendered glyph: its coverage (one byte per pixel, rows `width` bytes apart) and its place
// relative to the pen on the baseline.
struct RenderedGlyph {
  int16_t left = 0;  // from the pen to the first column
  int16_t top = 0;   // from the baseline up to the first row
  uint16_t width = 0, rows = 0;
  std::vector<uint8_t> coverage;
};

// One face at one pixel size and style word. The service owns it; handles stay valid until the
// service goes.
struct PlatformFont {
  std::vector<uint8_t> name;  // the name asked for, as given
  uint16_t size = 0;          // pixel size
  uint16_t style = kPlainTextStyle;
  FT_FaceRec_* face = nullptr;
  int16_t ascent = 0;   // whole pixels above the baseline
  int16_t descent = 0;  // whole pixels below the baseline, from the face
  // A name ending in a comma and a script name ("DejaVu Sans,Greek") is a two-byte font of
  // that script: its text is UTF-16. Other fonts have script 0 and one-byte text.
  int16_t script = 0;
  bool twoByte = false;
  std::vector<char> familyName;  // the family the name resolved to (UTF-8, zero-terminated)
  int16_t hostAdvances[256];     // advance of each host character; -1 until measured
  std::unordered_map<uint32_t, int16_t> wideAdvances;
  std::unordered_map<uint32_t, RenderedGlyph> glyphs;  // rendered on first use
};

// The fonts of one window-system layer. Glyphs load with light hinting whatever the desktop's
// settings say, so measurements are the same everywhere the same face is installed.
class FontService {
 public:
  FontService();
  ~FontService();
  FontService(const FontService&) = delete;
  FontService& operator=(const FontService&) = delete;

  // The font for a name (host text), a pixel size and a style word, made on first use. Old and
  // generic names ("Helvetica", "Times", "sans-serif") resolve through fontconfig's
  // substitution; an empty name gives the default face. Null when the size is 0, no face is
  // installed or FreeType refuses it.
  PlatformFont* openFont(StringRef name, uint16_t pixelSize, uint16_t style);

  // The width of a text in pixels: the sum of the advances of its characters, so the width of a
  // text is the sum of the widths of its parts. Host text is Windows-1252 bytes; two-byte text
  // is UTF-16 in host order (length in bytes; surrogate pairs make one character). 0 for a null
  // font.
  int32_t measureText(PlatformFont* font, const uint8_t* text, uint32_t length, bool twoByte);
  // The advance of one character (a Unicode code point), in whole pixels.
  int16_t characterAdvance(PlatformFont* font, uint32_t codePoint);
  // The box of a character's rendered glyph relative to the pen on the baseline (x to the right,
  // y down). False for a null font or a glyph that FreeType cannot render; an empty box for a
  // glyph without pixels (a space).
  bool glyphBox(PlatformFont* font, uint32_t codePoint, Rect& box);

  // Draws a text anti-aliased into a 32-bit bitmap with its baseline starting at (x, baseline),
  // compositing the premultiplied 0xAARRGGBB colour over what is there by each pixel's coverage;
  // nothing is drawn outside the clip or the bitmap. On a bitmap of depth 24 the pixels an
  // opaque colour covers stay opaque. The pen advances as measureText measures.
  // Answers the width drawn over, or -1 (nothing drawn) for a null font or a bitmap that is not
  // 32 bits per pixel.
  int32_t drawText(Bitmap& target, const Rect& clip, int x, int baseline, const uint8_t* text,
                   uint32_t length, bool twoByte, PlatformFont* font, uint32_t color);

  size_t fontCount() const { return fonts_.size(); }

  // The lists of installed fonts (docs/functions.md), in host text, one entry per line; empty when
  // fontconfig cannot start. listFamilies: every family name, sorted, each once. listSizes:
  // "0" when the family has a scalable face (any size), else its pixel sizes in ascending
  // order; empty for a family not installed. listStyles: the style words the family has faces
  // for, of "plain", "bold", "italic" and "bold,italic" in that order (the size is not asked:
  // the faces are scalable or bitmaps of each of their sizes alike).
  static std::string listFamilies();
  static std::string listSizes(StringRef name);
  static std::string listStyles(StringRef name);

 private:
  // The character's glyph, rendered on first use; null when FreeType cannot render it.
  const RenderedGlyph* renderGlyph(PlatformFont* font, uint32_t codePoint);

  FT_LibraryRec_* library_ = nullptr;
  std::vector<std::unique_ptr<PlatformFont>> fonts_;
};

// Calls `visit` with each character of a text (host bytes or UTF-16 units, as measureText reads
// them); a lone surrogate stands for U+FFFD.
template <typename Visit>
void forEachCharacter(const uint8_t* text, uint32_t length, bool twoByte, Visit visit);

uint32_t hostCharacterCode(uint8_t byte);  // the Unicode character of a host byte

template <typename Visit>
void forEachCharacter(const uint8_t* text, uint32_t length, bool twoByte, Visit visit) {
  if (!text) return;
  if (!twoByte) {
    for (uint32_t i = 0; i < length; ++i) visit(hostCharacterCode(text[i]));
    return;
  }
  uint32_t units = length / 2;
  auto unitAt = [text](uint32_t i) {
    uint16_t unit;
    std::memcpy(&unit, text + 2 * i, 2);
    return static_cast<uint32_t>(unit);
  };
  for (uint32_t i = 0; i < units; ++i) {
    uint32_t unit = unitAt(i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
      uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        visit(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    visit(unit >= 0xD800 && unit < 0xE000 ? 0xFFFDu : unit);
  }
}
