// Address texts, the service-name table and the host lookups (getaddrinfo, getnameinfo,
// getifaddrs, gethostname).
#include "net/SocketAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// These texts reach callers through an `error` parameter that is written only on failure; on
// success it keeps whatever it held before.
constexpr const char* kBadPortText = "bad port/service";          // 16 characters
constexpr const char* kBadAddressText = "invalid host address";   // 20 characters
constexpr const char* kUnknownHostText = "can't find host name";  // 20 characters
// Where a lookup's text ends.
constexpr const char* kLookupDelimiters = " \t\r\n,";

struct ServicePort {
  const char* name;
  uint16_t port;
};
// Well-known TCP services and their ports.
constexpr ServicePort kServicePorts[] = {
    {"tcpmux", 1},        {"echo", 7},          {"discard", 9},        {"systat", 11},
    {"daytime", 13},      {"netstat", 15},      {"qotd", 17},          {"msp", 18},
    {"chargen", 19},      {"ftp-data", 20},     {"ftp", 21},           {"ssh", 22},
    {"telnet", 23},       {"smtp", 25},         {"nsw-fe", 27},        {"msg-icp", 29},
    {"msg-auth", 31},     {"dsp", 33},          {"time", 37},          {"rap", 38},
    {"rlp", 39},          {"graphics", 41},     {"nameserver", 42},    {"whois", 43},
    {"mpm-flags", 44},    {"mpm", 45},          {"mpm-snd", 46},       {"ni-ftp", 47},
    {"auditd", 48},       {"tacacs", 49},       {"re-mail-ck", 50},    {"xns-time", 52},
    {"domain", 53},       {"xns-ch", 54},       {"isi-gl", 55},        {"xns-auth", 56},
    {"xns-mail", 58},     {"ni-mail", 61},      {"acas", 62},          {"whoispp", 63},
    {"covia", 64},        {"tacacs-ds", 65},    {"sql-net", 66},       {"bootps", 67},
    {"bootpc", 68},       {"tftp", 69},         {"gopher", 70},        {"netrjs-1", 71},
    {"netrjs-2", 72},     {"netrjs-3", 73},     {"netrjs-4", 74},      {"deos", 76},
    {"vettcp", 78},       {"finger", 79},       {"http", 80},          {"www", 80},
    {"hosts2-ns", 81},    {"xfer", 82},         {"mit-ml-dev", 83},    {"ctf", 84},
    {"mfcobol", 86},      {"kerberos", 88},     {"su-mit-tg", 89},     {"dnsix", 90},
    {"mit-dov", 91},      {"npp", 92},          {"dcp", 93},           {"objcall", 94},
    {"supdup", 95},       {"dixie", 96},        {"swift-rvf", 97},     {"tacnews", 98},
    {"metagram", 99},     {"hostname", 101},    {"iso-tsap", 102},     {"acr-nema", 104},
    {"csnet-ns", 105},    {"rtelnet", 107},     {"snagas", 108},       {"pop2", 109},
    {"pop3", 110},        {"sunrpc", 111},      {"mcidas", 112},       {"auth", 113},
    {"sftp", 115},        {"ansanotify", 116},  {"uucp-path", 117},    {"sqlserv", 118},
    {"nntp", 119},        {"cfdptkt", 120},     {"erpc", 121},         {"ntp", 123},
    {"locus-map", 125},   {"nxedit", 126},      {"locus-con", 127},    {"pwdgen", 129},
    {"statsrv", 133},     {"ingres-net", 134},  {"epmap", 135},        {"profile", 136},
    {"netbios-ns", 137},  {"netbios-dgm", 138}, {"netbios-ssn", 139},  {"imap", 143},
    {"uma", 144},         {"iso-tp0", 146},     {"iso-ip", 147},       {"bftp", 152},
    {"sgmp", 153},        {"netsc-prod", 154},  {"netsc-dev", 155},    {"sqlsrv", 156},
    {"pcmail-srv", 158},  {"sgmp-traps", 160},  {"snmp", 161},         {"snmptrap", 162},
    {"cmip-man", 163},    {"cmip-agent", 164},  {"xns-courier", 165},  {"s-net", 166},
    {"namp", 167},        {"rsvd", 168},        {"send", 169},         {"print-srv", 170},
    {"multiplex", 171},   {"cl-1", 172},        {"xyplex-mux", 173},   {"mailq", 174},
    {"vmnet", 175},       {"genrad-mux", 176},  {"xdmcp", 177},        {"nextstep", 178},
    {"bgp", 179},         {"ris", 180},         {"unify", 181},        {"audit", 182},
    {"ocbinder", 183},    {"ocserver", 184},    {"remote-kis", 185},   {"kis", 186},
    {"aci", 187},         {"mumps", 188},       {"qft", 189},          {"gacp", 190},
    {"prospero", 191},    {"osu-nms", 192},     {"srmp", 193},         {"irc", 194},
    {"dls", 197},         {"dls-mon", 198},     {"smux", 199},         {"src", 200},
    {"at-rtmp", 201},     {"at-nbp", 202},      {"at-echo", 204},      {"at-zis", 206},
    {"qmtp", 209},        {"z39.50", 210},      {"ipx", 213},          {"imap3", 220},
    {"ldap", 389},        {"https", 443},       {"microsoft-ds", 445}, {"kpasswd", 464},
    {"submissions", 465}, {"exec", 512},        {"login", 513},        {"shell", 514},
    {"printer", 515},     {"talk", 517},        {"ntalk", 518},        {"timed", 525},
    {"tempo", 526},       {"courier", 530},     {"conference", 531},   {"netnews", 532},
    {"uucp", 540},        {"klogin", 543},      {"kshell", 544},       {"afpovertcp", 548},
    {"rtsp", 554},        {"remotefs", 556},    {"nntps", 563},        {"submission", 587},
    {"ipp", 631},         {"ldaps", 636},       {"rsync", 873},        {"ftps-data", 989},
    {"ftps", 990},        {"telnets", 992},     {"imaps", 993},        {"pop3s", 995},
    {"socks", 1080},      {"openvpn", 1194},    {"ms-sql-s", 1433},    {"ingreslock", 1524},
    {"nfs", 2049},        {"cvspserver", 2401}, {"mysql", 3306},       {"ms-wbt-server", 3389},
    {"svn", 3690},        {"postgresql", 5432}, {"x11", 6000},         {"http-alt", 8080}};
