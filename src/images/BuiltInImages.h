// The system's own images: the brush, eraser and spray shapes, the fill patterns and the icons.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

class Image;
class Platform;
class Stack;

// Shape images 100-135 (a 1-bit mask each: the shape's pixels are black and opaque, the rest
// transparent) and pattern images from 137 (8 x 8, black where a bit is set, white elsewhere).
// docs/images.md lists them.
inline constexpr uint32_t kFirstShapeImage = 100;
inline constexpr uint32_t kLastShapeImage = 135;
inline constexpr uint32_t kFirstPatternImage = 137;
uint32_t lastPatternImage();
// Icons from 330 (32 x 32, black and opaque where drawn, transparent elsewhere): 330 is the icon
// shown for an icon id nothing else answers; the others stand for HyperCard's own icons.
inline constexpr uint32_t kFirstIconImage = 330;
uint32_t lastIconImage();

bool isBuiltInShape(uint32_t id);
bool isBuiltInPattern(uint32_t id);
bool isBuiltInIcon(uint32_t id);

// The 1-bit bitmap of a built-in image: a shape's or an icon's mask, or a pattern's bits (set =
// black). Null for an id that is none of them, or when memory runs out; the caller destroys it.
Bitmap* makeBuiltInBits(Platform& platform, uint32_t id);
// The hot spot (1-based) of a shape: its centre pixel. (1, 1) for other ids.
void builtInHotSpot(uint32_t id, int16_t& x, int16_t& y);

// The stack that holds the built-in images, searched last by BaseObject::findImageById; null
// until start-up makes it.
extern Stack* gBuiltInImageStack;

// Makes gBuiltInImageStack: a stack of its own (never opened or shown) holding one image per
// built-in id, each decoded for its whole life (it has no stored form). False when memory ran
// out; the images made so far stay.
bool makeBuiltInImageStack(Platform& platform);
// The built-in image with that id; null when there is none (or no stack yet).
Image* findBuiltInImage(uint32_t id);
// Deletes the stack and its images.
void freeBuiltInImageStack();
