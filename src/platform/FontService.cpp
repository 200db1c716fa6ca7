// Font lookup through fontconfig, and FreeType measuring and anti-aliased drawing.
#include "platform/FontService.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "values/CharacterClasses.h"
#include "values/Charset.h"

namespace {

// Light hinting, outlines only: fixed whatever fontconfig says, so widths are reproducible.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// fontconfig weights for the ten weight indices of the style word (5 regular, 7 bold).
constexpr int kWeights[10] = {
    FC_WEIGHT_THIN,    FC_WEIGHT_EXTRALIGHT, FC_WEIGHT_LIGHT, FC_WEIGHT_DEMILIGHT, FC_WEIGHT_BOOK,
    FC_WEIGHT_REGULAR, FC_WEIGHT_MEDIUM,     FC_WEIGHT_BOLD,  FC_WEIGHT_EXTRABOLD, FC_WEIGHT_BLACK};
// fontconfig widths for the ten width indices (5 normal, 3 condensed, 7 expanded).
constexpr int kWidths[10] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED,
                             FC_WIDTH_CONDENSED,      FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,
                             FC_WIDTH_SEMIEXPANDED,   FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,
                             FC_WIDTH_ULTRAEXPANDED};

// Set only when FcInit succeeds, so a failed start is tried again by the next call, and FcFini is
// registered just once.
bool gFontconfigReady = false;

// Starts fontconfig once; it keeps its configuration and caches for the life of the program,
// and they go at exit. False when it cannot start.
bool startFontconfig() {
  if (!gFontconfigReady) {
    gFontconfigReady = FcInit() == FcTrue;
    if (gFontconfigReady) std::atexit(FcFini);
  }
  return gFontconfigReady;
}

