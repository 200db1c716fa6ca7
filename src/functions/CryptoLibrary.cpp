// The road to the OpenSSL crypto library: named ciphers, RSA key operations, the cipher list and MD5.
// Everything goes through the EVP interfaces; the library keeps the algorithms, we pass names,
// bytes and lengths.
#include "functions/CryptoLibrary.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "net/OpenSslLoaders.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// The largest piece handed to one update call: the library counts in int.
constexpr uint32_t kUpdatePiece = 1u << 30;

// --- Owners of the library's objects --------------------------------------------------------------

struct CipherHandle {
  EVP_CIPHER* cipher = nullptr;
  EVP_CIPHER_CTX* context = nullptr;
  ~CipherHandle() {
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
  }
};

struct KeyHandle {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* context = nullptr;
  ~KeyHandle() {
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
  }
};

// An output block that is freed unless it is handed over.
struct OutputBlock {
  uint8_t* bytes = nullptr;
  ~OutputBlock() { freeMemory(bytes); }
  // Moves the block (or none, when length is 0) into out.
  void handOver(CryptoOutput& out, uint32_t length) {
    if (length > 0) {
      out.bytes = bytes;
      out.length = length;
      bytes = nullptr;
    }
  }
};

// --- Cipher runs ----------------------------------------------------------------------------------

// Runs the update step over all the data in pieces the library can count, then the final step;
// the number of bytes written, or -1 when the library refused either.
int64_t runCipher(EVP_CIPHER_CTX* context, StringRef data, uint8_t* out) {
  uint64_t written = 0;
  for (uint32_t at = 0; at < data.length;) {
    const uint32_t piece = std::min(kUpdatePiece, data.length - at);
    int produced = 0;
    if (EVP_CipherUpdate(context, out + written, &produced, data.pointer + at, static_cast<int>(piece)) != 1)
      return -1;
    written += static_cast<uint64_t>(produced);
    at += piece;
  }
  int produced = 0;
  if (EVP_CipherFinal_ex(context, out + written, &produced) != 1) return -1;
  return static_cast<int64_t>(written + static_cast<uint64_t>(produced));
}

// --- RSA keys -------------------------------------------------------------------------------------

// Hands the passphrase to the library when an encrypted key asks for one; never prompts.
int offerPassphrase(char* buffer, int size, int /*writing*/, void* userData) {
  const StringRef& passphrase = *static_cast<const StringRef*>(userData);
  const int length = static_cast<int>(std::min<uint32_t>(passphrase.length, static_cast<uint32_t>(size)));
  if (length > 0) std::memcpy(buffer, passphrase.pointer, static_cast<size_t>(length));
  return length;
}

// The key of the PEM text as the kind says (a certificate's public key), or null with the
// library's reason queued.
EVP_PKEY* loadKey(StringRef keyText, RsaKeyKind kind, StringRef passphrase) {
  if (keyText.length > INT_MAX) return nullptr;
  BIO* stream = BIO_new_mem_buf(keyText.pointer ? keyText.pointer : reinterpret_cast<const uint8_t*>(""),
                                static_cast<int>(keyText.length));
  if (!stream) return nullptr;
  EVP_PKEY* key = nullptr;
  switch (kind) {
    case kRsaPrivateKey: key = PEM_read_bio_PrivateKey(stream, nullptr, offerPassphrase, &passphrase); break;
    case kRsaPublicKey: key = PEM_read_bio_PUBKEY(stream, nullptr, offerPassphrase, &passphrase); break;
    case kRsaCertificate: {
      X509* certificate = PEM_read_bio_X509(stream, nullptr, offerPassphrase, &passphrase);
      if (certificate) key = X509_get_pubkey(certificate);
      X509_free(certificate);
      break;
    }
  }
  BIO_free(stream);
  return key;
}

// Prepares the key's context for the operation with PKCS #1 v1.5 padding; false when the library
// refuses (a key that is no RSA key among the reasons).
bool startRsaOperation(EVP_PKEY_CTX* context, RsaOperation operation) {
  int started = 0;
  switch (operation) {
    case kRsaDecryptWithPrivateKey: started = EVP_PKEY_decrypt_init(context); break;
    case kRsaDecryptWithPublicKey: started = EVP_PKEY_verify_recover_init(context); break;
    case kRsaEncryptWithPrivateKey: started = EVP_PKEY_sign_init(context); break;
    case kRsaEncryptWithPublicKey: started = EVP_PKEY_encrypt_init(context); break;
  }
  return started == 1 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1;
}

