// Per-card control state: copying, the flat-text split and the stream records.
#include "objects/CardData.h"

#include "controls/Button.h"

#include <cstring>
#include <new>

#include "objects/BaseObject.h"
#include "objects/Control.h"
#include "objects/Visitor.h"
#include "shell/Allocator.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/Paragraph.h"

// Keeps, converts and streams what one control holds for one card, in a single word that is a
// hilite, a paragraph ring or an owned C string. Bit 31 of cardId tells the two pointer forms
// apart, so that bit and the value have to change together. Asking for the paragraphs turns a flat
// text into a ring for good, while saving an overlong flat text builds a temporary ring and leaves
// the entry as it was. The stored id carries the bit too, and load goes by it to pick the form of
// a text.
uint32_t gSavedCardId = 0;

namespace {

// 0 and 1 stand for no value or a hilite, so copying and freeing must not take them for addresses.
bool isPointerValue(uintptr_t value) { return value > 1; }

void destroyRing(Paragraph* head) {
  while (head) {
    Paragraph* node = head;
    node->removeFrom(head);
    delete node;
  }
}

// Splits a text at line feeds into a ring of paragraphs. Loosely, runs of line feeds separate
// like one and leading and trailing ones produce nothing; exactly, every line (empty ones too)
// becomes a paragraph, so that joining the paragraphs with line feeds gives the text back.
// False when memory ran out (ring destroyed).
bool splitIntoParagraphs(const char* text, bool exact, Paragraph*& ring) {
  // With "\nA\n\nB\n" the loose split gives A and B; the exact one gives five paragraphs: empty,
  // A, empty, B, empty.
  ring = nullptr;
  size_t length = text ? std::strlen(text) : 0;
  size_t start = 0;
  for (;;) {
    if (!exact)
      while (start < length && text[start] == '\n') ++start;
    // A loose split of a null, empty or all-line-feed text ends here with a null ring and still
    // answers true, so callers can't take a null ring for a failure.
    if (!exact && start == length) break;
    size_t end = start;
    while (end < length && text[end] != '\n') ++end;
    size_t pieceLength = end - start;
    if (pieceLength > 0xFFFF) pieceLength = 0xFFFF;  // a paragraph holds at most 65,535 bytes
    char* buffer = static_cast<char*>(allocateMemory(static_cast<uint32_t>(pieceLength + 1)));
    Paragraph* paragraph = buffer ? new (std::nothrow) Paragraph() : nullptr;
    // One test covers both failures: without a buffer no paragraph is made, and without a
    // paragraph the buffer still has to be freed here.
    if (!paragraph) {
      freeMemory(buffer);
      destroyRing(ring);
      return false;
    }
    std::memcpy(buffer, text + start, pieceLength);
    buffer[pieceLength] = 0;
    paragraph->setText(buffer, static_cast<uint16_t>(pieceLength));
    paragraph->appendTo(ring);
    // A final line feed leaves end below length, so the exact split goes round once more and adds
    // the empty last line.
    if (end >= length) break;
    start = end + 1;
  }
  return true;
}

// Gives the fields and buttons it meets the card's id for their card id 0 entries.
class CardStateStamper : public Visitor {
 public:
  explicit CardStateStamper(uint32_t id) : cardId(id) {}
  bool visitControl(Control* control) override {
    if (control->getType() == kFieldType) static_cast<Field*>(control)->stampCardTexts(cardId);
    if (control->getType() == kButtonType) static_cast<Button*>(control)->stampCardStates(cardId);
    return true;
  }
  uint32_t cardId;
};

}  // namespace

void stampCardStates(BaseObject* object, uint32_t cardId) {
  if (!object || !cardId) return;
  CardStateStamper stamper(cardId);
  (void)object->acceptVisitor(kVisitOwnerFirst, stamper);  // the stamper always goes on
}

// The base is default-built instead of copied, so the copy doesn't take over the source's ring
// links.
CardData::CardData(const CardData& other) : ListNode(), cardId(other.cardId) {
  if (!isPointerValue(other.value)) {
    value = other.value;
  } else if (other.isFlat()) {
    char* copy = duplicateCString(reinterpret_cast<const char*>(other.value));
    value = reinterpret_cast<uintptr_t>(copy);
    // Without its text the copy must not stay flat; with the bit cleared, the null value reads as
    // an empty one.
    if (!copy) cardId &= ~kFlatTextBit;
  } else {
    Paragraph* ring = nullptr;
    Paragraph* first = reinterpret_cast<Paragraph*>(other.value);
    Paragraph* p = first;
    do {
      Paragraph* copy = new (std::nothrow) Paragraph(*p);
      if (!copy) break;
      copy->appendTo(ring);
      p = p->nextAs<Paragraph>();
    } while (p != first);
    value = reinterpret_cast<uintptr_t>(ring);
  }
}

CardData::~CardData() { freeValue(); }

void CardData::freeValue() {
  if (isPointerValue(value)) {
    if (isFlat()) freeMemory(reinterpret_cast<char*>(value));
    else destroyRing(reinterpret_cast<Paragraph*>(value));
  }
  value = 0;
}

