// The two free callbacks that accompany the drawing-context interface.
#include "graphics/DrawContext.h"

// Copies or empties a content rectangle, and draws a border as nested strokes through the given
// context; a null required pointer makes either do nothing.
void elementContentRectCallback(uintptr_t, int kind, const Rect* in, Rect* out) {
  if (!in || !out) return;
  if (kind == kThemeElement10) {
    out->width = 0;
    out->height = 0;
    return;
  }
  *out = *in;
}

void drawBorderCallback(DrawContext* context, const ThemeElement*, const Rect* rect, uint16_t n) {
  if (!context || !rect) return;
  Rect r = *rect;
  for (uint16_t i = 0; i < n && !r.isEmpty(); ++i) {
    context->strokeRect(&r);
    r.x = static_cast<int16_t>(r.x + 1);
    r.y = static_cast<int16_t>(r.y + 1);
    // A side of 1 goes to 0, since the unsigned 1 - 2 would wrap to 65535.
    r.width = r.width >= 2 ? static_cast<uint16_t>(r.width - 2) : 0;
    r.height = r.height >= 2 ? static_cast<uint16_t>(r.height - 2) : 0;
  }
}
