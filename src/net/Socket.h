// Sockets opened by scripts: the table of open sockets, connections, listeners and datagram
// sockets, their queued reads and writes, and the deadline sweep.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "net/ReceiveBuffer.h"
#include "platform/EventPump.h"
#include "platform/MessageReceiver.h"
#include "values/StringRef.h"

class ScriptValue;

// Bits of Socket::tlsState.
inline constexpr uint16_t kTlsHandshakeDone = 2;
inline constexpr uint16_t kTlsClientHandshake = 4;  // under way; set at open, so the first chance starts it
// The waiting TLS step (the handshake, or a write) goes on once the descriptor is readable.
inline constexpr uint16_t kTlsWantsRead = 8;
// The waiting TLS step (the handshake, or a read) goes on once the descriptor is writable.
inline constexpr uint16_t kTlsWantsWrite = 16;

// The most sockets open at once (the table's count is 16-bit).
inline constexpr size_t kMaxOpenSockets = 65535;

// A read waiting for its bytes, in the socket's reads in arrival order.
struct SocketReadRequest {
  // Bytes wanted (0: whatever is there); with a terminator, the occurrences wanted (0 counts
  // as 1).
  uint32_t count = 0;
  uint32_t take = 0;  // on completion, the number of bytes the read takes
  std::optional<std::string> terminator;
  double deadline = 0;                 // moves on whenever bytes arrive for the first read
  MessageReceiver* target = nullptr;   // receives the read's message; null once it is gone
  std::optional<std::string> message;  // none: a blocking read, owned by its caller
  uint32_t scanned = 0;                // held bytes already searched for the terminator
  uint32_t found = 0;                  // occurrences of the terminator within them
  bool cancelled = false;              // a blocking read that a close took off the list
};

// A write being sent, in the socket's writes in arrival order.
struct SocketWriteRequest {
  double deadline = 0;  // moves on after every part sent
  MessageReceiver* target = nullptr;
  std::optional<std::string> message;  // none: a blocking write, owned by its caller
  std::string owned;                   // the bytes of a write with a message
  const uint8_t* data = nullptr;       // the bytes to send: `owned`'s, or the blocking caller's
  uint32_t length = 0;
  uint32_t sent = 0;
  bool cancelled = false;  // a blocking write that a close took off the list
};

// One open TCP connection, TCP listener, UDP socket or UDP peer of a UDP listener, on a
// non-blocking descriptor that the event pump watches. Everything runs on the one thread; the
// socket's notices to scripts are queued as engine messages, so they run from the event wait
// and never inside the operation that causes them.
//
// A blocking read or write waits in the event pump with inSyncCall set: meanwhile the socket
// sends no error or closed message, delivers no asynchronous reads, and neither the sweep nor
// closeSocketsOfObject destroys it.
class Socket : public DescriptorWatcher, public MessageReceiver {
 public:
  // Takes a descriptor that is already non-blocking (or -1). Datagram sockets are connected from
  // the start; the connect deadline is now + gSocketTimeout.
  Socket(std::string name, MessageReceiver* target, std::optional<std::string> message, bool datagram,
         int handle, bool listening, bool sharedHandle, bool secure);
  // Drops the reads and writes and closes the descriptor.
  ~Socket() override;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Closes the descriptor; a secure socket ends its TLS first (where TLS hooks in).
  virtual void closeSocketHandle();

  // The close command: drops the reads; closes now when nothing waits to be sent, else once
  // the last write is out. No message follows either way.
  void close();
  // Drops the writes and, unless the descriptor is shared, closes it; the socket then counts
  // as closed.
  void closeHandle();
  void discardReadRequests();
  // Closes the descriptor and tells the target (unless a blocking call waits): socketError with
  // errorText when set, else socketClosed once no received bytes remain.
  void reportErrorOrClosed();
  // Watches the descriptor for what the socket needs now: reading while a read waits (always for
  // listeners and datagram sockets), writing until connected and while a write waits.
  void updateEventMask();

  // Queues a read. With a message it answers by sending the message (socket name, data) when
  // complete; without one it waits for the data (into `value`). `result` gets the read's status
  // text: empty when complete, the end-of-stream text when the stream ended first, else the
  // error, closed, time-out or interrupted text.
  void read(ScriptValue& value, MessageReceiver* target, uint32_t count,
            std::optional<std::string> terminator, std::optional<std::string> message, std::string& result);
  // Sends the bytes. With a message it answers with the message (socket name) once sent;
  // without one it waits until they are sent. `result` gets a failure's text, else stays as it is.
  void write(StringRef data, MessageReceiver* target, std::optional<std::string> message,
             std::string& result);

  // Readiness, called from the event pump: read, accept and hang-up; write and connect.
  void onReadable();
  void onWritable();

  // The dotted address of this end or the far end; empty when unknown.
  std::string localAddress() const;
  std::string peerAddress() const;

  bool isClosed() const { return handle < 0; }
  uint32_t heldBytes() const { return received.size(); }
  bool hasPendingReads() const { return !reads.empty(); }
  bool hasPendingWrites() const { return !writes.empty(); }

  void descriptorReady(int descriptor, short ready) override;
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;

