// Fuzz target: reads arbitrary bytes as an EPS file (its DOS binary header, preview section,
// bounding box and pages), then takes the text of every page as drawing does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "controls/EpsObject.h"
#include "graphics/DrawContext.h"
#include "stackfile/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::unique_ptr<FileStream> stream(FileStream::openMemory(data, static_cast<uint32_t>(size)));
  EpsObject object;
  if (!stream || !object.loadFromFile("fuzz.eps", stream.get())) return 0;
  volatile uint8_t sum = 0;
  for (uint16_t page = 1; page <= object.pageCount || page == 1; ++page) {
    object.currentPage = page;
    PostScriptPage shown;
    object.fillPage(shown);
    for (uint32_t i = 0; i < shown.pageLength; ++i) sum = static_cast<uint8_t>(sum + shown.page[i]);
  }
  return 0;
}
