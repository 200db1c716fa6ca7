// Colour palettes: a grid of the screen palette's entries from which the user picks one.
#pragma once
#include "objects/Control.h"

// Shows every entry of the screen's palette (up to 256, the grid following the screen depth)
// and keeps the picked one as a pixel value. Nothing of the choice is saved or copied: a loaded
// or copied palette starts at pixel 0.
class ColorPalette : public Control {
 public:
  ColorPalette() = default;
  ColorPalette(const ColorPalette& other) : Control(other) {}
  ~ColorPalette() override = default;
  ObjectType getType() const override { return kColorPaletteType; }
  const char* getTypeName() const override { return "colorpalette"; }
  int save(FileStream* stream, uint32_t options) override;
  int load(FileStream* stream, const char* versionText) override;
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  // The chosen colour (selectedColor) as "r,g,b" of 8-bit components; other codes go to Control.
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  // selectedColor: a text that is no colour records kRuntimeBadChosenColor and keeps the choice.
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // Columns and rows of the grid at the screen depth of gPlatform (16 x 16 without one).
  static void getGridSize(uint16_t& columns, uint16_t& rows);
  // The palette entry under (x, y), computed on the whole rectangle; -1 when the rectangle is empty.
  int entryAt(int16_t x, int16_t y) const;

  uint32_t chosenPixel = 0;
};
