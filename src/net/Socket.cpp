// The table of open sockets.
#include "net/Socket.h"

Socket** gSockets = nullptr;
uint16_t gSocketCount = 0;

void closeSocketsOfObject(BaseObject*) {}
