// Players: controls that show movies and play sounds through the movie layer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "media/TimeCues.h"
#include "objects/Control.h"
#include "platform/Pixmap.h"

class Card;
class MovieStream;

// Flags of a player besides the base ones (kTakesFocus also lets the bar's keys work).
inline constexpr uint32_t kPlayerBufferedDrawing = 0x8000;
inline constexpr uint32_t kPlayerKeepsWindowsOnClose = 0x10000;
inline constexpr uint32_t kPlayerControllerShown = 0x20000;
inline constexpr uint32_t kPlayerShowsBadge = 0x40000;
inline constexpr uint32_t kPlayerLooping = 0x80000;
inline constexpr uint32_t kPlayerPlaysSelectionOnly = 0x100000;
inline constexpr uint32_t kPlayerEditingEnabled = 0x200000;
// The height of the controller bar under the movie.
inline constexpr uint16_t kControllerBarHeight = 16;

// A player keeps a file name or URL and its play settings, and while it is open on a card a
// MovieStream of the movie layer. Times are in the layer's milliseconds (time scale 1000). The
// movie opens lazily: on the first draw or when a property needs it.
class Player : public Control {
 public:
  // Focusable, 128 x 128, rate 1, no selection, volume 100, no file.
  Player();
  // The file name, rate, last time, selection, time cues and volume; no movie, not temporary,
  // and the file is never deleted by the copy.
  Player(const Player& other);
  ~Player() override;
  ObjectType getType() const override { return kPlayerType; }
  const char* getTypeName() const override { return "player"; }
  int save(FileStream* stream, uint32_t options) override;
  int load(FileStream* stream, const char* versionText) override;
  // A temporary player is not saved.
  bool isSaved() const override { return !isTemporary; }
  // A press of button 1 on the bar plays or pauses (its button) or seeks (its track); on the
  // badge it shows the bar. The edit tools pause the movie.
  bool mouseDown(uint16_t button) override;
  // After the script: space and return play or pause, left and right step, home and end go to
  // the ends (a focusable player with an open movie).
  bool keyDown(const char* text, uint32_t keysym) override;
  void open() override;
  void close() override;
  void setRect(const Rect& newRect) override;
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  // Bad flags report kRuntimeBadBoolean, bad numbers kRuntimeBadInteger, with the value's text;
  // nothing changes then.
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  // Opens the movie (unless closing), draws its last frame into the movie area, then the bar,
  // the border and the grabbers.
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  // The idle pass (the repeat tick of an open movie); playbackStopped pauses the player before
  // it goes on to the script; everything else goes to Control.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // Opens the file or URL and prerolls it. Success at once when a movie is open or there is no
  // file name; false when the player is not open on a card or the movie does not open (the
  // reason then in the result; a file marked for deletion is deleted and its name forgotten).
  bool openMovie();
  // Closes the movie; the answer says whether playback ended before the end of the movie. A file
  // marked for deletion is deleted, its name forgotten and the mark cleared. False when none.
  bool closeMovie();
  // Plays (false) or pauses (true) the open movie; true when it is already so. False when no
  // movie is open or the layer refuses.
  bool setPaused(bool paused);
  bool isPaused() const;
  // openMovie, then play. False when either fails.
  bool openAndPlay();
  bool isMovieOpen() const { return stream_ != nullptr; }
  int32_t duration() const;
  int32_t currentTime() const;
  void setCurrentTime(int32_t time);
  void stepForward();
  void stepBackward();
  // The rectangle less the border width when the border is drawn: where the movie and its bar go.
  Rect movieArea() const;
  // Builds the cues of the cue text while the movie is open (none while it is closed); false at a
  // line without a comma or past the cue limit, keeping the cues before it (TimeCueList::rebuild).
  bool rebuildTimeCues();
  const TimeCueList& timeCueList() const { return timeCueList_; }
  // One idle pass: the time cues the movie passed, then the bus (pollMovie).
  void idlePass();

