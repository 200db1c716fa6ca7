// Object pickles: the writer, the reader, and the visitors that collect and remap font indexes.
#include "objects/Pickle.h"

#include <cstring>
#include <new>

#include "controls/Button.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "images/Image.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "objects/Visitor.h"
#include "platform/FontService.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/TextRun.h"

namespace {

// Pickles are written and read in this format version, whatever the stack's file says.
constexpr uint32_t kPickleFormatVersion = 2700;
// Bytes before the length's count starts: the signature and the length itself.
constexpr uint32_t kPickleHeadLength = kPickleSignatureLength + 4;
// The smallest font entry: index, size, style and an absent name (a count of 0).
constexpr uint32_t kSmallestFontEntry = 8;
// The font index a card pickle gives a card that shows its stack's font without one of its own.
constexpr uint16_t kShownFontIndex = 0xFFFF;
// The save option that drops ids.
constexpr uint32_t kDropIds = 1;

// Sets the format version (and clears the stream transform) for the duration, and puts both back.
class PickleFormatScope {
 public:
  PickleFormatScope()
      : version_(gFileFormatVersion), transform_(gStreamTransformKey), charset_(gForeignCharsetFile) {
    gFileFormatVersion = kPickleFormatVersion;
    gStreamTransformKey = nullptr;
  }
  ~PickleFormatScope() {
    gFileFormatVersion = version_;
    gStreamTransformKey = transform_;
    gForeignCharsetFile = charset_;
  }
  PickleFormatScope(const PickleFormatScope&) = delete;
  PickleFormatScope& operator=(const PickleFormatScope&) = delete;

 private:
  uint32_t version_;
  const uint8_t* transform_;
  uint8_t charset_;
};

// Collects the distinct font-table indexes that objects and text runs with fonts of their own use.
class FontCollector : public Visitor {
 public:
  std::vector<uint16_t> indexes;
  bool visitObject(BaseObject* object) override {
    if (object->flags & kHasOwnFont) add(object->fontIndex);
    return true;
  }
  bool visitTextRun(TextRun* run) override {
    if ((run->flags & kRunOwnFont) && run->attributes) add(run->attributes->fontIndex);
    return true;
  }

 private:
  void add(uint16_t index) {
    for (uint16_t known : indexes)
      if (known == index) return;
    indexes.push_back(index);
  }
};

// One font of a pickle: the index it had in the writer's table, and what the entry held.
struct PickledFont {
  uint16_t index = 0;
  uint16_t size = 0;
  uint16_t style = 0;
  char* name = nullptr;  // allocateMemory, or null
};

// Gives objects and runs with fonts of their own the index their font has in the target's table;
// an index the pickle does not list becomes 0.
class FontRemapper : public Visitor {
 public:
  struct Pair {
    uint16_t from, to;
  };
  std::vector<Pair> pairs;
  bool visitObject(BaseObject* object) override {
    if (object->flags & kHasOwnFont) object->fontIndex = remap(object->fontIndex);
    return true;
  }
  bool visitTextRun(TextRun* run) override {
    if ((run->flags & kRunOwnFont) && run->attributes)
      run->attributes->fontIndex = remap(run->attributes->fontIndex);
    return true;
  }

