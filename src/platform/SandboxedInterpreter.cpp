// Starting the script sandbox, the requests to it with their time limit, and the host calls it
// makes back.
#include "platform/SandboxedInterpreter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/SandboxFrames.h"
#include "shell/Allocator.h"
#include "values/Charset.h"

namespace {

// The largest frame the sandbox can send: more than its whole arena is nonsense.
constexpr uint32_t kMaxFrameLength = 64u << 20;

// Deadlines are counted on the steady clock, so setting the system time neither cuts a request
// short nor prolongs it.
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string toUtf8(const char* text) {
  return hostToUtf8(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// The length is taken after conversion, as the host charset may need a different number of bytes.
// The copy comes from allocateMemory() and belongs to the caller; null means there was no memory.
char* newHostText(const char* utf8, uint32_t length) {
  const std::string host = utf8ToHost(reinterpret_cast<const uint8_t*>(utf8), length);
  char* copy = static_cast<char*>(allocateMemory(static_cast<uint32_t>(host.size() + 1)));
  if (!copy) return nullptr;
  std::memcpy(copy, host.data(), host.size());
  copy[host.size()] = 0;
  return copy;
}

// poll() for one descriptor until the deadline; false when the time ran out or poll failed.
bool waitFor(int descriptor, short events, double deadline) {
  for (;;) {
    const double left = deadline - steadySeconds();
    if (left <= 0) return false;
    pollfd entry{descriptor, events, 0};
    // Rounding up keeps the last fraction of a millisecond from becoming a zero timeout: with
    // 0.0004 seconds left, poll waits 1 ms instead of spinning. A timeout or an interrupting
    // signal goes round the loop, where the remaining time is worked out anew.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::ceil(left * 1000.0)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

SandboxedInterpreter::SandboxedInterpreter(pid_t process, int toSandbox, int fromSandbox, double (*clock)())
    : process_(process), toSandbox_(toSandbox), fromSandbox_(fromSandbox), clock_(clock) {}

SandboxedInterpreter::~SandboxedInterpreter() { kill(); }

std::string SandboxedInterpreter::programBesideThisOne() {
  char path[PATH_MAX];
  // readlink() adds no terminating zero, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return std::string();
  return program.substr(0, slash + 1) + kProgramName;
}

// Starts the program with its standard input and output on two pipes and answers an object that
// owns the process and this program's pipe ends, or null with everything undone. The sandbox's
// ends are closed here after the spawn: while this program held a writing end of fromSandbox,
// reading would not reach the end of the pipe when the sandbox dies.
SandboxedInterpreter* SandboxedInterpreter::start(const std::string& program, double (*clock)()) {
  if (program.empty()) return nullptr;
  // A sandbox that is gone must not end this program when it writes to it.
  std::signal(SIGPIPE, SIG_IGN);
  int toSandbox[2] = {-1, -1}, fromSandbox[2] = {-1, -1};
  auto closeAll = [&] {
    for (int fd : {toSandbox[0], toSandbox[1], fromSandbox[0], fromSandbox[1]})
      if (fd >= 0) ::close(fd);
  };
  // O_CLOEXEC keeps the pipes out of other programs started from here. The copies made by dup2
  // below do not carry the flag, so the sandbox keeps its descriptors 0 and 1.
  if (pipe2(toSandbox, O_CLOEXEC) != 0 || pipe2(fromSandbox, O_CLOEXEC) != 0) {
    closeAll();
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, toSandbox[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromSandbox[1], 1);
  // Standard error stays for the sandbox's diagnostics; nothing else of this program goes along.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Ignored signals and the signal mask survive an exec, so without these attributes the sandbox
  // would inherit the ignored SIGPIPE from above and whatever this thread blocks.
  sigset_t defaults;
  sigfillset(&defaults);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // The environment: only the time zone, which the script's dates follow. It is always set, the
  // system's zone by its file otherwise: the C library reads an unset zone's file again and again,
  // which the confined sandbox cannot.
  const char* tz = std::getenv("TZ");
  std::string zone = std::string("TZ=") + (tz ? tz : ":/etc/localtime");
  char* environment[] = {zone.data(), nullptr};
  std::string argument0 = program;
  char* argv[] = {argument0.data(), nullptr};
  pid_t process = 0;
  const int result = posix_spawn(&process, program.c_str(), &actions, &attributes, argv, environment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(toSandbox[0]);
  ::close(fromSandbox[1]);
  // posix_spawn returns the error number itself and does not report through errno.
  if (result != 0) {
    ::close(toSandbox[1]);
    ::close(fromSandbox[0]);
    return nullptr;
  }
  // Non-blocking ends let writeAll() and readAll() wait in poll() with a deadline. The flag
  // belongs to this end of the pipe, so the sandbox's own reads and writes still block.
  fcntl(toSandbox[1], F_SETFL, O_NONBLOCK);
  fcntl(fromSandbox[0], F_SETFL, O_NONBLOCK);
  SandboxedInterpreter* interpreter =
      new (std::nothrow) SandboxedInterpreter(process, toSandbox[1], fromSandbox[0], clock);
  // No object exists to own the process, so it is ended and reaped here, as kill() would do.
  if (!interpreter) {
    ::kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
    ::close(toSandbox[1]);
    ::close(fromSandbox[0]);
  }
  return interpreter;
}

// The object must come from start(), which allocates it with new, and must not be used afterwards.
void SandboxedInterpreter::release() { delete this; }

// Ends the sandbox and reaps it, so no zombie stays behind. The process number and descriptors are
// reset, so a second call, such as the destructor's after a failed request, does nothing and
// cannot hit a reused number.
void SandboxedInterpreter::kill() {
  if (process_ > 0) {
    ::kill(process_, SIGKILL);
    while (waitpid(process_, nullptr, 0) < 0 && errno == EINTR) {}
    process_ = 0;
  }
  for (int* fd : {&toSandbox_, &fromSandbox_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

// The function is recorded after the sandbox has accepted the name with a non-null result. A null
// result means false, though the sandbox goes on running.
bool SandboxedInterpreter::defineFunction(const char* name, HostFunction function) {
  if (!name || !function) return false;
  const char* texts[] = {name};
  char* answer = nullptr;
  if (!request(kFrameDefine, texts, 1, answer) || !answer) return false;
  freeMemory(answer);
  functions_.push_back(Function{name, function});
  return true;
}

// The answer is the caller's to free with freeMemory(). Null covers both a null result, after
// which the sandbox lives on, and a failed request, which ends it.
char* SandboxedInterpreter::evaluate(const char* text) {
  const char* texts[] = {text ? text : ""};
  char* answer = nullptr;
  return request(kFrameEvaluate, texts, 1, answer) ? answer : nullptr;
}

char* SandboxedInterpreter::callFunction(const char* name, const char* const* arguments, int count) {
  // The name takes one of the kFrameMaxTexts places, so at most 15 arguments fit.
  if (!name || count < 0 || count >= kFrameMaxTexts) return nullptr;
  const char* texts[kFrameMaxTexts];
  texts[0] = name;
  for (int i = 0; i < count; ++i) texts[i + 1] = arguments[i] ? arguments[i] : "";
  char* answer = nullptr;
  return request(kFrameCall, texts, count + 1, answer) ? answer : nullptr;
}

// --- Requests -------------------------------------------------------------------------------

bool SandboxedInterpreter::request(uint8_t type, const char* const* texts, int count, char*& answer) {
  answer = nullptr;
  if (!isAlive()) return false;
  const double started = steadySeconds();
  // The deadline moves on while host functions run; the limit stays fixed and caps it.
  double deadline = started + kRequestSeconds;
  const double limit = started + kRequestWithHostSeconds;
  std::string converted[kFrameMaxTexts];
  bool present[kFrameMaxTexts];
  for (int i = 0; i < count; ++i) {
    converted[i] = toUtf8(texts[i]);
    present[i] = true;
  }
  // The clock frame gets no answer, so the request follows at once and the first result read
  // belongs to it.
  if ((type != kFrameDefine && !sendClock(deadline)) ||
      !sendFrame(type, converted, present, count, deadline)) {
    kill();
    return false;
  }
  for (;;) {
    uint8_t got = 0;
    std::string payload;
    if (!readFrame(got, payload, deadline)) break;
    // A host call can come several times before the result; answerHostCall() may push the deadline
    // back for the next read.
    if (got == kFrameHostCall) {
      if (!answerHostCall(payload, deadline, limit)) break;
      continue;
    }
    const char* result[1];
    uint32_t length[1];
    int found = 0;
    if (got != kFrameResult ||
        !decodeTexts(reinterpret_cast<const uint8_t*>(payload.data()), static_cast<uint32_t>(payload.size()),
                     result, length, found, 1) ||
        found != 1)
      break;
    if (result[0]) answer = newHostText(result[0], length[0]);
    return true;
  }
  kill();
  return false;
}

bool SandboxedInterpreter::sendClock(double deadline) {
  const double now = clock_ ? clock_() : 0.0;
  // Rounding is downwards, also before 1970: a clock of 12.3456 gives second 12 and the text
  // "12345".
  const time_t seconds = static_cast<time_t>(std::floor(now));
  tm local{};
  long offsetMinutes = 0;
  // The offset is the one in force at that moment, so it follows daylight saving time. tm_gmtoff
  // counts seconds east of UTC: 19800 becomes 330 minutes. If the conversion fails, the offset
  // stays 0.
  if (localtime_r(&seconds, &local)) offsetMinutes = local.tm_gmtoff / 60;
  char milliseconds[32], offset[32];
  std::snprintf(milliseconds, sizeof milliseconds, "%.0f", std::floor(now * 1000.0));
  std::snprintf(offset, sizeof offset, "%ld", offsetMinutes);
  const std::string texts[] = {milliseconds, offset};
  const bool present[] = {true, true};
  return sendFrame(kFrameClock, texts, present, 2, deadline);
}

// Runs the host function the sandbox asks for and sends its answer back. False, for a malformed
// call or a failed send, makes request() kill the sandbox; an unknown name is merely answered with
// null.
bool SandboxedInterpreter::answerHostCall(const std::string& payload, double& deadline, double limit) {
  const char* texts[kFrameMaxTexts];
  uint32_t lengths[kFrameMaxTexts];
  int count = 0;
  if (!decodeTexts(reinterpret_cast<const uint8_t*>(payload.data()), static_cast<uint32_t>(payload.size()),
                   texts, lengths, count, kFrameMaxTexts) ||
      count < 1 || !texts[0])
    return false;
  HostFunction function = nullptr;
  // The search goes on after a match, so of two definitions with one name the later wins.
  for (const Function& entry : functions_)
    if (entry.name.size() == lengths[0] && std::memcmp(entry.name.data(), texts[0], lengths[0]) == 0)
      function = entry.function;
  std::string answer;
  bool present = false;
  if (function) {
    // The converted strings live in this array because arguments holds pointers into them until
    // the function returns. Null arguments arrive as empty strings.
    std::string host[kFrameMaxTexts];
    const char* arguments[kFrameMaxTexts];
    for (int i = 1; i < count; ++i) {
      host[i] = texts[i] ? utf8ToHost(reinterpret_cast<const uint8_t*>(texts[i]), lengths[i]) : std::string();
      arguments[i - 1] = host[i].c_str();
    }
    // The host's own time (a name look-up, say) is not the sandbox's, up to the limit.
    const double started = steadySeconds();
    char* text = function(arguments, count - 1);
    // With 0.4 seconds left, a look-up of 3 seconds still leaves 0.4 afterwards, unless the limit
    // comes earlier. The deadline is request()'s own variable, so its further reads get the new
    // value too.
    deadline = std::min(deadline + (steadySeconds() - started), limit);
    if (text) {
      answer = toUtf8(text);
      present = true;
      // The function hands its text over, and it is freed here once converted.
      freeMemory(text);
    }
  }
  return sendFrame(kFrameHostAnswer, &answer, &present, 1, deadline);
}

// --- Frames on the pipes --------------------------------------------------------------------

bool SandboxedInterpreter::sendFrame(uint8_t type, const std::string* texts, const bool* present, int count,
                                     double deadline) {
  // The total must match what encodeText() writes, so a text marked as not present has to be
  // empty: it is encoded in 6 bytes whatever its size.
  size_t length = 0;
  for (int i = 0; i < count; ++i) length += encodedTextSize(static_cast<uint32_t>(texts[i].size()));
  if (length > kMaxFrameLength) return false;
  std::string frame(kFrameHeaderSize + length, '\0');
  uint8_t* out = reinterpret_cast<uint8_t*>(frame.data());
  writeFrameHeader(out, type, static_cast<uint32_t>(length));
  out += kFrameHeaderSize;
  for (int i = 0; i < count; ++i)
    out += encodeText(out, present[i] ? texts[i].data() : nullptr, static_cast<uint32_t>(texts[i].size()));
  return writeAll(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), deadline);
}

bool SandboxedInterpreter::readFrame(uint8_t& type, std::string& payload, double deadline) {
  uint8_t header[kFrameHeaderSize];
  if (!readAll(header, sizeof header, deadline)) return false;
  type = header[0];
  const uint32_t length = frameLength(header);
  // The length comes from the sandbox, so it is checked before memory is taken for it. A lost
  // frame counts as a failure and its payload is not read.
  if (type == kFrameLost || length > kMaxFrameLength) return false;
  payload.resize(length);
  return readAll(reinterpret_cast<uint8_t*>(payload.data()), length, deadline);
}

// A pipe may take part of the bytes, so the loop continues after those written. With SIGPIPE
// ignored, a sandbox that is gone shows up as a write error and ends in false.
bool SandboxedInterpreter::writeAll(const uint8_t* bytes, size_t length, double deadline) {
  while (length) {
    const ssize_t written = ::write(toSandbox_, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      if (!waitFor(toSandbox_, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Fills the whole length or answers false, as a frame can arrive in pieces. A length of 0, from an
// empty payload, succeeds without touching the pipe.
bool SandboxedInterpreter::readAll(uint8_t* bytes, size_t length, double deadline) {
  while (length) {
    const ssize_t got = ::read(fromSandbox_, bytes, length);
    if (got > 0) {
      bytes += got;
      length -= static_cast<size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      if (!waitFor(fromSandbox_, POLLIN, deadline)) return false;
    } else {
      return false;  // the end of the pipe: the sandbox is gone
    }
  }
  return true;
}
