// The first pass of a HyperCard import: the block walk of the data fork and the resource map.
#include "import/ImportedStack.h"

#include <algorithm>

#include "import/ImportLog.h"
#include "import/ImportedTexts.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"

namespace {

constexpr uint32_t fourChars(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

constexpr uint32_t kListBlock = fourChars("LIST");
constexpr uint32_t kPageBlock = fourChars("PAGE");
constexpr uint32_t kFontBlock = fourChars("FTBL");
constexpr uint32_t kStyleBlock = fourChars("STBL");
constexpr uint32_t kCardBlock = fourChars("CARD");
constexpr uint32_t kBackgroundBlock = fourChars("BKGD");
constexpr uint32_t kPictureBlock = fourChars("BMAP");
constexpr uint32_t kEndBlock = fourChars("TAIL");
constexpr uint32_t kSkippedBlocks[] = {fourChars("FREE"), fourChars("MAST"), fourChars("PRNT"),
                                       fourChars("PRST"), fourChars("PRFT")};
// A block whose type word reads so is taken as 512 bytes long, whatever its size says.
constexpr uint32_t kFixedSizeType = 0xFFFF5354;
constexpr uint32_t kSmallestBlock = 12;

constexpr uint32_t kCursorResource = fourChars("CURS");
constexpr uint32_t kIconResource = fourChars("ICON");
constexpr uint32_t kSoundResource = fourChars("snd ");

// A resource name: a length byte and that many Mac Roman bytes.
std::string resourceName(const ByteView& names, uint32_t offset) {
  uint32_t length = names.u8(offset);
  ByteView bytes = names.slice(offset + 1, length);
  return convertImportedText(bytes.data, bytes.size);
}

}  // namespace

int ImportedStack::parseFile(FileStream* stream) {
  if (!stream || !stream->seek(0, FileStream::kFromStart) || stream->size() > 0x7FFFFFFFull) {
    logImport("the file cannot be read");
    return 2;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->size()));
  uint32_t count = static_cast<uint32_t>(bytes.size());
  if (count && (readFromStream(bytes.data(), 1, count, stream) != kStreamOk || count != bytes.size())) {
    logImport("the file cannot be read");
    return 2;
  }
  return parseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int ImportedStack::parseBytes(const uint8_t* bytes, uint32_t size) {
  StackContainer found;
  if (!recogniseStackContainer(bytes, size, found)) return 2;
  container = found.kind;
  if (!found.name.empty()) {
    name = convertImportedText(reinterpret_cast<const uint8_t*>(found.name.data()),
                               static_cast<uint32_t>(found.name.size()));
  }
  ByteView dataFork;
  ByteView resourceFork;
  if (found.kind == ContainerKind::kBinHex) {
    dataFork = ByteView(found.dataFork.data(), found.dataLength);
    resourceFork = ByteView(found.resourceFork.data(), found.resourceLength);
  } else {
    dataFork = ByteView(bytes + found.dataOffset, found.dataLength);
    if (found.kind == ContainerKind::kMacBinary) {
      resourceFork = ByteView(bytes + found.resourceOffset, found.resourceLength);
    }
  }
  int result = walkBlocks(dataFork, found.kind == ContainerKind::kBinHex);
  if (result != 0) return result;
  if (resourceFork.size) parseResources(resourceFork);
  return 0;
}

int ImportedStack::walkBlocks(const ByteView& fork, bool failOnUnknown) {
  uint32_t offset = 0;
  while (offset < fork.size) {
    uint32_t left = fork.size - offset;
    if (left < 8) {
      logImport("the data ends inside a block header at offset %u", offset);
      break;
    }
    uint32_t size = fork.u32(offset);
    uint32_t type = fork.u32(offset + 4);
    if (type == kFixedSizeType) size = 512;
    if (size < kSmallestBlock || size > left) {
      // A size whose high byte holds flags still ends the block inside the file.
      uint32_t low = size & 0xFFFFFF;
      if (low < kSmallestBlock || low > left) {
        logImport("block %s at offset %u: size %u does not fit the %u bytes left; the walk ends",
                  importTypeText(type).c_str(), offset, size, left);
        break;
      }
      logImport("block %s at offset %u: size 0x%08X read as %u", importTypeText(type).c_str(), offset, size,
                low);
      size = low;
    }
    int result = parseBlock(type, fork.slice(offset, size), failOnUnknown);
    if (result != 0) return result;
    if (type == kEndBlock) {
      reachedEnd = true;
      return 0;
    }
    offset += size;
  }
  logImport("the stack ends without its end block");
  return 0;
}

int ImportedStack::parseBlock(uint32_t type, const ByteView& block, bool failOnUnknown) {
  if (type == fourChars("STAK")) return parseStackBlock(block);
  if (type == kListBlock) {
    pageEntrySize = block.u16(gImportFormat == 1 ? 0x18 : 0x1C);
    // The page table at 0x30: {page id (32 bits), card count (16 bits)} per page.
    uint32_t pageCount = block.u32(gImportFormat == 1 ? 0x0C : 0x10);
    listedPageIds.clear();
    for (uint32_t i = 0, at = 0x30; i < pageCount && block.has(at, 6); ++i, at += 6)
      listedPageIds.push_back(block.u32(at));
  } else if (type == kPageBlock) {
    pages.emplace_back(block.data, block.data + block.size);
    pageIds.push_back(block.u32(8));
  } else if (type == kFontBlock) {
    parseFontTable(block);
  } else if (type == kStyleBlock) {
    parseStyleTable(block);
  } else if (type == kCardBlock) {
    cards.push_back(std::make_unique<ImportedCard>());
    cards.back()->parse(block);
  } else if (type == kBackgroundBlock) {
    backgrounds.push_back(std::make_unique<ImportedBackground>());
    backgrounds.back()->parse(block);
  } else if (type == kPictureBlock) {
    cardBitmaps.push_back(std::make_unique<ImportedBitmap>());
    cardBitmaps.back()->parseCardBitmap(block);
  } else if (type != kEndBlock && std::find(std::begin(kSkippedBlocks), std::end(kSkippedBlocks), type) ==
                                      std::end(kSkippedBlocks)) {
    logImport("block of unknown type %s (%u bytes) skipped", importTypeText(type).c_str(), block.size);
    if (failOnUnknown) return 2;
  }
  return 0;
}

int ImportedStack::parseStackBlock(const ByteView& block) {
  int format = block.u8(0x6C);
  if (format == 0) format = 1;
  if (format > 2) {
    logImport("the stack block has format %d, which is not known", format);
    return 2;
  }
  gImportFormat = format;
  uint16_t height = block.u16(0x1B8);
  uint16_t width = block.u16(0x1BA);
  if (format == 1 || width == 0 || height == 0) {
    cardWidth = 512;
    cardHeight = 342;
  } else {
    cardWidth = width;
    cardHeight = height;
  }
  uint32_t end = 0;
  std::string raw = block.zeroTerminated(0x600, end);
  script =
      convertImportedScript(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<uint32_t>(raw.size()));
  return 0;
}

void ImportedStack::parseFontTable(const ByteView& block) {
  uint32_t count = block.u16(0x12);
  uint32_t offset = 24;
  for (uint32_t i = 0; i < count; ++i) {
    if (!block.has(offset, 3)) {
      logImport("font table: entry %u of %u reaches past the block; the rest are skipped", i + 1, count);
      break;
    }
    ImportedFont font;
    font.id = block.u16(offset);
    uint32_t end = 0;
    std::string raw = block.zeroTerminated(offset + 2, end);
    font.name =
        convertImportedText(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<uint32_t>(raw.size()));
    fonts.push_back(std::move(font));
    offset = (end + 1) & ~1u;
  }
}

void ImportedStack::parseStyleTable(const ByteView& block) {
  uint32_t count = block.u16(0x12);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 26 + 24 * i;
    if (!block.has(offset, 24)) {
      logImport("style table: entry %u of %u reaches past the block; the rest are skipped", i + 1, count);
      break;
    }
    ImportedStyle style;
    style.id = block.u16(offset);
    style.fontId = block.u16(offset + 10);
    style.style = convertImportedTextStyle(block.u16(offset + 12));
    style.size = block.u16(offset + 14);
    styles.push_back(style);
  }
}

