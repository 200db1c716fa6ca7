// Records of HyperCard sampled sounds ('snd ' resources).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import/ByteView.h"

struct ImportedSound {
  std::string name;
  std::vector<uint8_t> samples;  // signed 8-bit
  uint32_t sampleCount = 0;
  uint16_t rate = 0;  // samples per second
  uint16_t resourceId = 0;

  // Reads a format 1 or 2 sound resource with a plain sampled-sound header. The rate is the
  // header's rate moved from its base note to note 60; samples are made signed (128 added).
  // False for another format, a compressed or extended header, or a header or samples that
  // reach past the resource.
  bool decode(uint16_t id, const std::string& resourceName, const ByteView& data);
};
