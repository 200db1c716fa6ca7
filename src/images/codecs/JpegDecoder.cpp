// Decoding of JPEG blocks from memory through libjpeg.
#include "images/codecs/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <bit>
#include <csetjmp>

#include "images/codecs/PictureLimits.h"

namespace {

// Most memory the library may take for one picture beyond the pixels: the whole-picture
// coefficient buffers of a progressive file of the largest allowed size fit, with room.
constexpr long kMaxLibraryMemory = static_cast<long>(kMaxPicturePixels * 8);

// Host 0xAARRGGBB words, written by the library straight into the pixel rows.
constexpr J_COLOR_SPACE kWordColorSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// The library's error manager, the place its errors jump back to, and the scan monitor.
struct JpegTrap {
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool tooManyScans;
};

void reportError(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegTrap*>(info->err);
  if (trap->tooManyScans) {
    std::fprintf(stderr, "xk: JPEG image not decoded: more than %d scans\n", kMaxJpegScans);
  } else {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::fprintf(stderr, "xk: JPEG image not decoded: %s\n", message);
  }
  std::longjmp(trap->jump, 1);
}

// Warnings (damaged data the library decodes anyway) are not reported.
void ignoreMessage(j_common_ptr, int) {}

// Called before each step of reading: stops a file with too many scans.
void watchScans(j_common_ptr info) {
  auto* decompressor = reinterpret_cast<j_decompress_ptr>(info);
  if (decompressor->input_scan_number <= kMaxJpegScans) return;
  reinterpret_cast<JpegTrap*>(info->err)->tooManyScans = true;
  (*info->err->error_exit)(info);
}

// Makes the decompressor reading `bytes`, its memory bounded and its scans watched. False when
// the library failed (the decompressor may then be half made: destroying it is safe). Holds no
// object with a destructor, so that the long jump skips nothing.
bool startDecompressor(jpeg_decompress_struct& info, JpegTrap& trap, const uint8_t* bytes, uint32_t size) {
  info.err = jpeg_std_error(&trap.errors);
  trap.errors.error_exit = reportError;
  trap.errors.emit_message = ignoreMessage;
  trap.tooManyScans = false;
  info.mem = nullptr;
  if (setjmp(trap.jump)) return false;
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxLibraryMemory;
  trap.progress.progress_monitor = watchScans;
  info.progress = &trap.progress;
  jpeg_mem_src(&info, bytes, size);
  return true;
}

// Reads the header and asks for host ARGB words. False when the library failed or the picture is
// too large. Holds no object with a destructor.
bool readJpegHeader(jpeg_decompress_struct& info, JpegTrap& trap) {
  if (setjmp(trap.jump)) return false;
  jpeg_read_header(&info, TRUE);
  if (!isPictureSizeAllowed(info.image_width, info.image_height)) return false;
  info.out_color_space = kWordColorSpace;
  return true;
}

// Starts decompression (which reads every scan of a progressive file), checks the output size
// against `width` x `height` and reads the rows into `pixels`. False when the library failed.
// Holds no object with a destructor.
bool readJpegRows(jpeg_decompress_struct& info, JpegTrap& trap, Bitmap& pixels) {
  if (setjmp(trap.jump)) return false;
  jpeg_start_decompress(&info);
  if (info.output_width != pixels.width || info.output_height != pixels.height || info.output_components != 4)
    return false;
  JSAMPROW rows[4];
  while (info.output_scanline < info.output_height) {
    const JDIMENSION first = info.output_scanline;
    JDIMENSION count = info.output_height - first;
    if (count > 4) count = 4;
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels.data + size_t{pixels.bytesPerRow} * (first + i);
    if (jpeg_read_scanlines(&info, rows, count) == 0) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* bytes, uint32_t size, DecodedBlock& out) {
  resetDecodedBlock(out);
  if (!bytes || size < 2) return false;
  jpeg_decompress_struct info;
  JpegTrap trap;
  bool ok = startDecompressor(info, trap, bytes, size) && readJpegHeader(info, trap);
  if (ok) {
    makeDecodedPixels(out, static_cast<uint16_t>(info.image_width), static_cast<uint16_t>(info.image_height));
    ok = out.pixels && readJpegRows(info, trap, *out.pixels);
  }
  jpeg_destroy_decompress(&info);
  if (!ok) freeDecodedBlock(out);
  return ok;
}
