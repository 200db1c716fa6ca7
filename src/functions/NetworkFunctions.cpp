// Host names, addresses and socket ends: members and destructors.
#include "functions/NetworkFunctions.h"

SocketLocalAddressFunction::~SocketLocalAddressFunction() { delete socketName; }

XK_FUNCTION_NOT_BUILT(SocketLocalAddressFunction)

HostNameOfAddressFunction::~HostNameOfAddressFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(HostNameOfAddressFunction)

XK_EVALUATE_NOT_BUILT(LocalHostNameFunction)

HostAddressesFunction::~HostAddressesFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(HostAddressesFunction)

SocketPeerAddressFunction::~SocketPeerAddressFunction() { delete socketName; }

XK_FUNCTION_NOT_BUILT(SocketPeerAddressFunction)