 private:
  uint16_t remap(uint16_t index) const {
    for (const Pair& pair : pairs)
      if (pair.from == index) return pair.to;
    return 0;
  }
};

// Writes one font entry of the writer's table (index, size, style, name).
int writeFontEntry(FileStream* stream, uint16_t index, const char* fontName, uint16_t size, uint16_t style) {
  int r = writeU16BigEndian(index, stream);
  if (r == kStreamOk) r = writeU16BigEndian(size, stream);
  if (r == kStreamOk) r = writeU16BigEndian(style, stream);
  if (r == kStreamOk) r = writeLengthPrefixedString(fontName, stream, 2);
  return r;
}

// The pickle's body after the charset byte: the fonts, the record (and a card's controls) and the
// end byte. A card without a font of its own carries the font it shows, so that it looks the same
// in another stack.
int writeObject(FileStream* stream, BaseObject* object) {
  FontCollector fonts;
  if (!object->acceptVisitor(kVisitOwnerFirst, fonts)) return kStreamWriteFailed;
  Stack* source = object->getStack();
  const bool isCard = object->getType() == kCardType;
  const bool carriesShownFont = isCard && !(object->flags & kHasOwnFont);
  const size_t count = fonts.indexes.size() + (carriesShownFont ? 1 : 0);
  if (count > 0xFFFF) return kStreamWriteFailed;
  int r = writeU16BigEndian(static_cast<uint16_t>(count), stream);
  for (size_t i = 0; i < fonts.indexes.size() && r == kStreamOk; ++i) {
    const char* fontName = kApplicationFontName;
    uint16_t size = kApplicationFontSize, style = kPlainTextStyle;
    if (source) source->getFontSpec(fonts.indexes[i], fontName, size, style);
    r = writeFontEntry(stream, fonts.indexes[i], fontName, size, style);
  }
  if (r != kStreamOk) return r;

  if (object->getType() == kStackType) {
    // A stack keeps its ids: its cards name their controls by them.
    r = object->save(stream, 0);
  } else if (isCard) {
    auto* card = static_cast<Card*>(object);
    card->purgeUnresolvedEntries();
    const uint32_t savedFlags = card->flags;
    const uint16_t savedIndex = card->fontIndex;
    if (carriesShownFont) {
      const char* fontName = nullptr;
      uint16_t size = 0, style = 0;
      PlatformFont* font = nullptr;
      (void)card->getEffectiveTextStyle(fontName, size, style, font);
      r = writeFontEntry(stream, kShownFontIndex, fontName, size, style);
      card->flags |= kHasOwnFont;
      card->fontIndex = kShownFontIndex;
    }
    if (r == kStreamOk) r = card->save(stream, kDropIds);
    card->flags = savedFlags;
    card->fontIndex = savedIndex;
    if (r == kStreamOk) r = card->saveControls(stream, kDropIds);
  } else {
    r = object->save(stream, kDropIds);
  }
  if (r == kStreamOk) r = writeByte(0, stream);
  return r;
}

// The body with the per-card data of fields and buttons written for the card (a stack keeps
// every card's).
int writeBody(FileStream* stream, BaseObject* object, uint32_t cardId) {
  const uint32_t savedCardId = gSavedCardId;
  gSavedCardId = object->getType() == kStackType ? 0 : cardId;
  const int r = writeObject(stream, object);
  gSavedCardId = savedCardId;
  return r;
}

// --- Reading ---

// What one pickle gave: the object and the fonts it names.
struct ReadPickle {
  BaseObject* object = nullptr;
  std::vector<PickledFont> fonts;
  bool carriesShownFont = false;
};

void freeFonts(std::vector<PickledFont>& fonts) {
  for (PickledFont& font : fonts) freeMemory(font.name);
  fonts.clear();
}

// A new object of the class a pickle's tag names (with known false for a tag no pickle holds).
BaseObject* newObjectForTag(uint8_t tag, bool& known) {
  known = true;
  switch (tag) {
    case kStackTag:
    case kProtectedStackTag: return new (std::nothrow) Stack();
    case kCardTag: return new (std::nothrow) Card();
    case kAudioClipTag: return new (std::nothrow) AudioClip();
    case kVideoClipTag: return new (std::nothrow) VideoClip();
    case kControl25Tag:
      // Waiting: this class is read once it exists; a pickle of one is refused.
      return nullptr;
    default: return newControlForTag(tag, known);
  }
}

// Reads the object of one pickle from its own stream; 0 or the first error (the object is then
// freed and null).
int readObject(FileStream* stream, ReadPickle& pickle, const char* versionText) {
  uint8_t tag = 0;
  int r = readByte(tag, stream);
  if (r != kStreamOk) return r;
  bool known = false;
  BaseObject* object = newObjectForTag(tag, known);
  if (!object) return kStreamReadFailed;
  pickle.object = object;
  if (tag == kStackTag || tag == kProtectedStackTag) {
    auto* stack = static_cast<Stack*>(object);
    r = stack->loadRecord(stream, versionText, tag);
    if (r == kStreamOk) r = stack->loadContents(stream, versionText, false);
  } else {
    r = object->load(stream, versionText);
    if (r == kStreamOk && tag == kCardTag) r = static_cast<Card*>(object)->loadControls(stream, versionText);
  }
  uint8_t end = 1;
  if (r == kStreamOk) r = readByte(end, stream);
  if (r == kStreamOk && end != 0) r = kStreamReadFailed;
  if (r != kStreamOk) {
    deletePickledObject(object);
    pickle.object = nullptr;
  }
  return r;
}

// Reads one pickle at the stream's position (a stream over every pickle of the transfer); the
// position then stands after it. False when it is cut short or corrupt.
bool readOnePickle(const uint8_t* bytes, uint32_t size, uint32_t& at, ReadPickle& pickle,
                   const char* versionText) {
  const uint32_t left = size - at;
  if (left < kPickleHeadLength || std::memcmp(bytes + at, kPickleSignature, kPickleSignatureLength) != 0)
    return false;
  const uint8_t* p = bytes + at + kPickleSignatureLength;
  const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  if (length > left - kPickleHeadLength) return false;
  FileStream* stream = FileStream::openMemory(bytes + at + kPickleHeadLength, length);
  if (!stream) return false;
  uint8_t charset = 0;
  uint16_t count = 0;
  int r = readByte(charset, stream);
  if (r == kStreamOk) r = readU16BigEndian(count, stream);
  if (r == kStreamOk && uint64_t{count} * kSmallestFontEntry > stream->remaining()) r = kStreamReadFailed;
  gForeignCharsetFile = charset;
  for (uint16_t i = 0; i < count && r == kStreamOk; ++i) {
    PickledFont font;
    r = readU16BigEndian(font.index, stream);
    if (r == kStreamOk) r = readU16BigEndian(font.size, stream);
    if (r == kStreamOk) r = readU16BigEndian(font.style, stream);
    if (r == kStreamOk) r = readLengthPrefixedString(font.name, stream, 2);
    if (r == kStreamOk) {
      if (font.index == kShownFontIndex) pickle.carriesShownFont = true;
      pickle.fonts.push_back(font);
    }
  }
  if (r == kStreamOk) r = readObject(stream, pickle, versionText);
  delete stream;
  if (r != kStreamOk) {
    freeFonts(pickle.fonts);
    return false;
  }
  at += kPickleHeadLength + length;
  return true;
}

// Adds the pickle's fonts to the target's table and gives the object and its contents the new
// indexes. A card that carried the font it showed keeps it only when the target would show
// another.
void placeFonts(ReadPickle& pickle, Stack* target) {
  FontRemapper remapper;
  for (const PickledFont& font : pickle.fonts) {
    const uint16_t to = target ? target->findOrAddFont(font.name, font.size, font.style) : 0;
    remapper.pairs.push_back(FontRemapper::Pair{font.index, to});
  }
  (void)pickle.object->acceptVisitor(kVisitOwnerFirst, remapper);  // the remapper always goes on
  if (pickle.carriesShownFont && target) {
    const PickledFont* shown = nullptr;
    for (const PickledFont& font : pickle.fonts)
      if (font.index == kShownFontIndex) shown = &font;
    const char* fontName = nullptr;
    uint16_t size = 0, style = 0;
    PlatformFont* handle = nullptr;
    (void)target->getEffectiveTextStyle(fontName, size, style, handle);
    if (shown && size == shown->size && style == shown->style && cStringsEqual(fontName, shown->name))
      pickle.object->flags &= ~uint32_t{kHasOwnFont};
  }
}

}  // namespace

