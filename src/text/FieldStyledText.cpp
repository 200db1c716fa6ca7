// The field's styled text as RTF and 16-bit text: whole card texts and ranges of them.
#include <algorithm>
#include <cstring>
#include <string>

#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/StyledRunSink.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// --- Whole texts ---

namespace {

// Brings styled text into a field and out of it as RTF or two-byte text, for a whole card text or
// a range. The setters import the text into a new ring of paragraphs and then install it or put it
// in place of the range, keeping kFieldIgnoresKeys set in stateFlags meanwhile. A null ring makes
// them return 0, and the RTF paths put a message into gResultVariable. The range getter exports a
// temporary copy of the paragraphs.
void reportReadingError(int error) {
  if (!error || !gResultVariable) return;
  std::string text = "can't read the RTF text: ";
  text += rtfErrorText(error);
  gResultVariable->value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

}  // namespace

int Field::setRtfText(uint32_t cardId, StringRef text) {
  stateFlags |= kFieldIgnoresKeys;
  int error = 0;
  Paragraph* ring = importRtfText(this, text, error);
  // A reading error doesn't prevent this: whatever ring the import gave replaces the text, and the
  // error is reported as well. Without a ring the old text stays.
  if (ring) installParagraphs(ring, cardId);
  stateFlags &= ~kFieldIgnoresKeys;
  reportReadingError(ring ? error : kRtfOutOfMemory);
  return ring ? 1 : 0;
}

int Field::setUnicodeText(uint32_t cardId, StringRef text) {
  stateFlags |= kFieldIgnoresKeys;
  Paragraph* ring = importPlainText(this, text, true);
  if (ring) installParagraphs(ring, cardId);
  stateFlags &= ~kFieldIgnoresKeys;
  return ring ? 1 : 0;
}

// Walks the paragraphs twice, first to size the buffer and then to fill it. Both walks include
// last and also end on coming round to first.
bool Field::copyPlainText(ScriptValue& value, Paragraph* first, Paragraph* last, bool twoByte) {
  const uint32_t unit = twoByte ? 2 : 1;
  uint64_t total = 0;
  Paragraph* p = first;
  for (;;) {
    // The 4 spare bytes leave room for the line feed: 3 two-byte characters count 3 * 2 + 4 = 10.
    // The sum is 64-bit so that it can't wrap before the check below.
    total += uint64_t{p->charCount()} * unit + 4;
    if (p == last) break;
    p = p->nextAs<Paragraph>();
    if (p == first) break;
  }
  if (total > UINT32_MAX) return false;
  std::string out(static_cast<size_t>(total), '\0');
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out.data());
  uint32_t position = 0;
  p = first;
  for (;;) {
    if (p->getLength()) {
      p->setField(this);
      p->open();
      p->mergeRuns();
      position += p->copyTextConverted(bytes + position, static_cast<uint32_t>(total) - position, twoByte);
      p->close();
      relayoutIfShown(this, p);
    }
    // Leaves before the line feed is written, so the text doesn't end with a separator.
    if (p == last || p->next == first) break;
    const uint16_t lineFeed = '\n';
    std::memcpy(bytes + position, &lineFeed, unit);
    position += unit;
    p = p->nextAs<Paragraph>();
  }
  // The buffer was sized generously; position is the length really written.
  value.setText(StringRef(out.data(), position));
  return true;
}

int Field::getUnicodeText(uint32_t cardId, ScriptValue& value) {
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) return 0;
  return copyPlainText(value, ring, ring->prevAs<Paragraph>(), true) ? 1 : 0;
}

// --- Ranges ---

int Field::getStyledRange(uint32_t cardId, int code, ScriptValue& value, uint32_t start, uint32_t end) {
  value.clear();
  // An empty or backward range is a success with a cleared value.
  if (start >= end) return 1;
  Paragraph* copy = copyChunkParagraphs(cardId, start, end);
  if (!copy) return 0;
  const bool ok = code == kPropertyRtfText ? exportRtf(value, copy, copy->prevAs<Paragraph>())
                                           : copyPlainText(value, copy, copy->prevAs<Paragraph>(), true);
  // The copy belongs to this method, so it goes whether or not the export worked.
  destroyParagraphs(copy);
  return ok ? 1 : 0;
}

int Field::setStyledRange(uint32_t cardId, int code, StringRef text, uint32_t start, uint32_t end) {
  stateFlags |= kFieldIgnoresKeys;
  int error = 0;
  Paragraph* imported =
      code == kPropertyRtfText ? importRtfText(this, text, error) : importPlainText(this, text, true);
  if (imported) replaceRangeWithParagraphs(cardId, start, end, imported);
  stateFlags &= ~kFieldIgnoresKeys;
  reportReadingError(imported ? error : kRtfOutOfMemory);
  return imported ? 1 : 0;
}
