// The size limit that every decoder of pictures holds to.
#pragma once
#include <cstdint>

// A decoded picture is at most this many pixels a side and this many pixels in all.
inline constexpr uint32_t kMaxPictureSide = 65535;
inline constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

// Whether a picture of that size may be decoded. Decoders ask before they make a buffer of it,
// so that a picture too large fails without its memory ever being taken. A zero side is no
// picture either.
inline bool isPictureSizeAllowed(uint64_t width, uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}
