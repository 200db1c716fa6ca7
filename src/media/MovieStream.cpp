// One movie of the movie layer: a GStreamer playbin3 over a URI, its frames, time, rate and tracks.
#include "media/MovieStream.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "media/MovieLayer.h"

namespace {

// Wraps one playbin3 pipeline so that a caller on one thread can open a movie, move through it and
// fetch its pictures, tracks and messages by polling. open builds the pipeline, prerolls it to
// paused and reads the size, duration and tracks; close undoes this and is safe to repeat. play
// and the backward step go through seek, which reads rate_ and stopTime_, so those must be set
// before it runs. After that the caller polls: pollBus for events and subtitle texts, pollFrame
// for pictures.
constexpr GstClockTime kPrerollWait = 10 * GST_SECOND;

// The audio sink: ALSA's default PCM when it opens, else a fake sink that keeps the clock.
GstElement* makeAudioSink() {
  GstElement* alsa = gst_element_factory_make("alsasink", nullptr);
  if (alsa) {
    // Going to READY opens the sound device, so this is the test whether ALSA can be used at all.
    if (gst_element_set_state(alsa, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
      // Back to NULL releases the device again; the pipeline opens it anew when it takes the sink
      // through its own states.
      gst_element_set_state(alsa, GST_STATE_NULL);
      return alsa;
    }
    // An element must be in NULL before its last reference is dropped, also after a failed state
    // change.
    gst_element_set_state(alsa, GST_STATE_NULL);
    gst_object_unref(alsa);
  }
  GstElement* fake = gst_element_factory_make("fakesink", nullptr);
  // With sync on, the fake sink holds each buffer until its clock time; without it a silent
  // movie's sound branch would run as fast as it decodes.
  if (fake) g_object_set(fake, "sync", TRUE, nullptr);
  return fake;
}

// The caps limit what the sink accepts, so playbin3 has to convert to that format. One buffer with
// drop lets a new frame replace the old one instead of blocking the decoder.
GstElement* makeAppSink(const char* caps) {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!sink) return nullptr;
  GstCaps* sinkCaps = gst_caps_from_string(caps);
  // The frames are read from the last sample, so the sink's queue is never drained: the end of the
  // stream must not wait for it.
  g_object_set(sink, "caps", sinkCaps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "enable-last-sample",
               TRUE, "wait-on-eos", FALSE, nullptr);
  gst_caps_unref(sinkCaps);
  return sink;
}

// Rounds down to whole milliseconds: 1,999,999 ns gives 1. A negative value, GStreamer's unknown
// time, becomes 0.
int64_t toMilliseconds(gint64 nanoseconds) { return nanoseconds < 0 ? 0 : nanoseconds / GST_MSECOND; }

}  // namespace

MovieStream::~MovieStream() { close(); }

// --- Opening and closing ------------------------------------------------------------------------

bool MovieStream::open(const std::string& uri, std::string& errorText) {
  close();
  if (!movie_layer::start()) {
    errorText = "movie library is not available";
    return false;
  }
  // playbin3's stream decoder now and then never exposes the streams of a file (a race inside
  // the library, met under load): a local file that has not prerolled in its share of the wait
  // is opened afresh. A network URI may be slow by nature and has the whole wait at once.
  static constexpr GstClockTime kLocalShares[] = {2 * GST_SECOND, 3 * GST_SECOND, 5 * GST_SECOND};
  // The local shares add up to the same 10 s: 2 + 3 + 5.
  static constexpr GstClockTime kWholeWait[] = {kPrerollWait};
  const bool local = uri.compare(0, 7, "file://") == 0;
  bool prerolled = false;
  for (const GstClockTime share :
       local ? std::span<const GstClockTime>(kLocalShares) : std::span<const GstClockTime>(kWholeWait)) {
    // A missing element ends the open at once, since another attempt would miss it too.
    if (!makePipeline(uri, errorText)) return false;
    if ((prerolled = waitForPreroll(share))) break;
    // Runs after the last share as well, so a failed open leaves no pipeline behind.
    close();
  }
  if (!prerolled) {
    errorText = "cannot open movie";
    return false;
  }
  // The events and texts read here are dropped, so the caller's first pollBus reports only what
  // came after the open.
  std::vector<std::string> texts;
  (void)pollBus(texts);  // the collection and the selection of the preroll
  gint64 length = 0;
  if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length)) duration_ = toMilliseconds(length);
  // The timeout of 0 is enough because the preroll is complete. A movie without a picture gives no
  // sample, and naturalHeight_ stays 0, the mark of sound only.
  if (GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(videoSink_), 0)) {
    GstVideoInfo info;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
      naturalWidth_ = static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&info));
      naturalHeight_ = static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&info));
      // A numerator of 0 means no fixed rate and keeps the 40 ms default. Otherwise 30000/1001
      // gives 1000 * 1001 / 30000 = 33 ms; the floor of 1 keeps step from standing still at very
      // high rates.
      if (GST_VIDEO_INFO_FPS_N(&info) > 0)
        frameLength_ = std::max<int64_t>(1, 1000 * GST_VIDEO_INFO_FPS_D(&info) / GST_VIDEO_INFO_FPS_N(&info));
    }
    gst_sample_unref(sample);
  }
  (void)pollFrame();
  return true;
}

