// The field's record in a stack file (tag 10 with its per-card texts and bars) and its part of
// the extended block (the caption).
#include <cstring>
#include <new>

#include "controls/Scrollbar.h"
#include "objects/CardData.h"
#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace {

// Files at or below this version stored the rectangle with the focus border, and their lists
// did not take the focus.
constexpr char kFocusBorderInRectVersion[] = "1.0";

// Items of the field's part of the extended block.
constexpr uint32_t kItemCaption = 1;

// Whether the entry holds no text at all: an empty flat text, or one empty paragraph with at
// most one plain run (what opening a card without text makes). Such an entry is not written; a
// card without entry opens empty.
bool holdsNothing(CardData* entry) {
  if (const char* flat = entry->getFlatText()) return *flat == 0;
  if (entry->value <= 1) return true;
  auto* p = reinterpret_cast<Paragraph*>(entry->value);
  if (!p->isAlone() || p->getLength() != 0) return false;
  const TextRun* run = p->runs;
  return !run || (run->isAlone() && run->flags == 0 && !run->attributes);
}

}  // namespace

int Field::save(FileStream* stream, uint32_t options) {
  const bool dropIds = (options & 1) != 0;
  int r = writeByte(kFieldTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, dropIds, captionText || (options & 2) != 0);
  for (int16_t margin : {leftMargin, rightMargin, topMargin, bottomMargin})
    if (r == kStreamOk) r = writeI16BigEndian(margin, stream);
  if (r == kStreamOk) r = writeI16BigEndian(textIndent, stream);
  if (r == kStreamOk && (flags & kFieldHasTabStops)) {
    r = writeU16BigEndian(static_cast<uint16_t>(tabStops.size()), stream);
    for (uint16_t stop : tabStops)
      if (r == kStreamOk) r = writeU16BigEndian(stop, stream);
  }
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  if (r != kStreamOk) return r;
  storeShownParagraphs();
  if (gSavedCardId || (flags & kFieldSameTextOnAllCards)) {
    // One card's text (or the shared one), written as the text of card id 0.
    CardData* entry = findCardText(cardTexts, effectiveCardId(gSavedCardId), false);
    if (entry && !holdsNothing(entry)) {
      const uint32_t id = entry->getCardId();
      entry->setCardId(0);
      r = entry->save(kFieldStateTag, stream, 0);
      entry->setCardId(id);
    }
  } else if (CardData* first = cardTexts) {
    CardData* entry = first;
    do {
      if (!holdsNothing(entry)) r = entry->save(kFieldStateTag, stream, 0);
      entry = entry->nextAs<CardData>();
    } while (r == kStreamOk && entry != first);
  }
  if (r == kStreamOk && verticalBar) r = verticalBar->save(stream, options);
  if (r == kStreamOk && horizontalBar) r = horizontalBar->save(stream, options);
  // Writing merged the runs of the shown text, which drops its lines.
  if (openCount) afterEdits();
  return r;
}

int Field::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  for (int16_t* margin : {&leftMargin, &rightMargin, &topMargin, &bottomMargin})
    if (r == kStreamOk) r = readI16BigEndian(*margin, stream);
  if (r == kStreamOk) r = readI16BigEndian(textIndent, stream);
  if (r != kStreamOk) return r;
  if (flags & kFieldHasTabStops) {
    uint16_t count = 0;
    if ((r = readU16BigEndian(count, stream)) != kStreamOk) return r;
    if (uint64_t{count} * 2 > stream->remaining()) return kStreamReadFailed;
    tabStops.assign(count, 0);
    for (uint16_t& stop : tabStops)
      if ((r = readU16BigEndian(stop, stream)) != kStreamOk) return r;
  } else {
    tabStops.clear();
  }
  if (versionText && std::strncmp(versionText, kFocusBorderInRectVersion, 3) <= 0) {
    rect = insetRect(rect, gFocusBorderWidth);
    if (flags & kFieldListMode) flags |= kTakesFocus;
  }
  if (flags & kFieldColumnLines) flags |= kFieldNoWrap;
  topParagraphY = caretParagraphY = selectionFirstY = topMargin;
  if ((r = loadCustomPropertySets(stream)) != kStreamOk) return r;
  for (;;) {
    uint8_t tag = 0;
    if ((r = readByte(tag, stream)) != kStreamOk) return r;
    if (tag == kFieldStateTag) {
      CardData* entry = new (std::nothrow) CardData();
      if (!entry) return kStreamReadFailed;
      // The entry joins first, so that what it read is freed with the field on a failure.
      entry->appendTo(cardTexts);
      if ((r = entry->load(stream, this, versionText)) != kStreamOk) return r;
      continue;
    }
    if (tag != kScrollbarTag) {
      stream->seek(-1, FileStream::kFromCurrent);
      return kStreamOk;
    }
    Scrollbar** slot = (flags & kFieldVerticalBar) && !verticalBar       ? &verticalBar
                       : (flags & kFieldHorizontalBar) && !horizontalBar ? &horizontalBar
                                                                         : nullptr;
    Scrollbar* bar = new (std::nothrow) Scrollbar();
    if (!bar) return kStreamReadFailed;
    bar->owner = this;
    if ((r = bar->load(stream, versionText)) != kStreamOk || !slot) {
      // A bar the field has no place for is read and dropped.
      delete bar;
      if (r != kStreamOk) return r;
      continue;
    }
    bar->setFlags((flags & kDisabled) != 0, kDisabled);
    bar->setMessagesEnabled(false);
    *slot = bar;
    barThickness = static_cast<int16_t>(verticalBar ? verticalBar->rect.width : horizontalBar->rect.height);
  }
}

int Field::saveExtendedData(BlockWriter& writer, bool dropIds) {
  const uint32_t items = captionText ? kItemCaption : 0;
  const uint32_t length = captionText ? static_cast<uint32_t>(std::strlen(captionText)) + 1 : 0;
  int r = writer.writeTagAndLength(items, length);
  if (r == kStreamOk && captionText) r = writer.writeCString(captionText);
  return r == kStreamOk ? writeExtendedRecords(writer, dropIds) : r;
}

int Field::loadExtendedData(BlockReader& reader, const char*, uint32_t bytesLeft) {
  uint32_t items = 0, length = 0, headerSize = 0;
  reader.markPosition();
  int r = reader.readTagAndLength(items, length, headerSize);
  if (r != kStreamOk) return r;
  if (length > reader.bytesLeft()) return kStreamReadFailed;
  if ((items & kItemCaption) && length) {
    char* text = nullptr;
    if ((r = reader.readCString(text)) != kStreamOk) return r;
    freeMemory(captionText);
    captionText = text;
  }
  // Anything a later version put after the items is skipped.
  if ((r = reader.skipFromMark(headerSize + length)) != kStreamOk) return r;
  const uint32_t used = headerSize + length;
  if (used >= bytesLeft) return kStreamOk;
  return readExtendedRecords(reader, bytesLeft - used);
}
