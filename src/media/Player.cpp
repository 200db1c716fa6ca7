// Players: construction, the movie's opening and closing, playing, drawing and the record.
#include "media/Player.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/DrawContext.h"
#include "graphics/InkTable.h"
#include "media/MovieStream.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/Variable.h"

// Ties a control on a card to one MovieStream and drives it by a repeating tick. openMovie makes
// the stream, enters the player at the front of gOpenPlayers and schedules the first tick;
// deliverTimedMessage runs the idle pass and schedules the next one while the stream is open.
// pollMovie turns stream events into queued messages, and draw scales the newest frame into a
// cached pixmap. closeMovie takes all this back, with closing_ set where it must not redraw and
// draw must not reopen the movie.
std::vector<Player*> gOpenPlayers;

namespace {

// The rate is stored as a 16.16 fixed-point number.
constexpr double kRateScale = 65536.0;
// How often an open movie's bus and frames are read.
constexpr uint32_t kIdleMilliseconds = 20;
constexpr const char* kUrlPrefixes[] = {"http://", "https://", "rtsp://", "file://"};

// Compares the start of the name exactly, case included. A name without a prefix is a path, which
// movieUri resolves.
bool hasUrlPrefix(const char* name) {
  for (const char* prefix : kUrlPrefixes)
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// A name the movie layer would fetch over the network (every prefix but file://).
bool isNetworkName(const char* name) { return hasUrlPrefix(name) && std::strncmp(name, "file://", 7) != 0; }

// The text is copied: the reason of a failed open lives no longer than the call.
void setResult(const char* text) {
  // A null text clears the result, which is how openMovie reports success.
  if (!gResultVariable) return;
  if (text) (void)gResultVariable->value.setText(StringRef::fromCString(text));
  else gResultVariable->clear();
}

// A file URI of an absolute path, its bytes other than unreserved ones and '/' escaped.
std::string fileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The unsigned type keeps c >> 4 within 0..15 for bytes above 0x7F, and isalnum needs it. A
  // space becomes %20; an unescaped '#', '?' or '%' would change the meaning of the URI.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace

// --- Construction ------------------------------------------------------------------------------

Player::Player() {
  flags |= kTakesFocus;
  // A starting size; fitToMovie changes it when a movie opens, unless the position is locked.
  rect.width = 128;
  rect.height = 128;
}

// The strings are duplicated because each player frees its own. The stream is not copied: the copy
// opens its own movie and seeks it to lastTime.
Player::Player(const Player& other)
    : Control(other),
      fileName(duplicateCString(other.fileName)),
      rate(other.rate),
      selectionStart(other.selectionStart),
      selectionEnd(other.selectionEnd),
      timeCues(duplicateCString(other.timeCues)),
      volume(other.volume),
      lastTime(other.lastTime) {}

Player::~Player() {
  destroying_ = true;
  while (openCount) close();
  // Set again because close clears it; it keeps closeMovie from redrawing a player that is being
  // destroyed.
  closing_ = true;
  (void)closeMovie();
  // closeMovie returns early when no stream is open, so the image and the strings are released
  // here in any case.
  deletePixmap(frameImage_);
  freeMemory(fileName);
  freeMemory(timeCues);
}

// --- Opening and closing on the card -----------------------------------------------------------

void Player::open() {
  // The base class comes first, since openMovie refuses while openCount is 0. Without the buffered
  // flag the movie waits for the first draw.
  Control::open();
  if (flags & kPlayerBufferedDrawing) (void)openMovie();
}

void Player::close() {
  Control::close();
  // A player that is open more than once keeps its movie until the last close.
  if (openCount == 0) {
    closing_ = true;
    (void)closeMovie();
    closing_ = false;
  }
}

std::string Player::movieUri() const {
  // fileName must not be null here; openMovie checks it before calling.
  if (hasUrlPrefix(fileName)) return fileName;
  Stack* stack = const_cast<Player*>(this)->getStack();
  // Either way the result is a copy owned here. Without a stack the name is taken as it stands.
  char* resolved = stack ? stack->resolvePath(StringRef::fromCString(fileName)) : duplicateCString(fileName);
  if (!resolved) return std::string();
  std::string path = resolved;
  freeMemory(resolved);
  if (path.empty() || path[0] != '/') {
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return std::string();
    path = std::string(folder) + "/" + path;
  }
  return fileUri(path);
}

bool Player::openMovie() {
  // A temporary player that has ended must not be opened again, for instance by a late draw.
  if (temporaryEnded_) return false;
  // Having no file name counts as success, so true does not promise a stream; callers test stream_
  // before using it.
  if (stream_ || !fileName || !*fileName) return true;
  if (openCount == 0) return false;
  if (gRestrictedMode && isNetworkName(fileName)) {
    // Restricted mode keeps scripts off the network, as it refuses network URLs.
    deleteMovieFile();
    setResult("restricted mode refuses network movies");
    return false;
  }
  // Held locally until the open succeeds, so a failure leaves stream_ empty and the player closed.
  auto stream = std::make_unique<MovieStream>();
  std::string error;
  const std::string uri = movieUri();
  if (uri.empty() || !stream->open(uri, error)) {
    deleteMovieFile();
    setResult(error.empty() ? "cannot open movie" : error.c_str());
    return false;
  }
  stream_ = std::move(stream);
  // open leaves the stream prerolled and paused, and the flag has to agree with it.
  paused_ = true;
  (void)rebuildTimeCues();
  gOpenPlayers.insert(gOpenPlayers.begin(), this);
  fitToMovie();
  stream_->setVolume(volume);
  // Goes to a time that was set while the movie was closed.
  if (lastTime > 0) (void)stream_->seek(lastTime);
  endReached_ = false;
  if (gPlatform)
    (void)gPlatform->scheduleMessage(this, engineMessageText(kMessageRepeatTick), kIdleMilliseconds);
  setResult(nullptr);
  return true;
}

void Player::deleteMovieFile() {
  // The flag is cleared and the name dropped below, so a second call does nothing and the deleted
  // file is not opened again.
  if (!deleteFileWhenClosed || !fileName) return;
  if (!hasUrlPrefix(fileName)) (void)unlink(fileName);
  freeMemory(fileName);
  fileName = nullptr;
  deleteFileWhenClosed = false;
}

bool Player::closeMovie() {
  naturalWidth = naturalHeight = 0;
  if (!stream_) return false;
  // Must be worked out while the stream still exists. endReached_ covers a play that ran out,
  // whose last position may fall short of the duration.
  const bool beforeEnd = !endReached_ && stream_->position() < stream_->duration();
  stream_.reset();
  timeCueList_.clear();
  // Ends the chain of ticks, so none arrives for the closed movie.
  if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageRepeatTick));
  paused_ = true;
  // A movie opened again therefore starts at its beginning unless a new time is set.
  lastTime = 0;
  deletePixmap(frameImage_);
  frameImage_ = nullptr;
  deleteMovieFile();
  gOpenPlayers.erase(std::remove(gOpenPlayers.begin(), gOpenPlayers.end(), this), gOpenPlayers.end());
  if (isTemporary) {
    endTemporary();
    // beforeEnd is a local, so nothing of the player is touched after endTemporary.
    return beforeEnd;
  }
  // The end of a playback that the close cut short is told on the next turn.
  if (beforeEnd) queueToSelf(kMessagePlaybackStopped, name ? name : "");
  if (!closing_) redrawPlayer();
  return beforeEnd;
}