  std::string name;
  uint8_t closeRequested = 0;
  uint8_t inSyncCall = 0;  // blocking calls waiting on the socket (they may nest)
  uint8_t datagram = 0;
  uint8_t listening = 0;
  uint8_t servicePending = 0;  // an asynchronous read's wake-up is queued
  uint8_t messagePosted = 0;
  uint8_t connected = 0;
  uint8_t sharedHandle = 0;  // a UDP listener's peer: the descriptor is the listener's
  uint8_t closeNotice = 0;   // 1: the peer closed, socketClosed is owed; 2: the notice went out
  MessageReceiver* target = nullptr;
  std::optional<std::string> message;  // the open's or accept's message; datagrams' message
  std::deque<SocketReadRequest*> reads;
  std::deque<SocketWriteRequest*> writes;
  ReceiveBuffer received;
  std::optional<std::string> errorText;
  double deadline = 0;  // the connect deadline
  int handle = -1;
  // TLS state of a secure socket: tlsState holds the kTls bits; the connection is an SSL, the
  // context an SSL_CTX, both owned.
  uint16_t tlsState = 0;
  uint8_t verifyPeer = 0;
  uint8_t secure = 0;
  void* tlsConnection = nullptr;
  void* tlsContext = nullptr;

 private:
  friend double serviceSocketDeadlines(double now);
  // Decides the first read: whether it is complete, the bytes it takes (its count) and
  // whether it ends the stream (atEnd).
  bool isFirstReadComplete(bool& atEnd);
  // Hands completed asynchronous reads to their targets.
  void deliverCompletedReads();
  // Takes the first read off the list; the next one starts its terminator search afresh.
  void popFirstRead();
  void acceptConnection();
  void receiveDatagram();
  // The secure socket's TLS context, made once; false when the library is missing or a
  // certificate location does not load.
  bool prepareTlsContext();
  // One step of the client handshake: true while it is under way (errno EAGAIN) or done (bit
  // kTlsHandshakeDone), false with errno when it failed.
  bool tlsConnect();
  // Runs the handshake step while it is under way; true once it is done (the caller goes on),
  // false while it waits or after its failure was reported.
  bool advanceTls();
  // The TLS forms of sending and receiving, as sendBytes and receiveBytes answer.
  long sendTls(const uint8_t* bytes, uint32_t length);
  long receiveTls(uint8_t* buffer, uint32_t length);
  // Ends the TLS connection (saying goodbye when the handshake was done) and frees it and the
  // context; nothing without a context.
  void shutdownTls();
  // Plain send and receive, or their TLS forms for a secure socket. -1 with errno on failure.
  long sendBytes(const uint8_t* bytes, uint32_t length);
  long receiveBytes(uint8_t* buffer, uint32_t length);
  // Sets errorText from errno (or the TLS error) and reports.
  void failWithErrno(int error);
  // Queues an engine message with text arguments (copied) to a target; nothing for no target.
  void queueNotice(MessageReceiver* to, StringRef messageName, std::initializer_list<StringRef> arguments);
  // Sends socketClosed once a closed socket holds no bytes.
  void noteDrained();
  // Waits one turn of a blocking call; true when the user interrupted.
  bool waitTurn(double deadline);
  // Has the pump watch the descriptor for the poll() events.
  void watch(short events);

  short watchedEvents_ = -1;  // what the pump watches for; -1 not watched
};

// The open sockets, in the order they were opened; the main loop keeps running while any is.
extern std::vector<Socket*> gSockets;
// Seconds a socket operation waits (the socketTimeoutInterval property).
extern double gSocketTimeout;
inline constexpr double kDefaultSocketTimeout = 10.0;

// The clock of socket deadlines (the window-system layer's clock, which tests replace).
double socketClockNow();

// Opens a client socket to "host[:port or service][|identifier]" (the name it is found by);
// TCP connects without waiting, UDP is connected at once. Null, with the error text, when the
// port or host is unknown, the table is full or the system refuses.
Socket* openSocket(const std::string& address, bool datagram, MessageReceiver* target,
                   std::optional<std::string> message, bool secure, bool verify, std::string& error);
// Listens on every local address: TCP for connections, UDP for datagrams. Named by the port in
// decimal. Null, with the error text, when the port cannot be had.
Socket* openListeningSocket(uint16_t port, MessageReceiver* target, std::optional<std::string> message,
                            bool datagram, bool secure, std::string& error);
// Appends a new socket to gSockets; false (the socket not appended) when the table is full.
bool appendSocket(Socket* socket);
// Runs the sweep, then finds the first socket of the name (byte for byte).
bool findSocketByName(StringRef name, size_t& index);
// Runs the sweep, then closes the object's sockets and forgets it as the target of any request.
// A socket in a blocking call is closed and left to the sweep after the call.
void closeSocketsOfObject(MessageReceiver* object);
// The sweep: destroys closed sockets that no call waits on and that hold no bytes, and sends
// socketTimeout for a passed connect, read or write deadline (then set again). Answers the
// earliest deadline still pending (infinity for none).
double serviceSocketDeadlines(double now);
// Destroys every socket, the last opened first (shutdown).
void closeAllSockets();
