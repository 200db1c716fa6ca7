// One movie of the movie layer: a GStreamer playbin3 over a URI, its frames, time, rate and tracks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstStreamCollection GstStreamCollection;

// A decoded picture: opaque pixels 0xFFRRGGBB, rows top to bottom, no padding.
struct MovieFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
};

// What the bus reported since the last look, in the order it happened.
enum class MovieEvent { kStarted, kPaused, kEnded, kText, kError };

// A track of the stream collection. Ids count from 1 in the collection's order.
struct MovieTrack {
  uint32_t id = 0;
  enum Kind { kVideo, kSound, kText, kOther } kind = kOther;
  std::string streamId;
  bool enabled = false;
};

// The stream lives on the program's thread: GStreamer's own threads fill the sinks and the bus,
// and the stream reads them only when asked (the idle pass, the event pump). Times are in
// milliseconds.
class MovieStream {
 public:
  MovieStream() = default;
  ~MovieStream();
  MovieStream(const MovieStream&) = delete;
  MovieStream& operator=(const MovieStream&) = delete;

  // Opens the URI (file://, http://, https://, rtsp://) and prerolls it to paused, waiting at most
  // 10 s, which gives the natural size (height 0: sound only), the duration, the first frame and
  // the tracks. False, nothing left open, with the reason in errorText when the layer cannot start
  // or the URI does not preroll.
  bool open(const std::string& uri, std::string& errorText);
  void close();
  bool isOpen() const { return pipeline_ != nullptr; }

  uint32_t naturalWidth() const { return naturalWidth_; }
  uint32_t naturalHeight() const { return naturalHeight_; }
  int64_t duration() const { return duration_; }
  // The stream's position, or the last one known when it cannot be asked.
  int64_t position();
  // The length of one video frame (40 when there is no picture rate).
  int64_t frameLength() const { return frameLength_; }

  // Moves to the time (clamped to the movie) with an accurate seek, keeping the rate and the
  // stop of the playing segment; while paused it waits for the new frame. False when it fails.
  bool seek(int64_t time);
  // Plays at the rate from the current position up to stopTime (-1: to the end), as one seek;
  // a rate of 0 pauses. Negative rates play backward to the start of the movie.
  bool play(double rate, int64_t stopTime);
  // Where the last play started: its position then, or 0 when it started again from the start.
  int64_t playedFrom() const { return playedFrom_; }
  // Forgets the stop of the last play, so that seeks reach the whole movie again.
  void clearStop() { stopTime_ = -1; }
  bool pause();
  bool isPlaying() const { return playing_; }
  // One frame forward (a step event) or back (a seek one frame length earlier), while paused.
  bool step(bool forward);
  // 0..100 of the stream's volume.
  void setVolume(uint32_t percent);

  // Copies the newest frame the video sink has shown; true when it is new since the last copy.
  bool pollFrame();
  const MovieFrame& frame() const { return frame_; }
  // Counts the frames copied: a drawing of the frame is current while the count is the same.
  uint64_t frameCount() const { return frameCount_; }

  // Reads the bus: the events since the last call, and the texts of kText and kError events, in
  // order, in texts.
  std::vector<MovieEvent> pollBus(std::vector<std::string>& texts);
  // The descriptor the event pump watches for the bus, -1 when closed.
  int busDescriptor() const;

  const std::vector<MovieTrack>& tracks() const { return tracks_; }
  // Enables exactly the tracks of the ids; false, nothing changed, for an id that names no track.
  bool enableTracks(const std::vector<uint32_t>& ids);

 private:
  bool makePipeline(const std::string& uri, std::string& errorText);
  bool waitForPreroll(uint64_t wait);
  void handleMessage(void* message, std::vector<MovieEvent>& events, std::vector<std::string>& texts);
  void readCollection(GstStreamCollection* collection);
  void pullTexts(std::vector<MovieEvent>& events, std::vector<std::string>& texts);

  GstElement* pipeline_ = nullptr;
  GstElement* videoSink_ = nullptr;
  GstElement* textSink_ = nullptr;
  uint32_t naturalWidth_ = 0;
  uint32_t naturalHeight_ = 0;
  int64_t duration_ = 0;
  int64_t lastPosition_ = 0;
  int64_t frameLength_ = 40;
  double rate_ = 1.0;
  int64_t stopTime_ = -1;
  int64_t playedFrom_ = 0;
  bool playing_ = false;
  const void* lastBuffer_ = nullptr;
  uint64_t lastBufferTime_ = ~0ull;
  MovieFrame frame_;
  uint64_t frameCount_ = 0;
  std::vector<MovieTrack> tracks_;
};
