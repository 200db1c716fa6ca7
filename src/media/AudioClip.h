// Audio clips: sounds held in memory as sample bytes with their format, kept in a stack's clip
// list, saved with it and played one at a time (AudioClipPlayback.cpp).
#pragma once
#include <cstdint>

#include "objects/BaseObject.h"

class FileStream;

// How a clip's sample bytes are laid out.
enum SampleEncoding : uint16_t {
  kStoredOrder = 0,  // 8-bit samples signed; wider samples most significant byte first
  kMuLaw = 1,        // one G.711 mu-law byte per sample
  kDeviceOrder = 2,  // 8-bit samples unsigned; wider samples least significant byte first
};

// Bits of the flags word that belong to a clip.
enum AudioClipFlagBits : uint32_t {
  kClipVolumeSet = 0x4000,  // the volume differs from 100 (and is saved)
  kClipOption = 0x8000,     // the two-valued option of the clip option property
};

class AudioClip : public BaseObject {
 public:
  // No samples, stored order, mono, 1 byte per sample, 8000 Hz, volume 100.
  AudioClip();
  // A copy of the samples and the format and volume; no saved form, not temporary.
  AudioClip(const AudioClip& other);
  // Stops the playback when this clip plays (the playing clip and the stack to tell are
  // cleared; nothing is sent), frees the samples.
  ~AudioClip() override;

  ObjectType getType() const override { return kAudioClipType; }
  const char* getTypeName() const override { return "audioclip"; }
  // The record (docs/stack-file.md, tag 20); a clip holding a saved form goes back to it first.
  // Answers 0 or the first stream error.
  int save(FileStream* stream, uint32_t options) override;
  int load(FileStream* stream, const char* versionText) override;
  // Any timed message to a clip is a poll of its playback.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  // Takes the clip out of its stack's clip list; true.
  bool deleteObject() override;
  // Appends the clip to the default stack's clip list (a new id, the stack its owner).
  void addToDefaultStack();

  // --- Reading sound files (AudioClipReaders.cpp) ---
  // Reads the whole stream (from its start) as an AU, AIFF, WAVE or raw file and names the clip
  // after the path's last component. False, the clip without samples, for an empty file, a read
  // error, a file too large for the 32-bit count, and a file of one of the three formats whose
  // header, data offset or chunk walk lies outside it (or an AIFF without sound data).
  bool loadFromFile(StringRef path, FileStream* stream);
  // The same over bytes in memory (sound data held in a value), named with the name.
  bool loadFromBytes(StringRef clipName, const uint8_t* bytes, uint32_t count);

  // --- Expansions and conversions ---
  // Expansions into a new buffer; the previous form becomes the saved form. False, nothing
  // changed, when memory ran out.
  bool convertMuLawTo16Bit();
  bool convertMuLawTo8Bit();
  bool convert8To16Bit();
  // In place, nothing saved: 8-bit samples flip between signed and unsigned, wider samples have
  // their bytes reversed. The encoding becomes device order (stored order).
  void convertToDeviceFormat();
  void convertToStoredFormat();

  bool deleteWhenDone() const { return deleteWhenDone_ != 0; }
  void setDeleteWhenDone() { deleteWhenDone_ = 1; }

  // --- Playback (AudioClipPlayback.cpp) ---
  // The loop flag of the next playback.
  static void setLooping(bool looping);
  // Whether sound output was made available at start-up.
  static bool isSoundAvailable();
  // On the template clip at start-up: sound becomes available and the global volume is read.
  void initSound();
  // Starts the clip as the play command does: the loop flag set, the clip remembered as the
  // playing clip, and its first poll scheduled 250 ms ahead. The caller has stopped the sound
  // that was playing (stopCurrentSound).
  void schedulePlayback(bool looping);
  // Starts the clip on the output device, or answers true at once when one is open (a playback
  // under way). False when the device does not open or take the format (nothing is left open).
  bool startDevicePlayback();
  // Drops the clip's pending polls and closes the device when one is open.
  void stopPlayback();
  // One poll: true while the sound goes on. Without a device, playbackStopped is queued for the
  // time the sound would have ended (at once for a clip without a finite length) and the answer
  // is false.
  bool play();

  // --- Fields ---
  uint32_t sampleByteCount = 0;
  uint8_t* samples = nullptr;  // owned; after a file load it may be longer than the count
  uint16_t encoding = kStoredOrder;
  uint16_t channels = 1;
  uint16_t bytesPerSample = 1;
  uint32_t sampleRate = 8000;  // kept whole: rates above 65535 are not cut to 16 bits
  uint32_t savedByteCount = 0;
  uint8_t* savedSamples = nullptr;  // the samples before the last expansion, or null
  uint16_t savedEncoding = 0, savedChannels = 0, savedBytesPerSample = 0;
  uint32_t savedRate = 0;
  uint16_t volume = 100;  // 0..100

 private:
  // Frees the saved form, if any.
  void dropSavedForm();
  // Makes the new buffer current and the previous form the saved form.
  void keepAsSavedForm(uint8_t* buffer, uint32_t count);
  // Brings the template's volume from the output device (properties 39 and 40 read on it).
  void refreshGlobalVolume();
  // Pushes the template's volume to the output device.
  void pushGlobalVolume();
  // After the last poll: the playing clip cleared, the owner stack told, a temporary clip deleted.
  void endPlayback();

  uint8_t deleteWhenDone_ = 0;

  friend void stopCurrentSound();
};

// The part of the path after its last '/', or the whole path: the name a clip read from it takes.
StringRef pathLastComponent(StringRef path);

// The whole of a clip's file from its start, in a block from allocateMemory that the caller
// frees, with its length in `count`. Null for a missing or empty stream, one too long for a
// 32-bit count (refused before anything is allocated), a failed allocation or a short read.
uint8_t* readClipFileBytes(FileStream* stream, uint32_t& count);

// The clip that the play command started, or null; cleared when its playback ends or it is
// destroyed.
extern AudioClip* gPlayingAudioClip;
// The stack to tell when the device playback ends (the default stack when it began), or null.
extern Stack* gSoundOwnerStack;

// Stops the playing clip, if any, and ends it as its end does: the playing clip is cleared, the
// owner stack is sent playbackStopped (queued for the next turn) and a temporary clip deleted.
void stopCurrentSound();
// A stack that closes or is deleted is no longer told when a sound ends.
void forgetSoundOwnerStack(Stack* stack);
