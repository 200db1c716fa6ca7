// The sound input layer over ALSA: the capture thread, its temporary file and the export.
#include "media/SoundRecorder.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "media/SoundMovieWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The latency asked of the stream, in microseconds, and the frames read at once (a fiftieth of a
// second); the thread reads no further ahead of real time than one such period.
constexpr unsigned kLatencyMicroseconds = 200000;
constexpr uint32_t kPeriodsPerSecond = 50;

struct Recording {
  snd_pcm_t* pcm = nullptr;
  std::FILE* file = nullptr;  // the temporary file, written by the thread
  std::string temporaryPath, destination;
  RecordingSettings settings;
  std::thread thread;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> failed{false};
  std::atomic<uint8_t> level{0};
  bool active = false;
};

Recording gRecording;

// A recording still running when the program ends is stopped before its thread is destroyed.
struct EndRecordingAtExit {
  ~EndRecordingAtExit() {
    std::string ignored;
    (void)sound_recorder::stop(ignored);
  }
} gEndRecordingAtExit;

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The peak of the period's 16-bit samples scaled to 0..255.
uint8_t peakOf(const uint8_t* bytes, size_t count) {
  int peak = 0;
  for (size_t i = 0; i + 1 < count; i += 2) {
    const int v = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    peak = std::max(peak, std::abs(v));
  }
  return static_cast<uint8_t>(std::min(peak * 255 / 32767, 255));
}

// The thread: reads a period at a time into the temporary file, keeping real time where the
// stream gives frames faster (a file or null stream), until told to stop. The stream gives
// 16-bit samples; for 8-bit recording the file gets their high bytes made unsigned. A read or
// write that fails ends the capture with what was read so far.
void capture(Recording* r) {
  const CapturedFormat& f = r->settings.format;
  const uint32_t frameBytes = static_cast<uint32_t>(f.channels) * 2;
  const uint32_t period = std::max<uint32_t>(f.rate / kPeriodsPerSecond, 1);
  std::vector<uint8_t> buffer(static_cast<size_t>(period) * frameBytes);
  const Clock::time_point start = Clock::now();
  uint64_t frames = 0;
  while (!r->stopRequested) {
    const double ahead =
        static_cast<double>(frames) / f.rate - std::chrono::duration<double>(Clock::now() - start).count();
    if (ahead > 1.0 / kPeriodsPerSecond) {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, 0.02)));
      continue;
    }
    snd_pcm_sframes_t n = snd_pcm_readi(r->pcm, buffer.data(), period);
    if (n < 0) n = snd_pcm_recover(r->pcm, static_cast<int>(n), 1);
    if (n < 0) {
      r->failed = true;
      break;
    }
    size_t bytes = static_cast<size_t>(n) * frameBytes;
    r->level = peakOf(buffer.data(), bytes);
    if (f.bits == 8) {
      for (size_t i = 0; i < bytes / 2; ++i) buffer[i] = static_cast<uint8_t>(buffer[2 * i + 1] ^ 0x80);
      bytes /= 2;
    }
    if (std::fwrite(buffer.data(), 1, bytes, r->file) != bytes) {
      r->failed = true;
      break;
    }
    frames += static_cast<uint64_t>(n);
  }
  r->level = 0;
}

std::string errorText(const char* what, int number) { return std::string(what) + std::to_string(number); }

}  // namespace

namespace sound_recorder {

bool start(const std::string& destination, const RecordingSettings& settings, std::string& error) {
  if (gRecording.active) {
    std::string ignored;
    (void)stop(ignored);
  }
  const CapturedFormat& f = settings.format;
  if (!f.rate || !f.channels || (f.bits != 8 && f.bits != 16) ||
      (settings.fileFormat == 16 && !isMovieSoundCodec(settings.codec))) {
    error = errorText("can't record: error ", -EINVAL);
    return false;
  }
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/xk-recording-XXXXXX";
  const int fd = mkstemp(path.data());  // mode 0600
  if (fd < 0) {
    error = errorText("can't record: error ", errno);
    return false;
  }
  std::FILE* file = fdopen(fd, "w+b");
  if (!file) {
    error = errorText("can't record: error ", errno);
    close(fd);
    std::remove(path.c_str());
    return false;
  }
  snd_lib_error_set_handler(ignoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  int rc = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_CAPTURE, 0);
  if (rc >= 0)
    rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.rate, 1,
                            kLatencyMicroseconds);
  if (rc >= 0) rc = snd_pcm_start(pcm);
  if (rc < 0) {
    if (pcm) snd_pcm_close(pcm);
    std::fclose(file);
    std::remove(path.c_str());
    error = errorText("can't record: error ", rc);
    return false;
  }
  gRecording.pcm = pcm;
  gRecording.file = file;
  gRecording.temporaryPath = path;
  gRecording.destination = destination;
  gRecording.settings = settings;
  gRecording.stopRequested = false;
  gRecording.failed = false;
  gRecording.level = 0;
  gRecording.active = true;
  gRecording.thread = std::thread(capture, &gRecording);
  return true;
}

bool isRecording() { return gRecording.active; }

uint8_t inputLevel() { return gRecording.active ? gRecording.level.load() : 0; }

bool stop(std::string& error) {
  if (!gRecording.active) return true;
  gRecording.stopRequested = true;
  if (gRecording.thread.joinable()) gRecording.thread.join();
  snd_pcm_close(gRecording.pcm);
  gRecording.pcm = nullptr;
  gRecording.active = false;
  const bool flushed = std::fclose(gRecording.file) == 0;
  gRecording.file = nullptr;
  bool ok = flushed;
  if (!flushed) error = errorText("can't export: error ", errno);
  else ok = exportRecording(gRecording.temporaryPath, gRecording.destination, gRecording.settings, error);
  std::remove(gRecording.temporaryPath.c_str());
  gRecording.temporaryPath.clear();
  gRecording.destination.clear();
  return ok;
}

bool exportRecording(const std::string& source, const std::string& destination,
                     const RecordingSettings& settings, std::string& error) {
  SoundFileKind kind = SoundFileKind::Aiff;
  switch (settings.fileFormat) {
    case 13: kind = SoundFileKind::Aiff; break;
    case 14: kind = SoundFileKind::Wave; break;
    case 15: kind = SoundFileKind::MuLaw; break;
    case 16: break;
    default: error = errorText("can't export: error ", EINVAL); return false;
  }
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) {
    error = errorText("can't export: error ", errno);
    return false;
  }
  struct stat info {};
  const uint64_t size = fstat(fileno(in), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  const CapturedFormat& f = settings.format;
  const uint64_t frameBytes = static_cast<uint64_t>(f.channels) * (f.bits / 8);
  const uint64_t whole = frameBytes ? size / frameBytes * frameBytes : 0;
  std::string writerError;
  const bool ok = replaceFileFrom(
      destination,
      [&](std::FILE* out) {
        if (settings.fileFormat == 16)
          return writeSoundMovie(source, whole, f, settings.codec, out, writerError);
        return writeSoundFile(kind, in, whole, f, out);
      },
      error);
  std::fclose(in);
  if (!ok && !writerError.empty()) error = writerError;
  return ok;
}

}  // namespace sound_recorder
