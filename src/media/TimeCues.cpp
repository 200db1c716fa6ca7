// A player's time cues: parsing the cue text, arming and firing.
#include "media/TimeCues.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// The cues of every player together.
size_t gTimeCueTotal = 0;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The decimal number the text starts with, after blanks; 0 when none.
int64_t parseCueTime(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) i++;
  int64_t time = 0;
  // Reading stops at the first character that is not a digit, so "12x" gives 12 and "-5" gives 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    time = time * 10 + (text[i] - '0');
    // Checked after each digit, so a long run of digits cannot overflow the 64-bit sum: 3000000000
    // comes back as 2147483647.
    if (time > INT32_MAX) return INT32_MAX;
  }
  return time;
}

}  // namespace

size_t timeCueCount() { return gTimeCueTotal; }

void TimeCueList::clear() {
  // The total spans all players, so this list's share has to leave it before the vector is
  // emptied.
  gTimeCueTotal -= cues_.size();
  cues_.clear();
}

bool TimeCueList::rebuild(StringRef text) {
  clear();
  std::string_view rest = text.view();
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A newline at the very end leaves nothing after it and ends the loop, while an empty line in
    // the middle has no comma and fails.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos || gTimeCueTotal >= kMaxTimeCues) return false;
    TimeCue cue;
    cue.time = parseCueTime(line.substr(0, comma));
    std::string_view message = line.substr(comma + 1);
    while (!message.empty() && isBlank(message.front())) message.remove_prefix(1);
    // "100,go left now" gives the message "go" and the parameter "left now"; "100,go" gives the
    // parameter "100".
    const size_t blank = message.find(' ');
    if (blank == std::string_view::npos) {
      cue.message = message;
      cue.parameter = line.substr(0, comma);
    } else {
      cue.message = message.substr(0, blank);
      cue.parameter = message.substr(blank + 1);
    }
    cues_.push_back(std::move(cue));
    gTimeCueTotal++;
  }
  return true;
}

void TimeCueList::arm(int64_t from) {
  for (TimeCue& cue : cues_) {
    // A cue at time 0 is not after 0, so a play from the start needs its own case.
    cue.armed = from == 0 || cue.time > from;
    cue.fired = false;
  }
}

std::vector<const TimeCue*> TimeCueList::reach(int64_t from, int64_t to) {
  // The pointers lead into cues_, so they hold only until the next rebuild or clear.
  std::vector<const TimeCue*> reached;
  if (to < from) return reached;
  for (TimeCue& cue : cues_) {
    if (!cue.armed || cue.fired || cue.time < from || cue.time > to) continue;
    cue.fired = true;
    reached.push_back(&cue);
  }
  // Cues of equal time keep the order of their lines.
  std::stable_sort(reached.begin(), reached.end(),
                   [](const TimeCue* a, const TimeCue* b) { return a->time < b->time; });
  return reached;
}
