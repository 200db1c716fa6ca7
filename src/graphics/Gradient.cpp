// Gradient records: defaults, copies, the packed byte form and the ramp text form.
#include "graphics/Gradient.h"

#include <algorithm>
#include <new>

#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/StreamIO.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Converts a gradient's flags, points and colour stops between memory, big-endian bytes and text,
// and manages the stop array each gradient owns. The stream and block forms share the two flag
// conversions, because memory and the packed byte order the bits differently. Only offsets and
// colours are stored; reciprocals are derived, so loading stops computes them again. Both binary
// loaders fill a new array and swap it in after the last point of failure, so a failed load leaves
// the gradient as it was. The text parser instead works in the caller's array, and the formatter
// picks decimals that the parser truncates back to the same offset.
uint32_t packedFlagsByte(const Gradient& g) {
  return g.kind() << 4 | g.quality() << 2 | (g.mirror() ? 2u : 0u) | (g.wrap() ? 1u : 0u);
}

// The low eight bits of the flags from a packed flags byte; bits 8-31 are kept.
uint32_t flagsFromPackedByte(uint32_t flags, uint8_t byte) {
  // Kind moves from the high four bits to the low four and quality from bits 2-3 to bits 4-5. Byte
  // 0x36 is kind 3, quality 1 and mirror, which gives 0x03 | 0x10 | 0x40 = 0x53.
  uint32_t low = static_cast<uint32_t>(byte >> 4) | ((byte >> 2) & 3u) << kGradientQualityShift;
  if (byte & 2) low |= kGradientMirrorFlag;
  if (byte & 1) low |= kGradientWrapFlag;
  return (flags & ~0xFFu) | low;
}

uint8_t* putU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
  return p + 2;
}

uint8_t* putU32(uint8_t* p, uint32_t v) {
  p = putU16(p, v >> 16);
  return putU16(p, v & 0xFFFF);
}

uint32_t getU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t getU32(const uint8_t* p) { return getU16(p) << 16 | getU16(p + 2); }
int16_t getI16(const uint8_t* p) { return static_cast<int16_t>(getU16(p)); }

// One item of a comma-separated line: the text up to the next comma or line feed (or the end),
// parsed as a number. The cursor moves past the item and the delimiter, which goes to
// *consumed (0 at the end of the text). False when the item is no number.
bool nextNumberItem(const uint8_t*& cursor, uint32_t& remaining, double& out, uint8_t* consumed) {
  uint32_t n = 0;
  while (n < remaining && cursor[n] != ',' && cursor[n] != '\n') ++n;
  const bool found = parseNumberText(StringRef(cursor, n), out, 0);
  *consumed = n < remaining ? cursor[n] : 0;
  // The delimiter is stepped over even when the item was no number, so a caller with text left
  // always makes progress.
  if (n < remaining) ++n;
  cursor += n;
  remaining -= n;
  return found;
}

// A real item clamped to 0..1 (0 when missing).
bool nextRealItem(const uint8_t*& cursor, uint32_t& remaining, double& out, uint8_t* consumed) {
  out = 0;
  if (!nextNumberItem(cursor, remaining, out, consumed)) {
    out = 0;
    return false;
  }
  out = std::clamp(out, 0.0, 1.0);
  return true;
}

// An integer item rounded and clamped to 0..255 (0 when missing). An item is missing when the
// line ended before it.
bool nextByteItem(const uint8_t*& cursor, uint32_t& remaining, uint32_t& out, uint8_t* consumed) {
  out = 0;
  // *consumed comes in holding the delimiter of the previous item. After a line feed nothing is
  // read and the cursor stays put, so a short line cannot take its missing components from the
  // next one.
  if (*consumed == '\n' || remaining == 0) return false;
  double value;
  if (!nextNumberItem(cursor, remaining, value, consumed)) return false;
  out = static_cast<uint32_t>(roundHalfAwayFromZero(std::clamp(value, 0.0, 255.0)));
  return true;
}

