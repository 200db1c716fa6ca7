// A player's time cues: the lines of its cue text, armed at each start of play and fired once
// each as the movie passes them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "values/StringRef.h"

// One cue: the movie time (milliseconds), the message name and the text of its one parameter.
struct TimeCue {
  int64_t time = 0;
  std::string message;
  std::string parameter;
  bool armed = false;
  bool fired = false;
};

// The most cues all players hold together; a rebuild that would pass it stops at that line.
inline constexpr size_t kMaxTimeCues = 65535;

// The cues of one player, built from its cue text while its movie is open.
class TimeCueList {
 public:
  TimeCueList() = default;
  TimeCueList(const TimeCueList&) = delete;
  TimeCueList& operator=(const TimeCueList&) = delete;
  ~TimeCueList() { clear(); }

  // Replaces the cues with those of the text, one per line: a decimal time, a comma and the
  // message name, then after a blank its parameter (none: the time's text). Leading blanks of the
  // message are skipped. False at the first line without a comma, or at the line that would pass
  // kMaxTimeCues for all players together; the cues of the lines before it stay. An empty text
  // gives no cues (true). New cues are not armed.
  bool rebuild(StringRef text);
  void clear();
  // Arms the cues for a play that starts at the time: every cue when it is 0, else the cues
  // after it. Every cue's fired mark is cleared.
  void arm(int64_t from);
  // The armed cues not yet fired whose time the movie passed going forward from `from` to `to`
  // (both ends included), in time order; each is marked fired. Nothing when `to` < `from`.
  std::vector<const TimeCue*> reach(int64_t from, int64_t to);
  const std::vector<TimeCue>& cues() const { return cues_; }

 private:
  std::vector<TimeCue> cues_;
};

// The cues all players hold.
size_t timeCueCount();
