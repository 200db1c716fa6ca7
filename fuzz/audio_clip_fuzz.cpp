// Fuzz target: reads arbitrary bytes as a sound file into an audio clip, makes the conversions its
// playback makes, and writes and reads back its record. Seed it with tests/fixtures/audio_clip/.
#include <cstddef>
#include <cstdint>

#include "media/AudioClip.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  AudioClip clip;
  if (!clip.loadFromBytes(StringRef(), data, static_cast<uint32_t>(size))) return 0;
  AudioClip copy(clip);
  if (copy.encoding == kMuLaw) {
    (void)copy.convertMuLawTo8Bit();
    (void)copy.convertMuLawTo16Bit();
  } else {
    copy.convertToDeviceFormat();
    if (copy.bytesPerSample == 1) (void)copy.convert8To16Bit();
  }
  FileStream* out = FileStream::openMemoryWriter();
  if (out && copy.save(out, 0) == kStreamOk) {
    FileStream* in = FileStream::openMemory(out->bytes(), static_cast<uint32_t>(out->size()));
    uint8_t tag = 0;
    AudioClip loaded;
    if (in && readByte(tag, in) == kStreamOk) (void)loaded.load(in, "2.7");
    delete in;
  }
  delete out;
  return 0;
}
