// The paint tools' process-wide state: the settings they read, the painted image, the gesture's
// anchor, work copies and point list, and the paint selection.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Pixmap.h"

class Image;

// --- Settings (engine-wide properties store them here; the angle steps are the graphics') ---
extern uint16_t gLineWidth;        // pen width of lines and outlines; 0: shapes get no outline
extern Color gBrushColor;          // fill of brush, spray, bucket and filled shapes (white)
extern Color gPenColor;            // lines, outlines and the pencil (black)
extern uint16_t gPolygonSides;     // sides of the regular polygon, at least 3 (4)
extern uint16_t gCornerRadius;     // corner radius of the rounded rectangle
extern uint16_t gArcStart;         // start angle of the oval tool, degrees 0-359
extern uint16_t gArcSweep;         // its sweep, degrees 0-360
extern uint8_t gDrawFilled;        // shapes are filled
extern uint8_t gRoundEnds;         // round caps and joins
extern uint8_t gDashPattern[256];  // dash lengths of lines and outlines; none: solid
extern uint16_t gDashPatternLength;

// --- The gesture ---
extern Image* gPaintedImage;    // the image most recently painted, or null
extern Point gPaintAnchor;      // card coordinates: a shape's start, a stroke's previous point
extern Rect gShapeRect;         // image coordinates: the shape just drawn
extern Pixmap gPaintWorkMask;   // the image's mask, pixels and alpha at the shape's press; the
extern Pixmap gPaintWorkImage;  // floating selection's own buffers while one floats
extern Bitmap* gPaintWorkAlpha;
extern std::vector<Point> gPointList;  // card coordinates: the vertices of a curve or polygon
extern uint8_t gEraseMode;             // the gesture was started with button 3
extern uint16_t gPolygonButton;        // the button that started the polygon

// --- The paint selection ---
extern Rect gPaintSelection;          // relative to the image that holds it (gImageWithSelection)
extern uint16_t gToolBeforeSelect;    // the tool select-all or a paste replaced; 0 for none
extern uint8_t gMarqueePhase;         // 0-7, advanced by the marquee timer
extern Bitmap* gSelectionMaskBitmap;  // the floating selection's mask read back
inline constexpr uint16_t kMarqueeInterval = 200;  // milliseconds between marquee steps

// Before a paint colour or pattern changes, and before another image is painted: the painted
// image's pixels are read back into its colour table (which only screens of fewer than 16 bits
// build). Nothing without a painted image that has pixels.
void readBackPaintedPixels();
// The most points a curve or polygon collects.
uint16_t paintPointLimit();