void ImportedStack::parseResources(const ByteView& fork) {
  uint32_t dataOffset = fork.u32(0);
  uint32_t mapOffset = dataOffset + fork.u32(8);
  if (!fork.has(0, 16) || mapOffset < dataOffset || !fork.has(mapOffset, 30)) {
    logImport("resource fork: the map lies outside the fork; no resources read");
    return;
  }
  ByteView map = fork.slice(mapOffset, fork.size);
  ByteView names = map.slice(map.u16(26), map.size);
  uint32_t typeCount = static_cast<uint32_t>(map.u16(28)) + 1;
  if (map.u16(28) == 0xFFFF) typeCount = 0;
  uint32_t reference = 30 + 8 * typeCount;
  ImportSheets sheets;
  for (uint32_t t = 0; t < typeCount; ++t) {
    uint32_t entry = 30 + 8 * t;
    if (!map.has(entry, 8)) {
      logImport("resource fork: the type list reaches past the map; the rest is skipped");
      return;
    }
    uint32_t type = map.u32(entry);
    uint32_t count = static_cast<uint32_t>(map.u16(entry + 4)) + 1;
    for (uint32_t r = 0; r < count; ++r, reference += 12) {
      if (!map.has(reference, 12)) {
        logImport("resource fork: the reference list of %s reaches past the map; the rest is skipped",
                  importTypeText(type).c_str());
        return;
      }
      uint16_t id = map.u16(reference);
      uint16_t nameOffset = map.u16(reference + 2);
      std::string name = nameOffset == 0xFFFF ? std::string() : resourceName(names, nameOffset);
      uint32_t at = dataOffset + (map.u32(reference + 4) & 0xFFFFFF);
      uint32_t length = fork.u32(at);
      if (at < dataOffset || !fork.has(at, 4) || !fork.has(at + 4, length)) {
        logImport("resource %s %d \"%s\": its data reaches past the fork; skipped",
                  importTypeText(type).c_str(), static_cast<int16_t>(id), name.c_str());
        continue;
      }
      ByteView data = fork.slice(at + 4, length);
      if (type == kIconResource) {
        auto icon = std::make_unique<ImportedBitmap>();
        if (icon->parseIcon(id, name, data, sheets)) icons.push_back(std::move(icon));
      } else if (type == kCursorResource) {
        auto cursor = std::make_unique<ImportedBitmap>();
        if (cursor->parseCursor(id, name, data, sheets)) cursors.push_back(std::move(cursor));
      } else if (type == kSoundResource) {
        auto sound = std::make_unique<ImportedSound>();
        if (sound->decode(id, name, data)) {
          sounds.push_back(std::move(sound));
        } else {
          logImport("sound %d \"%s\": not a sampled sound that can be read; skipped",
                    static_cast<int16_t>(id), name.c_str());
        }
      } else {
        logImport("resource %s %d \"%s\" not used", importTypeText(type).c_str(), static_cast<int16_t>(id),
                  name.c_str());
      }
    }
  }
}

