// The movie writer of recorded sound: captured samples as a QuickTime movie of one sound track.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "media/SoundFileWriters.h"

// Whether the movie writer makes sound tracks in the four-character codec: "twos", "sowt", "raw "
// (uncompressed) and "ulaw" (G.711 mu-law).
bool isMovieSoundCodec(const char* codec);

// Writes the first `byteCount` captured bytes of the file `source` to `out` (a new, seekable file)
// as a QuickTime movie through the movie layer's qtmux: one sound track at the format's rate and
// channels in the codec. "twos" is big-endian signed, "sowt" little-endian signed (8-bit samples
// signed either way), "raw " unsigned at 8 bits and big-endian signed at 16, "ulaw" G.711 mu-law.
// False with `error` a text holding a number when the codec is not one of these, the movie layer
// cannot start, the source cannot be read or the muxer fails; `out` may then hold part of a file.
bool writeSoundMovie(const std::string& source, uint64_t byteCount, const CapturedFormat& format,
                     const char* codec, std::FILE* out, std::string& error);
