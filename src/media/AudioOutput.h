// The sound output layer: one playback at a time on ALSA's default PCM, fed by a thread of the
// layer from its own copy of the samples, and the device volume the layer keeps.
#pragma once
#include <cstdint>

// The format of samples in device order: 1 byte unsigned, 2 signed 16-bit, 3 signed 24-bit
// (three bytes), 4 signed 32-bit, each least significant byte first; channels interleaved.
struct AudioFormat {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bytesPerSample = 0;
};

namespace audio_output {

// Opens the default PCM in the format and starts the layer's thread, which plays a copy of the
// samples `repeats` times (at least once) scaled by gain / 65535, then sets the done flag and
// closes the PCM. The thread keeps real time even where the PCM takes bytes faster (a file or
// null PCM). False, nothing left open, when a playback is under way, the format is not one of
// the four, or the PCM does not open or take the format; a failed write later in the thread
// closes the PCM and sets the done flag. Touches no object.
bool start(const uint8_t* samples, uint32_t byteCount, const AudioFormat& format, uint32_t repeats,
           uint16_t gain);
// Whether a playback was started and not stopped (its thread may have finished).
bool isOpen();
// Whether the open playback has played to its end (or failed).
bool isDone();
// Ends the playback at once: the thread is told, joined, and the PCM closed. Nothing when none.
void stop();

// The device volume, 0..65535 (left and right alike), that the global volume reads and sets.
uint16_t deviceVolume();
void setDeviceVolume(uint16_t value);

}  // namespace audio_output
