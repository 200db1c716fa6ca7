// The drawing context the window-system layer hands out for pixmaps, masked pixmaps and
// off-screen areas: the software drawing context bound to a pixmap.
#pragma once
#include "graphics/SoftwareDrawContext.h"

class Platform;

// Holds the 32-bit working copy of a pixmap whose pixels are not 32 bits wide; a base of
// NativeDrawContext so that the copy exists before the drawing context is built on it.
struct NativeDrawTarget {
  NativeDrawTarget(Pixmap pixmap, bool ownsPixmap);
  Pixmap pixmap;
  bool ownsPixmap;
  Bitmap* working = nullptr;  // null when the pixmap is drawn on directly
  Bitmap* drawn() const { return working ? working : pixmap ? &pixmap->bits : nullptr; }
};

// Draws on a pixmap with the layer's fonts and default colours. A 32-bit pixmap (depth 24 or
// 32) is drawn on directly. A pixmap of 1, 8 or 16 bits per pixel is drawn on through a 32-bit
// working copy that flush and the destructor write back: a mask bit is set where the alpha is
// at least one half, an 8-bit pixel takes the alpha, a 16-bit pixel the colour. A null pixmap
// gives a context that draws nothing.
class NativeDrawContext : private NativeDrawTarget, public SoftwareDrawContext {
 public:
  // A context drawing into `target` (kept by the caller), or, with ownsTarget, into a pixmap the
  // context frees when it goes. `alphaMask`, when given, is the alpha plane that drawing marks.
  // With `opaque` a 32-bit pixmap counts as having no alpha.
  NativeDrawContext(Platform* platform, Pixmap target, Bitmap* alphaMask, bool ownsTarget,
                    bool opaque = false);
  ~NativeDrawContext() override;

  Pixmap target() const { return pixmap; }
  // Completes the drawing so that the pixmap's pixels can be read or copied.
  void flush();

  int32_t measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) override;
  // The pixmap's depth (lockBitmap answers the 32-bit working copy of a narrow pixmap).
  uint16_t getDepth() override;

 private:
  Platform* platform_;
};
