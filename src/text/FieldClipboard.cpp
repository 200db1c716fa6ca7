// A field's text and the clipboard: copying and cutting styled text out, pasting styled or
// plain text in, and the pickled form styled text travels in.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/DataTransfer.h"
#include "objects/Pickle.h"
#include "objects/Stack.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/ScriptValue.h"

namespace {

// The ring's text, paragraphs joined by line feeds.
std::string plainTextOf(Paragraph* ring) {
  std::string text;
  Paragraph* p = ring;
  do {
    if (p != ring) text.push_back('\n');
    text.append(p->getText(), p->getLength());
    p = p->nextAs<Paragraph>();
  } while (p != ring);
  return text;
}

// The text cut at line feeds into plain paragraphs; null when memory ran out.
Paragraph* paragraphsOfPlainText(const std::string& text) {
  Paragraph* ring = nullptr;
  size_t at = 0;
  for (;;) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Editing keeps paragraphs below the limit; a longer line goes on in the next paragraph.
    do {
      const size_t piece = std::min<size_t>(end - at, kMaxInsertedLength);
      char* buffer = static_cast<char*>(allocateMemory(static_cast<uint32_t>(piece + 1)));
      Paragraph* p = buffer ? new (std::nothrow) Paragraph() : nullptr;
      if (!p) {
        freeMemory(buffer);
        Field::destroyParagraphs(ring);
        return nullptr;
      }
      if (piece) std::memcpy(buffer, text.data() + at, piece);
      buffer[piece] = 0;
      p->setText(buffer, static_cast<uint16_t>(piece));
      p->appendTo(ring);
      at += piece;
    } while (at < end);
    if (end == text.size()) break;
    at = end + 1;
  }
  return ring;
}

}  // namespace

// --- The pickled form ---------------------------------------------------------------------------

bool Field::pickleParagraphs(Paragraph* ring, std::string& bytes) {
  bytes.clear();
  if (!ring) return false;
  // A field of this one's place carries the paragraphs, so that the fonts they name come from
  // this stack's table.
  Field carrier;
  carrier.owner = owner;
  CardData* entry = new (std::nothrow) CardData(0);
  if (!entry) return false;
  entry->setParagraphs(ring);
  entry->appendTo(carrier.cardTexts);
  const bool ok = pickleObject(&carrier, 0, bytes);
  entry->setParagraphs(nullptr);  // the ring stays the caller's
  carrier.owner = nullptr;
  return ok;
}

Paragraph* Field::unpickleParagraphs(StringRef bytes) {
  std::vector<BaseObject*> objects;
  if (!readPickles(bytes, getStack(), objects)) return nullptr;
  Paragraph* ring = nullptr;
  // Styled text is one field's text; anything else another program put there is refused.
  if (objects.size() == 1 && objects[0]->getType() == kFieldType) {
    auto* carrier = static_cast<Field*>(objects[0]);
    if (CardData* entry = carrier->cardTexts) {
      ring = entry->getParagraphs();
      entry->setParagraphs(nullptr);
    }
    // Their fonts are this stack's now; the carrier goes.
    if (Paragraph* p = ring) do {
        p->setField(this);
        p = p->nextAs<Paragraph>();
      } while (p != ring);
  }
  for (BaseObject* object : objects) deletePickledObject(object);
  return ring;
}

// --- Copy and cut -------------------------------------------------------------------------------

bool Field::copySelection() {
  Paragraph* ring = copySelectedParagraphs();
  if (!ring) return false;
  const bool ok = putOnClipboard(ring);
  destroyParagraphs(ring);
  return ok;
}

bool Field::putOnClipboard(Paragraph* ring) { return gClipboard && putStyledText(*gClipboard, ring); }

bool Field::putStyledText(DataTransfer& transfer, Paragraph* ring) {
  std::string styled;
  if (!pickleParagraphs(ring, styled)) return false;
  const std::string plain = plainTextOf(ring);
  transfer.clear();
  (void)transfer.setData(kTransferStyledText, StringRef(styled.data(), static_cast<uint32_t>(styled.size())));
  (void)transfer.setData(kTransferText, StringRef(plain.data(), static_cast<uint32_t>(plain.size())));
  return transfer.commit();
}

bool Field::cutSelection() {
  uint32_t start = 0, end = 0;
  if (!getSelectionRange(false, start, end, true, true) || start == end) return false;
  if (!copySelection()) return false;
  (void)deleteRange(start, end);
  stateFlags |= kFieldTextChanged;
  return true;
}

bool Field::selectRangeOnCard(Card* card, uint32_t start, uint32_t end) {
  if (!openCount || !card || effectiveCardId(card->id) != effectiveCardId(0)) return false;
  if (!selectTextRange(start, end, false, false)) return false;
  return copySelection();
}

bool Field::cutRange(Card* card, uint32_t start, uint32_t end) {
  if (!selectRangeOnCard(card, start, end)) return false;
  uint32_t from = 0, to = 0;
  if (getSelectionRange(false, from, to, true, true) && from != to) (void)deleteRange(from, to);
  stateFlags |= kFieldTextChanged;
  return true;
}

// --- Paste --------------------------------------------------------------------------------------

bool Field::acceptsTextChanges() {
  const Stack* stack = getStack();
  return openCount && paragraphs && !(flags & kFieldReadOnly) &&
         !(stack && (stack->flags & kStackCantModify));
}

bool Field::pasteStyledText(Paragraph* ring, bool freeRing) {
  bool pasted = false;
  if (ring && acceptsTextChanges()) {
    uint32_t start = 0, end = 0;
    if (!getSelectionRange(false, start, end, true, false)) start = end = 0;
    if (start != end) (void)deleteRange(start, end);
    noteInsertion(start, insertParagraphs(ring, start) - start);
    pasted = true;
  }
  if (freeRing) destroyParagraphs(ring);
  return pasted;
}

bool Field::pasteFromClipboard() {
  if (!acceptsTextChanges() || !gClipboard) return false;
  Paragraph* ring = takeStyledText(*gClipboard);
  return ring && pasteStyledText(ring, true);
}

Paragraph* Field::takeStyledText(DataTransfer& transfer) {
  if (!transfer.open()) return nullptr;
  Paragraph* ring = nullptr;
  std::string styled, plain;
  const bool hasPlain = transfer.getText(plain);
  if (transfer.hasFormat(kTransferStyledText, false) && transfer.getData(kTransferStyledText, styled))
    ring = unpickleParagraphs(StringRef(styled.data(), static_cast<uint32_t>(styled.size())));
  // Styled text stands for the text only while it says the same: text set after it (by a
  // script, say) is what pastes.
  if (ring && hasPlain && plainTextOf(ring) != plain) {
    destroyParagraphs(ring);
    ring = nullptr;
  }
  if (!ring && hasPlain) ring = paragraphsOfPlainText(plain);
  transfer.close();
  return ring;
}
