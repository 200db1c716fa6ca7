// Players: the properties scripts get and set.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/MovieStream.h"
#include "media/Player.h"
#include "objects/PropertyErrors.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// A new zero-terminated copy of the text; null for an empty text or when memory runs out.
char* copyOrNull(StringRef text) {
  if (text.length == 0) return nullptr;
  // One byte more for the closing zero, since fileName and timeCues are read back as C strings.
  char* copy = static_cast<char*>(allocateMemory(text.length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.pointer, text.length);
  copy[text.length] = 0;
  return copy;
}

// The kind as written in the lines of kPropertyTracks; kinds without a name of their own become
// Other.
const char* trackKindName(MovieTrack::Kind kind) {
  switch (kind) {
    case MovieTrack::kVideo: return "Video";
    case MovieTrack::kSound: return "Sound";
    case MovieTrack::kText: return "Text";
    default: return "Other";
  }
}

// The ids of the lines of the text; false for a line that is no positive whole number.
bool parseTrackIds(StringRef text, std::vector<uint32_t>& ids) {
  // Blank lines are skipped and an empty text succeeds with no ids, so "1\n\n3" gives 1 and 3. Ids
  // read before a bad line stay in the vector, so the caller must drop it on false.
  std::string_view rest = text.view();
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    int32_t id = 0;
    // Zero and negative numbers are refused, so the cast below keeps the value.
    if (!parseInt32(StringRef(line.data(), static_cast<uint32_t>(line.size())), id) || id <= 0) return false;
    ids.push_back(static_cast<uint32_t>(id));
  }
  return true;
}

}  // namespace