// The face file fontconfig chooses for the name and style, with its family name.
bool matchFace(StringRef name, uint16_t pixelSize, uint16_t style, std::string& file, int& index,
               std::string& family) {
  if (!startFontconfig()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  std::string utf8 = hostToUtf8(name.pointer, name.length);
  // An empty name adds no family, which leaves the choice to fontconfig's defaults.
  if (!utf8.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
  // The low four bits of the style are the weight index and the next four the width index: 0x57 is
  // weight 7 (bold) and width 5 (normal). Indices 10 to 15 have no table entry and count as 5.
  unsigned weight = style & 0xF, width = (style >> 4) & 0xF;
  FcPatternAddInteger(pattern, FC_WEIGHT, kWeights[weight < 10 ? weight : 5]);
  FcPatternAddInteger(pattern, FC_WIDTH, kWidths[width < 10 ? width : 5]);
  FcPatternAddInteger(pattern, FC_SLANT,
                      (style & kItalicStyle)    ? FC_SLANT_ITALIC
                      : (style & kObliqueStyle) ? FC_SLANT_OBLIQUE
                                                : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch needs both substitutions done first: the user's configuration rules, then defaults
  // for whatever is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // This finds the nearest face, not an exact one, so an unknown family normally yields a
  // substitute. That is why the family name is read back from the match.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  FcChar8* familyName = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    // The strings belong to the match pattern, so they are copied before it is destroyed.
    file = reinterpret_cast<const char*>(path);
    // The index picks a face within a file that holds several; without one the first is taken.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &familyName) == FcResultMatch && familyName)
      family = reinterpret_cast<const char*>(familyName);
  }
  FcPatternDestroy(match);
  return found;
}

int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// Two channels of a pixel at once, each in a 16-bit lane: bits 0-7 and 16-23.
constexpr uint32_t kLaneMask = 0x00FF00FFu;

// Each lane times the factor (0-255) / 255, rounded.
uint32_t scaleLanes(uint32_t lanes, uint32_t factor) {
  // A lane holds at most 255 * 255 + 128 = 65153, so it never carries into its neighbour.
  lanes = lanes * factor + 0x00800080u;
  // Adding the high byte before the shift turns a division by 256 into a rounded one by 255. For
  // 200 at factor 128: 25600 + 128 = 25728, plus its high byte 100 is 25828, and >> 8 gives 100.
  return ((lanes + ((lanes >> 8) & kLaneMask)) >> 8) & kLaneMask;
}

// Per channel: source + destination * (255 - source alpha) / 255, rounded, at most 255.
uint32_t blendOver(uint32_t source, uint32_t destination) {
  const uint32_t inverse = 255 - (source >> 24);
  // Works on two channels at a time; the caller shifts the other two down by 8 and back up. The
  // source must already be multiplied by its alpha, as only the destination is scaled here. A lane
  // sum of 300 sets bit 8, which the next step spreads into 255.
  auto blend = [inverse](uint32_t s, uint32_t d) {
    uint32_t sum = s + scaleLanes(d, inverse);
    sum |= ((sum & 0x01000100u) >> 8) * 0xFFu;  // a lane past 255 saturates
    return sum & kLaneMask;
  };
  return blend(source & kLaneMask, destination & kLaneMask) |
         (blend((source >> 8) & kLaneMask, (destination >> 8) & kLaneMask) << 8);
}

// The premultiplied colour scaled by a coverage of 0-255.
uint32_t scaleColor(uint32_t color, uint32_t coverage) {
  return scaleLanes(color & kLaneMask, coverage) | (scaleLanes((color >> 8) & kLaneMask, coverage) << 8);
}

// One glyph row onto pixels: the colour at each coverage, source-over. An opaque colour mixes
// with the pixel in one step (one rounding), as every channel of it is weighed by the coverage;
// alphaBits are set in every pixel it mixes (0xFF000000 keeps a 24-bit picture opaque).
void blendGlyphRow(uint32_t* __restrict pixels, const uint8_t* __restrict coverage, int count, uint32_t color,
                   bool opaque, uint32_t alphaBits) {
  const uint32_t colorRB = color & kLaneMask, colorAG = (color >> 8) & kLaneMask;
  for (int i = 0; i < count; ++i) {
    const uint32_t cover = coverage[i];
    // Uncovered pixels keep their value, including their alpha.
    if (cover == 0) continue;
    if (!opaque) {
      pixels[i] = blendOver(scaleColor(color, cover), pixels[i]);
      continue;
    }
    // Full coverage by an opaque colour replaces the pixel; the colour's own top byte is already
    // 255, so alphaBits are not needed.
    if (cover == 255) {
      pixels[i] = color;
      continue;
    }
    // The two weights add up to 255, so a lane cannot overflow and needs no saturation. Colour 200
    // on pixel 100 at coverage 51: 200 * 51 + 100 * 204 = 30600, which is 120 after the division
    // by 255.
    const uint32_t pixel = pixels[i], inverse = 255 - cover;
    uint32_t rb = colorRB * cover + (pixel & kLaneMask) * inverse + 0x00800080u;
    uint32_t ag = colorAG * cover + ((pixel >> 8) & kLaneMask) * inverse + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kLaneMask)) >> 8) & kLaneMask;
    ag = ((ag + ((ag >> 8) & kLaneMask)) >> 8) & kLaneMask;
    pixels[i] = rb | (ag << 8) | alphaBits;
  }
}

}  // namespace

namespace {

// The faces of one family (every installed face without a name), with the properties asked.
FcFontSet* listFaces(StringRef family, FcObjectSet* properties) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  const std::string utf8 = hostToUtf8(family.pointer, family.length);
  if (!utf8.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  // Unlike FcFontMatch, this lists only faces that really match, so an unknown family gives an
  // empty set. The caller destroys the set and must allow for null.
  FcFontSet* faces = FcFontList(nullptr, pattern, properties);
  FcPatternDestroy(pattern);
  FcObjectSetDestroy(properties);
  return faces;
}

// The newline goes between entries, so the text does not end with one.
std::string joinLines(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& entry : entries) {
    if (!out.empty()) out.push_back('\n');
    out.append(entry);
  }
  return out;
}

}  // namespace

std::string FontService::listFamilies() {
  if (!startFontconfig()) return std::string();
  FcFontSet* faces = listFaces(StringRef(), FcObjectSetBuild(FC_FAMILY, nullptr));
  std::vector<std::string> names;
  for (int i = 0; faces && i < faces->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(family);
    names.push_back(utf8ToHost(bytes, std::strlen(reinterpret_cast<const char*>(family))));
  }
  if (faces) FcFontSetDestroy(faces);
  // std::unique drops only neighbouring duplicates, so the names are sorted first. A family turns
  // up once for each of its faces, and names that become equal in the host character set merge
  // too.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return joinLines(names);
}

