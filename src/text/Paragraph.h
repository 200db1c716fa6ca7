// One paragraph of a field's text.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "stackfile/RecordTags.h"

class Field;
class FileStream;

// Waiting: text runs, lines, selection and layout come with text fields. Until then a
// paragraph holds plain one-byte text only; its record is the text alone, and a record that
// carries style runs is refused on reading.
class Paragraph : public ListNode {
 public:
  Paragraph() = default;
  // A copy holds a copy of the text (capacity = length) and the same field.
  Paragraph(const Paragraph& other);
  Paragraph& operator=(const Paragraph&) = delete;
  ~Paragraph() override;

  void setField(Field* newField) { field = newField; }
  // Takes over the buffer (allocateMemory) holding `length` bytes of text, freeing the old.
  void setText(char* buffer, uint16_t length);
  const char* getText() const { return text; }
  uint16_t getLength() const { return length; }

  // The record: tag 12, u16 stored length (length + 1, or 0 for no text), the text and a zero
  // byte, then style runs (tag 13). load reads what follows the tag and leaves the byte after
  // the paragraph unread. 0 or the first stream error.
  int save(FileStream* stream, uint32_t cardId) const;
  int load(FileStream* stream, const char* versionText);

  Field* field = nullptr;
  char* text = nullptr;  // owned (allocateMemory); null when empty
  uint16_t length = 0;
};