// Makes the playbin3 of the URI with its sinks. False, nothing left, with the reason in errorText
// when an element cannot be made.
bool MovieStream::makePipeline(const std::string& uri, std::string& errorText) {
  pipeline_ = gst_element_factory_make("playbin3", nullptr);
  if (!pipeline_) {
    errorText = "movie library has no playbin3";
    return false;
  }
  // Turns the floating reference of the new element into one the stream owns; close gives it back.
  gst_object_ref_sink(pipeline_);
  videoSink_ = makeAppSink("video/x-raw,format=BGRA");
  textSink_ = makeAppSink("text/x-raw");
  GstElement* audioSink = makeAudioSink();
  if (!videoSink_ || !textSink_ || !audioSink) {
    // The audio sink is held by no member, so close cannot release it; the other two are left to
    // close.
    if (audioSink) gst_object_unref(audioSink);
    errorText = "movie library lacks its sinks";
    close();
    return false;
  }
  // playbin3 takes over the floating reference of each sink when the properties are set. These
  // extra references belong to the stream, for pollFrame and pullTexts, until close.
  gst_object_ref(videoSink_);
  gst_object_ref(textSink_);
  // The text sink does not keep time: a text shows when it is read.
  g_object_set(textSink_, "sync", FALSE, "max-buffers", 0u, "drop", FALSE, nullptr);
  g_object_set(pipeline_, "uri", uri.c_str(), "video-sink", videoSink_, "text-sink", textSink_, "audio-sink",
               audioSink, nullptr);
  return true;
}

// Sets the pipeline to paused and waits for the preroll. False on an error or after the wait.
bool MovieStream::waitForPreroll(GstClockTime wait) {
  if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
  GstState state = GST_STATE_NULL;
  // The change to paused usually goes on in the background, so the waiting happens here, until the
  // sinks hold their first buffers, an error comes or the time is up.
  return gst_element_get_state(pipeline_, &state, nullptr, wait) == GST_STATE_CHANGE_SUCCESS &&
         state == GST_STATE_PAUSED;
}

void MovieStream::close() {
  if (pipeline_) {
    // NULL stops the streaming threads before the references go; an element must not be freed in a
    // higher state.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
  }
  if (videoSink_) gst_object_unref(videoSink_);
  if (textSink_) gst_object_unref(textSink_);
  pipeline_ = videoSink_ = textSink_ = nullptr;
  naturalWidth_ = naturalHeight_ = 0;
  duration_ = lastPosition_ = 0;
  frameLength_ = 40;
  rate_ = 1.0;
  stopTime_ = -1;
  playing_ = false;
  // The pointer serves only for comparison and is never dereferenced. It is cleared because a
  // later movie's buffer may lie at the same address.
  lastBuffer_ = nullptr;
  lastBufferTime_ = ~0ull;
  frame_ = MovieFrame();
  tracks_.clear();
}

// --- Time and rate ------------------------------------------------------------------------------