// Answers "0" when any face of the family is scalable, even if others have fixed sizes; otherwise
// the fixed pixel sizes, one per line. An empty or unknown name gives empty text.
std::string FontService::listSizes(StringRef name) {
  if (!startFontconfig() || name.length == 0) return std::string();
  FcFontSet* faces = listFaces(name, FcObjectSetBuild(FC_SCALABLE, FC_PIXEL_SIZE, nullptr));
  bool scalable = false;
  std::vector<int> sizes;
  for (int i = 0; faces && i < faces->nfont; ++i) {
    FcBool isScalable = FcFalse;
    if (FcPatternGetBool(faces->fonts[i], FC_SCALABLE, 0, &isScalable) == FcResultMatch && isScalable)
      scalable = true;
    double size = 0;
    // Sizes may be fractional and are rounded to whole pixels: 12.6 is listed as 13.
    if (FcPatternGetDouble(faces->fonts[i], FC_PIXEL_SIZE, 0, &size) == FcResultMatch)
      sizes.push_back(static_cast<int>(size + 0.5));
  }
  // Taken before the set is destroyed, as it reads the set.
  const bool found = faces && faces->nfont > 0;
  if (faces) FcFontSetDestroy(faces);
  if (!found) return std::string();
  if (scalable) return "0";
  // Sorted as numbers before they become text, so 9 comes before 10.
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  std::vector<std::string> lines;
  for (int size : sizes) lines.push_back(std::to_string(size));
  return joinLines(lines);
}

std::string FontService::listStyles(StringRef name) {
  if (!startFontconfig() || name.length == 0) return std::string();
  FcFontSet* faces = listFaces(name, FcObjectSetBuild(FC_WEIGHT, FC_SLANT, nullptr));
  bool present[4] = {false, false, false, false};  // plain, bold, italic, bold and italic
  for (int i = 0; faces && i < faces->nfont; ++i) {
    // These starting values stand for a face that does not state the property, which then counts
    // as plain.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    (void)FcPatternGetInteger(faces->fonts[i], FC_WEIGHT, 0, &weight);
    (void)FcPatternGetInteger(faces->fonts[i], FC_SLANT, 0, &slant);
    // Demibold and heavier count as bold, medium as plain; an oblique slant counts as italic.
    const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
    const bool italic = slant != FC_SLANT_ROMAN;
    // Bold adds 1 and italic 2, so a bold italic face marks place 3, the same order as kWords.
    // Several faces of one style mark the same place and are listed once.
    present[(bold ? 1 : 0) + (italic ? 2 : 0)] = true;
  }
  if (faces) FcFontSetDestroy(faces);
  static const char* const kWords[4] = {"plain", "bold", "italic", "bold,italic"};
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i)
    if (present[i]) lines.push_back(kWords[i]);
  return joinLines(lines);
}

uint32_t hostCharacterCode(uint8_t byte) { return windows1252ToUnicode(byte); }

