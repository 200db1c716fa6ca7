// Video clips: movies stored in a stack, played by the play command through temporary files.
#pragma once
#include <cstdint>
#include <string>

#include "objects/BaseObject.h"

class FileStream;

// The clip flag that a temporary player takes as its keep-windows-on-close flag.
inline constexpr uint32_t kClipKeepsWindowsOnClose = 0x10000;

// A video clip holds a movie file's bytes as they are, and the rate its temporary player plays
// at. It is kept in its stack's video clip list and saved with it (record tag 21).
class VideoClip : public BaseObject {
 public:
  // No bytes, rate 1.
  VideoClip() = default;
  // A copy of the bytes and the rate.
  VideoClip(const VideoClip& other);
  ~VideoClip() override;

  ObjectType getType() const override { return kVideoClipType; }
  const char* getTypeName() const override { return "videoclip"; }
  // The record (docs/stack-file.md, tag 21). Answers 0 or the first stream error; a count the
  // stream cannot hold fails the load before anything is allocated.
  int save(FileStream* stream, uint32_t options) override;
  int load(FileStream* stream, const char* versionText) override;
  // playRate, dontRefresh, text (the movie's bytes) and size (their count, read only).
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  // Takes the clip out of its stack's clip list; true.
  bool deleteObject() override;
  // Appends the clip to the default stack's clip list (a new id, the stack its owner).
  void addToDefaultStack();

  // Reads the whole stream (from its start) as the clip's movie and names the clip after the
  // path's last component. False, the clip without bytes, for an empty file, a read error and a
  // file too large for the 32-bit count. The bytes are not checked to be a movie.
  bool loadFromFile(StringRef path, FileStream* stream);

  uint8_t* movieBytes = nullptr;  // owned
  uint32_t movieByteCount = 0;
  double rate = 1.0;
};

// Writes the bytes to a new temporary file of mode 0600. Answers its path, or an empty path with
// the file removed and `failure` set to the result's text (it cannot be made, or written).
std::string writeMovieTempFile(const uint8_t* bytes, uint32_t count, const char*& failure);
// The clip's movie in a new temporary file, as writeMovieTempFile.
std::string videoClipTempFile(const VideoClip& clip, const char*& failure);
