// Starting OpenSSL's crypto and TLS libraries, which the encryption commands and secure sockets share.
#pragma once

// The crypto library: starts it once for the process (algorithms, error texts) and checks that its
// random generator is seeded (OpenSSL seeds itself from the system). True when it is started.
bool loadCryptoLibrary();
// The TLS library: starts it once for the process (after the crypto library, and its error
// texts). True when it is started.
bool loadSslLibrary();

// Test seam: makes both loaders fail (true) or work again (false).
void setCryptoLibraryUnavailableForTesting(bool unavailable);
