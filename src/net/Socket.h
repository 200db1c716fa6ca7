// Sockets opened by scripts.
#pragma once
#include <cstdint>

class BaseObject;

// Waiting: TCP and UDP sockets come with the networking code.
class Socket {
 public:
  Socket() = default;
  ~Socket() = default;
};

extern Socket** gSockets;      // the open sockets
extern uint16_t gSocketCount;  // the main loop keeps running while any is open

// Destroys every socket whose target is the object.
void closeSocketsOfObject(BaseObject* object);
