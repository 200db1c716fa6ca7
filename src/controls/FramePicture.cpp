// The frames of picture-style graphics.
#include "controls/FramePicture.h"

bool FramePicture::prepare() {
  // Waiting: the image import decodes the data into frames once it is built.
  ready = false;
  return false;
}

bool FramePicture::selectFrame(uint16_t n) {
  (void)n;
  return getFrameCount() != 0;
}
