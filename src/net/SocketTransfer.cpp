// Socket reading and writing: queued requests, when a read is complete, the blocking and the
// message forms, datagrams, and the readiness operations the event pump calls.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "net/Socket.h"
#include "net/SocketAddress.h"
#include "platform/Platform.h"
#include "values/ScriptValue.h"

namespace {

// Serves the read and write requests of sockets from two queues, each worked from its front.
// onReadable() adds arriving bytes to the buffer `received`, from which reads are cut, and
// onWritable() sends the queued writes. A request with a message is allocated, outlives its call
// and is deleted once its notice is queued; one without lives in the stack frame of read() or
// write(), which loops on waitTurn() until it is done. While such a call runs, inSyncCall holds
// back the delivery of message reads, and read() makes up for it at its end. Datagrams go past
// both queues.
constexpr const char* kEndOfStreamText = "eof";
constexpr const char* kClosedText = "socket closed";
constexpr const char* kTimedOutText = "timed out";
constexpr const char* kInterruptedText = "interrupted";
constexpr const char* kOutOfMemoryText = "out of memory";
constexpr const char* kListenerReadText = "cannot read from a listener";  // 27 characters
constexpr const char* kNoPeerText = "can't send to the peer";             // 22 characters
constexpr const char* kDatagramSendText = "can't send datagram";
// The longest a blocking call waits in one turn before it looks at its deadline again.
constexpr double kWaitTurnSeconds = 0.05;
// Grown room beyond what a receive needs.
constexpr uint32_t kReceiveSlack = 4096;
constexpr uint32_t kSecureReceiveSize = 65536;

// Failures that only mean "not now".
bool isTransient(int error) {
  // A connection that is still being set up reports EINPROGRESS or ENOTCONN, so these count as
  // waiting and leave the request in its queue.
  return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == ENOTCONN ||
         error == EINTR;
}

StringRef textOf(const std::string& text) {
  return StringRef(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

// --- Completion and delivery -------------------------------------------------------------------

bool Socket::isFirstReadComplete(bool& atEnd) {
  // The queue must not be empty. True means that `take` holds the number of bytes to hand over,
  // which can be 0; the caller must consume them. `atEnd` tells that nothing more will follow.
  SocketReadRequest* request = reads.front();
  const uint32_t held = received.size();
  // The stream ended: the peer closed it (a failure is reported as such instead).
  const bool ended = handle < 0 && !errorText;
  atEnd = false;
  if (request->terminator) {
    const std::string& terminator = *request->terminator;
    // An empty terminator asks for whatever is held now, even nothing, so it never waits.
    if (terminator.empty()) {
      request->take = held;
      atEnd = handle < 0;
      return true;
    }
    // A terminator that starts with the byte 4 is never found: the read runs to the end.
    if (terminator[0] != 4) {
      // A count of 0 still means one occurrence. With count 2, a line feed as terminator and
      // "a\nb\nc" held, the hits move `scanned` to 2 and then to 4, so `take` is 4: the
      // terminators are included and "c" stays for the next read.
      const uint32_t wanted = std::max<uint32_t>(request->count, 1);
      const uint8_t* bytes = received.data();
      const uint32_t size = static_cast<uint32_t>(terminator.size());
      // `found` and `scanned` live in the request, so a later call goes on where this one stopped
      // instead of searching the same bytes again.
      while (request->found < wanted) {
        const uint32_t from = request->scanned;
        const void* hit =
            held >= from + size ? memmem(bytes + from, held - from, terminator.data(), size) : nullptr;
        if (!hit) {
          // No occurrence starts before the last size - 1 bytes: the search resumes there.
          if (held >= size) request->scanned = std::max(from, held - size + 1);
          break;
        }
        ++request->found;
        request->scanned = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - bytes) + size;
      }
      if (request->found >= wanted) {
        request->take = request->scanned;
        return true;
      }
    }
  } else if (request->count >= 1 && request->count <= held) {
    request->take = request->count;
    return true;
  } else if (request->count == 0) {
    // Without a count or terminator any held bytes will do. With none held the request stays
    // incomplete even after the end, and a blocking read then answers with the error or the closed
    // text.
    if (held == 0) return false;
    request->take = held;
    atEnd = handle < 0;
    return true;
  }
  // Only a stream that ended without an error gives out a short rest: a read of 10 bytes with 4
  // held takes those 4 and reports the end.
  if (!ended) return false;
  request->take = held;
  atEnd = true;
  return true;
}

// `scanned` counts from the start of the buffer, which moves when the finished request's bytes are
// consumed, so the next request must begin its search afresh.
void Socket::popFirstRead() {
  reads.pop_front();
  if (!reads.empty()) {
    reads.front()->scanned = 0;
    reads.front()->found = 0;
  }
}

// Answers message reads strictly in queue order, stopping at the first that is incomplete or
// belongs to a blocking call.
void Socket::deliverCompletedReads() {
  if (inSyncCall) return;
  bool atEnd = false;
  while (!reads.empty() && reads.front()->message && isFirstReadComplete(atEnd)) {
    SocketReadRequest* request = reads.front();
    popFirstRead();
    // The notice is built from a view of the buffer, so the bytes may be consumed only after this
    // call.
    queueNotice(request->target, textOf(*request->message),
                {textOf(name), StringRef(received.data(), request->take)});
    received.consume(request->take);
    delete request;
  }
  noteDrained();
}

// --- Reading -----------------------------------------------------------------------------------

bool Socket::waitTurn(double until) {
  if (!gPlatform) return true;
  const double left = until - socketClockNow();
  // Waits at most 0.05 seconds: 3 seconds left give 0.05, while 0.02 left give 0.021. The extra
  // millisecond carries the last turn past the deadline, which the callers test with a strict
  // comparison. A true result makes them stop as interrupted.
  return gPlatform->wait(std::clamp(left + 0.001, 0.0, kWaitTurnSeconds), 1, 1);
}

void Socket::read(ScriptValue& value, MessageReceiver* to, uint32_t count,
                  std::optional<std::string> terminator, std::optional<std::string> readMessage,
                  std::string& result) {
  value.clear();
  result.clear();
  if (datagram) {
    // Datagrams are not read by requests: the message answers every one that arrives.
    message = std::move(readMessage);
    target = to;
    updateEventMask();
    return;
  }
  if (listening) {
    result = kListenerReadText;
    return;
  }
  // This one is used when there is no message. It dies with the call, so its pointer must be out
  // of `reads` before the function returns.
  SocketReadRequest blocking;
  SocketReadRequest* request = readMessage ? new (std::nothrow) SocketReadRequest : &blocking;
  if (!request) {
    result = kOutOfMemoryText;
    return;
  }
  request->count = count;
  request->terminator = std::move(terminator);
  request->deadline = socketClockNow() + gSocketTimeout;
  request->target = to;
  request->message = std::move(readMessage);
  reads.push_back(request);
  updateEventMask();

  if (request->message) {
    // The socket is looked at again at the next turn, whatever the descriptor reports.
    if (!servicePending && gPlatform) {
      servicePending = 1;
      (void)gPlatform->queueEngineMessage(this, StringRef(), socketClockNow(), nullptr);
    }
    deliverCompletedReads();
    return;
  }

  ++inSyncCall;
  for (;;) {
    bool atEnd = false;
    // Comes first because an uncancelled request counts as still queued, which is what makes
    // reads.front() below valid.
    if (request->cancelled) {
      result = errorText ? *errorText : kClosedText;
      break;
    }
    if (reads.front() == request && isFirstReadComplete(atEnd)) {
      if (request->take) value.setText(received.data(), request->take);
      received.consume(request->take);
      if (atEnd) {
        result = kEndOfStreamText;
        // The caller hears of the end now: no socketClosed follows.
        if (closeNotice == 1 && received.empty()) closeNotice = 2;
      }
      break;
    }
    // Tested only after completeness, so bytes that already satisfy the request are handed over
    // even when the socket has failed since.
    if (errorText) {
      result = *errorText;
      break;
    }
    if (handle < 0) {
      result = kClosedText;
      break;
    }
    // onReadable() renews the front request's deadline whenever bytes arrive, so this limits the
    // silence and not the whole read.
    if (request->deadline < socketClockNow()) {
      result = kTimedOutText;
      break;
    }
    if (waitTurn(request->deadline)) {
      result = kInterruptedText;
      break;
    }
  }
  if (!request->cancelled) {
    const auto at = std::find(reads.begin(), reads.end(), request);
    // Removal from the front must reset the next request's search; removal from further back
    // leaves the front as it is.
    if (at == reads.begin()) popFirstRead();
    else if (at != reads.end()) reads.erase(at);
  }
  --inSyncCall;
  updateEventMask();
  deliverCompletedReads();
}

void Socket::onReadable() {
  servicePending = 0;
  // A closed socket can still hold bytes that complete waiting reads.
  if (handle < 0) {
    if (!datagram && !listening) deliverCompletedReads();
    return;
  }
  if (datagram) {
    receiveDatagram();
    return;
  }
  if (listening) {
    acceptConnection();
    messagePosted = 1;
    return;
  }
  if (!advanceTls()) {
    deliverCompletedReads();
    return;
  }
  int waiting = 0;
  if (ioctl(handle, FIONREAD, &waiting) != 0) waiting = 0;
  // The waiting count covers bytes in the kernel, which for TLS are encrypted and say little about
  // the decrypted size, so secure sockets use a fixed size. Others ask for at least 1 byte, since
  // a recv of 0 bytes returns 0 and would look like the peer's close.
  const uint32_t size = secure ? kSecureReceiveSize : static_cast<uint32_t>(std::max(waiting, 1));
  uint8_t* room = received.reserve(size, kReceiveSlack);
  if (!room) {
    errorText = kOutOfMemoryText;
    reportErrorOrClosed();
  } else {
    const long got = receiveBytes(room, size);
    if (got > 0) {
      received.commit(static_cast<uint32_t>(got));
      if (!reads.empty()) reads.front()->deadline = socketClockNow() + gSocketTimeout;
    } else if (got == 0) {
      reportErrorOrClosed();  // the peer closed the connection
    } else if (!isTransient(errno)) {
      failWithErrno(errno);
    }
  }
  deliverCompletedReads();
}

void Socket::receiveDatagram() {
  int waiting = 0;
  if (ioctl(handle, FIONREAD, &waiting) != 0 || waiting < 0) waiting = 0;
  // The extra byte keeps the buffer from being empty when the datagram has no content.
  std::vector<uint8_t> datagramBytes(static_cast<size_t>(waiting) + 1);
  sockaddr_in from = {};
  socklen_t length = sizeof from;
  // The datagram is taken off the descriptor before anyone asks whether a message wants it;
  // otherwise it would keep reporting itself as readable.
  const ssize_t got = recvfrom(handle, datagramBytes.data(), datagramBytes.size(), 0,
                               reinterpret_cast<sockaddr*>(&from), &length);
  servicePending = 0;
  if (got < 0) {
    if (!isTransient(errno)) failWithErrno(errno);
    return;
  }
  messagePosted = 1;
  if (!message) return;  // nobody listens for datagrams
  const std::string peer = dottedAddress(from.sin_addr) + ":" + std::to_string(ntohs(from.sin_port));
  if (listening) {
    const bool known =
        std::any_of(gSockets.begin(), gSockets.end(), [&](Socket* s) { return s->name == peer; });
    if (!known) {
      // A new peer gets a socket of its own, through which scripts answer it; a full table
      // drops the datagram.
      if (gSockets.size() >= kMaxOpenSockets) return;
      // The new socket gets this listener's handle and the peer's address and port as its name,
      // which are what write() needs to answer.
      Socket* peerSocket =
          new (std::nothrow) Socket(peer, target, std::nullopt, true, handle, false, true, false);
      if (!peerSocket) return;
      (void)appendSocket(peerSocket);
    }
  }
  queueNotice(target, textOf(*message),
              {textOf(peer), StringRef(datagramBytes.data(), static_cast<uint32_t>(got)), textOf(name)});
}

long Socket::receiveBytes(uint8_t* buffer, uint32_t length) {
  // Both ways return a positive count, 0 at the end of the stream, or -1 with errno set; an
  // unfinished handshake shows up as EAGAIN.
  if (secure) return receiveTls(buffer, length);
  return recv(handle, buffer, length, 0);
}

// --- Writing -----------------------------------------------------------------------------------

long Socket::sendBytes(const uint8_t* bytes, uint32_t length) {
  if (secure) return sendTls(bytes, length);
  return send(handle, bytes, length, MSG_NOSIGNAL);
}

void Socket::write(StringRef data, MessageReceiver* to, std::optional<std::string> writeMessage,
                   std::string& result) {
  if (datagram) {
    bool sent = false;
    if (sharedHandle) {
      // A peer of a datagram listener: its name is the address datagrams go to.
      const size_t colon = name.rfind(':');
      sockaddr_in peer = {};
      peer.sin_family = AF_INET;
      const std::string port = colon == std::string::npos ? std::string() : name.substr(colon + 1);
      // A name ending in ":4000" gives port 4000. Without a colon the port stays empty and nothing
      // is sent.
      sent = handle >= 0 && !port.empty() && parseDottedAddress(name.substr(0, colon), peer.sin_addr);
      if (sent) {
        peer.sin_port = htons(static_cast<uint16_t>(std::atoi(port.c_str())));
        sent = sendto(handle, data.pointer, data.length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&peer),
                      sizeof peer) >= 0;
      }
      if (!sent) result = kNoPeerText;
    } else {
      sent = handle >= 0 && send(handle, data.pointer, data.length, MSG_NOSIGNAL) >= 0;
      if (!sent) result = kDatagramSendText;
    }
    if (sent && writeMessage) queueNotice(to, textOf(*writeMessage), {textOf(name)});
    return;
  }
  if (handle < 0) {
    result = errorText ? *errorText : kClosedText;
    return;
  }
  SocketWriteRequest blocking;
  SocketWriteRequest* request = writeMessage ? new (std::nothrow) SocketWriteRequest : &blocking;
  if (!request) {
    result = kOutOfMemoryText;
    return;
  }
  request->deadline = socketClockNow() + gSocketTimeout;
  request->target = to;
  request->message = std::move(writeMessage);
  if (request->message) {
    // A message request outlives this call and needs its own copy of the bytes; a blocking one can
    // borrow the caller's, since it ends before the call does.
    request->owned.assign(reinterpret_cast<const char*>(data.pointer), data.length);
    request->data = reinterpret_cast<const uint8_t*>(request->owned.data());
  } else {
    request->data = data.pointer;
  }
  request->length = data.length;
  writes.push_back(request);
  updateEventMask();
  if (request->message) {
    // This may send everything, queue the notice and delete the request, so the request must not
    // be touched afterwards.
    if (connected) onWritable();
    return;
  }

  ++inSyncCall;
  if (connected) onWritable();
  for (;;) {
    // onWritable() leaves a finished blocking write at the front for this test. A write of length
    // 0 passes as soon as it gets there.
    if (!request->cancelled && request->sent == request->length && writes.front() == request) break;
    if (errorText) {
      result = *errorText;
      break;
    }
    if (request->cancelled || handle < 0) {
      result = kClosedText;
      break;
    }
    if (request->deadline < socketClockNow()) {
      result = kTimedOutText;
      break;
    }
    if (waitTurn(request->deadline)) {
      result = kInterruptedText;
      break;
    }
  }
  if (!request->cancelled) std::erase(writes, request);
  --inSyncCall;
  // The blocking write held up the queue, so the writes behind it, or a close that waits for them,
  // go on now.
  if (handle >= 0 && connected) onWritable();
  else updateEventMask();
}

void Socket::onWritable() {
  if (handle < 0) return;
  // The first time the socket becomes writable the connection stands, and the message kept for
  // that moment is sent once.
  if (!connected && message) {
    const std::string opened = std::move(*message);
    message.reset();
    queueNotice(target, textOf(opened), {textOf(name)});
  }
  // Must be set before advanceTls(), which does not start a pending handshake on an unconnected
  // socket.
  connected = 1;
  if (!advanceTls()) {
    if (handle >= 0) updateEventMask();
    return;
  }
  while (!writes.empty()) {
    SocketWriteRequest* request = writes.front();
    if (request->sent < request->length) {
      const long sent = sendBytes(request->data + request->sent, request->length - request->sent);
      if (sent < 0) {
        if (isTransient(errno)) break;
        failWithErrno(errno);
        return;
      }
      request->sent += static_cast<uint32_t>(sent);
      request->deadline = socketClockNow() + gSocketTimeout;
      // After a partial send the rest waits for the next time the socket is writable.
      if (request->sent < request->length) break;
    }
    if (!request->message) break;  // a blocking write that is out stays for its caller
    writes.pop_front();
    queueNotice(request->target, textOf(*request->message), {textOf(name)});
    delete request;
  }
  // A requested close waits until the queue is empty, so queued data still goes out first.
  if (closeRequested && writes.empty()) {
    closeHandle();
    return;
  }
  updateEventMask();
}
