// The magnifier view: its record, opening and closing, and the pointer and drawing it hands to
// the magnified image.
#include "images/paint/MagnifierView.h"

#include "images/Image.h"
#include "images/paint/Magnifier.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"

// Stands between the magnifier's window and the magnified image, passing the pointer and drawing
// on to whatever gMagnifiedImage holds at that moment. Opening registers the view in
// gMagnifierView, which the image needs in order to redraw; closing or destroying it takes that
// back, but only if it is still the one registered.
MagnifierView::~MagnifierView() {
  if (gMagnifierView == this) gMagnifierView = nullptr;
}

int MagnifierView::save(FileStream* stream, uint32_t options) {
  int r = writeByte(kMagnifierTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

// Reads from just after the tag byte that save writes first, so the caller must already have
// consumed it.
int MagnifierView::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r == kStreamOk) r = loadCustomPropertySets(stream);
  return r;
}

void MagnifierView::open() {
  Control::open();
  gMagnifierView = this;
  cursorSet = 0;
}

void MagnifierView::close() {
  Control::close();
  // A view that is still open after the base close keeps its registration, and magnifying goes on.
  if (openCount) return;
  if (gMagnifiedImage) gMagnifiedImage->closeMagnifier(false);
  if (gMagnifierView == this) gMagnifierView = nullptr;
}

bool MagnifierView::mouseMove(int16_t x, int16_t y) {
  if (!gMagnifiedImage) return false;
  // The image expects positions counted from the view's own corner.
  return gMagnifiedImage->magnifierMouseMove(static_cast<int16_t>(x - rect.x),
                                             static_cast<int16_t>(y - rect.y));
}

bool MagnifierView::mouseDown(uint16_t button) {
  return gMagnifiedImage && gMagnifiedImage->magnifierMouseDown(button);
}

bool MagnifierView::mouseUp(uint16_t) { return gMagnifiedImage && gMagnifiedImage->magnifierMouseUp(); }

bool MagnifierView::mouseDoubleDown(uint16_t button) {
  return gMagnifiedImage && gMagnifiedImage->magnifierDoubleDown(button);
}

bool MagnifierView::mouseDoubleUp(uint16_t button) {
  return gMagnifiedImage && gMagnifiedImage->magnifierDoubleUp(button);
}

void MagnifierView::draw(DrawContext* context, const Rect& clip, bool) {
  if (gMagnifiedImage) gMagnifiedImage->drawMagnified(context, clip);
}
