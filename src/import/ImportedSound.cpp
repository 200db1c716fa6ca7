// Sampled sounds of HyperCard stacks.
#include "import/ImportedSound.h"

#include <algorithm>
#include <cmath>

#include "import/ImportLog.h"

bool ImportedSound::decode(uint16_t id, const std::string& resourceName, const ByteView& data) {
  resourceId = id;
  noteImportedId(id);
  name = resourceName;
  uint32_t header = 0;
  uint32_t sampleStart = 0;
  switch (data.u16(0)) {
    case 1:
      header = 20;
      sampleStart = data.u32(16) + 22;
      break;
    case 2:
      header = data.u32(10);
      sampleStart = header + 22;
      break;
    default: return false;
  }
  if (!data.has(header, 22) || sampleStart < 22 || data.u8(header + 20) != 0) return false;
  uint32_t count = data.u32(header + 4);
  if (!data.has(sampleStart, count)) return false;
  uint32_t rateWhole = data.u32(header + 8) >> 16;
  int baseNote = static_cast<int8_t>(data.u8(header + 21));
  double moved = rateWhole / std::pow(2.0, (baseNote - 60) / 12.0);
  rate = static_cast<uint16_t>(std::min(moved, 65535.0));
  sampleCount = count;
  samples.assign(data.data + sampleStart, data.data + sampleStart + count);
  for (uint8_t& sample : samples) sample = static_cast<uint8_t>(sample + 128);
  return true;
}
