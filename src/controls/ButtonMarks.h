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
// radio-mark images (src/controls/radio-marks); answers false when it drew the outlined stand-in
// in its place. Waiting: the images draw once GIF data decodes, so look 4 always answers false.
bool drawRadioMark(BaseObject& button, DrawContext* context, const Rect& box, uint16_t look,
                   const MarkState& state);
