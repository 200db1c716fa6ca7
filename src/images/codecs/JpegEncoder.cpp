// Encoding of image pixels as JPEG through libjpeg.
#include "images/codecs/JpegEncoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the library's message codes.
#include <jerror.h>

#include <csetjmp>
#include <vector>

uint16_t gJpegQuality = 100;

namespace {

// The compressed bytes leave the library in pieces of this size.
constexpr size_t kPieceBytes = 4096;

// The library's error manager and the place its errors jump back to.
struct JpegTrap {
  jpeg_error_mgr errors;
  std::jmp_buf jump;
};

// The destination: a piece buffer handed to the sink whenever it fills, and at the end.
struct SinkDestination {
  jpeg_destination_mgr manager;
  ByteSink* sink;
  JOCTET piece[kPieceBytes];
};

void reportError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  std::fprintf(stderr, "xk: JPEG image not encoded: %s\n", message);
  std::longjmp(reinterpret_cast<JpegTrap*>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

void startPieces(j_compress_ptr info) {
  auto* destination = reinterpret_cast<SinkDestination*>(info->dest);
  destination->manager.next_output_byte = destination->piece;
  destination->manager.free_in_buffer = kPieceBytes;
}

// The library calls this with the whole piece full, whatever free_in_buffer says.
boolean writePiece(j_compress_ptr info) {
  auto* destination = reinterpret_cast<SinkDestination*>(info->dest);
  if (!destination->sink->write(destination->piece, kPieceBytes)) ERREXIT(info, JERR_FILE_WRITE);
  startPieces(info);
  return TRUE;
}

void writeLastPiece(j_compress_ptr info) {
  auto* destination = reinterpret_cast<SinkDestination*>(info->dest);
  const auto filled = static_cast<uint32_t>(kPieceBytes - destination->manager.free_in_buffer);
  if (filled && !destination->sink->write(destination->piece, filled)) ERREXIT(info, JERR_FILE_WRITE);
}

// Row y as R, G, B bytes.
void fillRow(const Bitmap& pixels, const Color* palette, uint16_t colorCount, int y, JSAMPLE* out) {
  const auto* row = reinterpret_cast<const uint32_t*>(pixels.data + size_t{pixels.bytesPerRow} * y);
  for (int x = 0; x < pixels.width; ++x, out += 3) {
    if (palette) {
      const Color c = row[x] < colorCount ? palette[row[x]] : Color();
      out[0] = static_cast<JSAMPLE>(c.red >> 8);
      out[1] = static_cast<JSAMPLE>(c.green >> 8);
      out[2] = static_cast<JSAMPLE>(c.blue >> 8);
    } else {
      out[0] = static_cast<JSAMPLE>(row[x] >> 16);
      out[1] = static_cast<JSAMPLE>(row[x] >> 8);
      out[2] = static_cast<JSAMPLE>(row[x]);
    }
  }
}

struct JpegInput {
  const Bitmap* pixels;
  const Color* palette;
  uint16_t colorCount;
  int quality;
  JSAMPLE* row;
};

// Makes the compressor and writes the picture through `destination`. False when the library
// failed (the compressor may then be half made: destroying it is safe). Holds no object with a
// destructor, so that the long jump skips nothing.
bool writeJpegImage(jpeg_compress_struct& info, JpegTrap& trap, SinkDestination& destination,
                    const JpegInput& input) {
  if (setjmp(trap.jump)) return false;
  jpeg_create_compress(&info);
  destination.manager.init_destination = startPieces;
  destination.manager.empty_output_buffer = writePiece;
  destination.manager.term_destination = writeLastPiece;
  info.dest = &destination.manager;
  info.image_width = input.pixels->width;
  info.image_height = input.pixels->height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, input.quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < input.pixels->height; ++y) {
    fillRow(*input.pixels, input.palette, input.colorCount, y, input.row);
    JSAMPROW rows[1] = {input.row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

uint32_t encodeJpeg(const Bitmap& pixels, const Color* palette, uint16_t colorCount, int quality,
                    ByteSink& sink) {
  if (pixels.bitsPerPixel != 32 || pixels.width == 0 || pixels.height == 0 || sink.failed()) return 0;
  std::vector<JSAMPLE> row(size_t{pixels.width} * 3);
  jpeg_compress_struct info;
  JpegTrap trap;
  info.err = jpeg_std_error(&trap.errors);
  trap.errors.error_exit = reportError;
  trap.errors.emit_message = ignoreMessage;
  info.mem = nullptr;
  SinkDestination destination{};
  destination.sink = &sink;
  const JpegInput input{&pixels, palette, colorCount,
                        quality < 0     ? 0
                        : quality > 100 ? 100
                                        : quality,
                        row.data()};
  const uint32_t start = sink.size();
  const bool ok = writeJpegImage(info, trap, destination, input);
  jpeg_destroy_compress(&info);
  return ok && !sink.failed() ? sink.size() - start : 0;
}
