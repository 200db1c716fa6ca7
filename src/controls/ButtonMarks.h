// The marks of check boxes and radio buttons: a 13 x 13 box left of the label, in each look.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

class BaseObject;
class DrawContext;

// The side of a mark's box; a left-aligned label starts this plus the left margin right of the
// button's left edge.
inline constexpr uint16_t kMarkSize = 13;

// What a mark shows: ticked or set, the pointer pressed inside the button, armed, disabled, and
// (look 2) whether the box is bevelled.
struct MarkState {
  bool hilited = false;
  bool pressedInside = false;
  bool armed = false;
  bool disabled = false;
  bool bevelled = true;
};

// The mark's box for a button whose rectangle (after its shadow and label width) is r: at the
// left margin less 2, centred vertically one pixel low.
Rect markBox(const Rect& r, int16_t leftMargin);

// Draws a check box in the look (2, 4 or 5) with the button's colour slots.
void drawCheckMark(BaseObject& button, DrawContext* context, const Rect& box, uint16_t look,
                   const MarkState& state);

// Draws a radio mark in the look with the button's colour slots. Look 4 shows one of the four
// radio-mark images centred in the box (a disabled mark is an outline in the shade colour); it
// draws nothing while the images are not made.
void drawRadioMark(BaseObject& button, DrawContext* context, const Rect& box, uint16_t look,
                   const MarkState& state);

// --- The look-4 radio-mark images ---------------------------------------------------------------

// The GIF bytes of the marks, built in from src/controls/radio-marks (cmake/RadioMarks.cmake):
// off, off while pressed, on, on while pressed.
struct MarkImageBytes {
  const uint8_t* bytes;
  uint32_t size;
};
inline constexpr int kRadioMarkImageCount = 4;
extern const MarkImageBytes kRadioMarkGifs[kRadioMarkImageCount];

// Makes the four mark images from their bytes, kept decoded, through gPlatform (start-up; a
// second call does nothing). False when one could not be made or decoded: that one is missing
// and its mark is not drawn; the others are kept.
bool createMarkImages();
// Closes and deletes the images (shutdown, before the window-system layer goes).
void destroyMarkImages();
