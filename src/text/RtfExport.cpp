// RTF export: a field's paragraphs as an RTF document that the RTF reader and other programs read.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FontService.h"
#include "shell/Application.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/StyledRunSink.h"
#include "text/TextRun.h"
#include "values/Charset.h"
#include "values/ScriptValue.h"

namespace {

// The name written for a font entry without one.
constexpr char kUnnamedFont[] = "Sys";

// The colours every colour table starts with.
constexpr uint8_t kPresetColors[16][3] = {
    {0, 0, 0},     {0, 0, 255},     {0, 255, 255},   {0, 255, 0},     {255, 0, 255}, {255, 0, 0},
    {255, 255, 0}, {255, 255, 255}, {0, 0, 128},     {0, 128, 128},   {0, 128, 0},   {128, 0, 128},
    {128, 0, 0},   {128, 128, 0},   {128, 128, 128}, {192, 192, 192},
};

// Style bits the toggles write.
constexpr uint16_t kItalic = 0x100;
bool isBold(uint16_t style) { return (style & 0xF) == 7; }

struct FontEntry {
  std::string name;
  int script;
};

// The state of one export: the tables (they grow as needed) and what was written of them.
class RtfWriter {
 public:
  explicit RtfWriter(std::string& out) : out_(out) {
    fonts_.push_back({kApplicationFontName, 0});
    fontIndexes_.emplace(kApplicationFontName, 0);
    for (const auto& c : kPresetColors) {
      colorIndexes_.emplace(keyOf({c[0], c[1], c[2]}), static_cast<int>(colors_.size()));
      colors_.push_back({c[0], c[1], c[2]});
    }
  }

  // One-byte text with bytes outside printable ASCII, the backslash and the braces escaped.
  void writeBytes(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      if (b >= 32 && b <= 127 && b != '\\' && b != '{' && b != '}') {
        out_ += static_cast<char>(b);
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[4] = {'\\', '\'', kHex[b >> 4], kHex[b & 0xF]};
        out_.append(escape, 4);
      }
    }
  }

  // Two-byte text: pieces of the host set escaped as one-byte text, every other character as a
  // Unicode escape with a '?' fallback.
  void writeUnits(const uint8_t* bytes, size_t byteCount) {
    std::vector<uint16_t> units(byteCount / 2);
    if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
    std::vector<uint8_t> host(units.size());
    size_t at = 0;
    while (at < units.size()) {
      uint32_t consumed = 0, produced = 0;
      convertWideToHostRuns(units.data() + at, static_cast<uint32_t>(units.size() - at), host.data(),
                            consumed, produced);
      if (produced) {
        writeBytes(host.data(), produced);
      } else {
        for (uint32_t i = 0; i < consumed; ++i) {
          char word[16];
          const int n = std::snprintf(word, sizeof word, "\\u%d?", static_cast<int16_t>(units[at + i]));
          out_.append(word, static_cast<size_t>(n));
        }
      }
      at += consumed;
    }
  }

  void word(const char* name, int number) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "\\%s%d ", name, number);
    out_.append(text, static_cast<size_t>(n));
  }

  // The index of the entry with the identical name, or of a new one.
  int fontIndex(const char* name, int script) {
    const std::string wanted = name ? name : "";
    const auto [at, added] = fontIndexes_.emplace(wanted, static_cast<int>(fonts_.size()));
    if (added) fonts_.push_back({wanted, script});
    return at->second;
  }

  // The index of the first entry with the same red, green and blue bytes, or of a new one.
  int colorIndex(const Color& color) {
    const std::array<uint8_t, 3> wanted = {static_cast<uint8_t>(color.red >> 8),
                                           static_cast<uint8_t>(color.green >> 8),
                                           static_cast<uint8_t>(color.blue >> 8)};
    const auto [at, added] = colorIndexes_.emplace(keyOf(wanted), static_cast<int>(colors_.size()));
    if (added) colors_.push_back(wanted);
    return at->second;
  }

  // The document start and the tables that were used.
  std::string header() const {
    std::string h = "{\\rtf1\\ansi ";
    if (usedFonts) {
      h += "{\\fonttbl";
      for (size_t i = 0; i < fonts_.size(); ++i) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "{\\f%zu\\fnil \\fcharset0 ", i);
        h += entry;
        const std::string& name = fonts_[i].name;
        const size_t comma = name.find(',');
        std::string face = name.substr(0, comma);
        if (face.empty()) face = kUnnamedFont;
        std::string escaped;
        RtfWriter nameWriter(escaped);
        nameWriter.writeBytes(reinterpret_cast<const uint8_t*>(face.data()), face.size());
        h += escaped;
        h += ";}";
      }
      h += "}";
    }
    if (usedColors) {
      h += "{\\colortbl";
      for (const auto& c : colors_) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", c[0], c[1], c[2]);
        h += entry;
      }
      h += "}";
    }
    h += "\n";
    return h;
  }

  bool usedFonts = false, usedColors = false;

 private:
  std::string& out_;
  static uint32_t keyOf(const std::array<uint8_t, 3>& c) { return uint32_t{c[0]} << 16 | c[1] << 8 | c[2]; }

  std::vector<FontEntry> fonts_;
  std::unordered_map<std::string, int> fontIndexes_;
  std::vector<std::array<uint8_t, 3>> colors_;
  std::unordered_map<uint32_t, int> colorIndexes_;
};

