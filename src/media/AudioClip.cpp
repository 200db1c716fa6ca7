// Audio clips: construction, the sample conversions, the record and the properties.
#include "media/AudioClip.h"

#include <cstring>

#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The texts of the clip option property: the first when the option is set; setting the first
// (case ignored) sets it, any other text clears it.
constexpr char kOptionOnText[] = "on";
constexpr char kOptionOffText[] = "off";

// The signed 16-bit G.711 expansion of a mu-law byte.
int16_t expandMuLaw(uint8_t byte) {
  // Mu-law bytes are stored complemented, so they are inverted before the sign, the three shift
  // bits and the four step bits are taken out. The bias 0x84 is added before the shift and removed
  // after it: 0xFF gives 0, 0x80 gives 32124 and 0x00 gives -32124.
  const uint8_t u = static_cast<uint8_t>(~byte);
  int32_t t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

// Null stands for no bytes as well as for a failed allocation, so a caller has to set its count
// from the result.
uint8_t* copyBytes(const uint8_t* bytes, uint32_t count) {
  if (!bytes || !count) return nullptr;
  auto* copy = static_cast<uint8_t*>(allocateMemory(count));
  if (copy) std::memcpy(copy, bytes, count);
  return copy;
}

}  // namespace

AudioClip::AudioClip() = default;

AudioClip::AudioClip(const AudioClip& other)
    : BaseObject(other),
      encoding(other.encoding),
      channels(other.channels),
      bytesPerSample(other.bytesPerSample),
      sampleRate(other.sampleRate),
      volume(other.volume) {
  samples = copyBytes(other.samples, other.sampleByteCount);
  // When the allocation fails the copy becomes a clip without samples, never a count beside a null
  // pointer.
  sampleByteCount = samples ? other.sampleByteCount : 0;
}

AudioClip::~AudioClip() {
  if (gPlayingAudioClip == this) {
    // The playback ends untold: the next one finds no stack left from this one.
    stopPlayback();
    gPlayingAudioClip = nullptr;
    gSoundOwnerStack = nullptr;
  }
  // The two buffers are never the same block: an expansion hands the old one over to the saved
  // form, and save hands it back.
  freeMemory(samples);
  freeMemory(savedSamples);
}

bool AudioClip::deleteObject() {
  if (Stack* stack = getStack()) stack->removeAudioClip(this);
  return true;
}

void AudioClip::addToDefaultStack() {
  if (gDefaultStack) gDefaultStack->addAudioClip(this);
}

// --- Conversions -------------------------------------------------------------------------------

void AudioClip::dropSavedForm() {
  freeMemory(savedSamples);
  // A null pointer is how save knows that there is no saved form, so it must be cleared along with
  // the bytes.
  savedSamples = nullptr;
  savedByteCount = 0;
}

void AudioClip::keepAsSavedForm(uint8_t* buffer, uint32_t count) {
  dropSavedForm();
  // The old buffer changes owner here without being copied. The format fields must still describe
  // it at this point, so the expansions set their new encoding and sample size only after this
  // call. One form is kept: a second expansion frees the first saved one and saves the result of
  // the first expansion instead.
  savedSamples = samples;
  savedByteCount = sampleByteCount;
  savedEncoding = encoding;
  savedChannels = channels;
  savedBytesPerSample = bytesPerSample;
  savedRate = sampleRate;
  samples = buffer;
  sampleByteCount = count;
}

bool AudioClip::convertMuLawTo16Bit() {
  // The doubled byte count has to fit in 32 bits; a wrapped one would allocate too little for the
  // loop below.
  if (sampleByteCount > UINT32_MAX / 2) return false;
  auto* buffer = static_cast<uint8_t*>(allocateMemory(sampleByteCount * 2));
  // A null buffer counts as a failure only when there are bytes to convert, so an empty clip still
  // changes its format.
  if (!buffer && sampleByteCount) return false;
  for (uint32_t i = 0; i < sampleByteCount; ++i) {
    const auto v = static_cast<uint16_t>(expandMuLaw(samples[i]));
    // The high byte goes first, as kStoredOrder requires: mu-law 0x00 expands to -32124, which is
    // 0x8284 and is written as 0x82, 0x84.
    buffer[2 * i] = static_cast<uint8_t>(v >> 8);
    buffer[2 * i + 1] = static_cast<uint8_t>(v);
  }
  keepAsSavedForm(buffer, sampleByteCount * 2);
  bytesPerSample = 2;
  encoding = kStoredOrder;
  return true;
}

