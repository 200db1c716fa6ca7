// Fuzz target: reads arbitrary bytes as a menu's text, 8-bit and two-byte, in every menu mode.
#include <cstddef>
#include <cstdint>

#include "controls/MenuTextParser.h"

namespace {

class NullSink : public MenuItemSink {
 public:
  void begin() override {}
  void addItem(const MenuItem& item) override {
    // The mnemonic lies within the text or just after it (an "&" before "/").
    const size_t characters = item.twoByte ? item.text.size() / 2 : item.text.size();
    if (item.mnemonic > characters + 1) __builtin_trap();
  }
  void finish(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the mode and the encoding.
  const uint8_t modes[] = {0, 1, 7, 8, 9, 10, 11};
  const uint8_t mode = modes[(data[0] & 0x7F) % sizeof(modes)];
  const bool twoByte = data[0] & 0x80;
  NullSink sink;
  parseMenuText(StringRef(data + 1, static_cast<uint32_t>(size - 1)), sink, twoByte, mode);
  return 0;
}