// Writes offset / 65535 with the fewest decimals whose reading back (value x 65535, fraction
// dropped) is the offset again: the value rounded up at p places lies within [offset, offset +
// 65535 / 10^p) / 65535, so p = 5 always works. Answers the length.
uint32_t writeRampOffset(uint8_t* out, uint32_t offset) {
  if (offset == 0 || offset >= 65535) {
    out[0] = offset == 0 ? '0' : '1';
    return 1;
  }
  // 64 bits are needed: 65534 x 100000 does not fit in 32.
  uint64_t scale = 10, digits = 0;
  uint32_t places = 1;
  for (; places < 5; ++places, scale *= 10) {
    // Adding 65534 makes the division round up. Offset 32767 at one place gives 5, and 5 x 65535 /
    // 10 drops to 32767, so "0.5" is enough. Digits equal to the scale would read back as 65535
    // and are refused, so the leading "0." holds.
    digits = (offset * scale + 65534) / 65535;
    if (digits * 65535 / scale == offset) break;
  }
  // When four places were not enough the loop ends with the scale at 100000 but digits still from
  // four places, so they are computed once more. Offset 1 becomes 2 here, written "0.00002".
  if (places == 5) digits = (offset * scale + 65534) / 65535;
  uint8_t* p = out;
  *p++ = '0';
  *p++ = '.';
  // Filling from the last place backwards keeps the leading zeros of a small fraction.
  for (uint32_t i = places; i-- > 0;) {
    p[i] = static_cast<uint8_t>('0' + digits % 10);
    digits /= 10;
  }
  return static_cast<uint32_t>(p + places - out);
}

