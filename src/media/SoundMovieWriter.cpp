// The movie writer of recorded sound: an appsrc of the captured samples into GStreamer's qtmux.
#include "media/SoundMovieWriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "media/MovieLayer.h"

namespace {

// What each codec makes of the captured samples: the raw format handed to the muxer at 8 and at
// 16 bits, and whether mu-law encoding comes between (it takes 16-bit samples).
struct MovieCodec {
  const char* code;
  const char* format8;
  const char* format16;
  bool muLaw;
};

// QuickTime's uncompressed "raw " is unsigned at 8 bits; at 16 bits its samples are big-endian.
constexpr MovieCodec kCodecs[] = {
    {"twos", "S8", "S16BE", false},
    {"sowt", "S8", "S16LE", false},
    {"raw ", "U8", "S16BE", false},
    {"ulaw", "S16LE", "S16LE", true},
};

const MovieCodec* findCodec(const char* code) {
  for (const MovieCodec& c : kCodecs)
    if (code && std::memcmp(c.code, code, 4) == 0) return &c;
  return nullptr;
}

// How long the export may go without the source being read further before it is given up.
constexpr GstClockTime kStallWait = 10 * GST_SECOND;
constexpr uint64_t kChunkBytes = 65536;

// The source as the appsrc's streaming thread reads it; the program's thread reads only `sent`
// while the pipeline runs, and `failed` after it has stopped.
struct Feed {
  std::FILE* in = nullptr;
  uint64_t remaining = 0;
  uint64_t frames = 0;
  uint32_t frameBytes = 1;
  uint32_t rate = 1;
  bool failed = false;
  std::atomic<uint64_t> sent{0};
};

// need-data: the next chunk of whole frames with its time stamps, or the end of the stream.
void feedChunk(GstAppSrc* source, guint, gpointer data) {
  Feed* feed = static_cast<Feed*>(data);
  const uint64_t want = std::min(feed->remaining, kChunkBytes / feed->frameBytes * feed->frameBytes);
  if (!want) {
    (void)gst_app_src_end_of_stream(source);
    return;
  }
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, want, nullptr);
  GstMapInfo map;
  bool read = false;
  if (buffer && gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    read = std::fread(map.data, 1, want, feed->in) == want;
    gst_buffer_unmap(buffer, &map);
  }
  if (!read) {
    if (buffer) gst_buffer_unref(buffer);
    feed->failed = true;
    (void)gst_app_src_end_of_stream(source);
    return;
  }
  const uint64_t frames = want / feed->frameBytes;
  const GstClockTime start = gst_util_uint64_scale(feed->frames, GST_SECOND, feed->rate);
  const GstClockTime end = gst_util_uint64_scale(feed->frames + frames, GST_SECOND, feed->rate);
  GST_BUFFER_PTS(buffer) = start;
  GST_BUFFER_DURATION(buffer) = end - start;
  feed->frames += frames;
  feed->remaining -= want;
  feed->sent += want;
  (void)gst_app_src_push_buffer(source, buffer);  // takes the buffer
}

std::string exportError(int number) { return "can't export: error " + std::to_string(number); }

// Runs the pipeline to its end. False with `error` set when it fails to start, posts an error or
// stops reading the source for kStallWait.
bool runToEnd(GstElement* pipeline, const Feed& feed, std::string& error) {
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    error = exportError(EIO);
    return false;
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  bool ended = false;
  uint64_t seen = ~0ull;
  while (!ended && error.empty()) {
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, kStallWait, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!message) {
      const uint64_t sent = feed.sent;
      if (sent == seen) error = exportError(ETIMEDOUT);
      seen = sent;
      continue;
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
      ended = true;
    } else {
      GError* failure = nullptr;
      gst_message_parse_error(message, &failure, nullptr);
      error = exportError(failure ? failure->code : EIO);
      if (failure) g_error_free(failure);
    }
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  return ended;
}

}  // namespace

bool isMovieSoundCodec(const char* codec) { return findCodec(codec) != nullptr; }

bool writeSoundMovie(const std::string& source, uint64_t byteCount, const CapturedFormat& format,
                     const char* codec, std::FILE* out, std::string& error) {
  const MovieCodec* c = findCodec(codec);
  if (!c || !format.rate || !format.channels || (format.bits != 8 && format.bits != 16)) {
    error = exportError(EINVAL);
    return false;
  }
  if (!movie_layer::start()) {
    error = exportError(ENOTSUP);
    return false;
  }
  Feed feed;
  feed.in = std::fopen(source.c_str(), "rb");
  if (!feed.in) {
    error = exportError(errno);
    return false;
  }
  feed.frameBytes = static_cast<uint32_t>(format.channels) * (format.bits / 8);
  feed.remaining = byteCount / feed.frameBytes * feed.frameBytes;
  feed.rate = format.rate;

  const std::string description =
      std::string("appsrc name=source format=time ! audioconvert ! audio/x-raw,format=") +
      (format.bits == 8 ? c->format8 : c->format16) + (c->muLaw ? " ! mulawenc" : "") +
      " ! qtmux ! fdsink name=sink";
  GError* parseError = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
  if (parseError) {
    error = exportError(parseError->code);
    g_error_free(parseError);
    if (pipeline) gst_object_unref(pipeline);
    std::fclose(feed.in);
    return false;
  }
  GstElement* appSource = gst_bin_get_by_name(GST_BIN(pipeline), "source");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  GstCaps* caps =
      gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format.bits == 8 ? "U8" : "S16LE", "layout",
                          G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, static_cast<int>(format.rate),
                          "channels", G_TYPE_INT, static_cast<int>(format.channels), nullptr);
  g_object_set(appSource, "caps", caps, nullptr);
  gst_caps_unref(caps);
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = feedChunk;
  gst_app_src_set_callbacks(GST_APP_SRC(appSource), &callbacks, &feed, nullptr);
  std::fflush(out);
  g_object_set(sink, "fd", fileno(out), nullptr);

  bool ok = runToEnd(pipeline, feed, error);
  gst_element_set_state(pipeline, GST_STATE_NULL);  // joins the streaming threads
  if (ok && feed.failed) {
    ok = false;
    error = exportError(EIO);
  }
  gst_object_unref(appSource);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  std::fclose(feed.in);
  return ok;
}