bool AudioClip::convertMuLawTo8Bit() {
  auto* buffer = static_cast<uint8_t*>(allocateMemory(sampleByteCount));
  if (!buffer && sampleByteCount) return false;
  // Only the high byte of each expansion is kept, moved by 128 into the unsigned range that
  // kDeviceOrder means for 8 bits: silence gives 128, mu-law 0x80 gives 0x7D + 128 = 0xFD, and
  // 0x00 gives 0x82 + 128, cut to 0x02.
  for (uint32_t i = 0; i < sampleByteCount; ++i)
    buffer[i] = static_cast<uint8_t>((static_cast<uint16_t>(expandMuLaw(samples[i])) >> 8) + 128);
  keepAsSavedForm(buffer, sampleByteCount);
  encoding = kDeviceOrder;
  return true;
}

// The samples must be signed, in stored order, and this is not checked here; a clip in device
// order goes through convertToStoredFormat first.
bool AudioClip::convert8To16Bit() {
  if (sampleByteCount > UINT32_MAX / 2) return false;
  auto* buffer = static_cast<uint8_t*>(allocateMemory(sampleByteCount * 2));
  if (!buffer && sampleByteCount) return false;
  for (uint32_t i = 0; i < sampleByteCount; ++i) {
    buffer[2 * i] = samples[i];  // the signed sample times 256: its byte, then 0
    buffer[2 * i + 1] = 0;
  }
  keepAsSavedForm(buffer, sampleByteCount * 2);
  bytesPerSample = 2;
  encoding = kStoredOrder;
  return true;
}

