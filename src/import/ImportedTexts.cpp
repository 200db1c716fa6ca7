// HyperCard text, script and text style conversion.
#include "import/ImportedTexts.h"

#include "stackfile/StreamIO.h"
#include "text/TextRun.h"

namespace {

// The style values are whole words: bold replaces plain, differing only in bit 0x02, while italic
// is a bit added to either.
constexpr uint16_t kPlainStyle = 0x55;
constexpr uint16_t kBoldStyle = 0x57;
constexpr uint16_t kItalicStyle = 0x100;

}  // namespace

std::string convertImportedText(const uint8_t* bytes, uint32_t count) {
  std::string text(reinterpret_cast<const char*>(bytes), count);
  uint8_t* out = reinterpret_cast<uint8_t*>(text.data());
  for (uint32_t i = 0; i < count; ++i) {
    // The carriage return is picked out before the translation, and each byte gives exactly one
    // byte, so the length stays at count.
    if (out[i] == 13) out[i] = 10;
    else translateMacRomanToHost(out + i, 1);
  }
  return text;
}

std::string convertImportedScript(const uint8_t* bytes, uint32_t count) {
  std::string script;
  script.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t c = bytes[i];
    // The cases match the untranslated Mac Roman bytes. An operator adds two characters, so the
    // result can outgrow the reserved count.
    switch (c) {
      case 13: script += '\n'; break;
      case 0xAD: script += "<>"; break;
      case 0xB2: script += "<="; break;
      case 0xB3: script += ">="; break;
      case 0xC2: script += '\\'; break;
      default: translateMacRomanToHost(&c, 1); script += static_cast<char>(c);
    }
  }
  return script;
}

uint16_t convertImportedTextStyle(uint16_t style) {
  // This test comes first because 0xFFFF has every style bit set and would otherwise turn out
  // bold, italic, underlined and a link.
  if (style == 0xFFFF) return kPlainStyle;
  uint16_t value = (style & 0x100) ? kBoldStyle : kPlainStyle;
  // Bit 0x100 means bold in the source word but italic in the result: 0x300 gives 0x57 | 0x100 =
  // 0x157.
  if (style & 0x200) value |= kItalicStyle;
  if (style & 0x400) value |= kStyleUnderline;
  if (style & 0x8000) value |= kStyleLink;
  return value;
}