// The toggles that turn the current style into the new one: off in the order italic, bold,
// strikeout, underline; on in the reverse order.
void writeStyleChange(std::string& out, uint16_t current, uint16_t next) {
  if ((current & kItalic) && !(next & kItalic)) out += "\\i0 ";
  if (isBold(current) && !isBold(next)) out += "\\b0 ";
  if ((current & kStyleStrikeout) && !(next & kStyleStrikeout)) out += "\\strike0 ";
  if ((current & kStyleUnderline) && !(next & kStyleUnderline)) out += "\\ul0 ";
  if ((next & kStyleUnderline) && !(current & kStyleUnderline)) out += "\\ul ";
  if ((next & kStyleStrikeout) && !(current & kStyleStrikeout)) out += "\\strike ";
  if (isBold(next) && !isBold(current)) out += "\\b ";
  if ((next & kItalic) && !(current & kItalic)) out += "\\i ";
}

bool sameColor(bool hasA, const Color& a, bool hasB, const Color& b) {
  if (hasA != hasB) return false;
  return !hasA || (a.red >> 8 == b.red >> 8 && a.green >> 8 == b.green >> 8 && a.blue >> 8 == b.blue >> 8);
}

bool sameName(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// What a font group sets: the font, the size, the script and the colours.
struct GroupState {
  const char* name;
  uint16_t size;
  int script;
  bool hasText = false, hasBack = false;
  Color text, back;
};

// Writes one paragraph's runs. Groups nest as font group, then shift group inside it; a group
// that closes brings back the style in force when it opened.
void writeParagraph(RtfWriter& writer, std::string& out, Paragraph* p, const GroupState& defaults,
                    uint16_t defaultStyle) {
  GroupState current = defaults;
  bool groupOpen = false, shiftOpen = false;
  uint16_t style = defaultStyle, styleBeforeGroup = defaultStyle;
  int16_t shift = 0;
  TextRun* run = p->runs;
  if (!run) return;
  do {
    GroupState wanted = defaults;
    uint16_t runStyle = defaultStyle;
    if (run->flags & kRunOwnFont) (void)run->getFontAttributes(wanted.name, wanted.size, runStyle);
    wanted.script = run->getScript(nullptr);
    wanted.hasText = run->getTextColor(wanted.text);
    wanted.hasBack = run->getBackColor(wanted.back);
    int16_t runShift = 0;
    (void)run->getShift(runShift);
    const bool attributesDiffer = !sameName(wanted.name, current.name) || wanted.size != current.size ||
                                  wanted.script != current.script ||
                                  !sameColor(wanted.hasText, wanted.text, current.hasText, current.text) ||
                                  !sameColor(wanted.hasBack, wanted.back, current.hasBack, current.back);
    // The shift group is innermost: it closes before anything around it changes.
    if (shiftOpen && (runShift != shift || runStyle != style || attributesDiffer)) {
      out += "}";
      shiftOpen = false;
      shift = 0;
    }
    if (attributesDiffer) {
      if (groupOpen) {
        out += "}";
        groupOpen = false;
        style = styleBeforeGroup;
      }
      current = defaults;
      const bool nameDiffers = !sameName(wanted.name, defaults.name) || wanted.script != defaults.script;
      if (nameDiffers || wanted.size != defaults.size || wanted.hasText || wanted.hasBack) {
        out += "{";
        groupOpen = true;
        styleBeforeGroup = style;
        if (nameDiffers) {
          writer.word("f", writer.fontIndex(wanted.name, wanted.script));
          writer.usedFonts = true;
        }
        if (wanted.size != defaults.size) writer.word("fs", 2 * (int{wanted.size} - 4));
        if (wanted.hasText) writer.word("cf", writer.colorIndex(wanted.text));
        if (wanted.hasBack) writer.word("cb", writer.colorIndex(wanted.back));
        writer.usedColors |= wanted.hasText || wanted.hasBack;
        current = wanted;
      }
    }
    if (runStyle != style) {
      writeStyleChange(out, style, runStyle);
      style = runStyle;
    }
    if (runShift != shift) {
      out += runShift > 0 ? "{\\dn " : "{\\up ";
      shiftOpen = true;
      shift = runShift;
    }
    if (!(run->flags & kRunImage)) {
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(p->text) + run->start;
      if (run->flags & kRunTwoByte) writer.writeUnits(bytes, run->length);
      else writer.writeBytes(bytes, run->length);
    }
    run = run->nextAs<TextRun>();
  } while (run != p->runs);
  if (shiftOpen) out += "}";
  if (groupOpen) {
    out += "}";
    style = styleBeforeGroup;
  }
  writeStyleChange(out, style, defaultStyle);
}

}  // namespace

bool Field::exportRtf(ScriptValue& value, Paragraph* first, Paragraph* last) {
  std::string out;
  out.reserve(size_t{2} * ringTextLength(first));
  RtfWriter writer(out);
  GroupState defaults{};
  uint16_t defaultStyle = 0;
  PlatformFont* font = nullptr;
  (void)getEffectiveTextStyle(defaults.name, defaults.size, defaultStyle, font);
  defaults.script = font ? font->script : 0;
  for (Paragraph* p = first;;) {
    if (p->getLength()) {
      p->setField(this);
      p->open();
      p->mergeRuns();
      writeParagraph(writer, out, p, defaults, defaultStyle);
      p->close();
      relayoutIfShown(this, p);
    }
    if (p == last || p->next == first) break;
    out += "\n\\par ";
    p = p->nextAs<Paragraph>();
  }
  std::string document = writer.header();
  document += out;
  document += "}";
  value.setText(StringRef(document.data(), static_cast<uint32_t>(document.size())));
  return true;
}

int Field::getRtfText(uint32_t cardId, ScriptValue& value) {
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) return 0;
  return exportRtf(value, ring, ring->prevAs<Paragraph>()) ? 1 : 0;
}