ImportedBackground* ImportedStack::findBackground(uint32_t id) const {
  for (const auto& background : backgrounds) {
    if (background->id == id) return background.get();
  }
  return nullptr;
}

ImportedBitmap* ImportedStack::findCardBitmap(uint32_t id) const {
  for (const auto& bitmap : cardBitmaps) {
    if (bitmap->id == id) return bitmap.get();
  }
  return nullptr;
}

std::unique_ptr<ImportedBitmap> ImportedStack::takeCardBitmap(uint32_t id) {
  for (auto it = cardBitmaps.begin(); it != cardBitmaps.end(); ++it) {
    if ((*it)->id == id) {
      std::unique_ptr<ImportedBitmap> taken = std::move(*it);
      cardBitmaps.erase(it);
      return taken;
    }
  }
  return nullptr;
}

const char* ImportedStack::fontName(uint16_t fontId) const {
  for (const auto& font : fonts) {
    if (font.id == fontId) return font.name.c_str();
  }
  return nullptr;
}

ImportedStyleLookup ImportedStack::lookupStyle(uint16_t styleId) const {
  ImportedStyleLookup lookup;
  for (const auto& style : styles) {
    if (style.id != styleId) continue;
    lookup.fontName = style.fontId == 0xFFFF ? nullptr : fontName(style.fontId);
    lookup.size = style.size;
    lookup.style = style.style;
    break;
  }
  return lookup;
}