int64_t MovieStream::position() {
  // The query can fail while a state change or seek is under way; the last known position is
  // answered then. A known duration caps the result: 5003 of 5000 ms gives 5000.
  gint64 at = 0;
  if (pipeline_ && gst_element_query_position(pipeline_, GST_FORMAT_TIME, &at) && at >= 0)
    lastPosition_ = std::min(toMilliseconds(at), duration_ > 0 ? duration_ : toMilliseconds(at));
  return lastPosition_;
}

bool MovieStream::seek(int64_t time) {
  if (!pipeline_) return false;
  time = std::clamp<int64_t>(time, 0, std::max<int64_t>(duration_, 0));
  // GStreamer does not accept a seek with rate 0.
  const double rate = rate_ == 0 ? 1.0 : rate_;
  // FLUSH throws away queued data so that the new position shows at once, also while paused;
  // ACCURATE goes to the exact time instead of a nearby key frame.
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  bool sought;
  if (rate > 0) {
    // The stop is always set: left out, the segment would keep the stop of an earlier play.
    sought = gst_element_seek(pipeline_, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, time * GST_MSECOND,
                              GST_SEEK_TYPE_SET,
                              stopTime_ < 0 ? GST_CLOCK_TIME_NONE : GstClockTime(stopTime_ * GST_MSECOND));
  } else {
    // Backward play runs from the segment's stop down to its start, so the target is given as the
    // stop: time 4000 plays 4000 to 0. stopTime_ has no part in it.
    sought = gst_element_seek(pipeline_, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0,
                              GST_SEEK_TYPE_SET, time * GST_MSECOND);
  }
  if (!sought) return false;
  // Recorded at once, so position has the target to answer if the query fails just after the seek.
  lastPosition_ = time;
  if (!playing_) {
    GstState state = GST_STATE_NULL;
    // A flushing seek makes the paused pipeline preroll again. The new picture is in the sink only
    // when that is done, so pollFrame must come after the wait.
    gst_element_get_state(pipeline_, &state, nullptr, kPrerollWait);
    (void)pollFrame();
  }
  return true;
}

bool MovieStream::play(double rate, int64_t stopTime) {
  if (!pipeline_) return false;
  if (rate == 0) return pause();
  // Both are stored before the seek below because seek takes its rate and stop from them.
  rate_ = rate;
  stopTime_ = stopTime;
  int64_t from = position();
  // A forward play that already stands at its end starts over: with a stop of 5000 and position
  // 5000 it begins at 0. Without a stop the duration is the end.
  if (rate > 0 && (from >= (stopTime >= 0 ? stopTime : duration_))) from = 0;
  playedFrom_ = from;
  const bool wasPlaying = playing_;
  playing_ = false;  // the seek waits for the frame while paused
  if (!seek(from)) {
    playing_ = wasPlaying;
    return false;
  }
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
  // Set here without waiting for the bus; the kStarted event reaches the caller later through
  // pollBus.
  playing_ = true;
  return true;
}

bool MovieStream::pause() {
  if (!pipeline_) return false;
  if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
  playing_ = false;
  GstState state = GST_STATE_NULL;
  // Waits until the pipeline has really stopped, so that the position stored next is the one it
  // rests at.
  gst_element_get_state(pipeline_, &state, nullptr, kPrerollWait);
  (void)position();
  return true;
}

bool MovieStream::step(bool forward) {
  if (!pipeline_ || playing_) return false;
  const int64_t at = position();
  if (forward) {
    // Sound-only movies and a step past the end use a seek, which clamps: at 980 of 1000 ms with
    // 40 ms frames, 1020 becomes 1000.
    if (naturalHeight_ == 0 || at + frameLength_ > duration_) return seek(at + frameLength_);
    // Steps by one buffer, so the next frame is hit exactly even where frameLength_ is rounded.
    if (!gst_element_send_event(pipeline_, gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE)))
      return seek(at + frameLength_);
    GstState state = GST_STATE_NULL;
    // The step prerolls the pipeline again; pollFrame would copy the old picture without this
    // wait.
    gst_element_get_state(pipeline_, &state, nullptr, kPrerollWait);
    (void)pollFrame();
    lastPosition_ = at + frameLength_;
    return true;
  }
  // seek clamps at the start: 20 - 40 ms becomes 0.
  return seek(at - frameLength_);
}

