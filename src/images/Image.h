// Images and their paint tools.
#pragma once
#include <string>

#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Image : public Control {
 public:
  Image() = default;
  ~Image() override = default;
  ObjectType getType() const override { return kImageType; }
  const char* getTypeName() const override { return "image"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }
  // The floating paint selection's editing keys. Waiting: images come with the paint code; no
  // image holds a selection yet, and each answers false.
  bool copySelection() { return false; }
  bool cutSelection() { return false; }
  bool deleteSelection() { return false; }
  // The image's data as the clipboard's image format (its stored picture data). Waiting: images
  // hold no data yet; the answer is false with the bytes empty.
  bool getTransferData(std::string& bytes) {
    bytes.clear();
    return false;
  }
};