int Player::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  auto flag = [&](uint32_t mask) {
    value.setText(booleanText((flags & mask) != 0));
    return 1;
  };
  // An end of -1 means that there is no selection and reads as empty text.
  auto rangeEnd = [&](int32_t end) {
    if (end == -1) value.setText(gEmptyText);
    else value.setInteger(end);
    return 1;
  };
  // What the movie knows opens a visible player's movie first.
  auto needMovie = [&] {
    // A hidden player is not opened, and a failed open is not reported: the property then answers
    // from what the player already holds.
    if (flags & kVisible) (void)openMovie();
  };
  switch (code) {
    case kPropertyPlayLoudness: value.setInteger(volume); return 1;
    case kPropertyFileName: value.setCString(fileName ? fileName : ""); return 1;
    case kPropertyKeepDecoded: return flag(kPlayerBufferedDrawing);
    case kPropertyDontRefresh: return flag(kPlayerKeepsWindowsOnClose);
    case kPropertyCallbacks: value.setCString(timeCues ? timeCues : ""); return 1;
    case kPropertyCurrentTime: value.setInteger(currentTime()); return 1;
    case kPropertyDuration:
      needMovie();
      value.setInteger(duration());
      return 1;
    case kPropertyLooping: return flag(kPlayerLooping);
    case kPropertyPlayRate: value.setNumber(rate); return 1;
    case kPropertyShowBadge: return flag(kPlayerShowsBadge);
    case kPropertyShowController: return flag(kPlayerControllerShown);
    case kPropertyStartTime: return rangeEnd(selectionStart);
    case kPropertyEndTime: return rangeEnd(selectionEnd);
    // Fixed, because all times of a player are in milliseconds.
    case kPropertyTimeScale: value.setInteger(1000); return 1;
    case kPropertyPlaySelection: return flag(kPlayerPlaysSelectionOnly);
    case kPropertyShowSelection: return flag(kPlayerEditingEnabled);
    case kPropertyPaused: value.setText(booleanText(isPaused())); return 1;
    case kPropertyTrackCount:
      value.setInteger(stream_ ? static_cast<int32_t>(stream_->tracks().size()) : 0);
      return 1;
    case kPropertyTracks:
    // Neither list opens the movie; a closed one gives empty text. The enabled list holds bare
    // ids, one to a line, the form that parseTrackIds reads back.
    case kPropertyEnabledTracks: {
      std::string lines;
      if (stream_) {
        for (const MovieTrack& track : stream_->tracks()) {
          if (code == kPropertyEnabledTracks && !track.enabled) continue;
          if (!lines.empty()) lines += '\n';
          lines += std::to_string(track.id);
          // The full list adds kind, start and end: sound track 2 of a movie of 5000 reads
          // "2,Sound,0,5000". The end is the length of the movie, not of the track.
          if (code == kPropertyTracks)
            lines +=
                std::string(",") + trackKindName(track.kind) + ",0," + std::to_string(stream_->duration());
        }
      }
      value.setText(lines.data(), static_cast<uint32_t>(lines.size()));
      return 1;
    }
    case kPropertyFormattedWidth:
      needMovie();
      value.setInteger(naturalWidth);
      return 1;
    case kPropertyFormattedHeight:
      needMovie();
      value.setInteger(naturalHeight);
      return 1;
    case kPropertyMediaTypes:
    case kPropertyCurrentNode:
    case kPropertyNodes:
    case kPropertyPan:
    case kPropertyTilt:
    case kPropertyZoom:
    case kPropertyConstraints:
    case kPropertyHotSpots: return getMediaInfoProperty(code, value);
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

int Player::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                        bool raw) {
  // Array values go to Control before the value is read as text.
  if (takesArrayValue(code)) return Control::setProperty(cardId, code, value, name, key, raw);
  const StringRef text = propertyText(value);
  bool changed = false;
  // Changes the bit in flags itself and notes in changed whether it differs, so cases can skip
  // work for a value already set. On false the error is already reported and the case just returns
  // 0.
  auto readFlag = [&](uint32_t mask) {
    if (parseBooleanFlag(text, flags, mask, changed)) return true;
    failPropertyWithText(kRuntimeBadBoolean, value);
    return false;
  };
  auto readInt32 = [&](int32_t& out) {
    if (parseInt32(text, out)) return true;
    failPropertyWithText(kRuntimeBadInteger, value);
    return false;
  };
  // Answers 1 whether or not it redraws, so a case can end with it.
  auto redrawWhen = [&](bool when) {
    if (when) redrawPlayer();
    return 1;
  };
  switch (code) {
    case kPropertyPlayLoudness: {
      uint16_t level = 0;
      if (!parseUInt16(text, level)) return failPropertyWithText(kRuntimeBadInteger, value);
      // Levels above 100 are lowered, not refused: 250 becomes 100. The level is kept even while
      // no movie is open.
      volume = std::min<uint16_t>(level, 100);
      if (stream_) stream_->setVolume(volume);
      return 1;
    }
    case kPropertyShowBorder:
    case kPropertyBorderWidth: {
      const int r = Control::setProperty(cardId, code, value, name, key, raw);
      // The border changes movieArea although the rectangle stays the same, so setRect runs again
      // with the old rectangle to fit the movie to the new area.
      setRect(rect);
      redrawPlayer();
      return r;
    }
    case kPropertyInvisible:
    case kPropertyVisible: {
      const int r = Control::setProperty(cardId, code, value, name, key, raw);
      // Both properties end in the one visible flag, which is read after Control has changed it.
      // Hiding closes the movie; showing opens nothing here, since drawing does that.
      if (!(flags & kVisible)) (void)closeMovie();
      return r;
    }
    case kPropertyFileName: {
      // The same name, ignoring case, leaves the open movie and its selection alone. The lengths
      // are compared first because compareNoCase gets only one length.
      if (fileName && StringRef::fromCString(fileName).view().size() == text.length &&
          compareNoCase(reinterpret_cast<const uint8_t*>(fileName), text.pointer, text.length) == 0)
        return 1;
      (void)closeMovie();
      // The old movie is closed while its name is still there, because closing may have to delete
      // the file. Closing may also forget the name itself, so the pointer is read only now.
      freeMemory(fileName);
      fileName = nullptr;
      // The selection was made in the old movie's times and means nothing in the next one.
      selectionStart = selectionEnd = -1;
      fileName = copyOrNull(text);
      (void)openMovie();
      redrawPlayer();
      return 1;
    }
    case kPropertyKeepDecoded:
      if (!readFlag(kPlayerBufferedDrawing)) return 0;
      return redrawWhen(true);
    case kPropertyCallbacks:
      // Empty text removes the cues. The result of the rebuild is ignored, so a bad line gives no
      // error and the cues before it stay in use.
      freeMemory(timeCues);
      timeCues = nullptr;
      timeCues = copyOrNull(text);
      (void)rebuildTimeCues();
      return 1;
    case kPropertyCurrentTime: {
      int32_t time = 0;
      if (!readInt32(time)) return 0;
      setCurrentTime(time);
      return redrawWhen(stream_ != nullptr);
    }
    case kPropertyLooping:
    case kPropertyShowSelection:
      if (!readFlag(code == kPropertyLooping ? kPlayerLooping : kPlayerEditingEnabled)) return 0;
      return redrawWhen(changed);
    case kPropertyDontRefresh:
      if (!readFlag(kPlayerKeepsWindowsOnClose)) return 0;
      return redrawWhen(changed);
    case kPropertyPlaySelection:
      if (!readFlag(kPlayerPlaysSelectionOnly)) return 0;
      // A running play keeps the stop it was started with, so it is started again to follow the
      // flag. A paused player takes up the flag when it next plays.
      if (changed && !isPaused()) applyRate();
      return redrawWhen(changed);
    case kPropertyPlayRate: {
      // Read into a local first, so that bad text leaves the rate as it was.
      double number = 0;
      if (!parseNumberText(text, number, 0)) return failPropertyWithText(kRuntimeBadInteger, value);
      rate = number;
      applyRate();
      return 1;
    }
    case kPropertyShowBadge:
      // With buffered drawing no badge is drawn, so the setting is ignored and reported as done,
      // even when its text is bad.
      if (flags & kPlayerBufferedDrawing) return 1;
      if (!readFlag(kPlayerShowsBadge)) return 0;
      return redrawWhen(changed);
    case kPropertyShowController:
      if (!readFlag(kPlayerControllerShown)) return 0;
      // readFlag has already changed the flag, so showController runs only on a real switch.
      if (changed) showController((flags & kPlayerControllerShown) != 0);
      return 1;
    case kPropertyStartTime:
    case kPropertyEndTime: {
      // Clearing either end clears both, so a selection never has just one end.
      if (text.length == 0) {
        selectionStart = selectionEnd = -1;
      } else {
        int32_t time = 0;
        if (!readInt32(time)) return 0;
        if (code == kPropertyStartTime) {
          selectionStart = time;
          // A start set alone selects up to the end of the movie, which must be open to know its
          // length: start 3000 in a movie of 8000 selects 3000 to 8000.
          if (selectionEnd == -1) {
            (void)openMovie();
            selectionEnd = duration();
          }
          // The end just set wins and drags the other along. With 3000 to 8000 selected, a start
          // of 9000 gives 9000 to 9000, and an end of 2000 gives 2000 to 2000.
          if (selectionEnd < selectionStart) selectionEnd = selectionStart;
        } else {
          selectionEnd = time;
          // An end set alone selects from the beginning of the movie.
          if (selectionStart == -1) selectionStart = 0;
          if (selectionStart > selectionEnd) selectionStart = selectionEnd;
        }
      }
      // The stop of a selection play has moved, so a running one is started again with the new
      // end.
      if (!isPaused() && (flags & kPlayerPlaysSelectionOnly)) applyRate();
      return 1;
    }
    // Unlike the flags, this reports no bad text: whatever does not equal the true text means
    // play. A failure to open or play is not reported either.
    case kPropertyPaused:
      (void)openMovie();
      (void)setPaused(text == booleanText(1));
      return 1;
    case kPropertyEnabledTracks: {
      std::vector<uint32_t> ids;
      (void)openMovie();
      // The whole list is read before any track is switched, so a bad line leaves the tracks as
      // they were. A movie that does not open and ids that the stream refuses give the same error.
      if (!stream_ || !parseTrackIds(text, ids) || !stream_->enableTracks(ids))
        return failPropertyWithText(kRuntimeBadInteger, value);
      redrawPlayer();
      return 1;
    }
    case kPropertyCurrentNode:
    case kPropertyPan:
    case kPropertyTilt:
    case kPropertyZoom: return setVrProperty(value);
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
}
