// Images: drawing on a context.
#include "graphics/DrawContext.h"
#include "images/Image.h"

// Waiting: drawing comes with the next step.
void Image::draw(DrawContext*, const Rect&, bool) {}

void Image::drawPixels(DrawContext*, int16_t, int16_t, uint16_t, uint16_t, int16_t, int16_t) {}

void Image::drawCentredAt(DrawContext*, int16_t, int16_t, bool) {}