int writePickle(FileStream* stream, BaseObject* object, uint32_t cardId) {
  if (!stream || !object) return kStreamWriteFailed;
  PickleFormatScope scope;
  int r = writeToStream(kPickleSignature, 1, kPickleSignatureLength, stream);
  if (r == kStreamOk) r = writeU32BigEndian(0, stream);
  if (r != kStreamOk) return r;
  const uint64_t start = stream->position();
  if ((r = writeByte(0, stream)) != kStreamOk) return r;
  if ((r = writeBody(stream, object, cardId)) != kStreamOk) return r;
  const uint64_t length = stream->position() - start;
  if (length > 0xFFFFFFFFu) return kStreamTooLong;
  const uint8_t patch[4] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                            static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  return stream->patch(start - 4, patch, 4);
}

bool pickleObject(BaseObject* object, uint32_t cardId, std::string& bytes) {
  bytes.clear();
  FileStream* stream = FileStream::openMemoryWriter();
  if (!stream) return false;
  const bool ok = writePickle(stream, object, cardId) == kStreamOk;
  if (ok) bytes.assign(reinterpret_cast<const char*>(stream->bytes()), stream->size());
  delete stream;
  return ok;
}

bool readPickles(StringRef bytes, Stack* stack, std::vector<BaseObject*>& objects) {
  objects.clear();
  if (!bytes.pointer || bytes.length == 0) return false;
  PickleFormatScope scope;
  char versionText[8];
  formatVersionText(kPickleFormatVersion, versionText);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.pointer);
  std::vector<ReadPickle> read;
  bool ok = true;
  for (uint32_t at = 0; at < bytes.length && ok;) {
    ReadPickle pickle;
    ok = readOnePickle(data, bytes.length, at, pickle, versionText);
    if (ok) read.push_back(std::move(pickle));
  }
  // Nothing is half-made: the target's fonts change only once every pickle has been read.
  for (ReadPickle& pickle : read) {
    if (ok) {
      placeFonts(pickle, stack);
      objects.push_back(pickle.object);
    } else {
      deletePickledObject(pickle.object);
    }
    freeFonts(pickle.fonts);
  }
  return ok;
}

void deletePickledObject(BaseObject* object) {
  if (!object) return;
  if (object->getType() == kCardType) {
    // Its entries hold the controls read with it; none of them lies in a stack.
    auto* card = static_cast<Card*>(object);
    if (ControlEntry* first = card->entries) {
      ControlEntry* e = first;
      do {
        Control* control = e->getCachedControl();
        e->forgetControl();
        if (control && control->isAlone()) delete control;
        e = e->nextAs<ControlEntry>();
      } while (e != first);
    }
  }
  delete object;
}
