// The parsed HyperCard stack of an import's first pass: its container, blocks and resources
// read into records.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ByteView.h"
#include "import/ImportedBitmap.h"
#include "import/ImportedCard.h"
#include "import/ImportedSound.h"
#include "import/StackContainer.h"

class FileStream;

struct ImportedFont {
  uint16_t id = 0;
  std::string name;
};

struct ImportedStyle {
  uint16_t id = 0;
  uint16_t fontId = 0xFFFF;  // 0xFFFF: none
  uint16_t size = 0xFFFF;    // 0xFFFF: none
  uint16_t style = 0x55;     // converted
};

// What a style id stands for: its font name (null when none), size (0xFFFF: none) and style.
struct ImportedStyleLookup {
  const char* fontName = nullptr;
  uint16_t size = 0xFFFF;
  uint16_t style = 0x55;
};

class ImportedStack {
 public:
  uint16_t cardWidth = 512;
  uint16_t cardHeight = 342;
  std::string name;    // the imported file's path
  std::string script;  // converted; empty for none
  ContainerKind container = ContainerKind::kPlain;
  std::vector<ImportedFont> fonts;
  std::vector<ImportedStyle> styles;
  uint16_t pageEntrySize = 0;
  std::vector<std::vector<uint8_t>> pages;  // the page blocks, whole, in file order
  std::vector<uint32_t> pageIds;            // the id of each page block, parallel to pages
  std::vector<uint32_t> listedPageIds;      // the page ids in the order the page list gives
  std::vector<std::unique_ptr<ImportedBackground>> backgrounds;
  std::vector<std::unique_ptr<ImportedCard>> cards;
  std::vector<std::unique_ptr<ImportedBitmap>> cardBitmaps;
  std::vector<std::unique_ptr<ImportedBitmap>> icons;
  std::vector<std::unique_ptr<ImportedBitmap>> cursors;
  std::vector<std::unique_ptr<ImportedSound>> sounds;
  bool reachedEnd = false;  // the walk handled the end block

  explicit ImportedStack(std::string path) : name(std::move(path)) {}

  // The first pass over a file: recognises its container, walks the data fork's blocks and
  // the resource fork. 0, or 2 (with a log line) when the file cannot be read, has no
  // recognised container or a type other than "STAK", its stack block has an unknown format,
  // or a BinHex file holds a block of an unknown type. Other problems are logged and skipped.
  int parseFile(FileStream* stream);
  int parseBytes(const uint8_t* bytes, uint32_t size);

  // Reads the resources of a resource fork: icons, cursors and sampled sounds become records;
  // other types, and resources that reach past the fork, are logged and skipped.
  void parseResources(const ByteView& fork);

  // The background with an id, or null.
  ImportedBackground* findBackground(uint32_t id) const;
  // The card picture with an id, or null; take removes it from the list for the caller.
  std::unique_ptr<ImportedBitmap> takeCardBitmap(uint32_t id);
  ImportedBitmap* findCardBitmap(uint32_t id) const;
  // The name of a font id, or null.
  const char* fontName(uint16_t fontId) const;
  // A style id's font, size and style; an unknown id gives no font, no size and plain.
  ImportedStyleLookup lookupStyle(uint16_t styleId) const;

 private:
  int walkBlocks(const ByteView& fork, bool failOnUnknown);
  int parseBlock(uint32_t type, const ByteView& block, bool failOnUnknown);
  int parseStackBlock(const ByteView& block);
  void parseFontTable(const ByteView& block);
  void parseStyleTable(const ByteView& block);
};
