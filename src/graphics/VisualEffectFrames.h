// The frames of the visual effects: each frame drawn from the picture before and the picture after.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Pixmap.h"

class DrawContext;

// One visual effect as the visual effect command queues it; the fields hold the EffectCode values
// of script/VocabularyCodes.h.
struct VisualEffect {
  uint16_t kind = 0;       // kEffectPlain .. kEffectZoom
  uint16_t direction = 0;  // kEffectLeft .. kEffectClose, or 0 for the effect's default
  uint16_t speed = 0;      // kEffectVerySlow .. kEffectVeryFast, or 0 for normal
  uint16_t ending = 0;     // kEffectCard .. kEffectGrey, or 0 for the card
};

// How long an effect takes at its speed, in seconds: very slow 2, slow 1, normal 0.5, fast 0.25,
// very fast 0.125. A plain effect takes no time.
double visualEffectDuration(const VisualEffect& effect);
// The number of steps an effect is drawn in: one for plain, else 30 a second of its duration.
uint32_t visualEffectSteps(const VisualEffect& effect);

// The opaque pixel (0xFFRRGGBB) a picture of the effect's ending is filled with: black, white or
// grey; 0 for an effect that ends on the card.
uint32_t visualEffectEndingPixel(const VisualEffect& effect);

// Draws the frames of one effect between two pictures of the frame's size (32 bits per pixel,
// depth 24 or 32), through a drawing context whose target is the frame.
class VisualEffectFrames {
 public:
  VisualEffectFrames(const VisualEffect& effect, Pixmap from, Pixmap to);
  ~VisualEffectFrames();
  VisualEffectFrames(const VisualEffectFrames&) = delete;
  VisualEffectFrames& operator=(const VisualEffectFrames&) = delete;

  // Draws step `step` of `steps` at the context's origin 0, 0: step 0 is exactly `from`, a step of
  // `steps` or more exactly `to`, and the steps between go from one to the other. The context's
  // ink, opacity, clip, fill and smoothing are set here and left as set. False when nothing was
  // drawn: a missing picture, pictures of different sizes, no steps, or no memory for the
  // dissolve's mask.
  bool draw(DrawContext& context, uint32_t step, uint32_t steps);

 private:
  bool drawDissolve(DrawContext& context, uint32_t step, uint32_t steps);
  // The picture within the centred oval of step `step` of `steps`, which reaches the corners at the last.
  void drawOval(DrawContext& context, Pixmap picture, uint32_t step, uint32_t steps);

  VisualEffect effect_;
  Pixmap from_;
  Pixmap to_;
  Bitmap* mask_ = nullptr;  // the dissolve's 1-bit mask, made on first use
};
