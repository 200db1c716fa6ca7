// The table of open sockets, opening, listening, accepting, closing, the notifications the event
// pump watches for, and the deadline sweep.
#include "net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

#include "net/SocketAddress.h"
#include "net/SocketTls.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"

// The table owns its sockets: whoever takes an entry out also deletes the socket.
std::vector<Socket*> gSockets;
// Added to the clock when a deadline is set or renewed, so a change leaves the deadlines already
// running as they are.
double gSocketTimeout = kDefaultSocketTimeout;

namespace {

constexpr const char* kUnknownHostText = "can't find host";   // 15 characters
constexpr const char* kNoSocketText = "can't create socket";  // 19 characters
// The error number is added to this one, as in "can't connect: error 111 (Connection refused)".
constexpr const char* kConnectFailedText = "can't connect";
constexpr const char* kTooManySocketsText = "too many open sockets";
// A secure listener would need a certificate and key of its own, which nothing gives it.
constexpr const char* kSecureListenerText = "secure listeners are not supported";

// The failure text of a system call's error number.
std::string errorNumberText(const char* what, int error) {
  return std::string(what) + ": error " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

}  // namespace

double socketClockNow() {
  // Deadlines and queued messages are timed by the same clock, so both go through here. The
  // fallback counts seconds since the epoch.
  if (gPlatform) return gPlatform->now();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// --- Construction and closing ------------------------------------------------------------------

Socket::Socket(std::string socketName, MessageReceiver* socketTarget,
               std::optional<std::string> socketMessage, bool isDatagram, int descriptor, bool isListening,
               bool isShared, bool isSecure)
    : name(std::move(socketName)),
      datagram(isDatagram),
      listening(isListening),
      connected(isDatagram),
      sharedHandle(isShared),
      target(socketTarget),
      message(std::move(socketMessage)),
      deadline(socketClockNow() + gSocketTimeout),
      handle(descriptor),
      secure(isSecure) {}

// The destructor does not touch the socket's own table entry, so a socket in gSockets has to be
// taken out before it is deleted. Messages queued to the socket are cancelled because a wake-up
// for an asynchronous read would otherwise reach a freed object.
Socket::~Socket() {
  discardReadRequests();
  closeHandle();
  if (gPlatform) gPlatform->cancelMessages(this, StringRef());
}

void Socket::closeSocketHandle() {
  // TLS is shut down while the descriptor is still open.
  if (secure) shutdownTls();
  if (handle >= 0) ::close(handle);
}

// Can be called again on a closed socket: the pending writes are dropped in either case, and the
// rest is skipped once handle is negative. A request with a message is deleted here; one without
// is only marked cancelled and stays allocated for the code that still holds it.
void Socket::closeHandle() {
  for (SocketWriteRequest* request : writes) {
    if (request->message) delete request;
    else request->cancelled = true;
  }
  writes.clear();
  if (handle < 0) return;
  // A socket on a shared descriptor just forgets the number, since the listener it belongs to
  // closes it.
  if (!sharedHandle) {
    // Unwatched before it is closed, because the system may give the same number to the next
    // descriptor opened. The mark -1 differs from any event mask, so a later watch is not taken
    // for a repeat.
    if (watchedEvents_ >= 0 && gPlatform) gPlatform->unwatchDescriptor(handle);
    watchedEvents_ = -1;
    // The peers of a datagram listener send through its descriptor: they lose it with it.
    if (listening && datagram)
      for (Socket* other : gSockets)
        if (other != this && other->sharedHandle && other->handle == handle) other->handle = -1;
    closeSocketHandle();
  }
  handle = -1;
}

void Socket::discardReadRequests() {
  for (SocketReadRequest* request : reads) {
    if (request->message) delete request;
    else request->cancelled = true;
  }
  reads.clear();
  // Bytes nobody will read must go too: the sweep keeps a closed socket in the table as long as
  // received holds something.
  received.clear();
}

void Socket::close() {
  discardReadRequests();
  // With writes still pending the descriptor stays open for them. closeRequested then takes the
  // interest in new reads and in the peer's hang-up out of the event mask.
  if (writes.empty()) {
    closeHandle();
    return;
  }
  closeRequested = 1;
  updateEventMask();
}

void Socket::reportErrorOrClosed() {
  // The descriptor is closed before anything is reported, because noteDrained announces a close
  // only when handle is negative.
  closeHandle();
  if (errorText) {
    if (inSyncCall) return;  // the waiting call reports the error itself
    queueNotice(target, engineMessageText(kMessageSocketError),
                {StringRef(name.data(), name.size()), StringRef(errorText->data(), errorText->size())});
    errorText.reset();
    // closeNotice is 0 while nothing is due, 1 when the close is still to be announced and 2 when
    // the final notice is out. An error goes straight to 2, so that no closed message follows it.
    closeNotice = 2;
    return;
  }
  if (closeNotice == 0) closeNotice = 1;
  noteDrained();
}

void Socket::noteDrained() {
  // The closed message waits until the received bytes have been taken, so the target can still
  // read what came before the close. It is sent once, as closeNotice moves to 2.
  if (closeNotice != 1 || handle >= 0 || !received.empty() || inSyncCall || errorText) return;
  closeNotice = 2;
  queueNotice(target, engineMessageText(kMessageSocketClosed), {StringRef(name.data(), name.size())});
}

void Socket::failWithErrno(int error) {
  std::optional<std::string> tlsText;
  // The TLS layer's own text is preferred, as the system's error number may say nothing about a
  // failed handshake.
  if (secure) tlsText = getTlsErrorText();
  errorText = tlsText ? std::move(*tlsText) : errorNumberText("socket", error);
  reportErrorOrClosed();
}

void Socket::queueNotice(MessageReceiver* to, StringRef messageName,
                         std::initializer_list<StringRef> arguments) {
  // closeSocketsOfObject clears the target of a socket, and from then on its notices end here.
  if (!to || !gPlatform) return;
  Parameter* first = nullptr;
  // link points at the place for the next parameter, so the list keeps the order of the arguments
  // without a walk to its end.
  Parameter** link = &first;
  for (StringRef argument : arguments) {
    Parameter* parameter = new (std::nothrow) Parameter(argument);
    if (!parameter) break;
    *link = parameter;
    link = &parameter->next;
  }
  (void)gPlatform->queueEngineMessage(to, messageName, socketClockNow(), first);
  messagePosted = 1;
}

// --- Notifications -----------------------------------------------------------------------------

void Socket::watch(short events) {
  if (handle < 0 || sharedHandle || !gPlatform || events == watchedEvents_) return;
  // The mask is remembered only when the pump took it, so a refused one is tried again at the next
  // update.
  if (gPlatform->watchDescriptor(handle, events, this)) watchedEvents_ = events;
}

void Socket::updateEventMask() {
  if (handle < 0 || sharedHandle) return;
  if (listening) {
    watch(POLLIN);
    return;
  }
  // A datagram socket listens for input even with no read waiting, a stream only while a read is
  // queued. A connected plain stream with one read and no write therefore gets POLLIN and
  // POLLRDHUP.
  bool reading = connected && !closeRequested && (!reads.empty() || datagram);
  // An attempt to connect ends with the descriptor becoming writable, so an unconnected socket
  // asks for POLLOUT although it has nothing to write.
  bool writing = !connected || !writes.empty();
  if (secure && connected) {
    if (tlsState & kTlsClientHandshake) {
      // The handshake decides; one not started yet starts when the descriptor is writable.
      reading = tlsState & kTlsWantsRead;
      writing = (tlsState & kTlsWantsWrite) || !tlsConnection;
    } else {
      reading = reading || (tlsState & kTlsWantsRead);
      // A write that TLS holds up until input arrives must not ask for POLLOUT: the descriptor is
      // usually writable, and the pump would wake again and again with nothing to do.
      writing = (writing && !(tlsState & kTlsWantsRead)) || (tlsState & kTlsWantsWrite);
    }
  }
  // A connected stream also hears of the peer's close while no read waits.
  const bool hangUp = connected && !datagram && !closeRequested;
  watch(static_cast<short>((reading ? POLLIN : 0) | (writing ? POLLOUT : 0) | (hangUp ? POLLRDHUP : 0)));
}

void Socket::descriptorReady(int descriptor, short ready) {
  // A notice for a descriptor this socket has since given up is ignored.
  if (descriptor != handle) return;
  if (ready & POLLNVAL) watchedEvents_ = -1;  // the pump no longer watches it
  if (!connected && !listening) {
    // A connection attempt ended: in failure when the socket holds an error.
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so the value has to be used now.
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
      failWithErrno(error);
      return;
    }
    if (ready & (POLLOUT | POLLERR | POLLHUP)) onWritable();
    // The handle is tested again before each further call, because the handler before it may have
    // closed the socket.
    if (handle >= 0 && (ready & (POLLIN | POLLRDHUP))) onReadable();
    return;
  }
  // A TLS write that waits to read goes on when the descriptor is readable, and a TLS read that
  // waits to write when it is writable.
  const bool writeWaited = (tlsState & kTlsWantsRead) && !(tlsState & kTlsClientHandshake);
  // Both waits are noted before any handler runs, since onReadable and onWritable may change
  // tlsState. During the handshake neither counts.
  const bool readWaited = (tlsState & kTlsWantsWrite) && !(tlsState & kTlsClientHandshake);
  // Hang-ups and errors go to the reading side, so that bytes which arrived before them can still
  // be taken.
  if (ready & (POLLIN | POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) onReadable();
  if (handle >= 0 && (ready & POLLOUT)) onWritable();
  if (handle >= 0 && writeWaited && (ready & POLLIN)) onWritable();
  if (handle >= 0 && readWaited && (ready & POLLOUT)) onReadable();
}

void Socket::deliverTimedMessage(StringRef, Parameter* parameters) {
  // The wake-up of an asynchronous read.
  deleteParameterList(parameters);
  onReadable();
}

// --- Opening, listening and accepting ----------------------------------------------------------

Socket* openSocket(const std::string& address, bool datagram, MessageReceiver* target,
                   std::optional<std::string> message, bool secure, bool verify, std::string& error) {
  error.clear();
  if (gSockets.size() >= kMaxOpenSockets) {
    error = kTooManySocketsText;
    return nullptr;
  }
  SocketAddress parsed;
  if (!parseSocketAddress(address, parsed, error)) return nullptr;
  in_addr host = {};
  if (!resolveHost(parsed.host, host)) {
    error = kUnknownHostText;
    return nullptr;
  }
  const int descriptor =
      ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    error = kNoSocketText;
    return nullptr;
  }
  Socket* socket = new (std::nothrow)
      Socket(address, target, std::move(message), datagram, descriptor, false, false, secure);
  // Until a Socket exists nothing else closes the descriptor; after that, deleting the socket
  // does, as in the failed connect below.
  if (!socket) {
    ::close(descriptor);
    error = kNoSocketText;
    return nullptr;
  }
  socket->verifyPeer = verify;
  if (secure) socket->tlsState = kTlsClientHandshake;
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(parsed.port);
  to.sin_addr = host;
  // The descriptor does not block, so EINPROGRESS is the usual answer for a stream: the attempt
  // goes on, and descriptorReady learns how it ended.
  if (::connect(descriptor, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS &&
      errno != EAGAIN) {
    // The text is made before the delete, which closes the descriptor and may change errno.
    error = errorNumberText(kConnectFailedText, errno);
    delete socket;
    return nullptr;
  }
  socket->updateEventMask();
  // The socket is watched but not yet in the table; adding it is a separate call to appendSocket.
  return socket;
}

Socket* openListeningSocket(uint16_t port, MessageReceiver* target, std::optional<std::string> message,
                            bool datagram, bool secure, std::string& error) {
  error.clear();
  if (gSockets.size() >= kMaxOpenSockets) {
    error = kTooManySocketsText;
    return nullptr;
  }
  if (secure) {
    error = kSecureListenerText;
    return nullptr;
  }
  const int descriptor =
      ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    error = kNoSocketText;
    return nullptr;
  }
  // SO_REUSEADDR lets the port be bound again while connections of an earlier listener are still
  // in TIME_WAIT.
  const int on = 1;
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  if (setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(descriptor, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      (!datagram && ::listen(descriptor, SOMAXCONN) != 0)) {
    // errno is read before close can overwrite it.
    error = errorNumberText("can't listen", errno);
    ::close(descriptor);
    return nullptr;
  }
  Socket* socket = new (std::nothrow)
      Socket(std::to_string(port), target, std::move(message), datagram, descriptor, true, false, secure);
  if (!socket) {
    ::close(descriptor);
    error = kNoSocketText;
    return nullptr;
  }
  socket->updateEventMask();
  return socket;
}

void Socket::acceptConnection() {
  sockaddr_in from = {};
  socklen_t length = sizeof from;
  const int descriptor =
      accept4(handle, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (descriptor < 0) return;
  // A connection beyond the limit is accepted and closed at once, which takes it off the
  // listener's queue. The check also means that the append further down finds room.
  if (gSockets.size() >= kMaxOpenSockets) {
    ::close(descriptor);
    return;
  }
  // The name is the peer's address, a bar and the descriptor number, which keeps two open
  // connections from one host apart. The connection takes the listener's target but not its
  // message, which only announces it.
  Socket* connection =
      new (std::nothrow) Socket(dottedAddress(from.sin_addr) + "|" + std::to_string(descriptor), target,
                                std::nullopt, false, descriptor, false, false, false);
  if (!connection) {
    ::close(descriptor);
    return;
  }
  // Set before the event mask is computed, or the connection would be watched as one still being
  // made.
  connection->connected = 1;
  (void)appendSocket(connection);
  connection->updateEventMask();
  if (message)
    queueNotice(
        target, StringRef(message->data(), message->size()),
        {StringRef(connection->name.data(), connection->name.size()), StringRef(name.data(), name.size())});
}

// --- Addresses ---------------------------------------------------------------------------------

std::string Socket::localAddress() const {
  sockaddr_in at = {};
  socklen_t length = sizeof at;
  if (handle < 0 || getsockname(handle, reinterpret_cast<sockaddr*>(&at), &length) != 0) return std::string();
  return dottedAddress(at.sin_addr);
}

std::string Socket::peerAddress() const {
  sockaddr_in at = {};
  socklen_t length = sizeof at;
  // getpeername also fails for a socket without a peer, such as a listener, and the answer is
  // empty then too.
  if (handle < 0 || getpeername(handle, reinterpret_cast<sockaddr*>(&at), &length) != 0) return std::string();
  return dottedAddress(at.sin_addr);
}

// --- The table and the sweep -------------------------------------------------------------------

bool appendSocket(Socket* socket) {
  // On false the table has not taken the socket, and the caller still owns it.
  if (!socket || gSockets.size() >= kMaxOpenSockets) return false;
  gSockets.push_back(socket);
  // The event wait runs the sweep every turn, so that deadlines pass while nothing looks.
  if (gPlatform) gPlatform->setWaitDeadlineHook(&serviceSocketDeadlines);
  return true;
}

// The sweep runs first, so that a closed and drained socket of the same name is not found. The
// index holds only until the table next changes, and another sweep can change it.
bool findSocketByName(StringRef name, size_t& index) {
  (void)serviceSocketDeadlines(socketClockNow());
  for (size_t i = 0; i < gSockets.size(); ++i) {
    const std::string& other = gSockets[i]->name;
    if (other.size() == name.length && std::memcmp(other.data(), name.pointer, name.length) == 0) {
      index = i;
      return true;
    }
  }
  return false;
}

void closeSocketsOfObject(MessageReceiver* object) {
  if (!object || gSockets.empty()) return;
  (void)serviceSocketDeadlines(socketClockNow());
  // Collected first and deleted after the loop, because erasing from gSockets here would
  // invalidate the iteration.
  std::vector<Socket*> doomed;
  for (Socket* socket : gSockets) {
    // Requests are checked on every socket, since an object may have reads or writes waiting on a
    // socket whose target is another object.
    for (SocketReadRequest* request : socket->reads)
      if (request->target == object) request->target = nullptr;
    for (SocketWriteRequest* request : socket->writes)
      if (request->target == object) request->target = nullptr;
    if (socket->target != object) continue;
    socket->target = nullptr;
    // A blocking call waits on this socket: it finds the socket closed, and the sweep removes
    // it after the call.
    if (socket->inSyncCall) {
      socket->discardReadRequests();
      socket->closeHandle();
    } else {
      doomed.push_back(socket);
    }
  }
  for (Socket* socket : doomed) {
    // Out of the table before the delete, because closeHandle may walk gSockets while the socket
    // is destroyed.
    std::erase(gSockets, socket);
    delete socket;
  }
}

// Removes finished sockets, reports passed deadlines and answers the earliest one still ahead, or
// infinity when nothing waits. A timeout closes nothing: it is reported and the wait starts anew.
double serviceSocketDeadlines(double now) {
  double earliest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < gSockets.size();) {
    Socket* socket = gSockets[i];
    if (!socket->inSyncCall && socket->handle < 0 && socket->received.empty()) {
      // i stays as it is, since the next socket has moved into this place.
      gSockets.erase(gSockets.begin() + static_cast<std::ptrdiff_t>(i));
      delete socket;
      continue;
    }
    ++i;
    if (socket->inSyncCall || socket->listening) continue;
    // Only the first request of each queue is timed; those behind it are looked at when they reach
    // the front.
    SocketReadRequest* read = socket->reads.empty() ? nullptr : socket->reads.front();
    SocketWriteRequest* write = socket->writes.empty() ? nullptr : socket->writes.front();
    const bool connecting = !socket->connected && socket->handle >= 0;
    if ((connecting && socket->deadline < now) || (read && read->deadline < now) ||
        (write && write->deadline < now)) {
      // One notice covers whatever has passed, and all of the socket's waits are renewed together.
      // With a timeout of 10 at time 110, a read due at 105 and a write due at 115 give one
      // message, and both are then due at 120.
      const double next = now + gSocketTimeout;
      if (connecting) socket->deadline = next;
      if (read) read->deadline = next;
      if (write) write->deadline = next;
      socket->queueNotice(socket->target, engineMessageText(kMessageSocketTimedOut),
                          {StringRef(socket->name.data(), socket->name.size())});
    }
    if (connecting) earliest = std::min(earliest, socket->deadline);
    if (read) earliest = std::min(earliest, read->deadline);
    if (write) earliest = std::min(earliest, write->deadline);
  }
  return earliest;
}

void closeAllSockets() {
  while (!gSockets.empty()) {
    Socket* socket = gSockets.back();
    // Removed before the delete for the same reason as in closeSocketsOfObject: no walk of the
    // table may meet a socket being destroyed.
    gSockets.pop_back();
    delete socket;
  }
}
