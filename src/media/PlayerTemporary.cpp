// Players: the temporary players that the play command makes for movie files, clips and data.
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"

// Finds open players by name or id, and takes a temporary player from its source, through its
// place on a card, to its end. Ending has two steps: endTemporary queues the playback-stopped
// message for the card, then parkTemporary closes the movie, takes the player off its owner and
// puts it on gDeferredDeletions. While the card itself is closing, the second step is left pending
// and a timer message is scheduled.
Player* findOpenPlayer(StringRef key, bool byId) {
  uint32_t number = 0;
  if (byId && !parseUInt32(key, number)) return nullptr;
  for (Player* open : gOpenPlayers)
    if (byId ? open->id == number : open->nameEquals(key)) return open;
  return nullptr;
}

void Player::setSource(const char* clipName, const char* path, bool deleteFile) {
  (void)setName(StringRef::fromCString(clipName ? clipName : ""));
  freeMemory(fileName);
  fileName = duplicateCString(path);
  deleteFileWhenClosed = deleteFile;
  isTemporary = true;
}

void Player::placeTemporary(Card* card) {
  Stack* stack = card->getStack();
  owner = card;
  // An id the player already has is kept; only 0 draws a new one, and it is settled before the
  // stack registers the player.
  if (id == 0 && stack) id = stack->newObjectId();
  if (stack) stack->registerObject(this);
  (void)card->addControl(this, true);
}

void Player::endTemporary() {
  // A second end returns here, so the message is queued at most once. Parking sets temporaryEnded_
  // too, so an end after it sends nothing.
  if (destroying_ || temporaryEnded_) return;
  temporaryEnded_ = true;
  if (gPlatform && owner && owner->getType() == kCardType) {
    Parameter* parameter = new (std::nothrow) Parameter(StringRef::fromCString(name ? name : ""));
    (void)gPlatform->queueEngineMessage(owner, engineMessageText(kMessagePlaybackStopped), gPlatform->now(),
                                        parameter);
  }
  // Inside its card's close the card's list of controls is being walked: parked after it.
  if (closing_) {
    parkPending_ = true;
    if (gPlatform) (void)gPlatform->scheduleMessage(this, engineMessageText(kMessageTimerTick), 0);
    return;
  }
  parkTemporary();
}

void Player::parkTemporary() {
  if (destroying_ || parked_ || !isTemporary) return;
  // Set before closeMovie, so that a call back into either ending method during the close returns
  // at its guard.
  parked_ = true;
  parkPending_ = false;
  temporaryEnded_ = true;
  (void)closeMovie();
  const Rect old = rect;
  if (owner && owner->getType() == kCardType) {
    Card* card = static_cast<Card*>(owner);
    (void)card->removeControl(this, false, true);
    if (Stack* stack = card->getStack()) {
      stack->unlinkObject(this);
      // With dontRefresh the card keeps showing the last frame until something else redraws it.
      if (!(flags & kPlayerKeepsWindowsOnClose)) stack->redrawRect(old);
    }
  } else if (owner && owner->getType() == kStackType) {
    static_cast<Stack*>(owner)->unlinkObject(this);
  }
  // The player is not deleted here, because callers may still be running inside its methods.
  appendTo(gDeferredDeletions);
}
