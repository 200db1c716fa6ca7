// Players: the kinds of media a movie holds, and the panorama properties, which no movie has here.
#include <string>

#include "media/MovieStream.h"
#include "media/Player.h"
#include "objects/PropertyErrors.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// What a name of the media types stands for: a track of the kind, or (kNever) a panorama movie,
// which the movie layer cannot read (no GStreamer demuxer reads VR panoramas).
constexpr int kNever = -1;
struct MediaTypeName {
  int kind;
  const char* name;
};
// Seeing and hearing (the video and the audio streams), panoramas, then the three stream kinds.
constexpr MediaTypeName kMediaTypeNames[] = {
    {MovieTrack::kVideo, "visual"}, {MovieTrack::kSound, "audible"}, {kNever, "vr"},
    {MovieTrack::kVideo, "video"},  {MovieTrack::kSound, "sound"},   {MovieTrack::kText, "text"},
};

}  // namespace

int Player::getMediaInfoProperty(int code, ScriptValue& value) {
  switch (code) {
    case kPropertyMediaTypes: {
      if (flags & kVisible) (void)openMovie();
      std::string names;
      for (const MediaTypeName& entry : kMediaTypeNames) {
        bool present = false;
        if (stream_ && entry.kind != kNever)
          for (const MovieTrack& track : stream_->tracks()) present = present || track.kind == entry.kind;
        if (!present) continue;
        if (!names.empty()) names += ',';
        names += entry.name;
      }
      value.setText(names.data(), static_cast<uint32_t>(names.size()));
      return 1;
    }
    case kPropertyCurrentNode:
    case kPropertyPan:
    case kPropertyTilt:
    case kPropertyZoom: value.setInteger(0); return 1;
    default: value.setText(gEmptyText); return 1;  // the node, hot-spot and constraint lists
  }
}

int Player::setVrProperty(ScriptValue& value) {
  double number = 0;
  if (!parseNumberText(propertyText(value), number, 0))
    return failPropertyWithText(kRuntimeBadInteger, value);
  return 1;
}
