// Recognising the kind of a picture file from its first bytes.
#include "images/codecs/FormatRecognition.h"

#include <cstring>

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
constexpr uint8_t kPlaceableKey[] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr uint8_t kEnhancedSignature[] = {' ', 'E', 'M', 'F'};
constexpr uint8_t kPictVersion2[] = {0x00, 0x11, 0x02, 0xFF};
constexpr uint32_t kPictHeader = 512;
constexpr uint32_t kPlaceableHeader = 22;
constexpr uint32_t kEnhancedHeader = 88;

int16_t littleI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint16_t littleU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t bigI16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
uint16_t bigU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool startsWith(const uint8_t* bytes, size_t size, const void* text, size_t length) {
  return size >= length && std::memcmp(bytes, text, length) == 0;
}

// The older XPM layout opens with the definition of its format, as an XBM file opens with its
// width: both begin with #define, and the name of the first definition tells them apart.
bool definesXpmFormat(const uint8_t* bytes, size_t size) {
  size_t at = 7;
  while (at < size && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
  const size_t nameStart = at;
  while (at < size && bytes[at] > ' ') ++at;
  static const char kSuffix[] = "_format";
  const size_t length = sizeof kSuffix - 1;
  return at - nameStart > length && std::memcmp(bytes + at - length, kSuffix, length) == 0;
}

// A version-2 picture frame at `p` (its size word, then top, left, bottom, right, then the
// version opcode): false when the opcode is missing.
bool readPictFrame(const uint8_t* p, size_t size, PictureRecognition& out) {
  if (size < 14 || std::memcmp(p + 10, kPictVersion2, 4) != 0) return false;
  const int32_t top = bigI16(p + 2), left = bigI16(p + 4), bottom = bigI16(p + 6), right = bigI16(p + 8);
  if (right < left || bottom < top) return true;  // a frame inside out: None
  out.kind = PictureKind::Metafile;
  out.width = static_cast<uint16_t>(right - left);
  out.height = static_cast<uint16_t>(bottom - top);
  return true;
}

}  // namespace

PictureRecognition recognisePicture(const uint8_t* bytes, size_t size) {
  PictureRecognition found;
  if (size >= 6 && std::memcmp(bytes, "GIF", 3) == 0) {
    if (std::memcmp(bytes + 3, "87a", 3) == 0 || std::memcmp(bytes + 3, "89a", 3) == 0)
      found.kind = PictureKind::Gif;
    return found;
  }
  if (startsWith(bytes, size, kPngSignature, 4)) found.kind = PictureKind::Png;
  else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) found.kind = PictureKind::Jpeg;
  else if (startsWith(bytes, size, "BM", 2)) found.kind = PictureKind::Bmp;
  else if (startsWith(bytes, size, "#define", 7))
    found.kind = definesXpmFormat(bytes, size) ? PictureKind::Xpm : PictureKind::Xbm;
  else if (startsWith(bytes, size, "/* XPM */", 9)) found.kind = PictureKind::Xpm;
  else if (size >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') found.kind = PictureKind::Pnm;
  if (found.kind != PictureKind::None) return found;

  if (startsWith(bytes, size, kPlaceableKey, 4)) {
    // The bounding box in units per inch becomes points, rounded up.
    if (size < kPlaceableHeader) return found;
    const int32_t left = littleI16(bytes + 6), top = littleI16(bytes + 8), right = littleI16(bytes + 10),
                  bottom = littleI16(bytes + 12);
    const int32_t inch = littleU16(bytes + 14);
    if (!inch || right < left || bottom < top) return found;
    found.kind = PictureKind::Metafile;
    found.width = static_cast<uint16_t>(((right - left) * 72 + inch - 1) / inch);
    found.height = static_cast<uint16_t>(((bottom - top) * 72 + inch - 1) / inch);
    return found;
  }
  if (size >= kEnhancedHeader && std::memcmp(bytes + 40, kEnhancedSignature, 4) == 0) {
    found.kind = PictureKind::Metafile;
    found.width = littleU16(bytes + 72);
    found.height = littleU16(bytes + 76);
    return found;
  }
  // A picture may follow a 512-byte header: six zero bytes and a small word open it. A file
  // that opens so but holds no picture after it is looked at from its start.
  static const uint8_t kZeros[6] = {};
  if (size > kPictHeader && std::memcmp(bytes, kZeros, 6) == 0 && bigU16(bytes + 6) <= 255 &&
      readPictFrame(bytes + kPictHeader, size - kPictHeader, found)) {
    if (found.kind != PictureKind::None) found.start = kPictHeader;
    return found;
  }
  readPictFrame(bytes, size, found);
  return found;
}
