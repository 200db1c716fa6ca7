// Audio clips read from AU, AIFF, WAVE and raw sound files.
#include <cstring>

#include "media/AudioClip.h"
#include "media/SoundFileLayout.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"

// Loads a clip from a sound file in a stream or in memory. The whole file goes into one buffer,
// its layout is read, and the sample data is moved to the front, so the clip owns that same
// buffer. Loading from bytes wraps them in a memory stream and takes the same path, then sets the
// given name.
StringRef pathLastComponent(StringRef path) {
  uint32_t start = 0;
  for (uint32_t i = 0; i < path.length; ++i)
    if (path.pointer[i] == '/') start = i + 1;
  return StringRef(path.pointer + start, path.length - start);
}

uint8_t* readClipFileBytes(FileStream* stream, uint32_t& count) {
  count = 0;
  if (!stream) return nullptr;
  const uint64_t size = stream->size();
  if (size == 0 || size > UINT32_MAX) return nullptr;
  auto* buffer = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(size)));
  if (!buffer) return nullptr;
  uint32_t read = static_cast<uint32_t>(size);
  if (!stream->seek(0, FileStream::kFromStart) || stream->read(buffer, 1, read) != 0 || read != size) {
    freeMemory(buffer);
    return nullptr;
  }
  count = read;
  return buffer;
}

bool AudioClip::loadFromFile(StringRef path, FileStream* stream) {
  // The old samples go first, so a load that fails leaves the clip with none.
  freeMemory(samples);
  samples = nullptr;
  sampleByteCount = 0;
  uint32_t count = 0;
  uint8_t* buffer = readClipFileBytes(stream, count);
  if (!buffer) return false;
  SoundFileLayout layout;
  if (!readSoundFileLayout(buffer, count, layout)) {
    freeMemory(buffer);
    return false;
  }
  // Source and destination overlap when the data is longer than its offset, hence memmove.
  if (layout.dataOffset) std::memmove(buffer, buffer + layout.dataOffset, layout.dataLength);
  samples = buffer;  // the buffer keeps the file's size
  sampleByteCount = layout.dataLength;
  encoding = layout.encoding;
  channels = layout.channels;
  bytesPerSample = layout.bytesPerSample;
  sampleRate = layout.rate;
  setName(pathLastComponent(path));
  return true;
}

bool AudioClip::loadFromBytes(StringRef clipName, const uint8_t* bytes, uint32_t count) {
  FileStream* stream = FileStream::openMemory(bytes, count);
  if (!stream) return false;
  // The empty path first gives an empty name, which a non-empty clipName then replaces.
  const bool loaded = loadFromFile(StringRef(), stream) && (!clipName.length || setName(clipName));
  delete stream;
  return loaded;
}
