// HyperCard card and background blocks.
#include "import/ImportedCard.h"

#include "import/ImportLog.h"
#include "import/ImportedTexts.h"

namespace {

// Offsets of the fields of card and background blocks, by format.
struct LayerLayout {
  uint32_t pictureId, flags, backgroundId, partCount, contentCount, firstPart;
};
// The first entry is for format 1, the second for format 2. In the background layouts the third
// number is a filler, as the background id is read for cards alone.
constexpr LayerLayout kCardLayouts[2] = {{12, 18, 32, 36, 44, 50}, {16, 20, 36, 40, 48, 54}};
constexpr LayerLayout kBackgroundLayouts[2] = {{12, 18, 0, 32, 40, 46}, {16, 20, 0, 36, 44, 50}};

}  // namespace

// Parts, contents, name and script follow one another without a table of positions, so one running
// offset leads through them all and each section must leave it at the start of the next.
void ImportedLayer::parseBlock(const ByteView& block, uint32_t* backgroundId) {
  bool isCard = backgroundId != nullptr;
  const LayerLayout& layout = (isCard ? kCardLayouts : kBackgroundLayouts)[gImportFormat == 1 ? 0 : 1];
  const char* what = isCard ? "card" : "background";
  id = block.u32(8);
  noteImportedId(id);
  pictureId = block.u32(layout.pictureId);
  flags = block.u8(layout.flags);
  if (isCard) *backgroundId = block.u32(layout.backgroundId);
  uint32_t partCount = block.u16(layout.partCount);
  uint32_t contentCount = block.u16(layout.contentCount);

  uint32_t offset = layout.firstPart;
  for (uint32_t i = 0; i < partCount; ++i) {
    uint32_t entrySize = block.u16(offset);
    if (entrySize < kPartEntryFixedSize || !block.has(offset, entrySize)) {
      logImport("%s %u: part entry %u (%u bytes at offset %u) does not fit the block; the rest are skipped",
                what, id, i + 1, entrySize, offset);
      // Without a usable size the next entry cannot be found. Moving to the block's end also keeps
      // the contents loop from running and from taking part data for text.
      offset = block.size;
      break;
    }
    ByteView entry = block.slice(offset, entrySize);
    // The kind is a signed byte, so 0xFF is compared and logged as -1.
    int16_t kind = static_cast<int8_t>(entry.u8(4));
    partKinds.push_back(kind);
    if (kind == kImportedButtonKind) {
      buttons.push_back(std::make_unique<ImportedButtonPart>());
      buttons.back()->parse(entry);
    } else if (kind == kImportedFieldKind) {
      fields.push_back(std::make_unique<ImportedFieldPart>());
      fields.back()->parse(entry);
    } else {
      logImport("%s %u: part %u of unknown kind %d (%u bytes) skipped", what, id, entry.u16(2), kind,
                entrySize);
    }
    offset += entrySize;
  }

  for (uint32_t i = 0; i < contentCount && offset < block.size; ++i) {
    if (!block.has(offset, gImportFormat == 1 ? 3 : 4)) {
      logImport("%s %u: content %u reaches past the block; the rest are skipped", what, id, i + 1);
      offset = block.size;
      break;
    }
    auto text = std::make_unique<ImportedText>();
    // A card's text carries the card's id; 0 marks text that belongs to the background itself.
    text->cardId = isCard ? id : 0;
    uint32_t advance = text->parse(block.slice(offset, block.size - offset));
    // The size is known only after parsing, so a text that claims more than the bytes left is
    // dropped here before it joins the contents. The check above keeps the subtraction from going
    // below zero.
    if (advance > block.size - offset) {
      logImport("%s %u: content %u reaches past the block; the rest are skipped", what, id, i + 1);
      offset = block.size;
      break;
    }
    contents.push_back(std::move(text));
    offset += advance;
  }

  uint32_t end = 0;
  // `end` receives the position where the name stops, and the script is read from there.
  std::string rawName = block.zeroTerminated(offset, end);
  name = convertImportedText(reinterpret_cast<const uint8_t*>(rawName.data()),
                             static_cast<uint32_t>(rawName.size()));
  std::string rawScript = block.zeroTerminated(end, end);
  script = convertImportedScript(reinterpret_cast<const uint8_t*>(rawScript.data()),
                                 static_cast<uint32_t>(rawScript.size()));
}

void ImportedCard::parse(const ByteView& block) { parseBlock(block, &backgroundId); }

void ImportedBackground::parse(const ByteView& block) { parseBlock(block, nullptr); }