void MovieStream::setVolume(uint32_t percent) {
  // playbin3 takes a factor, so 30 becomes 0.3. It amplifies above 1.0, hence the cap at 100.
  if (pipeline_) g_object_set(pipeline_, "volume", std::min<uint32_t>(percent, 100) / 100.0, nullptr);
}

// --- Frames -------------------------------------------------------------------------------------

bool MovieStream::pollFrame() {
  if (!videoSink_) return false;
  GstSample* sample = nullptr;
  // The property hands out a new reference, which must be released on every way out below. Reading
  // it takes nothing from the sink's queue.
  g_object_get(videoSink_, "last-sample", &sample, nullptr);
  if (!sample) return false;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstVideoInfo info;
  bool changed = false;
  // Both address and time are compared, because buffer pools reuse memory and a new frame can have
  // the address of the last one.
  if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
      (buffer != lastBuffer_ || GST_BUFFER_PTS(buffer) != lastBufferTime_)) {
    GstVideoFrame mapped;
    if (gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) {
      const uint32_t width = static_cast<uint32_t>(GST_VIDEO_FRAME_WIDTH(&mapped));
      const uint32_t height = static_cast<uint32_t>(GST_VIDEO_FRAME_HEIGHT(&mapped));
      const auto* bytes = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
      // Rows may be padded, so the source advances by the stride while the copy is packed at the
      // width.
      const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
      frame_.width = width;
      frame_.height = height;
      frame_.pixels.resize(size_t(width) * height);
      for (uint32_t y = 0; y < height; y++) {
        const uint8_t* row = bytes + size_t(y) * stride;
        uint32_t* out = frame_.pixels.data() + size_t(y) * width;
        // The alpha byte is replaced by 0xFF: the bytes 10 20 30 00 (hex) become 0xFF302010.
        for (uint32_t x = 0; x < width; x++, row += 4)  // B, G, R, A in memory
          out[x] = 0xFF000000u | uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0];
      }
      gst_video_frame_unmap(&mapped);
      // Remembered only after a successful mapping, so a frame that could not be mapped is tried
      // again at the next poll.
      lastBuffer_ = buffer;
      lastBufferTime_ = GST_BUFFER_PTS(buffer);
      frameCount_++;
      changed = true;
    }
  }
  gst_sample_unref(sample);
  return changed;
}

// --- The bus ------------------------------------------------------------------------------------

std::vector<MovieEvent> MovieStream::pollBus(std::vector<std::string>& texts) {
  std::vector<MovieEvent> events;
  texts.clear();
  if (!pipeline_) return events;
  GstBus* bus = gst_element_get_bus(pipeline_);
  // gst_bus_pop does not block; it answers null when the bus is empty, and each message popped is
  // owned here.
  while (GstMessage* message = gst_bus_pop(bus)) {
    handleMessage(message, events, texts);
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  // Subtitles are read after the bus, so their events follow all bus events of this call. Each
  // kError and kText event adds exactly one text, so a caller can walk the two lists together.
  pullTexts(events, texts);
  return events;
}

void MovieStream::handleMessage(void* raw, std::vector<MovieEvent>& events, std::vector<std::string>& texts) {
  auto* message = static_cast<GstMessage*>(raw);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: events.push_back(MovieEvent::kEnded); break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      texts.push_back(error ? error->message : "movie error");
      if (error) g_error_free(error);
      events.push_back(MovieEvent::kError);
      break;
    }
    case GST_MESSAGE_STATE_CHANGED: {
      // Every element inside the pipeline posts its own state changes; only those of the pipeline
      // itself count, or one play would report many starts.
      if (GST_MESSAGE_SRC(message) != GST_OBJECT(pipeline_)) break;
      GstState before, after, pending;
      gst_message_parse_state_changed(message, &before, &after, &pending);
      if (after == GST_STATE_PLAYING) events.push_back(MovieEvent::kStarted);
      // Requires PLAYING before, so the preroll from READY to PAUSED is not reported as a pause.
      if (before == GST_STATE_PLAYING && after == GST_STATE_PAUSED) events.push_back(MovieEvent::kPaused);
      break;
    }
    case GST_MESSAGE_STREAM_COLLECTION: {
      GstStreamCollection* collection = nullptr;
      gst_message_parse_stream_collection(message, &collection);
      if (collection) {
        readCollection(collection);
        gst_object_unref(collection);
      }
      break;
    }
    case GST_MESSAGE_STREAMS_SELECTED: {
      // The message names only the streams in use, so all tracks are switched off first and the
      // named ones on again by stream id.
      for (auto& track : tracks_) track.enabled = false;
      const guint count = gst_message_streams_selected_get_size(message);
      for (guint i = 0; i < count; i++) {
        GstStream* stream = gst_message_streams_selected_get_stream(message, i);
        const char* id = stream ? gst_stream_get_stream_id(stream) : nullptr;
        for (auto& track : tracks_)
          if (id && track.streamId == id) track.enabled = true;
        if (stream) gst_object_unref(stream);
      }
      break;
    }
    default: break;
  }
}

