// The sound input layer: one recording at a time from ALSA's default capture stream into a
// temporary file, kept by a thread of the layer, and its export into a sound file.
#pragma once
#include <cstdint>
#include <string>

#include "media/SoundFileWriters.h"

// How a recording is taken and written.
struct RecordingSettings {
  CapturedFormat format;   // the stream opens at this rate, channel count and sample size
  uint8_t fileFormat = 0;  // 13 AIFF, 14 WAVE, 15 mu-law, 16 movie
  char codec[5] = "raw ";  // the movie's sound codec
};

namespace sound_recorder {

// Stops any recording (writing it), then opens the capture stream at the settings' format and
// starts the layer's thread, which appends what it reads to a new temporary file (mkstemp, mode
// 0600) and keeps the peak of the last period. False, nothing left open, when the settings ask for
// a movie in a codec the movie writer does not make, the temporary file cannot be made or the
// stream does not open or take the format: `error` then holds a text with the error number.
// Touches no object.
bool start(const std::string& destination, const RecordingSettings& settings, std::string& error);
// Whether a recording is under way.
bool isRecording();
// The peak of the last period read, 0..255; 0 when not recording.
uint8_t inputLevel();
// Stops the recording and writes the destination in the file format; nothing (true) when none.
// False with `error` set when the export failed: the destination is then as it was. The
// temporary file is removed either way.
bool stop(std::string& error);

// Exports captured samples from `source` to `destination` in the file format (13-16) through
// replaceFileFrom. False with `error` set on failure.
bool exportRecording(const std::string& source, const std::string& destination,
                     const RecordingSettings& settings, std::string& error);

}  // namespace sound_recorder