// The count is written by hand in the header, so adding or removing a table entry does not compile
// until kServicePortCount changes with it.
static_assert(sizeof kServicePorts / sizeof kServicePorts[0] == kServicePortCount);

// The text up to the first lookup delimiter.
std::string firstWord(const std::string& text) {
  // Without a delimiter find_first_of gives npos and the whole text is kept. A text that starts
  // with a delimiter gives an empty word, which both lookups answer as a failure: " example.com"
  // is not found, while "example.com, other" looks up "example.com".
  return text.substr(0, text.find_first_of(kLookupDelimiters));
}

// Every IPv4 address of a name, in the resolver's order without repeats; empty when unknown.
std::vector<in_addr> addressesOf(const std::string& name) {
  std::vector<in_addr> found;
  if (name.empty()) return found;
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing each address once for every type it
  // supports.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // The call blocks the thread until the resolver answers. On failure there is no list to free, so
  // returning here leaks nothing.
  if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return found;
  for (addrinfo* entry = list; entry; entry = entry->ai_next) {
    // The cast relies on the AF_INET hint, which limits the results to sockaddr_in entries.
    const in_addr address = reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr;
    bool seen = false;
    // A linear search keeps the resolver's order, which matters because resolveHost takes the
    // front entry. Answers A, B, A become A, B.
    for (const in_addr& other : found) seen = seen || other.s_addr == address.s_addr;
    if (!seen) found.push_back(address);
  }
  freeaddrinfo(list);
  return found;
}

}  // namespace

int servicePort(const std::string& name) {
  // Names may share a port ("http" and "www" both give 80), so the table cannot be read backwards
  // to one name per port. An empty name matches no entry and gives -1.
  for (const ServicePort& entry : kServicePorts)
    if (name == entry.name) return entry.port;
  return -1;
}

