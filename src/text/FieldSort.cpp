// Sorting a field's lines (its paragraphs, styles and all) or its items.
#include <string>
#include <vector>

#include "objects/CardData.h"
#include "objects/UndoRecorder.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/ScriptValue.h"
#include "values/SortItems.h"

int Field::sortChunks(uint32_t cardId, uint32_t chunkKind, uint32_t direction, uint32_t sortKind,
                      SortKeyMaker& keys, uint8_t itemDelimiter) {
  const uint32_t id = effectiveCardId(cardId);
  if (chunkKind == kChunkItem) {
    if (itemDelimiter == 0) return 1;
    ScriptValue text;
    if (!getPlainText(id, text)) return 0;
    // The items point into a copy: a key expression may change the field.
    const std::string work(text.getText().view());
    std::vector<SortRecord> records;
    for (size_t at = 0;;) {
      size_t end = work.find(static_cast<char>(itemDelimiter), at);
      if (end == std::string::npos) end = work.size();
      SortRecord record;
      record.chunk = StringRef(work.data() + at, static_cast<uint32_t>(end - at));
      record.index = static_cast<uint32_t>(records.size());
      records.push_back(record);
      if (end == work.size()) break;
      at = end + 1;
    }
    for (SortRecord& record : records) keys.makeKey(record);
    sortItems(records.data(), records.size(), direction, sortKind);
    std::string sorted;
    sorted.reserve(work.size());
    for (size_t i = 0; i < records.size(); ++i) {
      if (i) sorted.push_back(static_cast<char>(itemDelimiter));
      sorted.append(records[i].chunk.chars(), records[i].chunk.length);
    }
    return setText(id, StringRef(sorted.data(), static_cast<uint32_t>(sorted.size())), false);
  }

  Paragraph* ring = paragraphsOfCard(id);
  if (!ring) return 0;
  std::vector<Paragraph*> lines;
  Paragraph* p = ring;
  do {
    lines.push_back(p);
    p = p->nextAs<Paragraph>();
  } while (p != ring);
  // An empty last line (the text ended with a line feed) stays last.
  Paragraph* emptyLast = lines.size() > 1 && lines.back()->getLength() == 0 ? lines.back() : nullptr;
  if (emptyLast) lines.pop_back();
  std::vector<SortRecord> records(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    records[i].chunk = StringRef(lines[i]->getText(), lines[i]->getLength());
    records[i].index = static_cast<uint32_t>(i);
    keys.makeKey(records[i]);
  }
  // A key expression may have changed the text: the paragraphs must still be the ones taken.
  if (paragraphsOfCard(id) != ring) return 0;
  sortItems(records.data(), records.size(), direction, sortKind);
  const bool shown = showsCard(id);
  if (shown) {
    removeTextSelection();
    clearFoundText();
    if (gUndoRecorder) gUndoRecorder->forget(this);
  }
  // The paragraphs themselves are linked again in the new order.
  std::vector<Paragraph*> order;
  order.reserve(lines.size() + 1);
  for (const SortRecord& record : records) order.push_back(lines[record.index]);
  if (emptyLast) order.push_back(emptyLast);
  for (size_t i = 0; i < order.size(); ++i) {
    order[i]->next = order[(i + 1) % order.size()];
    order[i]->prev = order[(i + order.size() - 1) % order.size()];
  }
  Paragraph* head = order.front();
  if (shown) {
    paragraphs = head;
    storeShownParagraphs();
    resetView();
    afterEdits();
    redrawRect(rect, true);
  } else if (CardData* entry = findCardText(cardTexts, id, false)) {
    entry->setParagraphs(head);
  }
  return 1;
}