int runRsaOperation(EVP_PKEY_CTX* context, RsaOperation operation, uint8_t* out, size_t& outLength,
                    StringRef data) {
  const uint8_t* in = data.pointer ? data.pointer : reinterpret_cast<const uint8_t*>("");
  switch (operation) {
    case kRsaDecryptWithPrivateKey: return EVP_PKEY_decrypt(context, out, &outLength, in, data.length);
    case kRsaDecryptWithPublicKey: return EVP_PKEY_verify_recover(context, out, &outLength, in, data.length);
    case kRsaEncryptWithPrivateKey: return EVP_PKEY_sign(context, out, &outLength, in, data.length);
    case kRsaEncryptWithPublicKey: return EVP_PKEY_encrypt(context, out, &outLength, in, data.length);
  }
  return 0;
}

// --- The cipher list ------------------------------------------------------------------------------

struct CipherListing {
  ScriptValue* value;
  bool first = true;
};

void listOneCipher(const OBJ_NAME* name, void* argument) {
  auto& listing = *static_cast<CipherListing*>(argument);
  if (!name->name || name->name[0] < 'a' || name->name[0] > 'z') return;
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name->name, nullptr);
  if (!cipher) return;  // no loaded provider offers it
  const uint32_t bits = static_cast<uint32_t>(EVP_CIPHER_get_key_length(cipher)) * 8;
  EVP_CIPHER_free(cipher);
  if (!listing.value->appendText(StringRef::fromCString(name->name), kAppendLineFeed, listing.first)) return;
  listing.first = false;
  listing.value->appendUnsigned(bits, kAppendComma, false);
}

}  // namespace

bool ensureCryptoLibrary() { return loadCryptoLibrary() && loadSslLibrary(); }

CryptoOutcome cipherTransform(const CipherRequest& request, CryptoOutput& out) {
  out = CryptoOutput();
  if (!ensureCryptoLibrary()) return kCryptoNotAvailable;
  ERR_clear_error();
  CipherHandle handle;
  handle.cipher = EVP_CIPHER_fetch(nullptr, request.cipherName, nullptr);
  if (!handle.cipher) {
    ERR_clear_error();
    return kCryptoUnknownCipher;
  }
  const int encrypt = request.decrypt ? 0 : 1;
  handle.context = EVP_CIPHER_CTX_new();
  if (!handle.context ||
      EVP_CipherInit_ex(handle.context, handle.cipher, nullptr, nullptr, nullptr, encrypt) != 1)
    return kCryptoRefused;
  if (request.keyBits != 0) {
    // The buffers hold the longest key the library gives; a longer request is refused here.
    const uint32_t keyBytes = request.keyBits / 8;
    if (keyBytes > EVP_MAX_KEY_LENGTH) return kCryptoWrongKeyLength;
    if (EVP_CIPHER_CTX_set_key_length(handle.context, static_cast<int>(keyBytes)) != 1) return kCryptoRefused;
  }
  const int keyLength = EVP_CIPHER_CTX_get_key_length(handle.context);
  if (keyLength < 0 || keyLength > EVP_MAX_KEY_LENGTH) return kCryptoWrongKeyLength;

  uint8_t key[EVP_MAX_KEY_LENGTH] = {};
  uint8_t iv[EVP_MAX_IV_LENGTH] = {};
  uint8_t salt[kSaltLength] = {};
  StringRef data = request.data;
  if (request.passwordMode) {
    if (request.hasSalt) {
      std::memcpy(salt, request.salt.pointer, std::min(request.salt.length, kSaltLength));
    } else if (RAND_bytes(salt, kSaltLength) != 1) {
      return kCryptoRefused;
    }
    if (request.decrypt && data.length >= 2 * kSaltLength &&
        std::memcmp(data.pointer, kPasswordSignature, sizeof kPasswordSignature) == 0) {
      if (!request.hasSalt || request.salt.isEmpty())
        std::memcpy(salt, data.pointer + kSaltLength, kSaltLength);
      data.pointer += 2 * kSaltLength;
      data.length -= 2 * kSaltLength;
    }
    // An empty password still has to be a text: the derivation skips the key for none.
    const uint8_t* password =
        request.keyOrPassword.pointer ? request.keyOrPassword.pointer : reinterpret_cast<const uint8_t*>("");
    if (request.keyOrPassword.length > INT_MAX ||
        EVP_BytesToKey(handle.cipher, EVP_sha256(), salt, password,
                       static_cast<int>(request.keyOrPassword.length), 1, key, iv) == 0)
      return kCryptoRefused;
  } else {
    if (request.keyOrPassword.length != static_cast<uint32_t>(keyLength)) return kCryptoWrongKeyLength;
    if (keyLength > 0) std::memcpy(key, request.keyOrPassword.pointer, static_cast<size_t>(keyLength));
  }
  if (request.hasIv && !request.iv.isEmpty()) {
    std::memset(iv, 0, sizeof iv);
    std::memcpy(iv, request.iv.pointer, std::min<uint32_t>(request.iv.length, EVP_MAX_IV_LENGTH));
  }
  const bool initialised = EVP_CipherInit_ex(handle.context, nullptr, nullptr, key, iv, encrypt) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (!initialised) return kCryptoRefused;

  const uint32_t header = request.passwordMode && !request.decrypt ? 2 * kSaltLength : 0;
  // Room for the header, a padding block and two bytes to spare.
  const uint64_t capacity = static_cast<uint64_t>(EVP_CIPHER_CTX_get_block_size(handle.context)) +
                            data.length + 2 * kSaltLength + 2;
  if (!textLengthFits(capacity)) return kCryptoNoMemory;
  OutputBlock block;
  block.bytes = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(capacity)));
  if (!block.bytes) return kCryptoNoMemory;
  if (header) {
    std::memcpy(block.bytes, kPasswordSignature, sizeof kPasswordSignature);
    std::memcpy(block.bytes + kSaltLength, salt, kSaltLength);
  }
  const int64_t produced = runCipher(handle.context, data, block.bytes + header);
  if (produced < 0) return kCryptoRefused;
  block.handOver(out, static_cast<uint32_t>(header + static_cast<uint64_t>(produced)));
  return kCryptoDone;
}