// "example.com:https|main" gives host "example.com" and port 443. The host and the default port
// are stored before the port text is judged, so `out` is changed even when the answer is false.
bool parseSocketAddress(const std::string& address, SocketAddress& out, std::string& error) {
  // The identifier goes first so that a colon inside it is not taken for the port's:
  // "example.com|a:b" keeps port 80.
  std::string text = address.substr(0, address.find('|'));
  const size_t colon = text.find(':');
  out.host = text.substr(0, colon);
  out.port = 80;
  if (colon == std::string::npos) return true;
  const std::string port = text.substr(colon + 1);
  // The length limit and the empty check keep std::stoul below from throwing. "host:" has an empty
  // port text, which then fails as an unknown service rather than meaning port 80.
  bool digits = !port.empty() && port.size() <= 5;
  // Checking each character rejects the signs and leading blanks that std::stoul would accept,
  // such as "+80".
  for (char c : port) digits = digits && c >= '0' && c <= '9';
  // "65535" is taken as a number; "65536" is too large, falls through to the service names,
  // matches none and ends in the error. Port 0 is accepted.
  if (digits && std::stoul(port) <= 65535) {
    out.port = static_cast<uint16_t>(std::stoul(port));
    return true;
  }
  const int known = servicePort(port);
  if (known < 0) {
    error = kBadPortText;
    return false;
  }
  out.port = static_cast<uint16_t>(known);
  return true;
}

bool parseDottedAddress(const std::string& text, in_addr& out) {
  // inet_pton takes only the full four-part decimal form, so a short form such as "127.1" is no
  // address here and resolveHost passes it on to the resolver.
  return !text.empty() && inet_pton(AF_INET, text.c_str(), &out) == 1;
}

std::string dottedAddress(in_addr address) {
  char text[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

bool resolveHost(const std::string& host, in_addr& out) {
  // A dotted text is answered here without asking the resolver, so it does not block.
  if (parseDottedAddress(host, out)) return true;
  const std::vector<in_addr> found = addressesOf(host);
  if (found.empty()) return false;
  out = found.front();
  return true;
}

std::string resolveHostAddress(const std::string& name) {
  in_addr address = {};
  return resolveHost(name, address) ? dottedAddress(address) : std::string();
}

bool lookupHostName(const std::string& text, std::string& name, std::string& error) {
  name.clear();
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  char host[NI_MAXHOST] = {};
  // The order matters: getnameinfo runs only once firstWord's text has been parsed into the
  // address. NI_NAMEREQD makes it fail for an address without a name; otherwise it would hand back
  // the digits as if they were one. Both failures give the same error text, and `name` stays
  // empty.
  if (!parseDottedAddress(firstWord(text), address.sin_addr) ||
      getnameinfo(reinterpret_cast<sockaddr*>(&address), sizeof address, host, sizeof host, nullptr, 0,
                  NI_NAMEREQD) != 0) {
    error = kBadAddressText;
    return false;
  }
  name = host;
  return true;
}

bool lookupHostAddresses(const std::string& text, std::string& lines, std::string& error) {
  lines.clear();
  const std::vector<in_addr> found = addressesOf(firstWord(text));
  if (found.empty()) {
    error = kUnknownHostText;
    return false;
  }
  for (const in_addr& address : found) {
    // The separator goes before every address but the first, so the text has no trailing line end.
    if (!lines.empty()) lines += '\n';
    lines += dottedAddress(address);
  }
  return true;
}

std::string localHostName() {
  char name[256] = {};
  // The size passed leaves out the last byte of the zeroed array, so the name stays terminated
  // even if the system cuts it at 255 bytes.
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

std::string localInterfaceAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::string();
  std::string answer;
  // The loop ends at the first address found, so with several suitable interfaces the system's
  // listing order decides.
  for (ifaddrs* entry = list; entry && answer.empty(); entry = entry->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before its family is read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    answer = dottedAddress(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr);
  }
  // `answer` holds its own copy of the text, so the list can be freed before returning.
  freeifaddrs(list);
  return answer;
}
