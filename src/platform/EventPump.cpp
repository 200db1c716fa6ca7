// poll() over watched descriptors, the SIGCHLD pipe and the window system's connection.
#include "platform/EventPump.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The pipe the SIGCHLD handler writes to; -1 until the first child watch makes it.
int gChildSignalPipe[2] = {-1, -1};

// Runs as a signal handler, so it only calls write(), which is async-signal-safe, and puts errno
// back for the code it interrupted. watchChildProcess also calls it directly to stand in for a
// signal.
void noteChildSignal(int) {
  int saved = errno;
  char byte = 1;
  ssize_t ignored = write(gChildSignalPipe[1], &byte, 1);  // a full pipe already says enough
  (void)ignored;
  errno = saved;
}

// Makes the pipe and installs the handler once. A failure leaves the pipe at -1, so the next child
// watch tries again.
bool ensureChildSignalPipe() {
  if (gChildSignalPipe[0] >= 0) return true;
  int fds[2];
  // Non-blocking at both ends: the handler must not hang on a full pipe, and the drain loop has to
  // end when the pipe is empty.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // Stored before sigaction, because the handler may run at once and writes to this global.
  gChildSignalPipe[0] = fds[0];
  gChildSignalPipe[1] = fds[1];
  struct sigaction action = {};
  action.sa_handler = noteChildSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  if (sigaction(SIGCHLD, &action, nullptr) != 0) {
    close(fds[0]);
    close(fds[1]);
    gChildSignalPipe[0] = gChildSignalPipe[1] = -1;
    return false;
  }
  return true;
}

void drainChildSignalPipe() {
  char buffer[64];
  while (read(gChildSignalPipe[0], buffer, sizeof buffer) > 0) {}
}

}  // namespace

bool EventPump::watchDescriptor(int descriptor, short events, DescriptorWatcher* watcher) {
  if (descriptor < 0 || !watcher) return false;
  for (DescriptorWatch& watch : descriptors_) {
    if (watch.descriptor == descriptor) {
      watch.events = events;
      watch.watcher = watcher;
      return true;
    }
  }
  descriptors_.push_back({descriptor, events, watcher});
  return true;
}

void EventPump::unwatchDescriptor(int descriptor) {
  std::erase_if(descriptors_, [&](const DescriptorWatch& w) { return w.descriptor == descriptor; });
}

bool EventPump::isWatchingDescriptor(int descriptor) const {
  return std::any_of(descriptors_.begin(), descriptors_.end(),
                     [&](const DescriptorWatch& w) { return w.descriptor == descriptor; });
}

bool EventPump::watchChildProcess(pid_t process, ChildProcessWatcher* watcher) {
  // Zero and negative ids are refused because waitpid() would take them as a process group or any
  // child.
  if (process <= 0 || !watcher || !ensureChildSignalPipe()) return false;
  unwatchChildProcess(process);
  children_.push_back({process, watcher});
  // The process may have ended before the handler existed: make the next wait look.
  noteChildSignal(SIGCHLD);
  return true;
}

void EventPump::unwatchChildProcess(pid_t process) {
  std::erase_if(children_, [&](const ChildWatch& w) { return w.process == process; });
}

int EventPump::reapChildren() {
  int reaped = 0;
  // Watchers may change the list; look each process up again before acting on it.
  std::vector<pid_t> processes;
  for (const ChildWatch& watch : children_) processes.push_back(watch.process);
  for (pid_t process : processes) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const ChildWatch& w) { return w.process == process; });
    if (it == children_.end()) continue;
    int status = 0;
    pid_t result = waitpid(process, &status, WNOHANG);
    if (result == 0) continue;  // still running
    ChildProcessWatcher* watcher = it->watcher;
    // Erased before the call, so the watcher may watch again or change the list. The pointer is
    // copied out first because erasing invalidates the iterator.
    children_.erase(it);
    if (result < 0) continue;  // not our child any more (reaped elsewhere)
    watcher->childEnded(process, status);
    ++reaped;
  }
  return reaped;
}

uint32_t EventPump::poll(int timeoutMs, int nativeDescriptor) {
  std::vector<pollfd> fds;
  fds.reserve(descriptors_.size() + 2);
  for (const DescriptorWatch& watch : descriptors_) fds.push_back({watch.descriptor, watch.events, 0});
  // The descriptors fill the first `extra` places; the child pipe, if polled, comes next and the
  // native descriptor last. With three descriptors and both extras, those are places 3 and 4.
  size_t extra = fds.size();
  bool watchChildren = !children_.empty() && gChildSignalPipe[0] >= 0;
  if (watchChildren) fds.push_back({gChildSignalPipe[0], POLLIN, 0});
  if (nativeDescriptor >= 0) fds.push_back({nativeDescriptor, POLLIN, 0});

  // A negative timeout becomes 0, so it looks once and does not wait without limit as ::poll
  // would.
  int ready = ::poll(fds.empty() ? nullptr : fds.data(), fds.size(), timeoutMs < 0 ? 0 : timeoutMs);
  // SA_RESTART does not restart poll(), so a SIGCHLD during the wait can end it here.
  if (ready < 0) return errno == EINTR ? kPollCutShort : 0;
  if (ready == 0) return 0;

  uint32_t woke = 0;
  size_t index = extra;
  if (watchChildren) {
    if (fds[index].revents & POLLIN) {
      // Drained before reaping: a child that ends after the drain writes a new byte and wakes the
      // next poll. The reverse order could throw that byte away unseen.
      drainChildSignalPipe();
      if (reapChildren() > 0) woke |= kWakeChildEnded;
    }
    ++index;
  }
  if (nativeDescriptor >= 0 && (fds[index].revents & (POLLIN | POLLHUP | POLLERR))) woke |= kWakeNativeEvent;

  for (size_t i = 0; i < extra; ++i) {
    short revents = fds[i].revents;
    if (!revents) continue;
    auto it = std::find_if(descriptors_.begin(), descriptors_.end(),
                           [&](const DescriptorWatch& w) { return w.descriptor == fds[i].fd; });
    if (it == descriptors_.end()) continue;  // unwatched by an earlier watcher of this round
    DescriptorWatcher* watcher = it->watcher;
    // Erased before the call, so a watch the watcher sets on the same number during the call is
    // kept.
    if (revents & POLLNVAL) descriptors_.erase(it);
    watcher->descriptorReady(fds[i].fd, revents);
    woke |= kWakeDescriptor;
  }
  return woke;
}
