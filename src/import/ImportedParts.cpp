// Part entries and content entries of HyperCard card and background blocks.
#include "import/ImportedParts.h"

#include "import/ImportLog.h"
#include "import/ImportedTexts.h"

uint32_t ImportedText::parse(const ByteView& entry) {
  int16_t storedId = entry.i16(0);
  isCardPart = storedId < 0;
  partId = static_cast<uint16_t>(isCardPart ? -static_cast<int32_t>(storedId) : storedId);
  if (gImportFormat == 1) {
    uint32_t end = 0;
    std::string raw = entry.zeroTerminated(2, end);
    text =
        convertImportedText(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<uint32_t>(raw.size()));
    return 3 + static_cast<uint32_t>(raw.size());
  }
  uint32_t size = entry.u16(2);
  uint32_t textStart = 5;
  uint32_t textLength = size ? size - 1 : 0;
  if (entry.u8(4) & 0x80) {
    uint32_t styleLength = entry.u16(4) & 0x7FFF;  // counts its own two bytes
    for (uint32_t i = 0; i + 1 < styleLength / 2; ++i) styleRuns.push_back(entry.u16(6 + 2 * i));
    textStart = 4 + styleLength;
    textLength = size > styleLength ? size - styleLength : 0;
  }
  ByteView bytes = entry.slice(textStart, textLength);
  uint32_t length = 0;
  while (length < bytes.size && bytes.data[length] != 0) ++length;
  text = convertImportedText(bytes.data, length);
  if (!styleRuns.empty()) styleRuns.push_back(static_cast<uint16_t>(text.size()));
  return 4 + ((size + 1) & ~1u);
}

void ImportedPart::parse(const ByteView& entry) {
  partId = entry.u16(2);
  flags = static_cast<uint16_t>(entry.u8(5) << 8 | entry.u8(14));
  top = entry.i16(6);
  left = entry.i16(8);
  int32_t bottom = entry.i16(10);
  int32_t right = entry.i16(12);
  width = static_cast<uint16_t>(right > left ? right - left : 0);
  height = static_cast<uint16_t>(bottom > top ? bottom - top : 0);
  style = static_cast<int8_t>(entry.u8(15));
  titleWidth = entry.u16(16);
  iconId = entry.u16(18);
  alignment = entry.u8(21);
  fontId = entry.u16(22);
  size = entry.u16(24);
  rawTextStyle = entry.u16(26);
  textStyle = convertImportedTextStyle(rawTextStyle);
  lineHeight = entry.u16(28);
  uint32_t end = 0;
  std::string rawName = entry.zeroTerminated(kPartEntryFixedSize, end);
  name = convertImportedText(reinterpret_cast<const uint8_t*>(rawName.data()),
                             static_cast<uint32_t>(rawName.size()));
  std::string rawScript = entry.zeroTerminated(end + 1, end);
  script = convertImportedScript(reinterpret_cast<const uint8_t*>(rawScript.data()),
                                 static_cast<uint32_t>(rawScript.size()));
}
