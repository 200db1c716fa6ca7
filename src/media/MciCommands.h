// The media control command strings: a small interpreter of commands over the movie layer, whose
// devices are movie streams without a card (no picture; the sound goes to ALSA). The grammar, the
// replies and the error texts are in docs/movies.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mci {

// The errors of a command; 0 is success.
enum Error : uint32_t {
  kNoError = 0,
  kUnknownCommand = 1,
  kUnknownDevice = 2,
  kMissingWord = 3,
  kUnknownWord = 4,
  kBadNumber = 5,
  kAliasInUse = 6,
  kFileNotFound = 7,
  kCannotOpen = 8,
  kWaitInterrupted = 9,
  kBadTimeFormat = 10,
  kOutOfRange = 11,
  kDeviceFailed = 12,
};

// The capacity of a reply with its terminating zero: replies and error texts are cut to 254 bytes.
inline constexpr size_t kReplyCapacity = 255;

// Runs one command string; the reply (empty for most commands) goes into `reply`. Answers
// kNoError or the error, with `reply` empty. `play ... wait` pumps Platform::wait until the play
// ends; an interruption stops the device and answers kWaitInterrupted.
uint32_t sendCommand(std::string_view command, std::string& reply);
// The text of the error; false (text empty) for a number that is none of ours.
bool errorText(uint32_t error, std::string& text);
// Copies the text into the buffer of the capacity (> 0) as a zero-terminated text, cut to
// capacity - 1 bytes; answers the bytes copied.
size_t copyReply(std::string_view text, char* buffer, size_t capacity);
// Closes every open device (shutdown).
void closeAllDevices();

}  // namespace mci
