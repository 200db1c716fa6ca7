// Audio clips: sounds stored in a stack.
#pragma once
#include "objects/BaseObject.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class AudioClip : public BaseObject {
 public:
  AudioClip() = default;
  ~AudioClip() override = default;
  ObjectType getType() const override { return kAudioClipType; }
};
