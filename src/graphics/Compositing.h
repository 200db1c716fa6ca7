// The row-compositing operators over premultiplied 32-bit pixels: copy, the boolean, arithmetic and
// Porter-Duff modes, for destinations with alpha and for opaque destinations (blend modes are in
// BlendModes.h).
#pragma once

#include <cstdint>

// Every operator composites a rectangle of source pixels onto a destination rectangle of the same
// size, row by row: dst and src point at the first pixel of the first row; the next row starts
// (stride & ~3) bytes after the current one; width in pixels, height in rows; only the low byte of
// opacity counts (0 returns at once without reading or writing anything). Below 255 the result R is
// mixed with the destination D per channel as div255(op * R + (255 - op) * D), except in
// compositeCopy, which scales the source instead. Pixels are 0xAARRGGBB premultiplied; what an
// operator makes of invalid input (a channel above its alpha) is unspecified but never undefined.
// Source and destination may be the very same rectangle but must not otherwise overlap. The
// operators cannot fail; the caller guarantees that both rectangles are addressable.
using CompositeOperator = void (*)(uint32_t* dst, uint32_t dstStride, const uint32_t* src, uint32_t srcStride,
                                   uint32_t width, uint32_t height, uint32_t opacity);

// The key colour of the two transparent operators: an unpremultiplied colour with an alpha byte,
// compared as a whole word with the unpremultiplied source (whose alpha byte is 255 for an opaque
// source pixel and 0 for any other).
extern uint32_t gTransparentKey;

#define XK_DECLARE_COMPOSITE(name)                                                                      \
  void name(uint32_t* dst, uint32_t dstStride, const uint32_t* src, uint32_t srcStride, uint32_t width, \
            uint32_t height, uint32_t opacity)

// Copy: source-over with the source scaled by the opacity; a source word of 0 leaves the pixel.
XK_DECLARE_COMPOSITE(compositeCopy);

// Boolean modes on unpremultiplied colour bytes (the numbering of the 16 two-operand bit functions,
// copy being compositeCopy), for destinations with alpha ...
XK_DECLARE_COMPOSITE(compositeBoolClear);
XK_DECLARE_COMPOSITE(compositeBoolAnd);
XK_DECLARE_COMPOSITE(compositeBoolAndReverse);
XK_DECLARE_COMPOSITE(compositeBoolAndInverted);
XK_DECLARE_COMPOSITE(compositeBoolNoop);
XK_DECLARE_COMPOSITE(compositeBoolXor);
XK_DECLARE_COMPOSITE(compositeBoolOr);
XK_DECLARE_COMPOSITE(compositeBoolNor);
XK_DECLARE_COMPOSITE(compositeBoolEquiv);
XK_DECLARE_COMPOSITE(compositeBoolInvert);
XK_DECLARE_COMPOSITE(compositeBoolOrReverse);
XK_DECLARE_COMPOSITE(compositeBoolCopyInverted);
XK_DECLARE_COMPOSITE(compositeBoolOrInverted);
XK_DECLARE_COMPOSITE(compositeBoolNand);
XK_DECLARE_COMPOSITE(compositeBoolSet);
// ... and for opaque destinations (the destination's colour is used as stored).
XK_DECLARE_COMPOSITE(compositeBoolClearOpaque);
XK_DECLARE_COMPOSITE(compositeBoolAndOpaque);
XK_DECLARE_COMPOSITE(compositeBoolAndReverseOpaque);
XK_DECLARE_COMPOSITE(compositeBoolAndInvertedOpaque);
XK_DECLARE_COMPOSITE(compositeBoolNoopOpaque);
XK_DECLARE_COMPOSITE(compositeBoolXorOpaque);
XK_DECLARE_COMPOSITE(compositeBoolOrOpaque);
XK_DECLARE_COMPOSITE(compositeBoolNorOpaque);
XK_DECLARE_COMPOSITE(compositeBoolEquivOpaque);
XK_DECLARE_COMPOSITE(compositeBoolInvertOpaque);
XK_DECLARE_COMPOSITE(compositeBoolOrReverseOpaque);
XK_DECLARE_COMPOSITE(compositeBoolCopyInvertedOpaque);
XK_DECLARE_COMPOSITE(compositeBoolOrInvertedOpaque);
XK_DECLARE_COMPOSITE(compositeBoolNandOpaque);
XK_DECLARE_COMPOSITE(compositeBoolSetOpaque);

// Arithmetic modes on unpremultiplied colour bytes.
XK_DECLARE_COMPOSITE(compositeAverage);
XK_DECLARE_COMPOSITE(compositeAddPin);
XK_DECLARE_COMPOSITE(compositeAddWrap);
XK_DECLARE_COMPOSITE(compositeSubPin);
XK_DECLARE_COMPOSITE(compositeTransparent);
XK_DECLARE_COMPOSITE(compositeMax);
XK_DECLARE_COMPOSITE(compositeSubWrap);
XK_DECLARE_COMPOSITE(compositeMin);
XK_DECLARE_COMPOSITE(compositeAverageOpaque);
XK_DECLARE_COMPOSITE(compositeAddPinOpaque);
XK_DECLARE_COMPOSITE(compositeAddWrapOpaque);
XK_DECLARE_COMPOSITE(compositeSubPinOpaque);
XK_DECLARE_COMPOSITE(compositeTransparentOpaque);
XK_DECLARE_COMPOSITE(compositeMaxOpaque);
XK_DECLARE_COMPOSITE(compositeSubWrapOpaque);
XK_DECLARE_COMPOSITE(compositeMinOpaque);

// Porter-Duff operators. Clear, source, source-over, destination-in and destination-out serve
// either kind of destination; clear and destination never read the source.
XK_DECLARE_COMPOSITE(compositeClear);
XK_DECLARE_COMPOSITE(compositeSrc);
XK_DECLARE_COMPOSITE(compositeDst);
XK_DECLARE_COMPOSITE(compositeSrcOver);
XK_DECLARE_COMPOSITE(compositeDstOver);
XK_DECLARE_COMPOSITE(compositeSrcIn);
XK_DECLARE_COMPOSITE(compositeDstIn);
XK_DECLARE_COMPOSITE(compositeSrcOut);
XK_DECLARE_COMPOSITE(compositeDstOut);
XK_DECLARE_COMPOSITE(compositeSrcAtop);
XK_DECLARE_COMPOSITE(compositeDstAtop);
XK_DECLARE_COMPOSITE(compositeXor);
XK_DECLARE_COMPOSITE(compositePlus);
