// TLS on secure sockets: starting the library, the certificate locations, the peer's host check
// and the texts that explain a TLS failure. The Socket operations themselves are in Socket.h.
#pragma once
#include <openssl/types.h>

#include <optional>
#include <string>

// The certificate locations of secure sockets (the tlsCertificates property): one file of
// certificates or one folder of them per line; null for none. Owned by the property's setter.
extern char* gCertificatePaths;

// Starts the crypto and TLS libraries (once) and ignores SIGPIPE, which the library's writes to
// a socket could raise (started processes get the default back). False when the libraries cannot
// be started.
bool initTlsLibrary();

// A new TLS context for a client: TLS 1.2 at least, the system's certificates, then each location
// of gCertificatePaths (a line that names nothing there is skipped), chain depth 9, the peer
// verified when asked, with the callback that explains a failed verdict. Null when the library
// is missing or a location does not load (the pending text names its path).
SSL_CTX* makeTlsContext(bool verifyPeer);

// Sets or clears the pending explanation of a TLS failure (getTlsErrorText hands it over).
void setPendingTlsError(std::string text);
void clearPendingTlsError();

// Whether the host text is a dotted IPv4 address (checked as an address, sent without SNI).
bool isDottedAddress(const std::string& host);

// 0 when the certificate names the host (as RFC 6125 says, through OpenSSL: DNS names, or the
// common name only when there are none; a dotted address is checked as an IP address) and
// `verifyResult` is 0; `verifyResult` when it names the host; else 50, the library's code for an
// application verification failure (also for an empty host).
int verifyCertificateHostName(X509* certificate, const std::string& host, long verifyResult);
// The same check for the peer's certificate of a TLS connection, with the connection's chain
// verdict; 50 when the peer gave no certificate.
int verifyPeerHostName(SSL* connection, const std::string& host);

// The text that explains the last TLS failure, handed over once: the library missing, the
// pending text (a chain that did not verify, a certificate location that did not load, a host
// that did not match), else the library's oldest queued error; none when there is nothing.
std::optional<std::string> getTlsErrorText();
