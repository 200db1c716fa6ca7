// The sound output layer over ALSA: the default PCM, a feeding thread and the device volume.
#include "media/AudioOutput.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How far the thread may run ahead of real time, and the most it writes or sleeps at once.
constexpr double kLeadSeconds = 0.25;
constexpr double kStepSeconds = 0.02;
// The latency asked of the PCM, in microseconds.
constexpr unsigned kLatencyMicroseconds = 200000;

struct Playback {
  snd_pcm_t* pcm = nullptr;  // owned by the thread while it runs
  std::thread thread;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> done{false};
  bool open = false;
};

Playback gPlayback;
uint16_t gDeviceVolume = 65535;

// A playback still running when the program ends is stopped before its thread is destroyed.
struct EndPlaybackAtExit {
  ~EndPlaybackAtExit() { audio_output::stop(); }
} gEndPlaybackAtExit;

// ALSA reports its failures on standard error; the layer answers them itself.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool formatOf(uint16_t bytesPerSample, snd_pcm_format_t& format) {
  switch (bytesPerSample) {
    case 1: format = SND_PCM_FORMAT_U8; return true;
    case 2: format = SND_PCM_FORMAT_S16_LE; return true;
    case 3: format = SND_PCM_FORMAT_S24_3LE; return true;
    case 4: format = SND_PCM_FORMAT_S32_LE; return true;
    default: return false;
  }
}

// Scales every sample of the device-order bytes by gain / 65535 (towards zero).
void applyGain(std::vector<uint8_t>& bytes, uint16_t bytesPerSample, uint16_t gain) {
  if (gain == 65535) return;
  const size_t n = bytes.size() / bytesPerSample * bytesPerSample;
  for (size_t i = 0; i < n; i += bytesPerSample) {
    uint8_t* p = bytes.data() + i;
    if (bytesPerSample == 1) {
      *p = static_cast<uint8_t>(128 + (static_cast<int32_t>(*p) - 128) * gain / 65535);
      continue;
    }
    int64_t v = 0;
    for (int b = bytesPerSample - 1; b >= 0; --b) v = (v << 8) | p[b];
    const int shift = 64 - 8 * bytesPerSample;
    v = static_cast<int64_t>(static_cast<uint64_t>(v) << shift) >> shift;  // sign-extended
    v = v * gain / 65535;
    for (int b = 0; b < bytesPerSample; ++b) p[b] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b));
  }
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void sleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
}

// The thread: writes the frames `repeats` times, no further ahead of real time than the lead,
// waits until they have been heard, and sets the done flag. A write that fails and cannot be
// recovered closes the PCM.
void feed(Playback* playback, std::vector<uint8_t> data, uint32_t frameBytes, uint32_t rate,
          uint32_t repeats) {
  snd_pcm_t* pcm = playback->pcm;
  const uint64_t frames = data.size() / frameBytes;
  const uint64_t step = rate / 50 ? rate / 50 : 1;
  const Clock::time_point start = Clock::now();
  uint64_t written = 0;
  bool failed = false;
  for (uint32_t pass = 0; pass < repeats && frames && !failed; ++pass) {
    uint64_t position = 0;
    while (position < frames) {
      if (playback->stopRequested) break;
      const double ahead = static_cast<double>(written) / rate - secondsSince(start);
      if (ahead > kLeadSeconds) {
        sleepSeconds(std::min(ahead - kLeadSeconds, kStepSeconds));
        continue;
      }
      const uint64_t count = std::min(step, frames - position);
      snd_pcm_sframes_t r = snd_pcm_writei(pcm, data.data() + position * frameBytes, count);
      if (r < 0) r = snd_pcm_recover(pcm, static_cast<int>(r), 1);
      if (r < 0) {
        failed = true;
        break;
      }
      position += static_cast<uint64_t>(r);
      written += static_cast<uint64_t>(r);
    }
    if (playback->stopRequested) break;
  }
  if (failed) {
    snd_pcm_close(pcm);
    playback->pcm = nullptr;
  } else {
    for (double left;
         !playback->stopRequested && (left = static_cast<double>(written) / rate - secondsSince(start)) > 0;)
      sleepSeconds(std::min(left, kStepSeconds));
    if (!playback->stopRequested) snd_pcm_drain(pcm);
  }
  playback->done = true;
}

}  // namespace

namespace audio_output {

bool start(const uint8_t* samples, uint32_t byteCount, const AudioFormat& format, uint32_t repeats,
           uint16_t gain) {
  snd_pcm_format_t pcmFormat;
  if (gPlayback.open || !format.rate || !format.channels || !formatOf(format.bytesPerSample, pcmFormat))
    return false;
  const uint32_t frameBytes = static_cast<uint32_t>(format.channels) * format.bytesPerSample;
  std::vector<uint8_t> copy;
  try {
    copy.assign(samples, samples + byteCount / frameBytes * frameBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  applyGain(copy, format.bytesPerSample, gain);

  snd_lib_error_set_handler(ignoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  if (snd_pcm_set_params(pcm, pcmFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.rate, 1,
                         kLatencyMicroseconds) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  gPlayback.pcm = pcm;
  gPlayback.stopRequested = false;
  gPlayback.done = false;
  try {
    gPlayback.thread =
        std::thread(feed, &gPlayback, std::move(copy), frameBytes, format.rate, repeats ? repeats : 1);
  } catch (const std::system_error&) {
    snd_pcm_close(pcm);
    gPlayback.pcm = nullptr;
    return false;
  }
  gPlayback.open = true;
  return true;
}

bool isOpen() { return gPlayback.open; }

bool isDone() { return gPlayback.open && gPlayback.done; }

void stop() {
  if (!gPlayback.open) return;
  gPlayback.stopRequested = true;
  if (gPlayback.thread.joinable()) gPlayback.thread.join();
  if (gPlayback.pcm) {
    snd_pcm_drop(gPlayback.pcm);
    snd_pcm_close(gPlayback.pcm);
    gPlayback.pcm = nullptr;
  }
  gPlayback.open = false;
}

uint16_t deviceVolume() { return gDeviceVolume; }

void setDeviceVolume(uint16_t value) { gDeviceVolume = value; }

}  // namespace audio_output
