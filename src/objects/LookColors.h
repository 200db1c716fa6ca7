// The colours of the look that controls draw themselves in, and the default highlight colours.
#pragma once
#include <cstdint>

#include "platform/Color.h"

// Entries of gLookColors: 0 the darkest edge, 1 the lightest edge, 2 a light edge, 3 the face,
// 4 the shadow edge, 5 the text, 6 the window. Entries 1 to 5 follow the window system when it
// has a colour record.
inline constexpr int kLookColorCount = 7;
extern Color gLookColors[kLookColorCount];

// The window system's colour record (Platform::getSystemColors) holds the five colours that
// replace entries 1 to 5 of gLookColors, then the focus colour.
inline constexpr int kSystemLookColorCount = 5;
inline constexpr int kSystemFocusColorIndex = 5;

// The highlight colour of buttons (also the focus colour when the window system has none) and
// that of every other object.
extern Color gButtonHiliteColor;
extern Color gHiliteColor;

// The handle of the colour map made from the look colours the first time they are refreshed
// (0 when the window system needs none).
extern uintptr_t gLookColorMap;

// Gives back what an earlier refresh allocated, takes entries 1 to 5 from the window system's
// colour record when there is one and allocates all seven entries; the first call also makes
// the colour map. Does nothing without gPlatform.
void refreshLookColors();
// Gives the seven entries back to the window system (at shutdown and when leaving the look that
// uses them); nothing when they are not allocated.
void freeLookColors();
