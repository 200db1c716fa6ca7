// Per-card state of a control shown on several cards: a button's hilite or a field's text.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "stackfile/RecordTags.h"

class BaseObject;
class FileStream;
class Paragraph;

inline constexpr uint32_t kFlatTextBit = 0x80000000u;
// The longest flat text the one-byte length of the flat record holds.
inline constexpr uint32_t kMaxFlatRecordText = 254;

// While not 0, controls write only the state of the card with this id (as card id 0): a
// copied card's or control's state goes into its pickle.
extern uint32_t gSavedCardId;

// The per-card states that the object and the controls inside it keep for card id 0 (a pasted
// object's, read from its pickle) take the card's id.
void stampCardStates(BaseObject* object, uint32_t cardId);

// One entry per card id. The value is a hilite (0 or 1, never a pointer), a ring of paragraphs
// (bit 31 of cardId clear) or an owned flat text with lines joined by line feeds (bit 31 set).
class CardData : public ListNode {
 public:
  CardData() = default;
  explicit CardData(uint32_t id) : cardId(id & ~kFlatTextBit) {}
  // A copy: the flat text is duplicated, a paragraph ring deep-copied, 0 and 1 kept as they
  // are. Memory that runs out leaves the copy without value.
  CardData(const CardData& other);
  CardData& operator=(const CardData&) = delete;
  ~CardData() override;

  uint32_t getCardId() const { return cardId & ~kFlatTextBit; }
  void setCardId(uint32_t id) { cardId = (cardId & kFlatTextBit) | (id & ~kFlatTextBit); }
  bool isFlat() const { return (cardId & kFlatTextBit) != 0; }

  bool getHilite() const { return value != 0; }
  void setHilite(bool on) { value = on ? 1 : 0; }
  // The field text as a paragraph ring, a flat text being split into paragraphs at line feeds
  // first (runs of line feeds separate like one; none at either end). A value left empty
  // becomes one empty paragraph. Null only when memory ran out.
  Paragraph* getParagraphs();
  // Makes the ring the value and clears the flat bit; the previous value is the caller's.
  void setParagraphs(Paragraph* ring);
  // Takes over a text (allocateMemory) as the flat value and sets the flat bit; the previous
  // value is the caller's.
  void setFlatText(char* text);
  const char* getFlatText() const { return isFlat() ? reinterpret_cast<const char*>(value) : nullptr; }

  // Reads the entry after its tag for the control (a button reads a hilite byte, anything else
  // a field text). 0 or the first stream error; a half-read paragraph is destroyed.
  int load(FileStream* stream, BaseObject* control, const char* versionText);
  // Writes the entry with the tag (9 button, 11 field) unless onlyCardId is not 0 and differs
  // from the stored id. A flat text too long for the flat record is written in paragraph form
  // (one paragraph per line) so that nothing is cut. 0 or the first stream error.
  int save(uint8_t tag, FileStream* stream, uint32_t onlyCardId) const;

  uint32_t cardId = 0;
  uintptr_t value = 0;

 private:
  void freeValue();
};
