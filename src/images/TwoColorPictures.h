// Storing a 1-bit picture in an image as a black and white palette.
#pragma once

class Image;
struct Bitmap;

// Stores the bits as two byte-packed planes of a black and white palette: the set bits are
// black (plane 0), the others white (plane 1); the image's mask bitmap, when it has one, is
// packed as its mask. Sets the pixel size to the bitmap's. False, the image unchanged, when
// memory ran out.
bool storeTwoColorPicture(Image& image, const Bitmap& bits);
