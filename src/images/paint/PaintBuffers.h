// The paint tools' shared buffers: the brush, eraser and spray stamps and the undo copies.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Pixmap.h"

class Platform;

// A stamp the brush, eraser or spray paints with: an owned copy of a 1-bit mask (rows of
// bytesPerRow bytes, first pixel in the high bit, a set bit paints) and a 1-based hot spot
// (the hot spot (1, 1) is the top-left pixel).
struct StampShape {
  uint8_t* bits = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t bytesPerRow = 0;
  int16_t hotX = 1;
  int16_t hotY = 1;
};

extern StampShape gBrushStamp;
extern StampShape gEraserStamp;
extern StampShape gSprayStamp;

// The stamp of a shape property code (brushShape, eraserShape, sprayShape); null for others.
StampShape* stampForShapeProperty(uint32_t code);

// Replaces the stamp's data by a copy of the mask's rows (bytesPerRow x height bytes) with its
// size and the hot spot. False, the stamp unchanged, for a mask that is not 1 bit deep or when
// memory runs out.
bool setStampFromMask(StampShape& stamp, const Bitmap& mask, int16_t hotX, int16_t hotY);
// Frees the stamp's data; its size becomes 0.
void freeStamp(StampShape& stamp);

// The paint tools' undo copies: the painted image's mask, pixels and alpha as they were at the
// start of the last paint action. Each is null while there is none.
extern Pixmap gUndoMask;
extern Pixmap gUndoImage;
extern Bitmap* gUndoAlpha;

// The patterns the paint tools fill (brushPattern) and draw (penPattern) with, borrowed from the
// image cache; null while the colour is used.
extern Pixmap gBrushPattern;
extern Pixmap gPenPattern;

// Frees the three undo copies.
void freeUndoCopies(Platform& platform);

// Shutdown: frees the stamps' data and the undo copies, and gives the patterns back.
void freePaintBuffers(Platform* platform);