// --- Size --------------------------------------------------------------------------------------

Rect Player::movieArea() const { return (flags & kDrawsBorder) ? insetRect(rect, lineWidth) : rect; }

void Player::fitToMovie() {
  naturalWidth = static_cast<uint16_t>(stream_->naturalWidth());
  naturalHeight = static_cast<uint16_t>(stream_->naturalHeight());
  const uint16_t border = (flags & kDrawsBorder) ? lineWidth : 0;
  // With a locked position only the natural size is taken over and the rectangle stays as the user
  // set it.
  if (flags & kPositionLocked) return;
  const Rect old = rect;
  Rect fitted = old;
  // Sound only: the width and place stay, and the height shrinks to the controller bar.
  if (naturalHeight == 0) {
    fitted.height = kControllerBarHeight;
  } else {
    // The controller adds 16 to the scaled height: 320 x 240 at scale 1 gives 320 x 256.
    fitted.width = static_cast<uint16_t>(naturalWidth * scale);
    fitted.height =
        static_cast<uint16_t>(naturalHeight * scale + ((flags & kPlayerControllerShown) ? 16 : 0));
    // Keeps the centre in place. With x 10 and width 128 the centre is 74, and a width of 320
    // gives 74 - 160 = -86; the unsigned sum wraps and the cast to 16 bits brings the negative
    // value back.
    fitted.x = static_cast<int16_t>(old.width / 2u + old.x - fitted.width / 2u);
    fitted.y = static_cast<int16_t>(old.height / 2u + old.y - fitted.height / 2u);
  }
  if (border) {
    // A negative inset grows the rectangle, so the border lies around the picture and takes
    // nothing from it.
    fitted = insetRect(fitted, static_cast<int16_t>(-border));
    if (naturalHeight == 0) fitted.height = static_cast<uint16_t>(kControllerBarHeight + 2 * border);
  }
  setRect(fitted);
}

