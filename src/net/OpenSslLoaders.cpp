// Starting OpenSSL's crypto and TLS libraries once for the process. OpenSSL 3 is linked at build
// time, so a loader succeeds once the library's own initialisation does.
#include "net/OpenSslLoaders.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

namespace {

bool gCryptoLoaded = false;
bool gSslLoaded = false;
bool gUnavailableForTesting = false;

}  // namespace

bool loadCryptoLibrary() {
  if (gUnavailableForTesting) return false;
  if (gCryptoLoaded) return true;
  const uint64_t parts =
      OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS;
  gCryptoLoaded = OPENSSL_init_crypto(parts, nullptr) == 1 && RAND_status() == 1;
  return gCryptoLoaded;
}

bool loadSslLibrary() {
  if (!loadCryptoLibrary()) return false;
  if (gSslLoaded) return true;
  gSslLoaded = OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS, nullptr) == 1;
  return gSslLoaded;
}

void setCryptoLibraryUnavailableForTesting(bool unavailable) { gUnavailableForTesting = unavailable; }
