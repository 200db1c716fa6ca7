// Socket addresses: host and port texts, the well-known service names, and the host lookups
// that the network functions answer with. IPv4 only.
#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <string>

// The number of entries of the service-name table.
inline constexpr int kServicePortCount = 204;
// The port of a well-known TCP service, by exact (case-sensitive) name; -1 when unknown. The
// table is the program's own, not the machine's services file.
int servicePort(const std::string& name);

// A socket's address text split up: "host[:port or service][|identifier]".
struct SocketAddress {
  std::string host;
  uint16_t port = 80;  // a bare host means port 80
};
// Splits the address. A port that is no 16-bit decimal number is looked up as a service name;
// false, with the error text, when it is none. No host lookup happens here.
bool parseSocketAddress(const std::string& address, SocketAddress& out, std::string& error);

// A dotted IPv4 address text into an address; false when the text is none.
bool parseDottedAddress(const std::string& text, in_addr& out);
std::string dottedAddress(in_addr address);
// The host's first IPv4 address: a dotted text as it is, else the name looked up; false when
// the name is unknown.
bool resolveHost(const std::string& host, in_addr& out);

// The first IPv4 address of the host in dotted form, or empty when there is none.
std::string resolveHostAddress(const std::string& name);
// The host name of an address (the text is cut at the first blank, comma or line end). False,
// with the error text, when the text is no address or the address has no name.
bool lookupHostName(const std::string& text, std::string& name, std::string& error);
// Every IPv4 address of the host (the text cut as above), one per line. False, with the error
// text, when the name is unknown.
bool lookupHostAddresses(const std::string& text, std::string& lines, std::string& error);
// This machine's host name (empty when the system gives none).
std::string localHostName();
// The address of the first IPv4 interface that is up and not a loopback, or empty.
std::string localInterfaceAddress();
