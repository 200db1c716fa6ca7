// Where the sound data of an AU, AIFF, WAVE or raw file lies, and its format.
#pragma once
#include <cstddef>
#include <cstdint>

// What a sound file holds: its sound data (a range of the file) and its format. The encoding is
// a SampleEncoding (AudioClip.h).
struct SoundFileLayout {
  size_t dataOffset = 0;
  uint32_t dataLength = 0;
  uint16_t encoding = 0;
  uint16_t channels = 1;
  uint16_t bytesPerSample = 1;
  uint32_t rate = 8000;
};

// Reads the layout of a whole file of `size` bytes (at most 4 GiB - 1). AU (its data from the
// data offset to the end), AIFF (the common chunk's format, the sound-data chunk's samples; the
// walk ends at the sound data) and WAVE (the format chunk, then the data chunk) are known by
// their first bytes; any other file is raw: every byte, mono signed 8-bit at 11000 Hz. A data
// or sound-data chunk longer than the file keeps the bytes that are there. False when the
// header, the data offset or the chunk walk lies outside the file, or an AIFF or WAVE walk ends
// without its sound data.
bool readSoundFileLayout(const uint8_t* bytes, size_t size, SoundFileLayout& layout);
