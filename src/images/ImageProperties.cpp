// Images: the properties they answer themselves.
#include "images/Image.h"

// Waiting: the image's own properties come with the next step; every code goes to Control.
int Image::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  return Control::getProperty(cardId, code, value, key, effective);
}

int Image::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                       bool raw) {
  return Control::setProperty(cardId, code, value, name, key, raw);
}
bool Image::setStoredBytes(StringRef) { return false; }