FontService::FontService() {
  FT_Library library = nullptr;
  // A failed start assigns nothing, and openFont and the destructor test library_ before using it.
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

FontService::~FontService() {
  // Faces go before the library: FT_Done_FreeType also destroys the faces still open, so closing
  // them afterwards would touch freed memory.
  for (auto& font : fonts_)
    if (font->face) FT_Done_Face(font->face);
  fonts_.clear();
  if (library_) FT_Done_FreeType(library_);
}

// Answers an already open font when name (ignoring case), size and style agree, else finds, opens
// and keeps a new one. The service owns the font and closes its face when it is destroyed, so
// callers must not free it. Null for size 0, without FreeType, or when no face can be opened.
PlatformFont* FontService::openFont(StringRef name, uint16_t pixelSize, uint16_t style) {
  if (pixelSize == 0 || !library_) return nullptr;
  for (auto& font : fonts_) {
    if (font->size == pixelSize && font->style == style &&
        StringRef(font->name.data(), static_cast<uint32_t>(font->name.size())).equalsNoCase(name))
      return font.get();
  }
  // A script suffix names the script; the face is found by the name before the comma.
  StringRef faceName = name;
  int script = -1;
  // Only the last comma counts. If the text after it is not a known script, the whole name, comma
  // included, goes to the face lookup. Testing before the decrement keeps the unsigned index in
  // range for an empty name.
  for (uint32_t i = name.length; i-- > 0;) {
    if (name.pointer[i] != ',') continue;
    script = scriptCodeOfName(StringRef(name.pointer + i + 1, name.length - i - 1));
    if (script >= 0) faceName = StringRef(name.pointer, i);
    break;
  }
  std::string file, family;
  int index = 0;
  if (!matchFace(faceName, pixelSize, style, file, index, family)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, file.c_str(), index, &face) != 0) return nullptr;
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto font = std::make_unique<PlatformFont>();
  // The full name is kept, script suffix included, so the same face with and without a suffix
  // makes two fonts in the cache.
  font->name.assign(name.pointer, name.pointer + name.length);
  font->size = pixelSize;
  font->style = style;
  font->face = face;
  // No script and script code 0 are both stored as 0; twoByte tells them apart, being set only
  // when a known suffix was given.
  font->script = static_cast<int16_t>(script > 0 ? script : 0);
  font->twoByte = script >= 0;
  // Both are rounded up to whole pixels so the line has room for the glyphs: an ascender of 609/64
  // becomes 10. The descender is negative below the baseline and is negated first: -150/64 becomes
  // 3.
  font->ascent = static_cast<int16_t>((face->size->metrics.ascender + 63) >> 6);
  font->descent = static_cast<int16_t>((-face->size->metrics.descender + 63) >> 6);
  font->familyName.assign(family.begin(), family.end());
  font->familyName.push_back('\0');
  // -1 marks an advance not yet measured; 0 could not, as it is a valid width.
  std::fill(std::begin(font->hostAdvances), std::end(font->hostAdvances), int16_t{-1});
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

// Answers the advance in whole pixels, measured on first use and then taken from the font's
// caches. A null font gives 0.
int16_t FontService::characterAdvance(PlatformFont* font, uint32_t codePoint) {
  if (!font) return 0;
  // Characters of the host set are cached by their byte, the others by code point.
  uint8_t hostByte = 0;
  bool host = false;
  if (codePoint <= 0xFFFF) {
    hostByte = unicodeToWindows1252(static_cast<uint16_t>(codePoint));
    // The way back must give the same code point, otherwise the byte stands for another character.
    // U+20AC maps to byte 128 and back, so it is cached there. Code points above 0xFFFF skip the
    // test because they would be cut to 16 bits.
    host = windows1252ToUnicode(hostByte) == codePoint;
  }
  if (host && font->hostAdvances[hostByte] >= 0) return font->hostAdvances[hostByte];
  if (!host) {
    auto it = font->wideAdvances.find(codePoint);
    if (it != font->wideAdvances.end()) return it->second;
  }
  int16_t advance = 0;
  // A character the face lacks gets index 0, the missing-glyph shape, and is measured with its
  // width.
  FT_UInt glyph = FT_Get_Char_Index(font->face, codePoint);
  if (FT_Load_Glyph(font->face, glyph, kLoadFlags) == 0)
    advance = static_cast<int16_t>(roundPixels(font->face->glyph->advance.x));
  // A glyph that failed to load is cached as 0 too, so it is not tried again.
  if (host) font->hostAdvances[hostByte] = advance;
  else font->wideAdvances[codePoint] = advance;
  return advance;
}

// Adds up the rounded advances without kerning, just as drawText moves its pen, so measured and
// drawn widths agree.
int32_t FontService::measureText(PlatformFont* font, const uint8_t* text, uint32_t length, bool twoByte) {
  if (!font) return 0;
  int32_t width = 0;
  forEachCharacter(text, length, twoByte,
                   [&](uint32_t codePoint) { width += characterAdvance(font, codePoint); });
  return width;
}

// Renders a glyph on first use and keeps its coverage in the font. A failure gives null and is not
// remembered, so the next call tries again. The font must not be null; callers check that.
const RenderedGlyph* FontService::renderGlyph(PlatformFont* font, uint32_t codePoint) {
  auto it = font->glyphs.find(codePoint);
  if (it != font->glyphs.end()) return &it->second;
  FT_UInt glyph = FT_Get_Char_Index(font->face, codePoint);
  // The same load flags as in characterAdvance, so shape and advance come from the same hinting.
  if (FT_Load_Glyph(font->face, glyph, kLoadFlags | FT_LOAD_RENDER) != 0) return nullptr;
  FT_GlyphSlot slot = font->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // Only one-byte coverage can be blended. Empty bitmaps, such as that of a space, pass in
  // whatever mode they report.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows * bitmap.width != 0) return nullptr;
  RenderedGlyph rendered;
  rendered.left = static_cast<int16_t>(slot->bitmap_left);
  rendered.top = static_cast<int16_t>(slot->bitmap_top);
  rendered.width = static_cast<uint16_t>(bitmap.width);
  rendered.rows = static_cast<uint16_t>(bitmap.rows);
  // The slot is overwritten by the next glyph load, so the rows are copied out. They are packed
  // without the padding that pitch may include, which is why drawText steps by width.
  rendered.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row)
    std::memcpy(rendered.coverage.data() + static_cast<size_t>(row) * bitmap.width,
                bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
  return &font->glyphs.emplace(codePoint, std::move(rendered)).first->second;
}

// The box is relative to the pen position on the baseline, with y growing downwards: a glyph
// rising 9 pixels gets y = -9. On failure the box is left unchanged.
bool FontService::glyphBox(PlatformFont* font, uint32_t codePoint, Rect& box) {
  if (!font) return false;
  const RenderedGlyph* glyph = renderGlyph(font, codePoint);
  if (!glyph) return false;
  box.x = glyph->left;
  box.y = static_cast<int16_t>(-glyph->top);
  box.width = glyph->width;
  box.height = glyph->rows;
  return true;
}

// Draws on a 32-bit picture and answers the distance the pen moved, or -1 when there is no font or
// the picture cannot be drawn on. The colour must be premultiplied by its alpha, as blendOver
// expects.
int32_t FontService::drawText(Bitmap& target, const Rect& clip, int x, int baseline, const uint8_t* text,
                              uint32_t length, bool twoByte, PlatformFont* font, uint32_t color) {
  if (!font || target.bitsPerPixel != 32 || !target.data) return -1;
  // The clip is cut to the picture, so no row or column outside the pixel data is written.
  int left = std::max(0, static_cast<int>(clip.x));
  int top = std::max(0, static_cast<int>(clip.y));
  int right = std::min(static_cast<int>(target.width), clip.x + clip.width);
  int bottom = std::min(static_cast<int>(target.height), clip.y + clip.height);
  int pen = x;
  const bool opaque = (color >> 24) == 255;
  const uint32_t alphaBits = opaque && target.depth == 24 ? 0xFF000000u : 0;
  forEachCharacter(text, length, twoByte, [&](uint32_t codePoint) {
    int advance = characterAdvance(font, codePoint);
    // With nothing visible no glyph is rendered, but the pen still moves, so the answer does not
    // depend on the clip.
    const RenderedGlyph* glyph = left < right && top < bottom ? renderGlyph(font, codePoint) : nullptr;
    if (glyph) {
      // FreeType's top counts upwards from the baseline: with the baseline at 20 and a top of 9,
      // the first row lands on y = 11.
      int originX = pen + glyph->left, originY = baseline - glyph->top;
      for (int row = 0; row < glyph->rows; ++row) {
        int y = originY + row;
        if (y < top || y >= bottom) continue;
        const uint8_t* coverage = glyph->coverage.data() + static_cast<size_t>(row) * glyph->width;
        auto* pixels = reinterpret_cast<uint32_t*>(target.data + static_cast<size_t>(y) * target.bytesPerRow);
        // The visible columns, counted within the glyph. For originX -3, width 8, left 0 and right
        // 100, first is 3 and last is 8, so five pixels are written from x = 0.
        int first = std::max(0, left - originX), last = std::min<int>(glyph->width, right - originX);
        if (first < last)
          blendGlyphRow(pixels + originX + first, coverage + first, last - first, color, opaque, alphaBits);
      }
    }
    pen += advance;
  });
  return pen - x;
}
