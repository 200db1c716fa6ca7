// Fuzz target: decrypts arbitrary bytes as data encrypted with a password (the salted header and
// the cipher text), with the first byte picking the cipher.
#include <cstddef>
#include <cstdint>

#include "functions/CryptoLibrary.h"
#include "shell/Allocator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)ensureCryptoLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr const char* kCiphers[] = {"aes-256-cbc", "aes-128-cbc", "aes-256-ctr", "des-ede3-cbc"};
  CipherRequest request;
  request.decrypt = true;
  request.cipherName = kCiphers[data[0] % 4];
  request.data = StringRef(data + 1, static_cast<uint32_t>(size - 1));
  request.keyOrPassword = StringRef("fuzz", 4);
  request.passwordMode = true;
  CryptoOutput out;
  if (cipherTransform(request, out) == kCryptoDone) freeMemory(out.bytes);
  (void)cryptoFailureText(kCryptoRefused);  // empties the library's error queue
  return 0;
}
