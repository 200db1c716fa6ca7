// Compression and decompression of data as gzip members: the header and trailer are written and
// checked here, the deflate stream is zlib's.
#include "functions/CompressFunctions.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "script/ErrorCodes.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// The fixed header compress writes: the gzip magic, deflate, no flags, no time, no extra
// flags, and Unix as the system.
constexpr uint8_t kGzipHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
constexpr uint32_t kHeaderSize = 10;
constexpr uint32_t kTrailerSize = 8;
// Header flag bits.
constexpr uint8_t kFlagHeaderCrc = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10;
constexpr uint8_t kReservedFlags = 0xE0;

void storeLittleEndian32(uint8_t* at, uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t readLittleEndian32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// Where the deflate data of a gzip member begins, past the header and its optional fields; 0
// when the text is no gzip member or too short for its header, fields and trailer.
uint32_t findDeflateData(StringRef data) {
  const uint8_t* p = data.pointer;
  const uint64_t length = data.length;
  if (length < kHeaderSize + kTrailerSize || std::memcmp(p, kGzipHeader, 3) != 0 || (p[3] & kReservedFlags))
    return 0;
  const uint8_t flags = p[3];
  const uint64_t end = length - kTrailerSize;  // the optional fields must end before the trailer
  uint64_t at = kHeaderSize;
  if (flags & kFlagExtra) {
    if (at + 2 > end) return 0;
    at += 2 + (uint32_t{p[at]} | uint32_t{p[at + 1]} << 8);
  }
  for (const uint8_t field : {kFlagName, kFlagComment}) {
    if (!(flags & field)) continue;
    const void* zero = at < end ? std::memchr(p + at, 0, end - at) : nullptr;
    if (!zero) return 0;
    at = static_cast<const uint8_t*>(zero) - p + 1;
  }
  if (flags & kFlagHeaderCrc) at += 2;
  return at <= end ? static_cast<uint32_t>(at) : 0;
}

}  // namespace

CompressFunction::~CompressFunction() { delete argument; }

ScanStatus CompressFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileCompressArgument);
}

int CompressFunction::evaluate(ScriptValue& value) {
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeCompressArgument);
  if (!value.ensureText()) value.clear();
  const StringRef source = value.getText();
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return recordFunctionError(*this, kRuntimeCompressFailed);
  const uint64_t room = deflateBound(&stream, source.length);
  const uint64_t capacity = kHeaderSize + room + kTrailerSize;
  auto* out = textLengthFits(capacity)
                  ? static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(capacity)))
                  : nullptr;
  if (!out) {
    deflateEnd(&stream);
    return 0;  // the allocator or the length check recorded why
  }
  std::memcpy(out, kGzipHeader, kHeaderSize);
  stream.next_in = const_cast<Bytef*>(source.pointer);
  stream.avail_in = source.length;
  stream.next_out = out + kHeaderSize;
  stream.avail_out = static_cast<uInt>(room);
  const int status = deflate(&stream, Z_FINISH);
  const uint64_t produced = stream.total_out;
  if (deflateEnd(&stream) != Z_OK || status != Z_STREAM_END) {
    freeMemory(out);
    return recordFunctionError(*this, kRuntimeCompressFailed);
  }
  uint8_t* trailer = out + kHeaderSize + produced;
  storeLittleEndian32(trailer, static_cast<uint32_t>(crc32(0, source.pointer, source.length)));
  storeLittleEndian32(trailer + 4, source.length);
  value.adoptBuffer(out, static_cast<uint32_t>(kHeaderSize + produced + kTrailerSize));
  return 1;
}

DecompressFunction::~DecompressFunction() { delete argument; }

ScanStatus DecompressFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileDecompressArgument);
}

int DecompressFunction::evaluate(ScriptValue& value) {
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeDecompressArgument);
  return decompressValue(value, line, column);
}

int decompressValue(ScriptValue& value, uint32_t line, uint32_t column) {
  auto fail = [&](uint32_t code) {
    ScriptValue::recordError(code, line, column, StringRef());
    return 0;
  };
  if (!value.ensureText()) return fail(kRuntimeNotCompressed);
  const StringRef data = value.getText();
  const uint32_t start = findDeflateData(data);
  if (!start) return fail(kRuntimeNotCompressed);
  const uint32_t end = data.length - kTrailerSize;
  const uint32_t expectedCrc = readLittleEndian32(data.pointer + end);
  const uint32_t expectedLength = readLittleEndian32(data.pointer + end + 4);
  // The trailer's length is only a hint: the first buffer is no larger than a few times the
  // data, and it grows by doubling up to one byte more than the length claimed, so an output
  // longer than the claim shows without the claim ever deciding what is allocated.
  const uint64_t limit = std::min<uint64_t>(uint64_t{expectedLength} + 1, kMaximumTextLength);
  uint64_t capacity = std::min<uint64_t>(limit, uint64_t{data.length} * 4 + 65536);
  auto* out = textLengthFits(capacity)
                  ? static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(capacity)))
                  : nullptr;
  if (!out) return 0;
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    freeMemory(out);
    return fail(kRuntimeDecompressFailed);
  }
  stream.next_in = const_cast<Bytef*>(data.pointer + start);
  stream.avail_in = end - start;
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(capacity);
  int status = Z_OK;
  for (;;) {
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    if (stream.avail_out != 0 || capacity == limit) break;  // input used up, or more than claimed
    const uint64_t grown = std::min(limit, capacity * 2);
    if (!textLengthFits(grown)) break;
    auto* larger = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(grown)));
    if (!larger) {
      inflateEnd(&stream);
      freeMemory(out);
      return 0;
    }
    std::memcpy(larger, out, stream.total_out);
    freeMemory(out);
    out = larger;
    stream.next_out = out + stream.total_out;
    stream.avail_out = static_cast<uInt>(grown - capacity);
    capacity = grown;
  }
  const uint64_t produced = stream.total_out;
  // The member must end where its trailer begins, with the length and CRC-32 the trailer gives.
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0 && produced == expectedLength;
  inflateEnd(&stream);
  if (!whole || crc32(0, out, static_cast<uInt>(produced)) != expectedCrc) {
    freeMemory(out);
    return fail(kRuntimeDecompressFailed);
  }
  if (produced == 0) {
    freeMemory(out);
    value.clear();
    return 1;
  }
  value.adoptBuffer(out, static_cast<uint32_t>(produced));
  return 1;
}
