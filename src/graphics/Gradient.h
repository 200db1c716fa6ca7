// Gradient records: defaults, copies, the packed byte form and the ramp text form.
#pragma once

#include <cstdint>

#include "platform/Geometry.h"
#include "values/StringRef.h"

class BlockReader;
class BlockWriter;
class ScriptValue;

// How a point's position on the ramp is computed (the fill formulas are in GradientFill.h).
// Kinds 10-15 fit the four bits but draw nothing and have no name.
enum GradientKind : uint8_t {
  kGradientNone = 0,
  kGradientHorizontal = 1,  // ramp across the box, left to right
  kGradientVertical = 2,    // ramp down the box
  kGradientLinear = 3,      // along the origin-primary axis
  kGradientRadial = 4,      // by distance from the origin
  kGradientConical = 5,     // by angle around the origin
  kGradientSquare = 6,      // by the larger of the two axis coordinates
  kGradientSpiral = 7,      // distance less angle
  kGradientXY = 8,          // product of the axis coordinates
  kGradientSqrtXY = 9,      // square root of that product
};

// Bits of Gradient::flags. Bits 8-31 carry nothing; every operation here leaves them alone.
inline constexpr uint32_t kGradientKindMask = 0x0F;
inline constexpr uint32_t kGradientQualityShift = 4;
inline constexpr uint32_t kGradientQualityMask = 0x30;  // 0 normal, 1 high; 2 and 3 draw nothing
inline constexpr uint32_t kGradientMirrorFlag = 0x40;
inline constexpr uint32_t kGradientWrapFlag = 0x80;

// A cache slot that holds nothing yet.
inline constexpr int16_t kGradientCacheUnset = INT16_MIN;  // 0x8000

inline constexpr uint32_t kGradientMaxStops = 255;
inline constexpr uint32_t kGradientPackedHeaderSize = 15;
inline constexpr uint32_t kGradientPackedStopSize = 6;

// One colour stop. The reciprocal is 0xFF000000 / (next offset - offset), unsigned 32-bit
// division, kept for neighbours with different offsets; it is 0 otherwise and unused on the
// last stop.
struct GradientStop {
  uint32_t offset;  // 0..0xFFFF
  uint32_t colour;  // 0xAARRGGBB, not premultiplied
  uint32_t reciprocal;
};

// A colour ramp laid over the plane. Allocated by createDefaultGradient or cloneGradient and
// freed with freeGradient, which frees the stops too.
struct Gradient {
  uint32_t flags = kGradientLinear;
  uint8_t repeat = 1;     // 1..255
  uint8_t stopCount = 0;  // entries of stops
  Point origin;           // start of the ramp
  Point primary;          // end of the ramp along the first axis
  Point secondary;        // end of the second axis
  // The reference of a shape that scales the gradient with its rect: the origin (cache), the
  // primary and the secondary point relative to referenceBox's corner, and that box. None is
  // held while cache is unset; every change of the points resets it.
  int16_t cache[2] = {kGradientCacheUnset, kGradientCacheUnset};
  Point relativePrimary;
  Point relativeSecondary;
  Rect referenceBox;
  GradientStop* stops = nullptr;  // ascending offsets, from allocateMemory

  uint32_t kind() const { return flags & kGradientKindMask; }
  uint32_t quality() const { return (flags & kGradientQualityMask) >> kGradientQualityShift; }
  bool mirror() const { return (flags & kGradientMirrorFlag) != 0; }
  bool wrap() const { return (flags & kGradientWrapFlag) != 0; }
  bool hasReference() const { return cache[0] != kGradientCacheUnset || cache[1] != kGradientCacheUnset; }
  void dropReference() { cache[0] = cache[1] = kGradientCacheUnset; }
};

// Allocates the default gradient for an object's box (x, y, w, h): linear, normal quality,
// repeat 1, black at 0 to white at 0xFFFF, origin at the centre, primary point (x + 7w/8, y +
// h/2), secondary point (x + w/2, y + 7h/8). Answers 1, or 0 with *out null when memory ran out.
int createDefaultGradient(Gradient** out, Rect box);

// A deep copy with its own stops and unset cache slots; null for null or when memory ran out.
Gradient* cloneGradient(const Gradient* gradient);

// Frees a gradient and its stops; null does nothing.
void freeGradient(Gradient* gradient);

// Sets every reciprocal from the offsets: 0xFF000000 / (next - this) where they differ, 0
// where they do not and on the last stop.
void computeGradientReciprocals(GradientStop* stops, uint32_t count);

// The size of the stream and packed forms: 15 + 6 x stop count.
uint32_t gradientStreamSize(const Gradient* gradient);

// The stream form of stack files, the same bytes as the packed form below. Both answer 0 or
// the first stream error. The reader changes the gradient only when everything was read (the
// flags' low 8 bits, repeat, points and a new stop array with fresh reciprocals; the cache
// slots become unset); a failed allocation answers kStreamReadFailed.
int writeGradient(const Gradient* gradient, BlockWriter& writer);
int readGradient(Gradient* gradient, BlockReader& reader);

// The packed byte form (big-endian): byte 0 kind << 4 | quality << 2 | mirror << 1 | wrap,
// byte 1 repeat, byte 2 stop count n, then origin, primary and secondary point as six i16,
// then n entries of a u16 offset and a u32 colour. Answers a new block from allocateMemory
// that the caller frees with freeMemory, with its size in *size; null (size 0) for a null
// gradient or when memory ran out.
uint8_t* packGradient(const Gradient* gradient, int* size);

// Reads the packed form from `length` bytes into a gradient: the flags' low 8 bits, repeat,
// points and a new stop array with fresh reciprocals; the cache slots become unset. Answers 1
// with the bytes used (15 + 6n) in *used. A buffer shorter than its own stop count asks for,
// or a failed allocation, answers 0 and leaves the gradient and *used unchanged.
int unpackGradient(Gradient* gradient, const uint8_t* bytes, uint32_t length, int* used);

// Parses the ramp text form: one stop per line, "offset,red,green,blue[,alpha]", offset a real
// number 0..1 and the components integers 0..255 (each clamped into its range; alpha 255 when
// absent). At most 255 stops are read and the rest of the text is ignored. *stops holds
// *count entries on entry (null with 0 is fine); the array is reused and grown as needed and
// *count becomes the number of stops read. Stops out of order are sorted by offset (ties in
// any order) and the reciprocals are set. Answers 1, or 0 when an item was missing or not a
// number (the stops read are kept, missing items read as 0) or memory ran out (the array is
// then freed and *count is 0).
uint8_t parseGradientRamp(GradientStop** stops, uint8_t* count, StringRef text);

// Writes the ramp text form of the stops into the value: line-feed separated lines, the
// offset with the fewest decimals (at most 5) that parse back to the same offset, alpha only
// when it is not 255. On memory failure the value holds the empty text.
void formatGradientRamp(const GradientStop* stops, uint32_t count, ScriptValue& value);
