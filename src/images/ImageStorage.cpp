// Images: storing pixels, reading them back, exporting and replacing the stored bytes.
#include "images/Image.h"

#include "values/ScriptValue.h"

// Waiting: storing, reading back and exporting pixels come with the next step.
bool Image::compress(const Bitmap&, bool, bool) { return false; }

void Image::commitEdits() {}

Bitmap* Image::readBackPixels(bool, bool) { return nullptr; }

Bitmap* Image::buildColorTable(Bitmap*, bool, uint16_t, bool) { return nullptr; }

int Image::exportAs(FileStream*, FileStream*, ScriptValue&, int) { return 2; }

bool Image::getTransferData(std::string& bytes) {
  bytes.clear();
  return false;
}

bool Image::setStoredBytes(StringRef) { return false; }