Paragraph* CardData::getParagraphs() {
  if (isFlat()) {
    Paragraph* ring = nullptr;
    // The flat text is freed only after the split worked, so a failure leaves the entry unchanged.
    // Afterwards, pointers got from getFlatText are dangling.
    if (!splitIntoParagraphs(reinterpret_cast<const char*>(value), false, ring)) return nullptr;
    freeMemory(reinterpret_cast<char*>(value));
    cardId &= ~kFlatTextBit;
    value = reinterpret_cast<uintptr_t>(ring);
  }
  // Also reached after a flat text such as "\n\n", whose split gave no paragraphs.
  if (!isPointerValue(value)) {
    Paragraph* empty = new (std::nothrow) Paragraph();
    if (!empty) return nullptr;
    value = reinterpret_cast<uintptr_t>(empty);
  }
  return reinterpret_cast<Paragraph*>(value);
}

void CardData::setParagraphs(Paragraph* ring) {
  value = reinterpret_cast<uintptr_t>(ring);
  cardId &= ~kFlatTextBit;
}

void CardData::setFlatText(char* text) {
  value = reinterpret_cast<uintptr_t>(text);
  cardId |= kFlatTextBit;
}

int CardData::load(FileStream* stream, BaseObject* control, const char* versionText) {
  // Must come before the id is read: freeValue needs the old flat bit to know how to free the old
  // value.
  freeValue();
  int r = readU32BigEndian(cardId, stream);
  if (r != kStreamOk) return r;
  if (control && control->getType() == kButtonType) {
    uint8_t hilite = 0;
    r = readByte(hilite, stream);
    if (r == kStreamOk) value = hilite ? 1 : 0;
    return r;
  }
  if (isFlat()) {
    char* text = nullptr;
    r = readLengthPrefixedString(text, stream, 1);
    if (r == kStreamOk) value = reinterpret_cast<uintptr_t>(text);
    return r;
  }
  Paragraph* ring = nullptr;
  // The record holds no paragraph count, so reading goes on until another tag turns up, which is
  // put back for the caller. None at all leaves the value 0.
  for (;;) {
    uint8_t tag = 0;
    if ((r = readByte(tag, stream)) != kStreamOk) break;
    if (tag != kParagraphTag) {
      stream->seek(-1, FileStream::kFromCurrent);
      break;
    }
    Paragraph* paragraph = new (std::nothrow) Paragraph();
    if (!paragraph) {
      r = kStreamReadFailed;
      break;
    }
    paragraph->setField(control && control->getType() == kFieldType ? static_cast<Field*>(control) : nullptr);
    if ((r = paragraph->load(stream, versionText)) != kStreamOk) {
      // Not in the ring yet, so it can be deleted without unlinking.
      delete paragraph;
      break;
    }
    paragraph->appendTo(ring);
  }
  // What was read stays the entry's, also after an error, so that nothing leaks.
  value = reinterpret_cast<uintptr_t>(ring);
  return r;
}

int CardData::save(uint8_t tag, FileStream* stream, uint32_t onlyCardId) const {
  if (onlyCardId != 0 && onlyCardId != cardId) return kStreamOk;
  const char* flat = getFlatText();
  // A flat text longer than its one-byte record can hold goes out as paragraphs instead.
  bool flatAsParagraphs = tag != kButtonStateTag && flat && std::strlen(flat) > kMaxFlatRecordText;
  // Dropping bit 31 makes load expect paragraphs: a 300-byte text under 0x80000005 goes out with
  // id 5. The entry keeps its own bit.
  uint32_t storedId = flatAsParagraphs ? (cardId & ~kFlatTextBit) : cardId;
  int r = writeByte(tag, stream);
  if (r == kStreamOk) r = writeU32BigEndian(storedId, stream);
  if (r != kStreamOk) return r;
  if (tag == kButtonStateTag) return writeByte(value ? 1 : 0, stream);
  if (flatAsParagraphs) {
    Paragraph* ring = nullptr;
    // Split exactly, unlike in getParagraphs, so blank lines survive: "A\n\nB" is written as three
    // paragraphs.
    if (!splitIntoParagraphs(flat, true, ring)) return kStreamWriteFailed;
    Paragraph* p = ring;
    if (p) {
      do {
        r = p->save(stream, onlyCardId);
        p = p->nextAs<Paragraph>();
      } while (r == kStreamOk && p != ring);
    }
    // The ring was built just for this write and goes away after a stream error too.
    destroyRing(ring);
    return r;
  }
  if (isFlat()) return writeLengthPrefixedString(flat, stream, 1);
  // An empty value is written as tag and id alone, which load reads back as 0.
  if (!isPointerValue(value)) return kStreamOk;
  Paragraph* first = reinterpret_cast<Paragraph*>(value);
  Paragraph* p = first;
  do {
    r = p->save(stream, onlyCardId);
    p = p->nextAs<Paragraph>();
  } while (r == kStreamOk && p != first);
  return r;
}