void MovieStream::readCollection(GstStreamCollection* collection) {
  tracks_.clear();
  const guint count = gst_stream_collection_get_size(collection);
  for (guint i = 0; i < count; i++) {
    // This stream is borrowed from the collection and must not be released, unlike those of the
    // streams-selected message.
    GstStream* stream = gst_stream_collection_get_stream(collection, i);
    MovieTrack track;
    // The id is the index plus 1; enableTracks relies on it to find the track at id - 1.
    track.id = i + 1;
    const GstStreamType type = gst_stream_get_stream_type(stream);
    track.kind = (type & GST_STREAM_TYPE_VIDEO)   ? MovieTrack::kVideo
                 : (type & GST_STREAM_TYPE_AUDIO) ? MovieTrack::kSound
                 : (type & GST_STREAM_TYPE_TEXT)  ? MovieTrack::kText
                                                  : MovieTrack::kOther;
    const char* id = gst_stream_get_stream_id(stream);
    track.streamId = id ? id : "";
    // Counts as enabled until a streams-selected message says which streams are in use.
    track.enabled = true;
    tracks_.push_back(track);
  }
}

void MovieStream::pullTexts(std::vector<MovieEvent>& events, std::vector<std::string>& texts) {
  if (!textSink_) return;
  // With a timeout of 0 the call answers null as soon as no text is waiting, so the loop never
  // blocks.
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(textSink_), 0)) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      // The buffer need not end with a zero, so the length comes from the mapping.
      std::string text(reinterpret_cast<const char*>(map.data), map.size);
      while (!text.empty() && text.back() == '\0') text.pop_back();
      texts.push_back(text);
      events.push_back(MovieEvent::kText);
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
  }
}

int MovieStream::busDescriptor() const {
  if (!pipeline_) return -1;
  GstBus* bus = gst_element_get_bus(pipeline_);
  // Stays at -1 if the bus fills in nothing. The descriptor belongs to the bus and must not be
  // closed by the caller.
  GPollFD descriptor = {-1, 0, 0};
  gst_bus_get_pollfd(bus, &descriptor);
  gst_object_unref(bus);
  return descriptor.fd;
}

// --- Tracks -------------------------------------------------------------------------------------

bool MovieStream::enableTracks(const std::vector<uint32_t>& ids) {
  if (!pipeline_) return false;
  GList* streams = nullptr;
  for (uint32_t id : ids) {
    // Ids are checked before the event is sent, so a bad one leaves the selection as it was.
    if (id == 0 || id > tracks_.size()) {
      g_list_free(streams);
      return false;
    }
    // The list only borrows the id strings from tracks_; the event copies them, and g_list_free
    // releases just the list nodes.
    streams = g_list_append(streams, const_cast<char*>(tracks_[id - 1].streamId.c_str()));
  }
  const bool sent = gst_element_send_event(pipeline_, gst_event_new_select_streams(streams));
  g_list_free(streams);
  if (!sent) return false;
  // Shows the choice at once; the streams-selected message that follows sets the flags again from
  // what is really in use.
  for (auto& track : tracks_) track.enabled = std::find(ids.begin(), ids.end(), track.id) != ids.end();
  return true;
}
