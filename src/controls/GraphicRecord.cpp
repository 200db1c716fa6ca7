// The graphic's record in a stack file and its part of the extended block.
#include <algorithm>
#include <bit>
#include <cstring>

#include "controls/FramePicture.h"
#include "controls/Graphic.h"
#include "graphics/Gradient.h"
#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"

namespace {

// Version texts of older files, compared on their first three characters: below the first
// the anti-aliased flag is not stored; below the second the point styles always store their
// dashes; at or below the third their stored arrow size is replaced by 3.
constexpr char kAntialiasVersion[] = "2.7";
// Makes load read a dash count for the point styles even when kGraphicHasDashes is not set.
constexpr char kDashesFlaggedVersion[] = "2.5";
constexpr char kArrowSizeVersion[] = "2.2";

// Items of the graphic's part of the extended block.
constexpr uint32_t kItemMiterLimit = 1;
// Each item is one bit, so a set of them fits in the tag word. Their data follows in rising bit
// order, which the writer and the reader must both keep.
constexpr uint32_t kItemFillGradient = 2;
constexpr uint32_t kItemStrokeGradient = 4;
constexpr uint32_t kItemMargins = 8;
constexpr uint32_t kItemPictureData = 16;

// The styles whose record holds a point list; load uses this to find the older records that store
// dashes without the flag.
bool hasPointData(uint32_t style) {
  return style == kGraphicPolygon || style == kGraphicCurve || style == kGraphicLine;
}

// Writes the count, then x and y of each point, all as 16-bit values: three points take 2 + 3 * 4
// = 14 bytes. Separators are written like other points.
int writePoints(const Point* points, uint16_t count, FileStream* stream) {
  int r = writeU16BigEndian(count, stream);
  for (uint16_t i = 0; r == kStreamOk && i < count; ++i) {
    r = writeI16BigEndian(points[i].x, stream);
    if (r == kStreamOk) r = writeI16BigEndian(points[i].y, stream);
  }
  return r;
}

// Reads a count and that many points into a new array that replaces `points`.
int readPoints(Point*& points, uint16_t& count, FileStream* stream) {
  uint16_t n = 0;
  int r = readU16BigEndian(n, stream);
  if (r != kStreamOk) return r;
  Point* array = nullptr;
  if (n) {
    // A point takes 4 bytes in the stream, so a count of 1000 needs 4000 remaining. Checking first
    // keeps a damaged count from causing a large allocation.
    if (uint64_t{n} * 4 > stream->remaining()) return kStreamReadFailed;
    array = static_cast<Point*>(allocateMemory(n * sizeof(Point)));
    if (!array) return kStreamReadFailed;
    for (uint16_t i = 0; r == kStreamOk && i < n; ++i) {
      r = readI16BigEndian(array[i].x, stream);
      if (r == kStreamOk) r = readI16BigEndian(array[i].y, stream);
    }
    // The partly filled array is dropped and the caller's points stay untouched; they are replaced
    // only after a complete read.
    if (r != kStreamOk) {
      freeMemory(array);
      return r;
    }
  }
  freeMemory(points);
  points = array;
  count = n;
  return kStreamOk;
}

// Reads a count and one byte per dash, replacing the graphic's dashes only after all the bytes
// have arrived. A count of 0 clears them.
int readDashes(Graphic& g, FileStream* stream) {
  uint16_t n = 0;
  int r = readU16BigEndian(n, stream);
  if (r != kStreamOk) return r;
  uint8_t* bytes = nullptr;
  if (n) {
    if (n > stream->remaining()) return kStreamReadFailed;
    bytes = static_cast<uint8_t*>(allocateMemory(n));
    if (!bytes) return kStreamReadFailed;
    uint32_t got = n;
    // The call can succeed and still deliver fewer bytes than asked, so `got` is compared as well.
    if ((r = readFromStream(bytes, 1, got, stream)) != kStreamOk || got != n) {
      freeMemory(bytes);
      return r != kStreamOk ? r : kStreamReadFailed;
    }
  }
  freeMemory(g.dashes);
  g.dashes = bytes;
  g.dashCount = n;
  return kStreamOk;
}

}  // namespace

