// The descriptor and child-process watches of the event wait, on poll().
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <vector>

// What woke a wait (bits; several may be set).
enum WakeReason : uint32_t {
  kWakeTimeout = 0x01,      // the time ran out with nothing else to report
  kWakeMessage = 0x02,      // a queued message was delivered
  kWakeDescriptor = 0x04,   // a watched descriptor was ready and its watcher ran
  kWakeChildEnded = 0x08,   // a watched child process ended and its watcher ran
  kWakeNativeEvent = 0x10,  // the window system delivered events
  kWakeInterrupted = 0x20,  // the user asked to stop the running scripts
};
// EventPump::poll's answer when a signal cut the poll short: nothing ran, look again.
inline constexpr uint32_t kPollCutShort = 0x80000000u;

// Told when a watched descriptor is ready. Runs inside the wait; it may watch, unwatch and
// wait again.
class DescriptorWatcher {
 public:
  virtual ~DescriptorWatcher() = default;
  // `ready` holds the poll() events that occurred (POLLIN, POLLOUT, POLLHUP, POLLERR, POLLNVAL).
  // A descriptor that reports POLLNVAL is no longer watched after this call.
  virtual void descriptorReady(int descriptor, short ready) = 0;
};

// Told when a watched child process has ended; the process is reaped before the call.
class ChildProcessWatcher {
 public:
  virtual ~ChildProcessWatcher() = default;
  // `status` is the waitpid() status of the ended process.
  virtual void childEnded(pid_t process, int status) = 0;
};

// Watches descriptors and child processes and runs their watchers from one poll() call. A watcher
// must be unwatched before it goes.
// Child processes are noticed through SIGCHLD, whose handler (installed with the first child
// watch and kept for the life of the program) only writes a byte to a pipe that the poll
// watches; the wait then reaps the watched processes that ended, and no others.
class EventPump {
 public:
  EventPump() = default;
  ~EventPump() = default;
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  // Watches a descriptor for the poll() events (POLLIN, POLLOUT); watching it again replaces the
  // watcher and events. False for a negative descriptor or a null watcher.
  bool watchDescriptor(int descriptor, short events, DescriptorWatcher* watcher);
  void unwatchDescriptor(int descriptor);
  // Watches a child process of this program. False when the signal pipe cannot be made. A
  // process that has already ended is reported by the next wait.
  bool watchChildProcess(pid_t process, ChildProcessWatcher* watcher);
  void unwatchChildProcess(pid_t process);
  bool isWatchingDescriptor(int descriptor) const;

  // Waits at most timeoutMs milliseconds (0 = only look) for a watched descriptor, an ended
  // child or, when nativeDescriptor is not negative, input on the window system's connection,
  // and runs the watchers of what is ready. Answers kWakeDescriptor and kWakeChildEnded for
  // watchers that ran, kWakeNativeEvent when the native descriptor is readable (the caller
  // reads it), 0 when the time ran out, kPollCutShort when a signal ended the poll first.
  uint32_t poll(int timeoutMs, int nativeDescriptor);

 private:
  struct DescriptorWatch {
    int descriptor;
    short events;
    DescriptorWatcher* watcher;
  };
  struct ChildWatch {
    pid_t process;
    ChildProcessWatcher* watcher;
  };
  // Reaps the watched children that ended and runs their watchers; answers how many.
  int reapChildren();

  std::vector<DescriptorWatch> descriptors_;
  std::vector<ChildWatch> children_;
};
