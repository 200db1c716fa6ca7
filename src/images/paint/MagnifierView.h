// The magnifier view: the control of the magnifier stack that shows the magnified image's region
// enlarged and hands the pointer to that image.
#pragma once
#include "objects/Control.h"

// Draws the region of gMagnifiedImage, every card pixel a gZoomFactor square block, and forwards
// presses, moves and releases to that image (each answers false when no image is magnified). It
// never takes the keyboard focus. Nothing of its own is saved: its record is the common record
// and the named property sets.
class MagnifierView : public Control {
 public:
  MagnifierView() = default;
  MagnifierView(const MagnifierView& other) : Control(other) {}
  ~MagnifierView() override;
  ObjectType getType() const override { return kMagnifierViewType; }
  const char* getTypeName() const override { return "magnifier"; }
  // The tag-16 record: the common record, then the named property sets. 0 or the first error.
  int save(FileStream* stream, uint32_t options) override;
  int load(FileStream* stream, const char* versionText) override;
  // Opening makes the view gMagnifierView; closing ends magnifying (the stack stays as it is).
  void open() override;
  void close() override;
  bool focusNext(bool) override { return false; }
  bool focusPrevious(bool) override { return false; }
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override { cursorSet = 0; }
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // Whether the view's window took the tool's cursor since it opened or the pointer left it.
  uint32_t cursorSet = 0;
};