void Player::setRect(const Rect& newRect) {
  // Only a change of size drops the scaled image; a mere move keeps it.
  if (newRect.width != rect.width || newRect.height != rect.height) {
    deletePixmap(frameImage_);
    frameImage_ = nullptr;
  }
  rect = newRect;
}

void Player::showController(bool shown) {
  const Rect old = rect;
  Rect changed = rect;
  // A sound-only movie consists of the bar alone, so its height is the same whether the controller
  // is shown or hidden.
  if (stream_ && naturalHeight == 0) changed.height = kControllerBarHeight;
  else if (shown) changed.height = static_cast<uint16_t>(changed.height + kControllerBarHeight);
  else changed.height = static_cast<uint16_t>(std::max(0, changed.height - kControllerBarHeight));
  setRect(changed);
  // The union with the old rectangle also repaints the strip given up when the player shrinks.
  redrawRect(unionRect(old, rect), false);
}

void Player::redrawPlayer() { redrawRect(rect, false); }

// --- Playing -----------------------------------------------------------------------------------

int64_t Player::playStop() const {
  // -1 means play to the end. An end of 0 counts as no selection.
  return (flags & kPlayerPlaysSelectionOnly) && selectionEnd > 0 ? selectionEnd : -1;
}

bool Player::setPaused(bool paused) {
  if (!stream_) return false;
  // Asking for the present state succeeds without a second start message.
  if (paused == isPaused()) return true;
  // A stored rate of 0 would only pause again, so playing falls back to normal speed.
  const bool done = paused ? stream_->pause() : stream_->play(rate == 0 ? 1.0 : rate, playStop());
  if (done) {
    // Changed only after the stream agreed, so a failed call leaves the flag as it was.
    paused_ = paused;
    if (!paused) {
      endReached_ = false;
      armTimeCues();
      queueToSelf(kMessagePlaybackStarted, nullptr);
    }
  }
  return done;
}

bool Player::openAndPlay() { return openMovie() && setPaused(false); }

bool Player::isPaused() const { return !stream_ || paused_; }

void Player::applyRate() {
  // Rate 0 is a pause; the stream keeps its earlier rate for seeks.
  if (rate == 0) {
    if (stream_) (void)stream_->pause();
    paused_ = true;
    return;
  }
  if (stream_ && stream_->play(rate, playStop())) {
    armTimeCues();
    // A new rate during playing carries on from the current position and is not announced; only
    // leaving the pause is.
    if (paused_) {
      endReached_ = false;
      queueToSelf(kMessagePlaybackStarted, nullptr);
    }
  }
  paused_ = false;
}

// --- The idle pass and the engine's messages ---------------------------------------------------

void Player::queueToSelf(int message, const char* text) {
  // Tested before the parameter is made, so nothing is allocated that no one would take.
  if (!gPlatform) return;
  // If the allocation fails the pointer is null and the message goes out without its text.
  Parameter* parameter = text ? new (std::nothrow) Parameter(StringRef::fromCString(text)) : nullptr;
  (void)gPlatform->queueEngineMessage(this, engineMessageText(static_cast<EngineMessage>(message)),
                                      gPlatform->now(), parameter);
}

