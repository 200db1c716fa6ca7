// Video clips: movies stored in a stack.
#pragma once
#include "objects/BaseObject.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class VideoClip : public BaseObject {
 public:
  VideoClip() = default;
  ~VideoClip() override = default;
  ObjectType getType() const override { return kVideoClipType; }
};
