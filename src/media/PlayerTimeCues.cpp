// Players: the time cues of the cue text, armed at each start of play and fired by the idle pass.
#include <algorithm>

#include "media/MovieStream.h"
#include "media/Player.h"
#include "platform/Platform.h"
#include "script/Parameter.h"

// Turns the cue text into a list of timed messages and queues those that playback has reached.
// Arming puts cueCheckTime_ at the start of play; each idle pass then gives the list the span from
// that time to the stream's position, before the movie is polled.
bool Player::rebuildTimeCues() {
  timeCueList_.clear();
  if (!stream_ || !timeCues) return true;
  return timeCueList_.rebuild(StringRef::fromCString(timeCues));
}

void Player::armTimeCues() {
  if (!stream_) return;
  cueCheckTime_ = stream_->playedFrom();
  timeCueList_.arm(cueCheckTime_);
}

void Player::fireTimeCues(int64_t time) {
  const int64_t from = cueCheckTime_;
  // Moved on even when the next line returns, so cues passed while paused are not sent in a burst
  // afterwards.
  cueCheckTime_ = time;
  if (paused_ || rate <= 0 || !gPlatform) return;
  for (const TimeCue* cue : timeCueList_.reach(from, time)) {
    if (cue->message.empty()) continue;
    Parameter* parameter = new (std::nothrow)
        Parameter(StringRef(cue->parameter.data(), static_cast<uint32_t>(cue->parameter.size())));
    (void)gPlatform->queueEngineMessage(
        this, StringRef(cue->message.data(), static_cast<uint32_t>(cue->message.size())), gPlatform->now(),
        parameter);
  }
}

void Player::idlePass() {
  if (!stream_) return;
  fireTimeCues(stream_->position());
  pollMovie();
}

void stepOpenPlayers(double, double, int) {
  const std::vector<Player*> players = gOpenPlayers;  // a pass may close a player
  // The live list is searched before the pointer is used, since an earlier player's pass may have
  // closed this one.
  for (Player* player : players)
    if (std::find(gOpenPlayers.begin(), gOpenPlayers.end(), player) != gOpenPlayers.end()) player->idlePass();
}
