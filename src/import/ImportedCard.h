// Records of HyperCard card and background blocks: their parts, contents, name and script.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ByteView.h"
#include "import/ImportedParts.h"

// What cards and backgrounds share.
struct ImportedLayer {
  std::string name;
  std::string script;              // converted; empty for none
  std::vector<int16_t> partKinds;  // one per part entry, in block order
  std::vector<std::unique_ptr<ImportedButtonPart>> buttons;
  std::vector<std::unique_ptr<ImportedFieldPart>> fields;
  std::vector<std::unique_ptr<ImportedText>> contents;
  uint32_t id = 0;
  uint32_t pictureId = 0;  // 0: none
  uint8_t flags = 0;       // the flag word's high byte: 0x20 hides the picture, 0x40 and 0x08 carried over

  virtual ~ImportedLayer() = default;

 protected:
  // Reads the block of the current format. A `backgroundId` to fill selects the card layout,
  // which holds it; null the background layout. Part entries that are too short or reach past the block, and
  // parts of an unknown kind, are logged and skipped; reading stays inside the block.
  void parseBlock(const ByteView& block, uint32_t* backgroundId);
};

struct ImportedCard : ImportedLayer {
  uint32_t backgroundId = 0;
  void parse(const ByteView& block);
};

struct ImportedBackground : ImportedLayer {
  void parse(const ByteView& block);
};
