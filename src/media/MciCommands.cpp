// The media control command strings: the tokens, the device table and each command.
#include "media/MciCommands.h"

#include <gst/gst.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "media/MovieLayer.h"
#include "media/MovieStream.h"
#include "objects/MessageState.h"
#include "platform/MessageReceiver.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"

namespace mci {
namespace {

// How often a playing device's end is looked for while no command waits on it.
constexpr uint32_t kIdleMilliseconds = 20;
constexpr double kWaitTurnSeconds = 0.02;
// The full volume of setaudio and status.
constexpr int64_t kFullVolume = 1000;

// errorText indexes this table by error code, so the order must follow the codes; entry 0 stands
// for no error.
constexpr const char* kErrorTexts[] = {
    "",
    "the command is not known",
    "the device is not open or is not known",
    "a word the command needs is missing",
    "the command does not take one of its words",
    "a whole number is needed",
    "the alias is already in use",
    "the file is not found",
    "the movie layer cannot open the file",
    "the wait was interrupted",
    "only the milliseconds time format is known",
    "the time or level is out of range",
    "the device could not do it",
};

// The device types that are movie streams; every other type is unknown.
constexpr const char* kMovieTypes[] = {"mpegvideo", "avivideo", "digitalvideo", "waveaudio"};

// Folds only the ASCII letters, so the result does not depend on the locale. The sizes are
// compared first because std::equal reads as many characters of b as a has.
bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// The words of the command: runs of non-blanks, or texts in double quotes (without the quotes).
std::vector<std::string> splitWords(std::string_view command) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) i++;
    if (i >= command.size()) break;
    if (command[i] == '"') {
      // A quote that is never closed takes the rest of the command as its text. An empty pair of
      // quotes still gives a word, an empty one.
      const size_t end = command.find('"', i + 1);
      words.emplace_back(command.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
      i = end == std::string_view::npos ? command.size() : end + 1;
    } else {
      // A quote counts only at the start of a word: ab"c d" gives the two words ab"c and d".
      size_t end = i;
      while (end < command.size() && command[end] != ' ' && command[end] != '\t') end++;
      words.emplace_back(command.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// A whole number of decimal digits; false for anything else or one past 32 bits.
bool readNumber(std::string_view word, int64_t& out) {
  // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum; 9999999999 gets
  // through here and is refused by the last comparison. A sign is no digit, so results are never
  // negative and callers can use -1 for "not given".
  if (word.empty() || word.size() > 10) return false;
  out = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return out <= INT32_MAX;
}

// One open device and the state of its play. playing and paused are never both true; with both
// false the device is stopped.
struct Device {
  std::string name;  // the alias, or the element as it was written
  MovieStream stream;
  bool playing = false;
  bool paused = false;  // stopped by pause (resume plays on)
  bool repeat = false;
  // Where a repeating play starts again; 0 when the play command named no start.
  int64_t from = 0;
  // The end given to the play command, or -1 for none; repeats and resume pass it to the stream
  // again.
  int64_t to = -1;
  int64_t volume = kFullVolume;
};

// The open devices, and the receiver of the idle tick that plays their ends.
class DeviceTable : public MessageReceiver {
 public:
  ~DeviceTable() { devices.clear(); }
  void deliverTimedMessage(StringRef name, Parameter* parameters) override {
    deleteParameterList(parameters);
    if (!namesEngineMessage(name, kMessageRepeatTick)) return;
    // Cleared before the devices are polled, because schedule() does nothing while it is set and
    // the tick could not be queued again below.
    scheduled = false;
    bool anyPlaying = false;
    for (auto& device : devices) {
      poll(*device);
      anyPlaying = anyPlaying || device->playing;
    }
    // The tick dies out once nothing plays; play and resume start it again.
    if (anyPlaying) schedule();
  }
  void schedule() {
    // One pending tick serves all devices. If the platform answers 0 the flag stays false, so a
    // later call tries again.
    if (scheduled || !gPlatform) return;
    scheduled =
        gPlatform->scheduleMessage(this, engineMessageText(kMessageRepeatTick), kIdleMilliseconds) != 0;
  }
  // The flag must fall together with the messages, or schedule() would wait for a tick that no
  // longer comes.
  void cancel() {
    if (gPlatform) gPlatform->cancelMessages(this, StringRef());
    scheduled = false;
  }
  Device* find(std::string_view name) {
    for (auto& device : devices)
      if (sameWord(device->name, name)) return device.get();
    return nullptr;
  }
  // Reads the bus: at the end a repeating play starts again at its start, any other stops.
  static void poll(Device& device) {
    // pollBus needs somewhere to put its texts; they are not used here.
    std::vector<std::string> texts;
    for (MovieEvent event : device.stream.pollBus(texts)) {
      // An end read after the device was paused, stopped or moved by seek is ignored, so it cannot
      // restart a repeating play.
      if (event != MovieEvent::kEnded || !device.playing) continue;
      // If the seek or the new play fails, control falls through and the device stops as at a
      // normal end.
      if (device.repeat && device.stream.seek(device.from) && device.stream.play(1.0, device.to)) continue;
      (void)device.stream.pause();
      device.playing = false;
    }
  }

  // Held by pointer, so a Device keeps its address when the vector grows; the pointers find()
  // returns last until that device is closed.
  std::vector<std::unique_ptr<Device>> devices;
  bool scheduled = false;
};

DeviceTable& table() {
  static DeviceTable devices;
  return devices;
}

// The words after the device name, read in order: flags and keyword values.
class Options {
 public:
  // Keeps a reference to the words, which must outlive this object. Callers pass 2 to skip the
  // verb and the device name.
  Options(const std::vector<std::string>& words, size_t first) : words_(words), next_(first) {}
  bool atEnd() const { return next_ >= words_.size(); }
  const std::string& word() const { return words_[next_]; }
  // Takes the next word when it is the keyword.
  bool take(const char* keyword) {
    // A word that does not match is left in place, so callers can try one keyword after another.
    if (atEnd() || !sameWord(word(), keyword)) return false;
    next_++;
    return true;
  }
  // Takes the word after a keyword, or fails with kMissingWord.
  uint32_t value(std::string& out) {
    // Any word will do as the value, even a keyword: "type alias" takes alias as the type.
    if (atEnd()) return kMissingWord;
    out = words_[next_++];
    return kNoError;
  }
  uint32_t number(int64_t& out) {
    std::string text;
    if (uint32_t error = value(text)) return error;
    return readNumber(text, out) ? kNoError : kBadNumber;
  }
  // `notify` and `wait`, accepted after any command: true when the word is one of them.
  bool takeCommon(bool* waitWanted = nullptr) {
    // notify is accepted and has no further effect; wait is reported only to a caller that passes
    // waitWanted.
    if (take("notify")) return true;
    if (!take("wait")) return false;
    if (waitWanted) *waitWanted = true;
    return true;
  }

 private:
  const std::vector<std::string>& words_;
  size_t next_;
};

// Every remaining word must be notify or wait.
uint32_t finish(Options& options, bool* waitWanted = nullptr) {
  while (!options.atEnd())
    if (!options.takeCommon(waitWanted)) return kUnknownWord;
  return kNoError;
}

bool isFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads all the options before it looks at the file or the table. A repeated type or alias
// replaces the earlier one.
uint32_t openDevice(const std::vector<std::string>& words, std::string& reply) {
  (void)reply;
  if (words.size() < 2) return kMissingWord;
  const std::string& element = words[1];
  Options options(words, 2);
  std::string type, alias;
  while (!options.atEnd()) {
    uint32_t error = kNoError;
    if (options.take("type")) error = options.value(type);
    else if (options.take("alias")) error = options.value(alias);
    else if (!options.take("shareable") && !options.takeCommon()) error = kUnknownWord;
    if (error) return error;
  }
  if (!type.empty() && std::none_of(std::begin(kMovieTypes), std::end(kMovieTypes),
                                    [&](const char* known) { return sameWord(type, known); }))
    return kUnknownDevice;
  // A missing element with neither a dot nor a slash is taken for a device name: cdaudio answers
  // kUnknownDevice, clip.avi answers kFileNotFound.
  if (!isFile(element))
    return element.find_first_of("./") == std::string::npos ? kUnknownDevice : kFileNotFound;
  const std::string name = alias.empty() ? element : alias;
  // Names are compared without regard to case. Without an alias the element itself is the name, so
  // opening the same file twice needs an alias.
  if (table().find(name)) return kAliasInUse;
  auto device = std::make_unique<Device>();
  device->name = name;
  gchar* uri = gst_filename_to_uri(element.c_str(), nullptr);
  std::string failure;
  // A failed conversion leaves uri null, and the stream is then not opened; g_free accepts null.
  const bool opened = uri && device->stream.open(uri, failure);
  g_free(uri);
  if (!opened) return kCannotOpen;
  // The device joins the table only once its stream is open, so a failed open leaves the table as
  // it was.
  table().devices.push_back(std::move(device));
  return kNoError;
}

uint32_t closeDevice(const std::vector<std::string>& words) {
  if (words.size() < 2) return kMissingWord;
  Options options(words, 2);
  if (uint32_t error = finish(options)) return error;
  auto& devices = table().devices;
  // Tested before any name is looked up, so "close all" succeeds even with no device open.
  if (sameWord(words[1], "all")) {
    devices.clear();
  } else {
    Device* device = table().find(words[1]);
    if (!device) return kUnknownDevice;
    devices.erase(std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.get() == device; }));
  }
  // With no device left there is nothing to poll, so the pending tick is dropped.
  if (devices.empty()) table().cancel();
  return kNoError;
}

// Pumps the wait until the device's play ends; an interruption stops it.
uint32_t waitForEnd(Device& device) {
  while (device.playing) {
    // A play that waits does not start the idle tick, so this loop has to look for the end itself.
    DeviceTable::poll(device);
    if (!device.playing) break;
    if (!gPlatform) {
      // Without a platform the turn is a plain sleep of 0.02 × 1000000 = 20000 microseconds.
      g_usleep(static_cast<gulong>(kWaitTurnSeconds * G_USEC_PER_SEC));
    } else if (gPlatform->wait(kWaitTurnSeconds, 0, 0)) {
      (void)device.stream.pause();
      device.playing = false;
      return kWaitInterrupted;
    }
  }
  return kNoError;
}

// The options and the range are checked before the stream is touched, so a refused command leaves
// a running play alone.
uint32_t playDevice(Device& device, Options& options) {
  int64_t from = -1, to = -1;
  bool repeat = false, waitWanted = false;
  while (!options.atEnd()) {
    uint32_t error = kNoError;
    if (options.take("from")) error = options.number(from);
    else if (options.take("to")) error = options.number(to);
    else if (options.take("repeat")) repeat = true;
    else if (!options.takeCommon(&waitWanted)) error = kUnknownWord;
    if (error) return error;
  }
  const int64_t length = device.stream.duration();
  // The -1 of a missing option passes these tests: "to 200" alone is accepted, while "from 500 to
  // 200" is out of range.
  if (from > length || to > length || (to >= 0 && from > to)) return kOutOfRange;
  device.stream.clearStop();
  // Without from, the play goes on from the current position, though a repeat of it starts at 0.
  if (from >= 0 && !device.stream.seek(from)) return kDeviceFailed;
  device.from = from >= 0 ? from : 0;
  device.to = to;
  device.repeat = repeat;
  if (!device.stream.play(1.0, to)) return kDeviceFailed;
  device.playing = true;
  device.paused = false;
  if (waitWanted) return waitForEnd(device);
  table().schedule();
  return kNoError;
}

uint32_t seekDevice(Device& device, Options& options) {
  // Here and in the commands below, a command that ends too early answers kMissingWord and a wrong
  // word kUnknownWord.
  if (!options.take("to")) return options.atEnd() ? kMissingWord : kUnknownWord;
  int64_t time = 0;
  if (options.take("start")) {
    time = 0;
  } else if (options.take("end")) {
    time = device.stream.duration();
  } else if (uint32_t error = options.number(time)) {
    return error;
  }
  if (uint32_t error = finish(options)) return error;
  if (time > device.stream.duration()) return kOutOfRange;
  if (device.playing) (void)device.stream.pause();
  // Seeking leaves the device stopped, even if it was playing or paused, so a resume after it does
  // nothing.
  device.playing = device.paused = false;
  device.stream.clearStop();
  return device.stream.seek(time) ? kNoError : kDeviceFailed;
}

uint32_t statusOf(Device& device, Options& options, std::string& reply) {
  std::string item;
  if (uint32_t error = options.value(item)) return error;
  if (uint32_t error = finish(options)) return error;
  // Takes in an end that has arrived since the last tick, so that mode does not report a finished
  // play as playing.
  DeviceTable::poll(device);
  if (sameWord(item, "length")) reply = std::to_string(device.stream.duration());
  else if (sameWord(item, "position")) reply = std::to_string(device.stream.position());
  else if (sameWord(item, "mode")) reply = device.playing ? "playing" : device.paused ? "paused" : "stopped";
  else if (sameWord(item, "ready")) reply = "true";
  else if (sameWord(item, "volume")) reply = std::to_string(device.volume);
  else return kUnknownWord;
  return kNoError;
}

uint32_t runOnDevice(const std::string& verb, Device& device, Options& options, std::string& reply) {
  if (sameWord(verb, "play")) return playDevice(device, options);
  if (sameWord(verb, "seek")) return seekDevice(device, options);
  if (sameWord(verb, "status")) return statusOf(device, options, reply);
  if (sameWord(verb, "pause") || sameWord(verb, "stop")) {
    if (uint32_t error = finish(options)) return error;
    // A play that has already ended is first marked as stopped, so that pause does not make it
    // resumable.
    DeviceTable::poll(device);
    if (device.playing && !device.stream.pause()) return kDeviceFailed;
    // Must come before playing is cleared; in the other order paused would always be false and
    // resume would never play on.
    device.paused = device.playing && sameWord(verb, "pause");
    device.playing = false;
    return kNoError;
  }
  if (sameWord(verb, "resume")) {
    if (uint32_t error = finish(options)) return error;
    // Resuming a device that is not paused succeeds and changes nothing.
    if (!device.paused) return kNoError;
    if (!device.stream.play(1.0, device.to)) return kDeviceFailed;
    device.playing = true;
    device.paused = false;
    table().schedule();
    return kNoError;
  }
  if (sameWord(verb, "set")) {
    // Only checks the words of "time format milliseconds" or "time format ms"; nothing is stored,
    // since no other format is accepted.
    if (!options.take("time")) return options.atEnd() ? kMissingWord : kUnknownWord;
    if (!options.take("format")) return options.atEnd() ? kMissingWord : kUnknownWord;
    if (options.atEnd()) return kMissingWord;
    if (!options.take("milliseconds") && !options.take("ms")) return kBadTimeFormat;
    return finish(options);
  }
  if (sameWord(verb, "setaudio")) {
    if (!options.take("volume")) return options.atEnd() ? kMissingWord : kUnknownWord;
    (void)options.take("to");
    int64_t level = 0;
    if (uint32_t error = options.number(level)) return error;
    if (uint32_t error = finish(options)) return error;
    if (level > kFullVolume) return kOutOfRange;
    device.volume = level;
    // The stream takes a percentage, cut to a whole number: level 505 gives 50. The device keeps
    // 505, which status volume reports.
    device.stream.setVolume(static_cast<uint32_t>(level * 100 / kFullVolume));
    return kNoError;
  }
  if (sameWord(verb, "where")) {
    if (!options.take("source")) return options.atEnd() ? kMissingWord : kUnknownWord;
    if (uint32_t error = finish(options)) return error;
    // The reply is a rectangle at the origin: a 320 by 240 movie gives "0 0 320 240".
    reply = "0 0 " + std::to_string(device.stream.naturalWidth()) + " " +
            std::to_string(device.stream.naturalHeight());
    return kNoError;
  }
  return kUnknownCommand;
}

// Lets sendCommand refuse an unknown verb before it looks for a device. A verb added to
// runOnDevice must be added here too, or it is never reached.
constexpr const char* kDeviceVerbs[] = {"play",   "pause", "resume",   "stop", "seek",
                                        "status", "set",   "setaudio", "where"};

}  // namespace

// Splits the command, handles open and close itself, and passes the other verbs to runOnDevice
// with the device named by the second word. The reply is empty whenever an error is returned.
uint32_t sendCommand(std::string_view command, std::string& reply) {
  reply.clear();
  const std::vector<std::string> words = splitWords(command);
  if (words.empty()) return kUnknownCommand;
  const std::string& verb = words[0];
  if (sameWord(verb, "open")) {
    // Only open starts the movie layer; the other verbs need a device that open has already put in
    // the table.
    if (!movie_layer::start()) return kCannotOpen;
    return openDevice(words, reply);
  }
  if (sameWord(verb, "close")) return closeDevice(words);
  if (std::none_of(std::begin(kDeviceVerbs), std::end(kDeviceVerbs),
                   [&](const char* known) { return sameWord(verb, known); }))
    return kUnknownCommand;
  if (words.size() < 2) return kMissingWord;
  Device* device = table().find(words[1]);
  if (!device) return kUnknownDevice;
  Options options(words, 2);
  const uint32_t error = runOnDevice(verb, *device, options, reply);
  if (error) reply.clear();
  return error;
}

bool errorText(uint32_t error, std::string& text) {
  text.clear();
  // No error, or a code past the end of the table, gives false and an empty text.
  if (error == kNoError || error >= std::size(kErrorTexts)) return false;
  text = kErrorTexts[error];
  return true;
}

// Cuts the text to fit and always ends it with a zero, so capacity must be at least 1. With
// capacity 4, "paused" becomes "pau" and the answer is 3.
size_t copyReply(std::string_view text, char* buffer, size_t capacity) {
  const size_t count = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = 0;
  return count;
}

void closeAllDevices() {
  table().cancel();
  table().devices.clear();
}

}  // namespace mci