void Player::pollMovie() {
  std::vector<std::string> texts;
  // Walks texts in step with the events, each kText or kError event owning the next entry.
  size_t nextText = 0;
  for (MovieEvent event : stream_->pollBus(texts)) {
    switch (event) {
      case MovieEvent::kEnded:
        // An end that arrives after the player was paused is stale and must not stop it again or
        // start a loop.
        if (paused_) break;
        fireTimeCues(stream_->duration());
        if (flags & kPlayerLooping) {
          const int64_t start =
              (flags & kPlayerPlaysSelectionOnly) && selectionStart > 0 ? selectionStart : 0;
          // play sets the rate and the stop, and the seek then moves to the loop's start while
          // keeping both. If either fails, control falls through to the normal stop.
          if (stream_->play(rate == 0 ? 1.0 : rate, playStop()) && stream_->seek(start)) break;
        }
        (void)stream_->pause();
        paused_ = true;
        // Tells closeMovie that the stop was already announced, so closing does not queue it
        // twice.
        endReached_ = true;
        queueToSelf(kMessagePlaybackStopped, nullptr);
        break;
      case MovieEvent::kText:
        if (nextText < texts.size()) queueToSelf(kMessageMovieTextEvent, texts[nextText++].c_str());
        break;
      // The error text is not passed on, but it must be skipped, or the next subtitle would be
      // sent with the wrong text.
      case MovieEvent::kError: nextText++; break;
      default: break;
    }
  }
  // The paused test comes first, so frames are copied here only while playing; draw polls for
  // itself.
  if (!paused_ && stream_->pollFrame()) redrawPlayer();
}

void Player::deliverTimedMessage(StringRef messageName, Parameter* parameters) {
  if (namesEngineMessage(messageName, kMessageRepeatTick)) {
    // The tick ends here and never reaches the base class, so its parameters are freed here.
    deleteParameterList(parameters);
    idlePass();
    // Tested after the idle pass, which may have closed the movie; then no further tick is
    // scheduled.
    if (stream_ && gPlatform)
      (void)gPlatform->scheduleMessage(this, engineMessageText(kMessageRepeatTick), kIdleMilliseconds);
    return;
  }
  if (parkPending_ && namesEngineMessage(messageName, kMessageTimerTick)) {
    // Freed before parking, since this branch does not pass the message on either.
    deleteParameterList(parameters);
    parkTemporary();
    return;
  }
  if (namesEngineMessage(messageName, kMessagePlaybackStopped)) {
    // The message may have been queued by a close or by the end of the movie; either way the
    // player now counts as paused.
    paused_ = true;
    redrawPlayer();
    // A temporary player's end closes it; its card hears of it instead.
    if (isTemporary) {
      deleteParameterList(parameters);
      (void)closeMovie();
      // closeMovie has ended the temporary player, so the method leaves without touching it again.
      return;
    }
  }
  Control::deliverTimedMessage(messageName, parameters);
}

int32_t Player::duration() const { return stream_ ? static_cast<int32_t>(stream_->duration()) : 0; }

// Without a stream the remembered time is answered, the one the next open will seek to.
int32_t Player::currentTime() const { return stream_ ? static_cast<int32_t>(stream_->position()) : lastTime; }

void Player::setCurrentTime(int32_t time) {
  // Kept even when no movie is open, so that openMovie can apply it.
  lastTime = time;
  if (stream_) (void)stream_->seek(time);
}

void Player::stepForward() {
  // The stream refuses to step while it plays, so this has an effect only when paused.
  if (stream_) (void)stream_->step(true);
}

void Player::stepBackward() {
  if (stream_) (void)stream_->step(false);
}

// --- Drawing -----------------------------------------------------------------------------------

