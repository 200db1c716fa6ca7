// The frames a picture-style graphic shows, built from a text of image data.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Pixmap.h"
#include "values/StringRef.h"

// Keeps the data it was built from, which the graphic saves, and decodes it into frames on
// first use. Waiting: the image import decodes the data once it is built (a GIF gives one frame
// per image); until then preparing fails and a picture has no frame to show.
class FramePicture {
 public:
  // A picture of a copy of the bytes.
  explicit FramePicture(StringRef data) : data(reinterpret_cast<const char*>(data.pointer), data.length) {}
  FramePicture(const FramePicture&) = delete;
  FramePicture& operator=(const FramePicture&) = delete;

  StringRef getData() const { return StringRef(data.data(), static_cast<uint32_t>(data.size())); }
  bool isReady() const { return ready; }
  // Decodes the frames; false when the data gives none.
  bool prepare();
  uint16_t getFrameCount() const { return 0; }
  // Makes frame n (from 1, held to the frame count) the current one; false without frames.
  bool selectFrame(uint16_t n);
  // The current frame; null without frames.
  Pixmap getCurrentFrame() const { return nullptr; }

 private:
  std::string data;
  bool ready = false;
};
