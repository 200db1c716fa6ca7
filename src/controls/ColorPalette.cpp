// Colour palettes: their record, drawing, picking and chosen colour.
#include "controls/ColorPalette.h"

#include <cstdio>

#include "graphics/DrawContext.h"
#include "objects/PropertyErrors.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

SendStatus sendButton(BaseObject* object, EngineMessage message, uint16_t button) {
  return object->sendMessageWithNumber(engineMessageText(message), button);
}

}  // namespace

// The grid follows the screen depth so that the cells match the palette entries that depth offers:
// depth 4 gives 4 by 4, or 16 entries. Other depths, and a missing platform (taken as depth 0),
// fall to 16 by 16. Both entryAt and draw take their layout from here, so an entry number means
// the same cell in picking and drawing.
void ColorPalette::getGridSize(uint16_t& columns, uint16_t& rows) {
  switch (gPlatform ? gPlatform->getScreenDepth() : 0) {
    case 1: columns = 2, rows = 1; break;
    case 2: columns = 2, rows = 2; break;
    case 4: columns = 4, rows = 4; break;
    case 6: columns = 8, rows = 8; break;
    default: columns = 16, rows = 16; break;
  }
}

// Gives the row-major entry number under a point, or -1 for an empty rectangle, which would
// otherwise divide by zero. Multiplying before dividing keeps the fraction: with 16 columns over
// 160 pixels, an x 25 pixels in gives 25 * 16 / 160 = column 2, and in row 1 that is entry 18.
int ColorPalette::entryAt(int16_t x, int16_t y) const {
  if (rect.width == 0 || rect.height == 0) return -1;
  uint16_t columns, rows;
  getGridSize(columns, rows);
  int32_t row = (static_cast<int32_t>(y) - rect.y) * rows / rect.height;
  int32_t column = (static_cast<int32_t>(x) - rect.x) * columns / rect.width;
  // A position just outside (a release after a drag) picks the nearest edge cell.
  row = row < 0 ? 0 : row >= rows ? rows - 1 : row;
  column = column < 0 ? 0 : column >= columns ? columns - 1 : column;
  return row * columns + column;
}

// --- Record ---------------------------------------------------------------------------------

int ColorPalette::save(FileStream* stream, uint32_t options) {
  int r = writeByte(kColorPaletteTag, stream);
  // The chosen colour is not part of the record; load sets it back to 0.
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

// Starts at the common record, so the tag byte that save writes must already have been consumed.
int ColorPalette::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r == kStreamOk) r = loadCustomPropertySets(stream);
  chosenPixel = 0;
  return r;
}

// --- Pointer --------------------------------------------------------------------------------

bool ColorPalette::mouseMove(int16_t x, int16_t y) {
  if (!(flags & kVisible) && !gShowInvisibleObjects) return false;
  if (stateFlags & (kEditHandlingMask | kDraggedByScript)) return handleMouseMove(x, y);
  // Kept before the bounds test because mouseDown gets no coordinates and picks from this
  // position.
  lastPointerX = x;
  lastPointerY = y;
  // Outside the rectangle the palette claims the pointer only while a button is held, so a drag
  // that began here stays with it.
  if (!rectContains(rect, x, y)) return (stateFlags & kPressed) != 0;
  const int tool = toolInForce(this);
  return tool == kToolBrowse || tool == kToolPointer;
}

bool ColorPalette::mouseDown(uint16_t button) {
  if (stateFlags & kPressed) return false;
  // Set before the button is looked at, so a second press is refused until mouseUp clears the
  // flag, even when this press returns false.
  stateFlags |= kPressed;
  if (button == 2 || button == 3) {
    (void)sendButton(this, kMessagePointerPressed, button);  // a notice
    return true;
  }
  if (button != 1) return false;
  const int tool = toolInForce(this);
  if (tool == kToolPointer) return handleMouseDown(true);
  if (tool != kToolBrowse) return false;
  const int entry = entryAt(lastPointerX, lastPointerY);
  // The colour is stored before the message goes out, so a handler that asks for the selected
  // colour gets the new one. With entry -1 the choice stays, but the message is still sent.
  if (entry >= 0 && gPlatform) {
    Color color;
    gPlatform->getPaletteColor(static_cast<uint32_t>(entry), color);
    chosenPixel = color.pixel;
    redrawRect(rect, false);
  }
  (void)sendButton(this, kMessagePointerPressed, 1);  // a notice
  return true;
}

