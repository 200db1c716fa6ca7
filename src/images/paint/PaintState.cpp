// The paint tools' settings, gesture state and paint selection.
#include "images/paint/PaintState.h"

#include "images/Image.h"
#include "platform/Platform.h"

// Gives the paint tools' shared state its storage and starting values, and adds two small helpers
// that consult the platform and the painted image.
uint16_t gLineWidth = 1;
Color gBrushColor{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
Color gPenColor;
uint16_t gPolygonSides = 4;
uint16_t gCornerRadius = 15;
uint16_t gArcStart = 0;
uint16_t gArcSweep = 360;
uint8_t gDrawFilled = 0;
uint8_t gRoundEnds = 0;
uint8_t gDashPattern[256];
uint16_t gDashPatternLength = 0;

Image* gPaintedImage = nullptr;
Point gPaintAnchor;
Rect gShapeRect;
Pixmap gPaintWorkMask = nullptr;
Pixmap gPaintWorkImage = nullptr;
Bitmap* gPaintWorkAlpha = nullptr;
std::vector<Point> gPointList;
uint8_t gEraseMode = 0;
uint16_t gPolygonButton = 1;

Rect gPaintSelection;
uint16_t gToolBeforeSelect = 0;
uint8_t gMarqueePhase = 0;
Bitmap* gSelectionMaskBitmap = nullptr;

// Without a platform the limit falls back to 0x7FFF points.
uint16_t paintPointLimit() { return gPlatform ? gPlatform->getMaxPoints() : 0x7FFF; }

void readBackPaintedPixels() {
  // The returned bitmap is deleted at once; the call is made for its effect on the image.
  if (gPaintedImage && gPaintedImage->imagePixmap) deleteBitmap(gPaintedImage->readBackPixels(false, false));
}