int Graphic::save(FileStream* stream, uint32_t options) {
  // Tells the common record whether extended data is wanted. Except for the option bit, the
  // conditions match the items saveExtendedData writes, so a new item there needs a condition
  // here.
  const bool extended = fillGradient || strokeGradient || miterLimit != kDefaultMiterLimit ||
                        !hasDefaultMargins() || (picture && !picture->getData().isEmpty()) ||
                        (options & 2) != 0;
  int r = writeByte(kGraphicTag, stream);
  if (r != kStreamOk) return r;
  const uint32_t kept = flags;
  // Formats before kExtendedFormatVersion do not get the anti-aliased flag. It is cleared only
  // while the common record is written and put back before the result is checked, so a failed
  // write does not alter the graphic either.
  if (gFileFormatVersion < kExtendedFormatVersion) flags &= ~uint32_t{kGraphicAntialiased};
  r = saveCommonRecord(stream, (options & 1) != 0, extended);
  flags = kept;
  if (r == kStreamOk) r = writeU16BigEndian(rotation, stream);
  if (r == kStreamOk) r = writeU16BigEndian(lineSize, stream);
  if (r != kStreamOk) return r;
  // The fields carry no tags, so their order and width must match the switch in load exactly.
  switch (getStyle()) {
    case kGraphicRoundRect: r = writeU16BigEndian(cornerRadius, stream); break;
    case kGraphicPolygon:
      r = writeU16BigEndian(markerLineSize, stream);
      if (r == kStreamOk) r = writePoints(markers, markerCount, stream);
      [[fallthrough]];
    case kGraphicCurve:
    case kGraphicLine:
      if (r == kStreamOk) r = writeU16BigEndian(arrowSize, stream);
      if (r == kStreamOk) r = writePoints(points, pointCount, stream);
      break;
    case kGraphicOval:
      r = writeU16BigEndian(arcStart, stream);
      if (r == kStreamOk) r = writeU16BigEndian(arcSweep, stream);
      break;
    case kGraphicRegular: r = writeU16BigEndian(sideCount, stream); break;
    default: break;
  }
  if (r == kStreamOk && (flags & kGraphicHasDashes)) {
    r = writeU16BigEndian(dashCount, stream);
    if (r == kStreamOk && dashCount) r = writeToStream(dashes, 1, dashCount, stream);
  }
  if (r == kStreamOk && (flags & kGraphicHasLabel))
    r = writeLengthPrefixedBytes(reinterpret_cast<const uint8_t*>(label), labelLength, stream, false, 2);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

// Mirrors save field by field. The version text decides which flags and values of older files need
// adjusting.
int Graphic::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  if (compareVersionText(versionText, kAntialiasVersion) < 0) flags &= ~uint32_t{kGraphicAntialiased};
  if ((r = readU16BigEndian(rotation, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(lineSize, stream)) != kStreamOk) return r;
  const uint32_t style = getStyle();
  switch (style) {
    case kGraphicRoundRect: r = readU16BigEndian(cornerRadius, stream); break;
    case kGraphicPolygon:
      r = readU16BigEndian(markerLineSize, stream);
      if (r == kStreamOk) r = readPoints(markers, markerCount, stream);
      [[fallthrough]];
    case kGraphicCurve:
    case kGraphicLine:
      if (r == kStreamOk) r = readU16BigEndian(arrowSize, stream);
      if (r == kStreamOk) r = readPoints(points, pointCount, stream);
      // The stored size is still read, because the stream has to move past it before the points;
      // only then is it replaced.
      if (r == kStreamOk && compareVersionText(versionText, kArrowSizeVersion) <= 0) arrowSize = 3;
      break;
    case kGraphicOval:
      r = readU16BigEndian(arcStart, stream);
      if (r == kStreamOk) r = readU16BigEndian(arcSweep, stream);
      break;
    case kGraphicRegular: r = readU16BigEndian(sideCount, stream); break;
    default: break;
  }
  if (r != kStreamOk) return r;
  // Older records of the point styles have a dash count whether or not the flag is set. Leaving it
  // unread would shift every field after it.
  const bool dashesAlways = hasPointData(style) && compareVersionText(versionText, kDashesFlaggedVersion) < 0;
  if (dashesAlways || (flags & kGraphicHasDashes)) {
    if ((r = readDashes(*this, stream)) != kStreamOk) return r;
    // Gives an older record the flag that the current form relies on, but only when there really
    // are dashes.
    if (dashesAlways && dashCount) flags |= kGraphicHasDashes;
  }
  if (flags & kGraphicHasLabel) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if ((r = readLengthPrefixedBytes(bytes, length, stream, false, 2)) != kStreamOk) return r;
    freeMemory(label);
    // The graphic takes over the buffer the reader allocated, so it must not be freed here.
    label = reinterpret_cast<char*>(bytes);
    labelLength = static_cast<uint16_t>(std::min<uint32_t>(length, UINT16_MAX));
  }
  // A polygon cached before loading would no longer match the style, points and sizes just read.
  dropPolygonCache();
  return loadCustomPropertySets(stream);
}