bool ColorPalette::mouseUp(uint16_t button) {
  if (!(stateFlags & kPressed)) return false;
  // Cleared before any message or tool handling, so the press is over by the time a handler runs.
  // The release picks no colour.
  stateFlags &= ~uint32_t{kPressed};
  if (button == 2 || button == 3) {
    (void)sendButton(this, kMessagePointerReleased, button);  // a notice
    return true;
  }
  if (button != 1) return false;
  const int tool = toolInForce(this);
  if (tool == kToolPointer) return finishPointerRelease();
  if (tool != kToolBrowse) return false;
  (void)sendButton(this, kMessagePointerReleased, 1);  // a notice
  return true;
}

// --- Properties -----------------------------------------------------------------------------

int ColorPalette::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  if (code != kPropertySelectedColor) return Control::getProperty(cardId, code, value, key, effective);
  Color color;
  color.pixel = chosenPixel;
  if (gPlatform) gPlatform->queryColor(color, 0);
  char text[24];
  // The shift reduces each channel to its high byte, so 65280 is reported as 255.
  std::snprintf(text, sizeof text, "%u,%u,%u", color.red >> 8u, color.green >> 8u, color.blue >> 8u);
  value.setCString(text);
  return 1;
}

int ColorPalette::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                              bool raw) {
  if (code != kPropertySelectedColor) return Control::setProperty(cardId, code, value, name, key, raw);
  Color color;
  if (!gPlatform || !gPlatform->parseColor(propertyText(value), color, nullptr))
    return failPropertyWithText(kRuntimeBadChosenColor, value);
  // Allocation supplies the pixel value for the parsed colour. Only that number is kept, and the
  // colour is released at once.
  gPlatform->allocColor(color, 0);
  chosenPixel = color.pixel;
  gPlatform->freeColor(color);
  if (openCount) redrawRect(rect, false);
  return 1;
}

// --- Drawing --------------------------------------------------------------------------------

void ColorPalette::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  (void)clip;
  (void)inLayer;
  const Rect inner = insetRect(rect, lineWidth);
  uint16_t columns, rows;
  getGridSize(columns, rows);
  context->setFillStyle(kFillSolid, nullptr, 0, 0);
  for (int32_t r = 0; r < rows; ++r) {
    // Each edge is computed from the whole extent, so neighbouring cells meet without gaps and
    // rounding never accumulates. With 16 columns over 100 pixels, column 3 runs from 18 to 25 and
    // the last ends at exactly 100; widths vary between 6 and 7.
    const int32_t top = r * inner.height / rows;
    const int32_t bottom = (r + 1) * inner.height / rows;
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t left = c * inner.width / columns;
      const int32_t right = (c + 1) * inner.width / columns;
      const Rect cell{static_cast<int16_t>(inner.x + left), static_cast<int16_t>(inner.y + top),
                      static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top)};
      Color color;
      if (gPlatform) gPlatform->getPaletteColor(static_cast<uint32_t>(r * columns + c), color);
      context->setForeColor(&color);
      context->fillRect(&cell);
      // The match is by pixel value, not entry number, so entries sharing a pixel are all marked,
      // and a colour set by script that no cell holds marks none.
      if (color.pixel == chosenPixel) draw3dBorder(context, cell, kBevelSunken, lineWidth);
    }
  }
  if (flags & kDrawsBorder) {
    if (flags & kBevelled) draw3dBorder(context, rect, kBevelSunken, lineWidth);
    else drawPlainBorder(context, rect, lineWidth);
  }
  // Drawn last so that the grabbers lie over the cells and the border.
  if (stateFlags & kSelected) drawGrabbers(context);
}
