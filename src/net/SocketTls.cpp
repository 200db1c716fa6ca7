// TLS for secure sockets: the library's start, the contexts with the certificate locations, the
// verification callback, the host check and the error texts.
#include "net/SocketTls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include "net/OpenSslLoaders.h"

char* gCertificatePaths = nullptr;

namespace {

// The explanation of the last TLS failure, until an error report takes it.
std::optional<std::string> gPendingTlsError;

constexpr int kVerifyDepth = 9;
constexpr int kApplicationVerificationFailure = X509_V_ERR_APPLICATION_VERIFICATION;  // 50
constexpr const char* kTlsMissingText = "the TLS library is not available";
constexpr const char* kCertificatesNotLoadedText = "can't load the certificates of ";

// The text of one X.509 name, at most 255 bytes.
std::string nameText(X509_NAME* name) {
  char text[256] = "";
  if (name) X509_NAME_oneline(name, text, sizeof text);
  return text;
}

// Installed on every context: a failed verdict of a context that verifies its peer leaves its
// explanation (depth, issuer, subject, error number and reason) in the pending text.
int tlsVerifyCallback(int verdict, X509_STORE_CTX* store) {
  if (verdict) return verdict;
  const auto* connection =
      static_cast<const SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  if (connection && !(SSL_get_verify_mode(connection) & SSL_VERIFY_PEER)) return verdict;
  X509* certificate = X509_STORE_CTX_get_current_cert(store);
  const int error = X509_STORE_CTX_get_error(store);
  std::string text =
      "certificate not verified at depth " + std::to_string(X509_STORE_CTX_get_error_depth(store));
  text += ", issuer " + nameText(certificate ? X509_get_issuer_name(certificate) : nullptr);
  text += ", subject " + nameText(certificate ? X509_get_subject_name(certificate) : nullptr);
  text += ": error " + std::to_string(error) + ", " + X509_verify_cert_error_string(error);
  gPendingTlsError = std::move(text);
  return verdict;
}

}  // namespace

bool isDottedAddress(const std::string& host) {
  in_addr address = {};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// --- The library and the texts -----------------------------------------------------------------

bool initTlsLibrary() {
  if (!loadCryptoLibrary() || !loadSslLibrary()) return false;
  static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignored;
  return true;
}

std::optional<std::string> getTlsErrorText() {
  if (!initTlsLibrary()) return std::string(kTlsMissingText);
  if (gPendingTlsError) {
    std::optional<std::string> text = std::move(gPendingTlsError);
    gPendingTlsError.reset();
    ERR_clear_error();
    return text;
  }
  const unsigned long code = ERR_get_error();
  if (!code) return std::nullopt;
  char text[256] = "";
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return std::string(text);
}

// --- The host check ----------------------------------------------------------------------------

int verifyCertificateHostName(X509* certificate, const std::string& host, long verifyResult) {
  if (!certificate || host.empty()) return kApplicationVerificationFailure;
  const bool named = isDottedAddress(host)
                         ? X509_check_ip_asc(certificate, host.c_str(), 0) == 1
                         : X509_check_host(certificate, host.data(), host.size(),
                                           X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
  return named ? static_cast<int>(verifyResult) : kApplicationVerificationFailure;
}

int verifyPeerHostName(SSL* connection, const std::string& host) {
  if (!connection || host.empty()) return kApplicationVerificationFailure;
  X509* certificate = SSL_get1_peer_certificate(connection);
  const int answer = verifyCertificateHostName(certificate, host, SSL_get_verify_result(connection));
  X509_free(certificate);
  return answer;
}

// --- The context ---------------------------------------------------------------------------------

SSL_CTX* makeTlsContext(bool verifyPeer) {
  if (!initTlsLibrary()) return nullptr;
  SSL_CTX* context = SSL_CTX_new(TLS_method());
  if (!context) return nullptr;
  auto refuse = [context] {
    SSL_CTX_free(context);
    return nullptr;
  };
  if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1) return refuse();
  // A write that waits is tried again from where it stopped, with the request's own bytes.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  (void)SSL_CTX_set_default_verify_paths(context);  // the system's certificates, where there are any
  ERR_clear_error();
  const std::string paths = gCertificatePaths ? gCertificatePaths : "";
  size_t start = 0;
  while (start < paths.size()) {
    size_t end = paths.find('\n', start);
    if (end == std::string::npos) end = paths.size();
    const std::string path = paths.substr(start, end - start);
    start = end + 1;
    struct stat status = {};
    if (path.empty() || stat(path.c_str(), &status) != 0) continue;  // a location that is not there
    const bool loaded = S_ISDIR(status.st_mode) ? SSL_CTX_load_verify_dir(context, path.c_str()) == 1
                                                : SSL_CTX_load_verify_file(context, path.c_str()) == 1;
    if (!loaded) {
      gPendingTlsError = kCertificatesNotLoadedText + path;
      return refuse();
    }
  }
  SSL_CTX_set_verify(context, verifyPeer ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, tlsVerifyCallback);
  SSL_CTX_set_verify_depth(context, kVerifyDepth);
  return context;
}

void setPendingTlsError(std::string text) { gPendingTlsError = std::move(text); }

void clearPendingTlsError() { gPendingTlsError.reset(); }
