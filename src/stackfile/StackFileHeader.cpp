// Reading and writing the stack file header.
#include "stackfile/StackFileHeader.h"

#include <cstdio>
#include <cstring>

#include "stackfile/StreamIO.h"

// Tells the two on-disk header forms apart, extracts the file's version as text and refuses files
// newer than the program. Reading takes 8 bytes first, because that is the whole of the current
// header; when they do not qualify, the other 247 bytes of the text preamble are read in behind
// them and searched for the marker. Both paths end in the same numeric version check. Writing
// picks the form from the global format version, which therefore has to be set before the header
// is written.
uint32_t gFileFormatVersion = kCurrentFormatVersion;

namespace {

bool allDigits(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!isAsciiDigit(p[i])) return false;
  return true;
}

// Compares the file's version with the program's; a newer one is refused with its reason.
int acceptVersion(const char* versionText, const char*& refusal) {
  if (formatVersionFromText(versionText) > kCurrentFormatVersion) {
    refusal = kNewerVersionText;
    return kStreamReadFailed;
  }
  return kStreamOk;
}

}  // namespace

uint32_t formatVersionFromText(const char* text) {
  if (!text || !isAsciiDigit(static_cast<uint8_t>(text[0]))) return 0;
  // Up to four digits separated by points; missing digits are 0.
  uint32_t version = 0;
  int digits = 0;
  for (const char* p = text; *p && digits < 4; ++p) {
    if (*p == '.') continue;
    if (!isAsciiDigit(static_cast<uint8_t>(*p))) break;
    version = version * 10 + static_cast<uint32_t>(*p - '0');
    ++digits;
  }
  // Pads on the right so that texts of different lengths compare place by place: "2.6.1" arrives
  // here as 261 with three digits and leaves as 2610.
  for (; digits < 4; ++digits) version *= 10;
  return version;
}

void formatVersionText(uint32_t version, char* out) {
  char d[4];
  for (int i = 3; i >= 0; --i) {
    d[i] = static_cast<char>('0' + version % 10);
    version /= 10;
  }
  // Trailing zeros are dropped but two digits stay: 2610 gives "2.6.1" and 2000 gives "2.0". Four
  // digits with three points and the terminator fill exactly 8 bytes.
  int n = d[3] != '0' ? 4 : d[2] != '0' ? 3 : 2;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (i) out[k++] = '.';
    out[k++] = d[i];
  }
  out[k] = '\0';
}

int readStackFileHeader(FileStream* stream, char* versionText, const char*& refusal) {
  versionText[0] = '\0';
  refusal = nullptr;
  uint8_t header[kPreambleSize + 1];
  uint32_t n = kStackFileHeaderSize;
  if (readFromStream(header, 1, n, stream) != kStreamOk || n < kStackFileHeaderSize) return kStreamReadFailed;

  // The current header: the signature and four version digits. Versions from the first one
  // with this header up to the program's own are read; a newer one is refused by number.
  if (std::memcmp(header, kStackFileSignature, 4) == 0 && allDigits(header + 4, 4)) {
    char digits[5] = {static_cast<char>(header[4]), static_cast<char>(header[5]),
                      static_cast<char>(header[6]), static_cast<char>(header[7]), '\0'};
    uint32_t version = formatVersionFromText(digits);
    if (version >= kExtendedFormatVersion) {
      formatVersionText(version, versionText);
      return acceptVersion(versionText, refusal);
    }
  }

  // The older preamble.
  n = kPreambleSize - kStackFileHeaderSize;
  if (readFromStream(header + kStackFileHeaderSize, 1, n, stream) != kStreamOk) return kStreamReadFailed;
  header[kPreambleSize] = 0;
  const uint8_t* marker = nullptr;
  const uint32_t markerLength = sizeof kPreambleMarker - 1;
  // Starts at 1 so that the look at marker[-1] below stays inside the buffer.
  for (uint32_t i = 1; i + markerLength <= kPreambleSize; ++i) {
    if (std::memcmp(header + i, kPreambleMarker, markerLength) == 0) {
      marker = header + i;
      break;
    }
  }
  if (!marker || marker[-1] != '\n') return kStreamReadFailed;
  // The writer puts a bare line feed before the marker, so a carriage return here means the line
  // ends were converted.
  if (marker - header >= 2 && marker[-2] == '\r') {
    refusal = kLineEndsChangedText;
    return kStreamReadFailed;
  }
  // The marker's 7 letters and the 8 characters of " format " make the offset of 15.
  uint32_t at = static_cast<uint32_t>(marker - header) + kPreambleVersionOffset;
  if (at + 3 > kPreambleSize) return kStreamReadFailed;
  std::memcpy(versionText, header + at, 3);
  versionText[3] = '\0';
  return acceptVersion(versionText, refusal);
}

int writeStackFileHeader(FileStream* stream) {
  char version[8];
  formatVersionText(gFileFormatVersion, version);
  if (gFileFormatVersion >= kExtendedFormatVersion) {
    char header[kStackFileHeaderSize + 1];
    std::snprintf(header, sizeof header, "%s%04u", kStackFileSignature,
                  static_cast<unsigned>(gFileFormatVersion % 10000));
    return writeToStream(header, 1, kStackFileHeaderSize, stream);
  }
  // Zero-filled, so the part behind the text goes out as zero bytes and the preamble keeps its
  // fixed size.
  uint8_t preamble[kPreambleSize] = {};
  std::snprintf(reinterpret_cast<char*>(preamble), sizeof preamble,
                "#!/bin/sh\n%s format %.3s\n# A stack for xk: open it with xk.\nexec xk \"$0\" \"$@\"\n",
                kPreambleMarker, version);
  return writeToStream(preamble, 1, kPreambleSize, stream);
}

int compareVersionText(const char* a, const char* b) { return std::strncmp(a ? a : "", b ? b : "", 3); }