CryptoOutcome rsaTransform(RsaOperation operation, StringRef data, StringRef keyText, RsaKeyKind kind,
                           StringRef passphrase, CryptoOutput& out) {
  out = CryptoOutput();
  const bool privateOperation =
      operation == kRsaDecryptWithPrivateKey || operation == kRsaEncryptWithPrivateKey;
  if (privateOperation && kind != kRsaPrivateKey) return kCryptoNeedsPrivateKey;
  if (!ensureCryptoLibrary()) return kCryptoNotAvailable;
  ERR_clear_error();
  KeyHandle handle;
  handle.key = loadKey(keyText, kind, passphrase);
  if (!handle.key) return kCryptoRefused;
  if (!EVP_PKEY_is_a(handle.key, "RSA")) {
    ERR_raise(ERR_LIB_EVP, EVP_R_EXPECTING_AN_RSA_KEY);
    return kCryptoRefused;
  }
  handle.context = EVP_PKEY_CTX_new(handle.key, nullptr);
  if (!handle.context || !startRsaOperation(handle.context, operation)) return kCryptoRefused;
  const int size = EVP_PKEY_get_size(handle.key);
  if (size <= 0) return kCryptoRefused;
  OutputBlock block;
  block.bytes = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(size)));
  if (!block.bytes) return kCryptoNoMemory;
  size_t length = static_cast<size_t>(size);
  if (runRsaOperation(handle.context, operation, block.bytes, length, data) != 1) return kCryptoRefused;
  block.handOver(out, static_cast<uint32_t>(length));
  return kCryptoDone;
}

std::string cryptoFailureText(CryptoOutcome outcome) {
  std::string text;
  switch (outcome) {
    case kCryptoNotAvailable: text = kCryptoNotAvailableText; break;
    case kCryptoUnknownCipher: text = kUnknownCipherText; break;
    case kCryptoWrongKeyLength: text = kWrongKeyLengthText; break;
    case kCryptoNeedsPrivateKey: text = kNeedsPrivateKeyText; break;
    case kCryptoRefused: {
      const unsigned long code = ERR_get_error();
      if (code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text = reason;
      }
      break;
    }
    case kCryptoDone:
    case kCryptoNoMemory: break;
  }
  ERR_clear_error();
  return text.empty() ? kCryptoFailedText : text;
}

bool listCiphers(ScriptValue& value) {
  value.setText(StringRef());
  if (!ensureCryptoLibrary()) return false;
  CipherListing listing{&value};
  OBJ_NAME_do_all_sorted(OBJ_NAME_TYPE_CIPHER_METH, listOneCipher, &listing);
  ERR_clear_error();  // the names no provider offers queued their failed look-ups
  return true;
}

bool computeMd5(StringRef bytes, uint8_t digest[16]) {
  unsigned int length = 0;
  const uint8_t* in = bytes.pointer ? bytes.pointer : reinterpret_cast<const uint8_t*>("");
  const bool done = EVP_Digest(in, bytes.length, digest, &length, EVP_md5(), nullptr) == 1 && length == 16;
  if (!done) ERR_clear_error();
  return done;
}