  // --- Temporary players of the play command (PlayerTemporary.cpp) ---
  // Makes the player a temporary one: named with the clip's name (unnamed when null), playing the
  // file at the path, the file deleted when the movie closes when deleteFile is set.
  void setSource(const char* clipName, const char* path, bool deleteFile);
  // Puts a temporary player on the card with a new id, without the new-object message; it opens
  // with the card when the card is open.
  void placeTemporary(Card* card);
  // Takes a temporary player off its card and parks it for deletion between events. Once only;
  // nothing while it is destroyed.
  void parkTemporary();

  char* fileName = nullptr;  // owned; a path (absolute or relative to the stack) or a URL
  bool isTemporary = false;
  bool deleteFileWhenClosed = false;
  double scale = 1.0;
  double rate = 1.0;
  int32_t selectionStart = -1;
  int32_t selectionEnd = -1;
  char* timeCues = nullptr;  // owned
  uint16_t naturalWidth = 0;
  uint16_t naturalHeight = 0;
  uint16_t volume = 100;
  int32_t lastTime = 0;

 private:
  // The URI of the file name: a URL prefix kept as it is, else the path resolved against the
  // stack and made absolute. Empty when memory runs out.
  std::string movieUri() const;
  // Sizes the player to the movie's natural size (times scale), keeping its centre; sound only
  // makes it 16 high.
  void fitToMovie();
  // The segment stop of a play: the selection end when only the selection plays, else none.
  int64_t playStop() const;
  // Plays at the rate from the current time (0 pauses).
  void applyRate();
  void showController(bool shown);
  void redrawPlayer();
  void deleteMovieFile();
  // The bar (height 0 when not shown), the badge and the bar's track.
  Rect controllerRect() const;
  Rect badgeRect() const;
  Rect trackRect() const;
  void drawController(DrawContext* context);
  // A click of the bar or the badge at the point; false when it hits neither.
  bool clickController(int16_t x, int16_t y);
  // Reads the open movie's bus: the end loops back (looping) or pauses and queues
  // playbackStopped; texts queue movieText. A new frame while playing redraws the player.
  void pollMovie();
  // Queues the engine's message to the player for now, with one text parameter or none.
  void queueToSelf(int message, const char* text);
  // The media types of the movie (a comma list of names, docs/movies.md) and the panorama
  // properties: the current node, pan, tilt and zoom 0, the lists empty (PlayerMediaInfo.cpp).
  int getMediaInfoProperty(int code, ScriptValue& value);
  // A panorama property set: a number (else kRuntimeBadInteger), which changes nothing.
  int setVrProperty(ScriptValue& value);
  // Arms the cues from the time play starts at (PlayerTimeCues.cpp).
  void armTimeCues();
  // Queues the message of each armed cue that forward play passed since the last pass, up to
  // the time.
  void fireTimeCues(int64_t time);

  // A temporary player's movie closed: its card is told, and it is parked now, or by its own
  // timed message when the close runs inside its card's close. Nothing while it is destroyed.
  void endTemporary();

  std::unique_ptr<MovieStream> stream_;
  Pixmap frameImage_ = nullptr;  // the last frame at the movie area's size
  uint64_t drawnFrame_ = 0;      // the stream's frame count when frameImage_ was filled
  bool paused_ = true;
  bool endReached_ = false;  // the movie played to its end since it was last started
  bool closing_ = false;
  TimeCueList timeCueList_;
  int64_t cueCheckTime_ = 0;  // where the last look for passed cues ended
  bool destroying_ = false;
  bool temporaryEnded_ = false;  // a temporary player's movie closed: it opens nothing again
  bool parkPending_ = false;     // its own timed message parks it
  bool parked_ = false;
};

// The players with an open movie, newest first.
extern std::vector<Player*> gOpenPlayers;
// The platform's time step: an idle pass of every open player (the times and flag are unused).
void stepOpenPlayers(double now, double previous, int flag);
// The first open player whose name equals the key without regard to case, or, by id, whose id
// the key is. Null when none.
Player* findOpenPlayer(StringRef key, bool byId);