// The header holds the total length, so all sizes are added up before anything is written. A
// changed miter limit and changed margins alone give items 1 + 8 = 9 and length 4 + 8 = 12.
int Graphic::saveExtendedData(BlockWriter& writer, bool dropIds) {
  uint32_t items = 0, length = 0;
  if (miterLimit != kDefaultMiterLimit) items |= kItemMiterLimit, length += 4;
  if (fillGradient) items |= kItemFillGradient, length += gradientStreamSize(fillGradient);
  if (strokeGradient) items |= kItemStrokeGradient, length += gradientStreamSize(strokeGradient);
  if (!hasDefaultMargins()) items |= kItemMargins, length += 8;
  const StringRef pictureData = picture ? picture->getData() : StringRef();
  // The 4 bytes are the picture's own length field. The comparison subtracts instead of adding, so
  // it cannot overflow; data that would push the total past 32 bits is left out.
  if (!pictureData.isEmpty() && pictureData.length <= UINT32_MAX - 4 - length)
    items |= kItemPictureData, length += 4 + pictureData.length;
  int r = writer.writeTagAndLength(items, length);
  if (r == kStreamOk && (items & kItemMiterLimit)) r = writer.writeFloat(miterLimit);
  if (r == kStreamOk && (items & kItemFillGradient)) r = writeGradient(fillGradient, writer);
  if (r == kStreamOk && (items & kItemStrokeGradient)) r = writeGradient(strokeGradient, writer);
  if (r == kStreamOk && (items & kItemMargins)) {
    for (int16_t margin : {leftMargin, topMargin, rightMargin, bottomMargin})
      if (r == kStreamOk) r = writer.writeU16(static_cast<uint16_t>(margin));
  }
  if (r == kStreamOk && (items & kItemPictureData)) {
    r = writer.writeU32(pictureData.length);
    if (r == kStreamOk) r = writer.writeBytes(pictureData.pointer, pictureData.length);
  }
  return r == kStreamOk ? writeExtendedRecords(writer, dropIds) : r;
}

int Graphic::loadExtendedData(BlockReader& reader, const char*, uint32_t bytesLeft) {
  uint32_t items = 0, length = 0, headerSize = 0;
  // The mark must be set before the header is read, because the skip at the end counts from here
  // and includes headerSize.
  reader.markPosition();
  int r = reader.readTagAndLength(items, length, headerSize);
  if (r != kStreamOk) return r;
  if (length > reader.bytesLeft()) return kStreamReadFailed;
  if (items & kItemMiterLimit) {
    uint32_t bits = 0;
    if ((r = reader.readU32(bits)) != kStreamOk) return r;
    miterLimit = std::bit_cast<float>(bits);
  }
  for (uint32_t item : {kItemFillGradient, kItemStrokeGradient}) {
    if (!(items & item)) continue;
    Gradient*& holder = item == kItemFillGradient ? fillGradient : strokeGradient;
    Gradient* gradient = nullptr;
    // readGradient fills an existing gradient, so a default one is made first. It replaces the
    // holder's gradient only after a complete read and is freed on failure.
    if (!createDefaultGradient(&gradient, rect)) return kStreamReadFailed;
    if ((r = readGradient(gradient, reader)) != kStreamOk) {
      freeGradient(gradient);
      return r;
    }
    freeGradient(holder);
    holder = gradient;
  }
  if (items & kItemMargins) {
    for (int16_t* margin : {&leftMargin, &topMargin, &rightMargin, &bottomMargin})
      if ((r = reader.readI16(*margin)) != kStreamOk) return r;
  }
  if (items & kItemPictureData) {
    uint32_t size = 0;
    if ((r = reader.readU32(size)) != kStreamOk) return r;
    // Checked before the buffer is made, so a damaged size cannot demand more memory than the
    // block has bytes.
    if (size > reader.bytesLeft()) return kStreamReadFailed;
    std::string bytes(size, '\0');
    if ((r = reader.readBytes(bytes.data(), size)) != kStreamOk) return r;
    delete picture;
    picture = new (std::nothrow) FramePicture(StringRef(bytes.data(), size));
    if (!picture) return kStreamReadFailed;
  }
  // Moves to the end of the graphic's part as its header gives it, however much was read above, so
  // bytes belonging to unrecognised items are passed over.
  if ((r = reader.skipFromMark(headerSize + length)) != kStreamOk) return r;
  const uint32_t used = headerSize + length;
  // Whatever remains of the block after this part holds the extended records; with nothing left,
  // loading is complete.
  if (used >= bytesLeft) return kStreamOk;
  return readExtendedRecords(reader, bytesLeft - used);
}
