// Recognising the kind of a picture file from its first bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// The kinds of picture file the images read.
enum class PictureKind : uint8_t {
  None,  // no known kind, or a known kind in a form that is refused
  Gif,
  Png,
  Jpeg,
  Bmp,
  Xbm,
  Xpm,
  Pnm,
  Metafile,  // placeable or enhanced metafile, or a version-2 picture: kept as bytes
};

// What recognition found: the kind, where the kept bytes start (a picture after its 512-byte
// header starts at 512) and, for the kinds kept as bytes, their pixel size.
struct PictureRecognition {
  PictureKind kind = PictureKind::None;
  uint32_t start = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

// Recognises the bytes of a picture file, in this order: GIF (versions 87a and 89a; any other
// version is None), PNG, JPEG, BMP, XBM, XPM (version 3, or the older layout's definitions),
// PBM/PGM/PPM (P followed by 1 to 6), and then the pictures kept as bytes: a placeable metafile
// (its frame in units per inch becomes points; no units, or a frame turned inside out, is None),
// an enhanced metafile (the sizes at bytes 72 and 76), and a version-2 picture with or without
// its 512-byte header (a frame turned inside out is None). Never reads past `size`.
PictureRecognition recognisePicture(const uint8_t* bytes, size_t size);

// Whether the kind is stored as its file's bytes (GIF, PNG, JPEG, pictures), not decoded.
inline bool isStoredAsBytes(PictureKind kind) {
  return kind == PictureKind::Gif || kind == PictureKind::Png || kind == PictureKind::Jpeg ||
         kind == PictureKind::Metafile;
}
