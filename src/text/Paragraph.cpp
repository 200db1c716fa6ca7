// Paragraphs: plain text and the paragraph record of the stack file.
#include "text/Paragraph.h"

#include "shell/Allocator.h"
#include "stackfile/Scrambler.h"
#include "stackfile/StreamIO.h"

Paragraph::Paragraph(const Paragraph& other) : ListNode(), field(other.field) {
  if (other.text && other.length) {
    text = static_cast<char*>(allocateMemory(other.length + 1u));
    if (text) {
      copyBytes(text, other.text, other.length);
      text[other.length] = 0;
      length = other.length;
    }
  }
}

Paragraph::~Paragraph() { freeMemory(text); }

void Paragraph::setText(char* buffer, uint16_t newLength) {
  freeMemory(text);
  text = buffer;
  length = buffer ? newLength : 0;
}

int Paragraph::save(FileStream* stream, uint32_t) const {
  int r = writeByte(kParagraphTag, stream);
  if (r != kStreamOk) return r;
  // The text goes out through the same length-prefixed form as every string (scrambled under
  // the stream key); an empty paragraph stores length 0.
  if (!length) return writeU16BigEndian(0, stream);
  return writeLengthPrefixedText(StringRef(text, length), false, stream, 2);
}

int Paragraph::load(FileStream* stream, const char*) {
  char* read = nullptr;
  int r = readLengthPrefixedString(read, stream, 2);
  if (r != kStreamOk) return r;
  uint32_t readLength = 0;
  while (read && read[readLength]) ++readLength;
  setText(read, static_cast<uint16_t>(readLength));
  uint8_t tag = 0;
  if ((r = readByte(tag, stream)) != kStreamOk) return r;
  // Waiting: style runs are read once text runs exist; a styled paragraph cannot be read yet.
  if (tag == kTextRunTag) return kStreamReadFailed;
  stream->seek(-1, FileStream::kFromCurrent);
  return kStreamOk;
}