// 8-bit samples flip their sign bit; each wider sample has its bytes reversed (a last partial
// sample stays as it is).
static void flipSampleOrder(uint8_t* samples, uint32_t count, uint16_t bytesPerSample) {
  if (!samples) return;
  // A sample size of 0 is treated as 8-bit, which also keeps the loop below from stepping by 0
  // without end.
  if (bytesPerSample <= 1) {
    for (uint32_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(samples[i] + 128);
    return;
  }
  // With 2-byte samples and a count of 5, bytes 0-1 and 2-3 are swapped and byte 4 is left alone.
  // In a 3-byte sample the middle byte keeps its place.
  for (uint32_t i = 0; i + bytesPerSample <= count; i += bytesPerSample)
    for (uint32_t a = i, b = i + bytesPerSample - 1; a < b; ++a, --b) {
      const uint8_t t = samples[a];
      samples[a] = samples[b];
      samples[b] = t;
    }
}

// The flip is made whatever the current encoding is, so the caller must know that the clip is in
// stored order. A second call would turn the bytes back while the encoding still said device
// order, and mu-law bytes would be altered and relabelled.
void AudioClip::convertToDeviceFormat() {
  flipSampleOrder(samples, sampleByteCount, bytesPerSample);
  encoding = kDeviceOrder;
}

// The flip is its own inverse, so the same routine serves both directions; the clip must be in
// device order beforehand.
void AudioClip::convertToStoredFormat() {
  flipSampleOrder(samples, sampleByteCount, bytesPerSample);
  encoding = kStoredOrder;
}

// --- Record ------------------------------------------------------------------------------------

int AudioClip::save(FileStream* stream, uint32_t options) {
  if (savedSamples) {
    // The file keeps the clip as it was before any expansion.
    freeMemory(samples);
    samples = savedSamples;
    sampleByteCount = savedByteCount;
    encoding = savedEncoding;
    channels = savedChannels;
    bytesPerSample = savedBytesPerSample;
    sampleRate = savedRate;
    // Ownership has gone back to samples, so the saved pointer is cleared without freeing;
    // otherwise the next dropSavedForm would free the live samples. Saving therefore changes the
    // clip in memory: its expansion is gone and has to be made again when needed.
    savedSamples = nullptr;
    savedByteCount = 0;
  }
  // Each step runs only while the earlier ones succeeded, so the first error is the one returned.
  // The order of the fields must match load, which starts after this tag.
  int r = writeByte(kAudioClipTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk) r = writeU32BigEndian(sampleByteCount, stream);
  if (r == kStreamOk && sampleByteCount) r = writeToStream(samples, 1, sampleByteCount, stream);
  if (r == kStreamOk) r = writeU16BigEndian(encoding, stream);
  if (r == kStreamOk) r = writeU16BigEndian(channels, stream);
  if (r == kStreamOk) r = writeU16BigEndian(bytesPerSample, stream);
  if (r == kStreamOk) r = writeU32BigEndian(sampleRate, stream);
  // load makes the same test on the flag, so the bit and these two bytes must go together, or
  // everything after them would be read out of place.
  if (r == kStreamOk && (flags & kClipVolumeSet)) r = writeU16BigEndian(volume, stream);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

int AudioClip::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  // The old samples are released and the pointer and count cleared before the read, so a failure
  // there does not leave the clip pointing at freed memory.
  freeMemory(samples);
  samples = nullptr;
  sampleByteCount = 0;
  dropSavedForm();
  // A count the stream cannot hold is a damaged file: refused before anything is allocated.
  if ((r = readU32CountedBytes(samples, sampleByteCount, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(encoding, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(channels, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(bytesPerSample, stream)) != kStreamOk) return r;
  if ((r = readU32BigEndian(sampleRate, stream)) != kStreamOk) return r;
  // A record without the volume field means full volume, whatever the clip held before.
  volume = 100;
  if ((flags & kClipVolumeSet) && (r = readU16BigEndian(volume, stream)) != kStreamOk) return r;
  // The field is unsigned, so only the upper bound needs a check.
  if (volume > 100) volume = 100;
  return loadCustomPropertySets(stream);
}

// --- Properties --------------------------------------------------------------------------------

int AudioClip::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertyPlayLoudness:
      // The template clip stands for the output device's volume, so its field is refreshed before
      // it is read; other clips answer with their own.
      if (this == gTemplateAudioClip) refreshGlobalVolume();
      value.setUnsigned(volume);
      return 1;
    case kPropertyAudioSetting40:
      if (this == gTemplateAudioClip) refreshGlobalVolume();
      value.setCString((flags & kClipOption) ? kOptionOnText : kOptionOffText);
      return 1;
    // This is the size of the current form: 1000 mu-law bytes expanded to 16 bits answer 2000
    // until save restores the saved form.
    case kPropertySize: value.setUnsigned(sampleByteCount); return 1;
    default: return BaseObject::getProperty(cardId, code, value, key, effective);
  }
}

int AudioClip::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName,
                           StringRef key, bool raw) {
  switch (code) {
    case kPropertyPlayLoudness: {
      int32_t n = 0;
      // Numbers outside the signed 16-bit range are refused, while those inside it are clamped:
      // 40000 fails, 250 becomes 100 and -5 becomes 0.
      if (!parseInteger(propertyText(value), n) || n < INT16_MIN || n > INT16_MAX)
        return failPropertyWithText(kRuntimeBadClipLoudness, value);
      volume = static_cast<uint16_t>(n < 0 ? 0 : n > 100 ? 100 : n);
      // The flag follows the clamped volume, so setting 250 clears it and save leaves the field
      // out.
      setFlags(volume != 100, kClipVolumeSet);
      if (this == gTemplateAudioClip) pushGlobalVolume();
      return 1;
    }
    case kPropertyAudioSetting40: {
      const StringRef text = propertyText(value);
      const bool on = StringRef::fromCString(kOptionOnText).equalsNoCase(text);
      setFlags(on, kClipOption);
      if (this == gTemplateAudioClip) pushGlobalVolume();
      return 1;
    }
    // The size is answered by getProperty but has no case here, so an attempt to set it goes to
    // BaseObject.
    default: return BaseObject::setProperty(cardId, code, value, propertyName, key, raw);
  }
}
