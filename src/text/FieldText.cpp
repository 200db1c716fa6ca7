// The field's text operations that script references use. Waiting: text comes with the
// field's own work; until then a field holds no text and every operation reports failure.
#include "text/Field.h"

int Field::getPlainText(uint32_t, ScriptValue&) { return 0; }

int Field::getTextRange(uint32_t, uint32_t, uint32_t, ScriptValue&) { return 0; }

int Field::replaceRange(uint32_t, uint32_t, uint32_t, StringRef) { return 0; }

int Field::getChunkProperty(uint32_t, int, ScriptValue&, bool, uint32_t, uint32_t) { return 0; }

int Field::setChunkProperty(uint32_t, int, StringRef, uint32_t, uint32_t) { return 0; }

int Field::selectTextRange(uint32_t, uint32_t, bool, bool) { return 0; }

uint32_t Field::getTotalLength() { return 0; }

int Field::sortChunks(uint32_t, uint32_t, uint32_t, uint32_t, SortKeyMaker&) { return 0; }

void Field::drawHiliteFrame(DrawContext* context, const Rect& area) {
  if (textLayout.bevelledHilite) draw3dBorder(context, area, 2, 1);
}
