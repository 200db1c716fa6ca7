// Writers of recorded sound: AIFF, WAVE and Sun mu-law files made from captured samples.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// The form of captured samples: 8-bit unsigned or 16-bit signed little-endian, channels
// interleaved.
struct CapturedFormat {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
};

// The file layouts the writers make.
enum class SoundFileKind { Aiff, Wave, MuLaw };

// Writes `byteCount` captured bytes read from `in` to `out` as a whole file of the kind: AIFF
// big-endian signed PCM, WAVE little-endian PCM (8-bit unsigned), or a Sun audio file of G.711
// mu-law (encoding 1). False when a read or write fails or the data is too long for the header.
bool writeSoundFile(SoundFileKind kind, std::FILE* in, uint64_t byteCount, const CapturedFormat& format,
                    std::FILE* out);

// The G.711 mu-law code of a 16-bit sample.
uint8_t encodeMuLaw(int16_t sample);

// Writes a file the writer fills, `out` open on a new file beside `destination`.
using SoundFileWriter = std::function<bool(std::FILE* out)>;

// Makes `destination` from what the writer puts in a temporary file in the same folder, renamed
// over the destination only when the writer and the close succeed. On failure the destination is
// left as it was, the temporary file is removed, `error` says why, and the answer is false.
bool replaceFileFrom(const std::string& destination, const SoundFileWriter& writer, std::string& error);
