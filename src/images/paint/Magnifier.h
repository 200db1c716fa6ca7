// The magnifier's process-wide state and its stack: the image shown enlarged, the region of it
// shown, the zoom, and the stack of the system's own whose card holds the magnifier view.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

class Image;
class MagnifierView;
class Stack;

extern Image* gMagnifiedImage;          // the image the magnifier shows, or null
extern MagnifierView* gMagnifierView;   // the open magnifier view, or null
extern Rect gMagnifiedRegion;           // the region shown, relative to the magnified image
extern uint16_t gZoomFactor;            // each card pixel of the region is a block this wide (8)
extern uint8_t gMagnifierRegionMoving;  // a press on the region's frame drags the region

// The name of the magnifier stack, one of the system's own stacks.
inline constexpr char kMagnifierStackName[] = "Magnify";

// The magnifier stack: the name resolved from the object's stack as any stack reference is (so
// a stack of that name that scripts can reach comes first), else, with make, the program's own,
// made in memory on first use (a palette-style main stack whose one card holds a magnifier view
// filling it). Null when neither is found or made (no stack to resolve from, no memory).
Stack* magnifierStack(Image& from, bool make);
// A paint press on the frame round the magnified region (outside the region, within 8 pixels of
// it) grabs the region instead of painting: true when it did.
bool grabMagnifierFrame(Image& image);
// While the region is grabbed: it follows the pointer since the paint anchor, kept on the part of
// the image the card shows, and the anchor follows by as much as the region moved.
void dragMagnifierFrame(Image& image);
// The magnifier view on the stack's current card, or null.
MagnifierView* magnifierViewOf(Stack& stack);