uint32_t writeDecimal(uint8_t* out, uint32_t value) {
  uint8_t digits[10];
  uint32_t n = 0;
  // The body runs at least once so that 0 is written as "0"; ten digits hold the largest 32-bit
  // value.
  do {
    digits[n++] = static_cast<uint8_t>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (uint32_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

}  // namespace

int createDefaultGradient(Gradient** out, Rect box) {
  Gradient* g = new (std::nothrow) Gradient;
  *out = g;
  if (g == nullptr) return 0;
  g->stops = static_cast<GradientStop*>(allocateMemory(2 * sizeof(GradientStop)));
  if (g->stops == nullptr) {
    delete g;
    *out = nullptr;
    return 0;
  }
  g->stopCount = 2;
  g->stops[0] = GradientStop{0, 0xFF000000u, 0};
  g->stops[1] = GradientStop{0xFFFF, 0xFFFFFFFFu, 0};
  // The single span of 0xFFFF gives the first stop the reciprocal 0xFF00; the last stop gets 0.
  computeGradientReciprocals(g->stops, 2);
  const uint32_t w = box.width, h = box.height;
  const auto at = [](int32_t start, uint32_t delta) {
    return static_cast<int16_t>(start + static_cast<int32_t>(delta));
  };
  // A box at (10, 20) of 80 by 40 gets origin (50, 40), primary (80, 40) and secondary (50, 55).
  // The products are taken in 32 bits, so 7 x width cannot overflow before the division.
  g->origin = Point{at(box.x, w / 2), at(box.y, h / 2)};
  g->primary = Point{at(box.x, 7 * w / 8), at(box.y, h / 2)};
  g->secondary = Point{at(box.x, w / 2), at(box.y, 7 * h / 8)};
  return 1;
}

Gradient* cloneGradient(const Gradient* gradient) {
  if (gradient == nullptr) return nullptr;
  Gradient* copy = new (std::nothrow) Gradient;
  if (copy == nullptr) return nullptr;
  // The reference fields are left out on purpose of the copy: the new record starts with unset
  // cache slots, so it holds no reference.
  copy->flags = gradient->flags;
  copy->repeat = gradient->repeat;
  copy->origin = gradient->origin;
  copy->primary = gradient->primary;
  copy->secondary = gradient->secondary;
  const uint32_t count = gradient->stopCount;
  if (count != 0) {
    copy->stops = static_cast<GradientStop*>(allocateMemory(count * sizeof(GradientStop)));
    if (copy->stops == nullptr) {
      delete copy;
      return nullptr;
    }
    // The reciprocals come along with the stops and need no new computation, as the offsets are
    // the same.
    std::copy(gradient->stops, gradient->stops + count, copy->stops);
  }
  copy->stopCount = static_cast<uint8_t>(count);
  return copy;
}

void freeGradient(Gradient* gradient) {
  if (gradient == nullptr) return;
  freeMemory(gradient->stops);
  delete gradient;
}

void computeGradientReciprocals(GradientStop* stops, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // The subtraction is unsigned, so offsets must already ascend; a smaller next offset would
    // wrap to a huge span. Equal neighbours get 0, which avoids dividing by zero.
    const uint32_t span = i + 1 < count ? stops[i + 1].offset - stops[i].offset : 0;
    stops[i].reciprocal = span != 0 ? 0xFF000000u / span : 0;
  }
}

uint32_t gradientStreamSize(const Gradient* gradient) {
  return kGradientPackedHeaderSize + kGradientPackedStopSize * gradient->stopCount;
}

int writeGradient(const Gradient* gradient, BlockWriter& writer) {
  int r = writer.writeByte(static_cast<uint8_t>(packedFlagsByte(*gradient)));
  if (r == kStreamOk) r = writer.writeByte(gradient->repeat);
  if (r == kStreamOk) r = writer.writeByte(gradient->stopCount);
  // Once a write fails, r keeps that first error and each later write is skipped.
  for (const Point& point : {gradient->origin, gradient->primary, gradient->secondary}) {
    if (r == kStreamOk) r = writer.writeU16(static_cast<uint16_t>(point.x));
    if (r == kStreamOk) r = writer.writeU16(static_cast<uint16_t>(point.y));
  }
  for (uint32_t i = 0; i < gradient->stopCount && r == kStreamOk; ++i) {
    r = writer.writeU16(static_cast<uint16_t>(gradient->stops[i].offset));
    if (r == kStreamOk) r = writer.writeU32(gradient->stops[i].colour);
  }
  return r;
}

int readGradient(Gradient* gradient, BlockReader& reader) {
  uint8_t flagsByte = 0, repeat = 0, count = 0;
  int16_t coordinates[6] = {};
  int r = reader.readByte(flagsByte);
  if (r == kStreamOk) r = reader.readByte(repeat);
  if (r == kStreamOk) r = reader.readByte(count);
  for (int16_t& c : coordinates)
    if (r == kStreamOk) r = reader.readI16(c);
  if (r != kStreamOk) return r;
  GradientStop* stops = nullptr;
  if (count != 0) {
    stops = static_cast<GradientStop*>(allocateMemory(count * sizeof(GradientStop)));
    if (stops == nullptr) return kStreamReadFailed;
  }
  for (uint32_t i = 0; i < count && r == kStreamOk; ++i) {
    uint16_t offset = 0;
    uint32_t colour = 0;
    r = reader.readU16(offset);
    if (r == kStreamOk) r = reader.readU32(colour);
    // A stop whose read failed is stored too, but the whole array is then dropped below.
    stops[i] = GradientStop{offset, colour, 0};
  }
  if (r != kStreamOk) {
    freeMemory(stops);
    return r;
  }
  computeGradientReciprocals(stops, count);
  // The old stops go only now, when nothing further can fail.
  freeMemory(gradient->stops);
  gradient->stops = stops;
  gradient->stopCount = count;
  gradient->repeat = repeat;
  gradient->origin = Point{coordinates[0], coordinates[1]};
  gradient->primary = Point{coordinates[2], coordinates[3]};
  gradient->secondary = Point{coordinates[4], coordinates[5]};
  // The points have changed, so a reference taken from the old ones must not be used for scaling.
  gradient->cache[0] = gradient->cache[1] = kGradientCacheUnset;
  gradient->flags = flagsFromPackedByte(gradient->flags, flagsByte);
  return kStreamOk;
}

uint8_t* packGradient(const Gradient* gradient, int* size) {
  *size = 0;
  if (gradient == nullptr) return nullptr;
  const uint32_t total = gradientStreamSize(gradient);
  auto* block = static_cast<uint8_t*>(allocateMemory(total));
  if (block == nullptr) return nullptr;
  uint8_t* p = block;
  *p++ = static_cast<uint8_t>(packedFlagsByte(*gradient));
  *p++ = gradient->repeat;
  *p++ = gradient->stopCount;
  for (const Point& point : {gradient->origin, gradient->primary, gradient->secondary}) {
    p = putU16(p, static_cast<uint16_t>(point.x));
    p = putU16(p, static_cast<uint16_t>(point.y));
  }
  for (uint32_t i = 0; i < gradient->stopCount; ++i) {
    p = putU16(p, gradient->stops[i].offset & 0xFFFF);
    p = putU32(p, gradient->stops[i].colour);
  }
  *size = static_cast<int>(total);
  return block;
}

int unpackGradient(Gradient* gradient, const uint8_t* bytes, uint32_t length, int* used) {
  if (bytes == nullptr || length < kGradientPackedHeaderSize) return 0;
  // The length check above guarantees that byte 2 exists. A count of 2 then asks for 15 + 12 = 27
  // bytes before any stop is read.
  const uint32_t count = bytes[2];
  const uint32_t total = kGradientPackedHeaderSize + kGradientPackedStopSize * count;
  if (length < total) return 0;
  GradientStop* stops = nullptr;
  if (count != 0) {
    stops = static_cast<GradientStop*>(allocateMemory(count * sizeof(GradientStop)));
    if (stops == nullptr) return 0;
  }
  const uint8_t* p = bytes + kGradientPackedHeaderSize;
  for (uint32_t i = 0; i < count; ++i, p += kGradientPackedStopSize)
    stops[i] = GradientStop{getU16(p), getU32(p + 2), 0};
  computeGradientReciprocals(stops, count);
  freeMemory(gradient->stops);
  gradient->stops = stops;
  gradient->stopCount = static_cast<uint8_t>(count);
  gradient->repeat = bytes[1];
  gradient->origin = Point{getI16(bytes + 3), getI16(bytes + 5)};
  gradient->primary = Point{getI16(bytes + 7), getI16(bytes + 9)};
  gradient->secondary = Point{getI16(bytes + 11), getI16(bytes + 13)};
  gradient->cache[0] = gradient->cache[1] = kGradientCacheUnset;
  gradient->flags = flagsFromPackedByte(gradient->flags, bytes[0]);
  *used = static_cast<int>(total);
  return 1;
}

uint8_t parseGradientRamp(GradientStop** stops, uint8_t* count, StringRef text) {
  GradientStop* array = *stops;
  uint32_t capacity = *count;
  uint32_t read = 0;
  uint8_t result = 1;
  bool outOfOrder = false;
  const uint8_t* cursor = text.pointer;
  uint32_t remaining = cursor != nullptr ? text.length : 0;
  // The limit of 255 stops also keeps the final count within its 8-bit result.
  while (remaining != 0 && read < kGradientMaxStops) {
    uint8_t consumed = 0;
    double position;
    uint32_t red, green, blue, alpha = 255;
    bool found = nextRealItem(cursor, remaining, position, &consumed);
    // The results are joined with &= rather than &&, so every component call runs and sets its
    // output to 0 even after an earlier item failed.
    found &= nextByteItem(cursor, remaining, red, &consumed);
    found &= nextByteItem(cursor, remaining, green, &consumed);
    found &= nextByteItem(cursor, remaining, blue, &consumed);
    // Alpha is asked for only while the line goes on; otherwise the call would set it to 0 and
    // report a missing item, instead of leaving the default 255.
    if (remaining != 0 && consumed != '\n') found &= nextByteItem(cursor, remaining, alpha, &consumed);
    // Blank lines, carriage returns and spaces before the next number are passed over, so a
    // trailing empty line adds no stop.
    while (remaining != 0 && !isAsciiDigit(*cursor) && *cursor != '-' && *cursor != '+') {
      ++cursor;
      --remaining;
    }
    if (!found) result = 0;
    // The fraction is dropped, which writeRampOffset relies on: 0.5 gives 32767.5 and is kept as
    // 32767.
    const auto offset = static_cast<uint32_t>(position * 65535.0);
    if (read != 0 && offset < array[read - 1].offset) outOfOrder = true;
    if (read == capacity) {
      if (!growArray(array, capacity, capacity + 1)) {
        *stops = nullptr;
        *count = 0;
        return 0;
      }
      ++capacity;
    }
    array[read] = GradientStop{offset, alpha << 24 | red << 16 | green << 8 | blue, 0};
    if (read != 0) {
      // This span wraps when the stops are out of order, but the sort below is followed by a full
      // recomputation.
      const uint32_t span = offset - array[read - 1].offset;
      array[read - 1].reciprocal = span != 0 ? 0xFF000000u / span : 0;
    }
    ++read;
  }
  if (outOfOrder) {
    // Sorting changes which stops are neighbours, so every reciprocal has to be derived again
    // afterwards.
    std::sort(array, array + read,
              [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    computeGradientReciprocals(array, read);
  } else if (read != 0) {
    array[read - 1].reciprocal = 0;
  }
  *stops = array;
  *count = static_cast<uint8_t>(read);
  return result;
}

void formatGradientRamp(const GradientStop* stops, uint32_t count, ScriptValue& value) {
  // Longest line: "0.99999,255,255,255,255" and its line feed, 24 bytes.
  uint8_t* out = value.reserve(25 * count + 1);
  if (out == nullptr) {
    value.clear();
    return;
  }
  uint8_t* p = out;
  for (uint32_t i = 0; i < count; ++i) {
    if (i != 0) *p++ = '\n';
    p += writeRampOffset(p, stops[i].offset);
    const uint32_t colour = stops[i].colour;
    // The shifts take red, green and blue in turn from 0xAARRGGBB, the order the parser reads. The
    // two default stops come out as "0,0,0,0" and "1,255,255,255".
    for (uint32_t shift : {16u, 8u, 0u}) {
      *p++ = ',';
      p += writeDecimal(p, (colour >> shift) & 0xFF);
    }
    // An alpha of 255 can be left out because the parser assumes it when the fifth item is absent.
    if ((colour >> 24) != 255) {
      *p++ = ',';
      p += writeDecimal(p, colour >> 24);
    }
  }
  value.setText(out, static_cast<uint32_t>(p - out));
}