void Player::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  (void)clip;
  if (!inLayer) {
    // Maps 0..100 to 0..255: a level of 50 gives 127.
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    context->beginLayer(ink != kInkCopy);
  }
  if (!closing_) (void)openMovie();
  const Rect area = movieArea();
  const uint16_t barHeight = controllerRect().height;
  // The picture gets what the bar leaves: 256 - 16 = 240. The floor of 0 covers an area lower than
  // the bar.
  const uint16_t pictureHeight = static_cast<uint16_t>(std::max(0, area.height - barHeight));
  if (stream_ && naturalHeight && area.width && pictureHeight) {
    (void)stream_->pollFrame();
    // The count is compared because pollMovie may already have copied the frame, in which case
    // pollFrame here reports nothing new.
    const bool fresh = stream_->frameCount() != drawnFrame_;
    drawnFrame_ = stream_->frameCount();
    const MovieFrame& frame = stream_->frame();
    bool rebuilt = false;
    // The image is made at the size on screen, so a resize needs a new one even when the frame is
    // unchanged.
    if (!frameImage_ || frameImage_->bits.width != area.width || frameImage_->bits.height != pictureHeight) {
      deletePixmap(frameImage_);
      frameImage_ = newPixmap(area.width, pictureHeight, 24);
      rebuilt = true;
    }
    if (frameImage_ && frame.width && frame.height && (fresh || rebuilt)) {
      // Nearest-pixel scaling of the frame to the movie area.
      Bitmap& bits = frameImage_->bits;
      for (uint32_t y = 0; y < bits.height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(bits.data + size_t(y) * bits.bytesPerRow);
        // Picks the source row by proportion: for 480 frame rows shown in 240, row 100 reads row
        // 200.
        const uint32_t* source = frame.pixels.data() + size_t(y * frame.height / bits.height) * frame.width;
        // Equal widths need no scaling across, so the whole row is copied; the heights may still
        // differ.
        if (bits.width == frame.width) {
          std::memcpy(row, source, size_t(bits.width) * 4);
        } else {
          for (uint32_t x = 0; x < bits.width; x++) row[x] = source[x * frame.width / bits.width];
        }
      }
    }
    // Outside the test for a new frame, so a repaint without one shows the kept image again.
    if (frameImage_) context->drawPixmap(frameImage_, area.x, area.y, 0, 0, area.width, pictureHeight);
  }
  drawController(context);
  if (flags & kDrawsBorder) {
    if (flags & kBevelled) draw3dBorder(context, rect, kBevelSunken, lineWidth);
    else drawPlainBorder(context, rect, lineWidth);
  }
  if (!inLayer) {
    context->endLayer();
    // The context is shared with what is drawn next, so opacity and ink go back to their plain
    // values. The grabbers come after that and are not blended.
    context->setOpacity(255);
    context->setInk(kInkCopy);
    if (stateFlags & kSelected) drawGrabbers(context);
  }
}

// --- Record ------------------------------------------------------------------------------------

int Player::save(FileStream* stream, uint32_t options) {
  // A temporary player lasts only while it plays; its card does not list it either.
  if (isTemporary) return kStreamOk;
  // Each write runs only if the one before succeeded, and the first error is returned. load must
  // read the fields in this same order; the tag is not read there.
  int r = writeByte(kPlayerTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk) r = writeLengthPrefixedString(fileName, stream, 2);
  if (r == kStreamOk) r = writeU32BigEndian(static_cast<uint32_t>(selectionStart), stream);
  if (r == kStreamOk) r = writeU32BigEndian(static_cast<uint32_t>(selectionEnd), stream);
  // Stored as a signed 16.16 number: 1.5 becomes 98304, and -1 becomes -65536, written as
  // 0xFFFF0000.
  if (r == kStreamOk)
    r = writeU32BigEndian(static_cast<uint32_t>(static_cast<int32_t>(std::lround(rate * kRateScale))),
                          stream);
  if (r == kStreamOk) r = writeLengthPrefixedString(timeCues, stream, 2);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

int Player::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  freeMemory(fileName);
  // Nulled before the read, so a read that fails does not leave a freed pointer for the
  // destructor.
  fileName = nullptr;
  if ((r = readLengthPrefixedString(fileName, stream, 2)) != kStreamOk) return r;
  uint32_t start = 0, end = 0, fixed = 0;
  // Read into locals first, so the selection and rate change only when all three numbers arrived.
  if ((r = readU32BigEndian(start, stream)) != kStreamOk ||
      (r = readU32BigEndian(end, stream)) != kStreamOk || (r = readU32BigEndian(fixed, stream)) != kStreamOk)
    return r;
  selectionStart = static_cast<int32_t>(start);
  selectionEnd = static_cast<int32_t>(end);
  // The signed cast must come before the division: 0xFFFF0000 is -65536 and gives -1.0, where the
  // unsigned value would give 65535.
  rate = static_cast<int32_t>(fixed) / kRateScale;
  freeMemory(timeCues);
  timeCues = nullptr;
  if ((r = readLengthPrefixedString(timeCues, stream, 2)) != kStreamOk) return r;
  return loadCustomPropertySets(stream);
}
