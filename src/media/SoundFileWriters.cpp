// Writers of recorded sound into AIFF, WAVE and Sun mu-law files, and the safe file replacement.
#include "media/SoundFileWriters.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns captured samples into whole AIFF, WAVE or mu-law files, and puts a finished file in the
// place of an old one. writeSoundFile checks the format and picks a writer, which works out the
// sizes first, collects the header in HeaderBytes and then streams the samples through
// copyConverted, so the output is written once from front to back. replaceFileFrom knows nothing
// of formats and runs the writer it is given on a temporary file.
constexpr size_t kChunkBytes = 65536;

class HeaderBytes {
 public:
  void tag(const char* four) { bytes_.insert(bytes_.end(), four, four + 4); }
  void be(uint64_t v, int count) {
    for (int i = count - 1; i >= 0; --i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void le(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The rate as an 80-bit IEEE extended number (AIFF's COMM chunk).
  void extended(uint32_t rate) {
    // Zero has no leading one bit to align, and the shift below would be by 64, so it is written
    // as ten zero bytes.
    if (!rate) {
      be(0, 2);
      be(0, 8);
      return;
    }
    // The leading one bit moves to bit 63 and its position goes into the biased exponent: 44100
    // (0xAC44) has top 15, giving exponent 16398 and a mantissa that begins AC 44.
    const int top = 31 - std::countl_zero(rate);
    be(16383 + top, 2);
    be(static_cast<uint64_t>(rate) << (63 - top), 8);
  }
  bool writeTo(std::FILE* out) const {
    return std::fwrite(bytes_.data(), 1, bytes_.size(), out) == bytes_.size();
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Copies the captured bytes from `in` to `out`, each chunk changed by `convert` (which may
// shorten it, answering the new length).
template <typename Convert>
bool copyConverted(std::FILE* in, uint64_t byteCount, std::FILE* out, Convert convert) {
  std::vector<uint8_t> chunk(kChunkBytes), converted(kChunkBytes);
  while (byteCount) {
    // Chunks are full except the last, and kChunkBytes is even, so a 16-bit sample is not split
    // between two calls of convert.
    const size_t want = byteCount < kChunkBytes ? static_cast<size_t>(byteCount) : kChunkBytes;
    if (std::fread(chunk.data(), 1, want, in) != want) return false;
    const size_t n = convert(chunk.data(), want, converted.data());
    if (std::fwrite(converted.data(), 1, n, out) != n) return false;
    byteCount -= want;
  }
  return true;
}

bool writeAiff(std::FILE* in, uint64_t byteCount, const CapturedFormat& f, std::FILE* out) {
  const uint64_t frameBytes = static_cast<uint64_t>(f.channels) * (f.bits / 8);
  const uint64_t pad = byteCount & 1;
  if (byteCount + pad + 46 > 0xFFFFFFFFu) return false;
  HeaderBytes h;
  h.tag("FORM");
  // The pad byte counts here but not in the SSND size. For 1001 bytes of 8-bit mono this is 1048
  // and SSND says 1009; the file is 1056 bytes long, as the first 8 are not counted.
  h.be(4 + 26 + 16 + byteCount + pad, 4);
  h.tag("AIFF");
  h.tag("COMM");
  h.be(18, 4);
  h.be(f.channels, 2);
  h.be(byteCount / frameBytes, 4);
  h.be(f.bits, 2);
  h.extended(f.rate);
  h.tag("SSND");
  h.be(8 + byteCount, 4);
  // The offset and block size of the sound data, both zero; they are the 8 added to the chunk size
  // above.
  h.be(0, 4);
  h.be(0, 4);
  if (!h.writeTo(out)) return false;
  const bool wide = f.bits == 16;
  const bool copied = copyConverted(in, byteCount, out, [wide](const uint8_t* s, size_t n, uint8_t* d) {
    if (wide) {
      for (size_t i = 0; i + 1 < n; i += 2) {
        d[i] = s[i + 1];
        d[i + 1] = s[i];
      }
    } else {
      for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(s[i] ^ 0x80);  // unsigned to signed
    }
    return n;
  });
  return copied && (!pad || std::fputc(0, out) != EOF);
}

bool writeWave(std::FILE* in, uint64_t byteCount, const CapturedFormat& f, std::FILE* out) {
  const uint32_t blockAlign = static_cast<uint32_t>(f.channels) * (f.bits / 8);
  const uint64_t pad = byteCount & 1;
  if (byteCount + pad + 36 > 0xFFFFFFFFu) return false;
  HeaderBytes h;
  h.tag("RIFF");
  h.le(36 + byteCount + pad, 4);
  h.tag("WAVE");
  h.tag("fmt ");
  h.le(16, 4);
  h.le(1, 2);
  h.le(f.channels, 2);
  h.le(f.rate, 4);
  // Bytes per second: 16-bit stereo at 44100 has a blockAlign of 4, giving 176400.
  h.le(static_cast<uint64_t>(f.rate) * blockAlign, 4);
  h.le(blockAlign, 2);
  h.le(f.bits, 2);
  h.tag("data");
  h.le(byteCount, 4);
  if (!h.writeTo(out)) return false;
  const bool copied = copyConverted(in, byteCount, out, [](const uint8_t* s, size_t n, uint8_t* d) {
    std::memcpy(d, s, n);
    return n;
  });
  return copied && (!pad || std::fputc(0, out) != EOF);
}

bool writeMuLaw(std::FILE* in, uint64_t byteCount, const CapturedFormat& f, std::FILE* out) {
  const bool wide = f.bits == 16;
  const uint64_t samples = wide ? byteCount / 2 : byteCount;
  if (samples > 0xFFFFFFFFu - 28) return false;
  HeaderBytes h;
  h.tag(".snd");
  h.be(28, 4);
  h.be(samples, 4);
  h.be(1, 4);  // G.711 mu-law
  h.be(f.rate, 4);
  h.be(f.channels, 4);
  h.be(0, 4);  // an empty annotation: readers expect at least 28 header bytes
  if (!h.writeTo(out)) return false;
  // An odd last byte is half a sample and is left unread, to agree with the length in the header.
  if (wide) byteCount = samples * 2;
  return copyConverted(in, byteCount, out, [wide](const uint8_t* s, size_t n, uint8_t* d) {
    if (!wide) {
      // Centres the unsigned byte on zero and widens it: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      for (size_t i = 0; i < n; ++i) d[i] = encodeMuLaw(static_cast<int16_t>((s[i] - 128) * 256));
      return n;
    }
    for (size_t i = 0; i + 1 < n; i += 2)
      d[i / 2] = encodeMuLaw(static_cast<int16_t>(static_cast<uint16_t>(s[i] | (s[i + 1] << 8))));
    // Two bytes became one code, so copyConverted must write only half the chunk.
    return n / 2;
  });
}

}  // namespace

// Codes the sign, the position of the highest set bit and the four bits below it, all inverted.
// For 1000 the biased value is 1132, whose top bit 10 gives exponent 3 and mantissa 1, so the code
// is 0xCE; 0 gives 0xFF.
uint8_t encodeMuLaw(int16_t sample) {
  constexpr int kBias = 0x84, kClip = 32635;
  int v = sample;
  const uint8_t sign = v < 0 ? 0x80 : 0;
  if (v < 0) v = -v;
  // With the bias added the largest value is 32767, so the top bit is never above 0x4000, where
  // the search starts.
  if (v > kClip) v = kClip;
  v += kBias;
  int exponent = 7;
  for (int mask = 0x4000; !(v & mask) && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (v >> (exponent + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

bool writeSoundFile(SoundFileKind kind, std::FILE* in, uint64_t byteCount, const CapturedFormat& format,
                    std::FILE* out) {
  if (!format.channels || (format.bits != 8 && format.bits != 16)) return false;
  switch (kind) {
    case SoundFileKind::Aiff: return writeAiff(in, byteCount, format, out);
    case SoundFileKind::Wave: return writeWave(in, byteCount, format, out);
    case SoundFileKind::MuLaw: return writeMuLaw(in, byteCount, format, out);
  }
  return false;
}

bool replaceFileFrom(const std::string& destination, const SoundFileWriter& writer, std::string& error) {
  std::string temporary = destination + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "can't export: error " + std::to_string(errno);
    return false;
  }
  // The new file gets the permissions an ordinary new file would, not mkstemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  (void)fchmod(fd, 0666 & ~mask);
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    error = "can't export: error " + std::to_string(errno);
    // A failed fdopen has not taken over the descriptor, so it is closed here.
    close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  bool ok = writer(out);
  // Saved because fclose may change errno. The close also flushes buffered bytes, so a full disk
  // may first show there and must stop the rename.
  const int writeErrno = errno;
  if (std::fclose(out) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), destination.c_str()) == 0) return true;
  // If ok is still true the rename failed and errno is its own; otherwise the saved number is
  // used, or EIO when that is zero.
  error = "can't export: error " + std::to_string(ok ? errno : (writeErrno ? writeErrno : EIO));
  std::remove(temporary.c_str());
  return false;
}
