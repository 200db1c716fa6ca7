// The TLS forms of a secure socket's operations: its context, the non-blocking client
// handshake, sending, receiving and the shutdown.
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "net/Socket.h"
#include "net/SocketAddress.h"
#include "net/SocketTls.h"

namespace {

// The host a secure socket checks its peer against: the host part of its name.
std::string hostOfSocketName(const std::string& name) {
  SocketAddress address;
  std::string error;
  return parseSocketAddress(name, address, error) ? address.host : std::string();
}

// After a failed library call: keeps a system error the call met, else the failure is EPIPE.
void setFailureErrno(int code, int systemError) {
  errno = code == SSL_ERROR_SYSCALL && systemError ? systemError : EPIPE;
}

}  // namespace

// --- The context and the handshake -------------------------------------------------------------

bool Socket::prepareTlsContext() {
  if (!tlsContext) tlsContext = makeTlsContext(verifyPeer);
  return tlsContext != nullptr;
}

bool Socket::tlsConnect() {
  tlsState &= static_cast<uint16_t>(~(kTlsClientHandshake | kTlsWantsRead | kTlsWantsWrite));
  auto* connection = static_cast<SSL*>(tlsConnection);
  const std::string host = hostOfSocketName(name);
  if (!connection) {
    clearPendingTlsError();  // another socket's explanation that nobody took
    if (!prepareTlsContext()) {
      errno = EPIPE;
      return false;
    }
    connection = SSL_new(static_cast<SSL_CTX*>(tlsContext));
    if (!connection) {
      errno = EPIPE;
      return false;
    }
    tlsConnection = connection;
    SSL_set_connect_state(connection);
    bool ready = SSL_set_fd(connection, handle) == 1;
    // A host name goes out for the server to pick its certificate; an address does not.
    const bool address = isDottedAddress(host);
    if (ready && !address && !host.empty()) ready = SSL_set_tlsext_host_name(connection, host.c_str()) == 1;
    if (ready && verifyPeer) {
      // The chain is verified together with the name.
      if (address) {
        ready = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(connection), host.c_str()) == 1;
      } else {
        SSL_set_hostflags(connection, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        ready = SSL_set1_host(connection, host.c_str()) == 1;
      }
    }
    if (!ready) {
      errno = EPIPE;
      return false;
    }
  }
  ERR_clear_error();
  errno = 0;
  const int result = SSL_connect(connection);
  const int systemError = errno;
  if (result == 1) {
    if (verifyPeer) {
      const int verdict = verifyPeerHostName(connection, host);
      if (verdict != X509_V_OK) {
        setPendingTlsError(X509_verify_cert_error_string(verdict));
        errno = EPIPE;
        return false;
      }
    }
    tlsState |= kTlsHandshakeDone;
    updateEventMask();
    return true;
  }
  const int code = SSL_get_error(connection, result);
  if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
    tlsState |= kTlsClientHandshake | (code == SSL_ERROR_WANT_READ ? kTlsWantsRead : kTlsWantsWrite);
    errno = EAGAIN;
    updateEventMask();
    return true;
  }
  setFailureErrno(code, systemError);
  return false;
}

bool Socket::advanceTls() {
  if (!secure || !(tlsState & kTlsClientHandshake)) return true;
  if (!connected) return false;  // the handshake starts once the connection stands
  if (!tlsConnect()) {
    failWithErrno(errno);
    return false;
  }
  return (tlsState & kTlsHandshakeDone) != 0;
}

// --- Sending and receiving ---------------------------------------------------------------------

long Socket::sendTls(const uint8_t* bytes, uint32_t length) {
  auto* connection = static_cast<SSL*>(tlsConnection);
  if (tlsState & kTlsClientHandshake) {
    errno = EAGAIN;
    return -1;
  }
  if (!connection) return 0;
  tlsState &= static_cast<uint16_t>(~kTlsWantsRead);
  ERR_clear_error();
  errno = 0;
  const int sent = SSL_write(connection, bytes, static_cast<int>(std::min<uint32_t>(length, INT_MAX)));
  const int systemError = errno;
  if (sent > 0) return sent;
  const int code = SSL_get_error(connection, sent);
  if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
    if (code == SSL_ERROR_WANT_READ) tlsState |= kTlsWantsRead;
    errno = EAGAIN;
    return -1;
  }
  setFailureErrno(code, systemError);
  return -1;
}

long Socket::receiveTls(uint8_t* buffer, uint32_t length) {
  auto* connection = static_cast<SSL*>(tlsConnection);
  if (tlsState & kTlsClientHandshake) {
    errno = EAGAIN;
    return -1;
  }
  if (!connection) return 0;
  tlsState &= static_cast<uint16_t>(~kTlsWantsWrite);
  ERR_clear_error();
  errno = 0;
  const int got = SSL_read(connection, buffer, static_cast<int>(std::min<uint32_t>(length, INT_MAX)));
  const int systemError = errno;
  if (got > 0) return got;
  const int code = SSL_get_error(connection, got);
  if (code == SSL_ERROR_ZERO_RETURN) return 0;  // the peer ended the TLS connection
  if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
    if (code == SSL_ERROR_WANT_WRITE) tlsState |= kTlsWantsWrite;
    errno = EAGAIN;
    return -1;
  }
  setFailureErrno(code, systemError);
  return -1;
}

// --- Shutdown ----------------------------------------------------------------------------------

void Socket::shutdownTls() {
  if (!tlsContext) return;
  if (auto* connection = static_cast<SSL*>(tlsConnection)) {
    // A finished handshake says goodbye (without waiting for the answer); an unfinished one
    // just ends.
    if (tlsState & kTlsHandshakeDone) (void)SSL_shutdown(connection);
    SSL_free(connection);
  }
  SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext));
  ERR_clear_error();
  tlsState = 0;
  tlsConnection = nullptr;
  tlsContext = nullptr;
}
