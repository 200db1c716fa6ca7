// The road to the OpenSSL crypto library: named ciphers, RSA key operations, the cipher list and MD5.
#pragma once
#include <cstdint>
#include <string>

#include "net/OpenSslLoaders.h"  // setCryptoLibraryUnavailableForTesting
#include "values/StringRef.h"

class ScriptValue;

// How a cipher or RSA operation ended. Every outcome but kCryptoDone and kCryptoNoMemory has a
// text for the result (cryptoFailureText).
enum CryptoOutcome : int {
  kCryptoDone = 0,
  kCryptoNotAvailable,     // the library could not be started
  kCryptoUnknownCipher,    // no cipher of that name in the loaded providers
  kCryptoWrongKeyLength,   // key mode: the key is not the cipher's key length, or that is too long
  kCryptoNeedsPrivateKey,  // a private-key operation asked of a public key or certificate
  kCryptoRefused,          // the library refused: its error queue holds the reason, if any
  kCryptoNoMemory,         // the output could not be allocated
};

// The fixed result texts of the outcomes of our own.
inline constexpr const char* kCryptoNotAvailableText = "no crypto library";
inline constexpr const char* kUnknownCipherText = "unknown cipher";
inline constexpr const char* kWrongKeyLengthText = "wrong key length";
inline constexpr const char* kNeedsPrivateKeyText = "needs a private key";
// A refusal for which the library queued no reason.
inline constexpr const char* kCryptoFailedText = "crypto operation failed";

// The 8 bytes that open data encrypted with a password, before the 8-byte salt; with SHA-256 as
// the key derivation's digest this is the format `openssl enc -md sha256` reads and writes.
inline constexpr char kPasswordSignature[8] = {'S', 'a', 'l', 't', 'e', 'd', '_', '_'};
inline constexpr uint32_t kSaltLength = 8;

// A block from allocateMemory that the caller owns and frees with freeMemory (or adopts).
struct CryptoOutput {
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

// One run of a symmetric cipher.
struct CipherRequest {
  bool decrypt = false;
  const char* cipherName = "";  // zero-terminated
  StringRef data;
  StringRef keyOrPassword;
  bool passwordMode = false;
  uint32_t keyBits = 0;  // 0: the cipher's own key length; else bits / 8 bytes
  bool hasSalt = false;  // password mode: a salt was given (an empty one leaves the salt zero)
  StringRef salt;        // its first 8 bytes are used
  bool hasIv = false;
  StringRef iv;  // when not empty, its first 16 bytes replace the derived IV
};

// The four RSA key operations, all with PKCS #1 v1.5 padding.
enum RsaOperation : int32_t {
  kRsaDecryptWithPrivateKey = 0,
  kRsaDecryptWithPublicKey = 1,   // recovers what the private key signed
  kRsaEncryptWithPrivateKey = 2,  // signs
  kRsaEncryptWithPublicKey = 3,
};

// What the PEM key text holds.
enum RsaKeyKind : uint32_t { kRsaPublicKey = 0, kRsaCertificate = 1, kRsaPrivateKey = 2 };

// Starts the crypto and TLS libraries once for the process (algorithms, error texts, the seeded
// random generator); true when both are started.
bool ensureCryptoLibrary();

// Runs the cipher over the data. Password mode derives the key and IV with one round of
// EVP_BytesToKey over SHA-256 from the password and an 8-byte salt (the given one, else the one
// stored in data that opens with the signature, else 8 random bytes from the library's generator);
// encrypting writes the signature and the salt before the cipher text, decrypting skips them when
// the data (16 bytes or more) opens with the signature. Key mode takes the key as it is; it must
// have the cipher's key length (or keyBits / 8 bytes). On kCryptoDone `out` holds the output (empty
// output: no block); on any other outcome it holds none.
CryptoOutcome cipherTransform(const CipherRequest& request, CryptoOutput& out);

// Runs one RSA key operation over the data with the PEM key text (a passphrase, possibly empty, is
// offered to an encrypted private key; the library never prompts). The private operations need a
// private key: with another kind they fail with kCryptoNeedsPrivateKey before the key is read.
CryptoOutcome rsaTransform(RsaOperation operation, StringRef data, StringRef keyText, RsaKeyKind kind,
                           StringRef passphrase, CryptoOutput& out);

// The text an outcome leaves in the result: a fixed text of ours, or for a refusal the library's
// oldest queued error (kCryptoFailedText when none is queued). Never empty. Empties the library's
// error queue.
std::string cryptoFailureText(CryptoOutcome outcome);

// Fills the value with the available ciphers, one line per name that starts with a lower-case letter,
// each followed by a comma and its key length in bits; names of ciphers that no loaded provider
// offers (the legacy ones, unless their provider is loaded) are left out. False, with the value
// empty, when the library cannot be started.
bool listCiphers(ScriptValue& value);

// The 16-byte MD5 digest of the bytes. False when the library refuses the digest (a build that
// offers no MD5).
bool computeMd5(StringRef bytes, uint8_t digest[16]);
