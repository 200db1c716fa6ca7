// Fuzz target: reads arbitrary bytes as styled markup into a field's paragraphs, checks that their
// runs cover their texts, and that the markup written from them reads back to the same texts and
// settles to one markup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "text/Field.h"
#include "text/MarkupExport.h"
#include "text/MarkupImport.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace {

// The paragraphs' texts, a line feed after each; traps on runs that do not cover their text in
// order or on a paragraph past the length limit.
std::string checkedText(Paragraph* ring) {
  std::string text;
  Paragraph* p = ring;
  do {
    const uint16_t length = p->getLength();
    if (length > 65534) __builtin_trap();
    uint32_t at = 0;
    TextRun* first = p->firstRun();
    TextRun* run = first;
    do {
      if (run->start != at) __builtin_trap();
      at += run->length;
      run = run->nextAs<TextRun>();
    } while (run != first);
    if (at != length) __builtin_trap();
    text.append(p->getText(), length);
    text += '\n';
    p = p->nextAs<Paragraph>();
  } while (p != ring);
  return text;
}

// Reads the markup into the field and writes it again; the paragraphs' texts go to `text`.
std::string readAndWrite(Field* field, const std::string& markup, std::string& text) {
  Paragraph* ring = importMarkupText(field, StringRef(markup.data(), static_cast<uint32_t>(markup.size())));
  if (!ring) __builtin_trap();  // only when memory ran out
  text = checkedText(ring);
  std::string written;
  exportMarkup(field, ring, ring->prevAs<Paragraph>(), written);
  Field::destroyParagraphs(ring);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stack* stack = makeFuzzStack();
  auto* field = new Field();
  field->owner = stack->currentCard;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string text, again, settled;
  const std::string first = readAndWrite(field, input, text);
  // What was written reads back to the same texts; written once more it no longer changes
  // (the first writing may still split what the reading joins, such as one link in two runs).
  const std::string second = readAndWrite(field, first, again);
  if (again != text) __builtin_trap();
  if (readAndWrite(field, second, settled) != second || settled != text) __builtin_trap();
  delete field;
  endFuzzRun();
  return 0;
}
