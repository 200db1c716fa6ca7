// Records of the parts (buttons and fields) of HyperCard cards and backgrounds, and of their
// contents.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ByteView.h"

// The contents of one part on one card or background.
struct ImportedText {
  // Pairs {text offset, style id}, then the text's length; empty without style data.
  std::vector<uint16_t> styleRuns;
  std::string text;         // converted
  bool isCardPart = false;  // the stored part id was negative
  uint16_t partId = 0;
  uint32_t cardId = 0;  // the owning card's id; 0 for background contents

  // Parses one content entry (it begins at the entry's part id) of the current format, staying
  // inside `entry`. Answers the offset of the next entry from this one's start.
  uint32_t parse(const ByteView& entry);
};

// What buttons and fields share: the part entry's place, flags, font and texts.
struct ImportedPart {
  std::string name;
  std::string script;  // converted; empty for none
  int16_t left = 0;
  int16_t top = 0;
  uint16_t width = 0;  // right - left (QuickDraw's right edge lies outside); 0 when reversed
  uint16_t height = 0;
  uint16_t partId = 0;
  uint16_t flags = 0;  // byte 5 of the entry in the high byte, byte 14 in the low byte
  int16_t style = 0;
  uint16_t fontId = 0;
  uint16_t size = 0;
  uint16_t textStyle = 0;     // converted
  uint16_t rawTextStyle = 0;  // as stored
  uint16_t alignment = 0;     // 0 left, 1 centre, 255 right
  uint16_t lineHeight = 0;
  uint16_t titleWidth = 0;
  uint16_t iconId = 0;                                  // for popup buttons the chosen line
  std::vector<std::unique_ptr<ImportedText>> contents;  // attached by the second pass

  virtual ~ImportedPart() = default;
  // Reads a part entry whose size was checked to cover the fixed fields (30 bytes).
  void parse(const ByteView& entry);
};

struct ImportedButtonPart : ImportedPart {};
struct ImportedFieldPart : ImportedPart {};

// The part entry's kind byte.
inline constexpr int kImportedButtonKind = 1;
inline constexpr int kImportedFieldKind = 2;
// The bytes of a part entry before its name.
inline constexpr uint32_t kPartEntryFixedSize = 30;
