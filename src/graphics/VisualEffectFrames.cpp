// The frames of the visual effects: each frame drawn from the picture before and the picture after.
#include "graphics/VisualEffectFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/DrawContext.h"
#include "script/VocabularyCodes.h"

namespace {

// Frames a second of an effect that takes time.
constexpr double kFramesPerSecond = 30;

// The dissolve's rank of a pixel, 0-65535: a fixed scattering of the positions, so that every
// frame adds the pixels of the ranks it reaches and a dissolve looks the same each time.
uint32_t dissolveRank(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h >> 16;
}

// a * step / steps in 64 bits, for the sizes that grow with the steps.
int32_t part(int32_t a, uint32_t step, uint32_t steps) {
  return static_cast<int32_t>(int64_t{a} * step / steps);
}

}  // namespace

double visualEffectDuration(const VisualEffect& effect) {
  if (effect.kind == kEffectPlain) return 0;
  switch (effect.speed) {
    case kEffectVerySlow: return 2;
    case kEffectSlow: return 1;
    case kEffectFast: return 0.25;
    case kEffectVeryFast: return 0.125;
    default: return 0.5;
  }
}

uint32_t visualEffectSteps(const VisualEffect& effect) {
  const double duration = visualEffectDuration(effect);
  return duration <= 0
             ? 1
             : std::max<uint32_t>(2, static_cast<uint32_t>(std::lround(duration * kFramesPerSecond)));
}

uint32_t visualEffectEndingPixel(const VisualEffect& effect) {
  switch (effect.ending) {
    case kEffectBlack: return 0xFF000000u;
    case kEffectWhite: return 0xFFFFFFFFu;
    case kEffectGrey: return 0xFF808080u;
    default: return 0;
  }
}

VisualEffectFrames::VisualEffectFrames(const VisualEffect& effect, Pixmap from, Pixmap to)
    : effect_(effect), from_(from), to_(to) {}

VisualEffectFrames::~VisualEffectFrames() { deleteBitmap(mask_); }

bool VisualEffectFrames::draw(DrawContext& context, uint32_t step, uint32_t steps) {
  if (!from_ || !to_ || !from_->bits.data || !to_->bits.data || steps == 0) return false;
  const int32_t w = from_->bits.width, h = from_->bits.height;
  if (to_->bits.width != w || to_->bits.height != h) return false;
  context.resetClip();
  context.setInk(kInkCopy);
  context.setOpacity(255);
  const auto whole = [&](Pixmap picture, int32_t dx, int32_t dy) {
    context.drawPixmap(picture, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 0, 0,
                       static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  };
  // The part [left, right) x [top, bottom) of a picture, in place.
  const auto area = [&](Pixmap picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right <= left || bottom <= top) return;
    context.drawPixmap(picture, static_cast<int16_t>(left), static_cast<int16_t>(top),
                       static_cast<int16_t>(left), static_cast<int16_t>(top),
                       static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top));
  };
  if (step >= steps || effect_.kind == kEffectPlain) {
    whole(step >= steps ? to_ : from_, 0, 0);
    return true;
  }
  if (step == 0) {
    whole(from_, 0, 0);
    return true;
  }
  const uint32_t direction = effect_.direction;
  const int32_t doneW = part(w, step, steps), doneH = part(h, step, steps);
  switch (effect_.kind) {
    case kEffectDissolve: return drawDissolve(context, step, steps);
    case kEffectWipe:
      // The new picture is uncovered from the edge opposite the direction the wipe moves in.
      whole(from_, 0, 0);
      if (direction == kEffectRight) area(to_, 0, 0, doneW, h);
      else if (direction == kEffectUp) area(to_, 0, h - doneH, w, h);
      else if (direction == kEffectDown) area(to_, 0, 0, w, doneH);
      else area(to_, w - doneW, 0, w, h);
      return true;
    case kEffectScroll:
    case kEffectPush: {
      // The new picture slides in moving in the direction; a push moves the old one out ahead of it.
      int32_t dx = 0, dy = 0;
      if (direction == kEffectRight) dx = doneW;
      else if (direction == kEffectUp) dy = -doneH;
      else if (direction == kEffectDown) dy = doneH;
      else dx = -doneW;
      if (effect_.kind == kEffectPush) {
        whole(from_, dx, dy);
      } else {
        whole(from_, 0, 0);
      }
      const int32_t inX = dx > 0 ? dx - w : dx < 0 ? dx + w : 0;
      const int32_t inY = dy > 0 ? dy - h : dy < 0 ? dy + h : 0;
      whole(to_, inX, inY);
      return true;
    }
    case kEffectIris:
      if (direction == kEffectClose) {
        whole(to_, 0, 0);
        drawOval(context, from_, steps - step, steps);
      } else {
        whole(from_, 0, 0);
        drawOval(context, to_, step, steps);
      }
      return true;
    case kEffectBarnDoor:
      whole(from_, 0, 0);
      if (direction == kEffectClose) {
        area(to_, 0, 0, doneW / 2, h);
        area(to_, w - (doneW - doneW / 2), 0, w, h);
      } else {
        area(to_, (w - doneW) / 2, 0, (w - doneW) / 2 + doneW, h);
      }
      return true;
    case kEffectZoom:
      if (direction == kEffectClose) {
        // The old picture shrinks into the centre.
        const int32_t leftW = w - doneW, leftH = h - doneH;
        whole(to_, 0, 0);
        area(from_, (w - leftW) / 2, (h - leftH) / 2, (w - leftW) / 2 + leftW, (h - leftH) / 2 + leftH);
      } else {
        whole(from_, 0, 0);
        area(to_, (w - doneW) / 2, (h - doneH) / 2, (w - doneW) / 2 + doneW, (h - doneH) / 2 + doneH);
      }
      return true;
    default: whole(to_, 0, 0); return true;
  }
}

bool VisualEffectFrames::drawDissolve(DrawContext& context, uint32_t step, uint32_t steps) {
  const uint16_t w = from_->bits.width, h = from_->bits.height;
  if (!mask_) mask_ = newBitmap(1, w, h);
  if (!mask_) return false;
  // The pixels whose rank this step reaches show the new picture.
  const uint64_t reached = uint64_t{step} * 65536 / steps;
  for (uint16_t y = 0; y < h; ++y) {
    uint8_t* row = mask_->data + size_t{y} * mask_->bytesPerRow;
    std::memset(row, 0, mask_->bytesPerRow);
    for (uint16_t x = 0; x < w; ++x)
      if (dissolveRank(x, y) < reached) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  context.drawPixmap(from_, 0, 0, 0, 0, w, h);
  context.drawImage(mask_, nullptr, nullptr, to_, 0, 0, w, h, 0, 0);
  return true;
}

void VisualEffectFrames::drawOval(DrawContext& context, Pixmap picture, uint32_t step, uint32_t steps) {
  const int32_t w = picture->bits.width, h = picture->bits.height;
  // The oval through the corners at the last step: the half sides times the square root of two.
  const int32_t rx = part(static_cast<int32_t>(std::ceil(w * M_SQRT1_2)), step, steps);
  const int32_t ry = part(static_cast<int32_t>(std::ceil(h * M_SQRT1_2)), step, steps);
  if (rx <= 0 || ry <= 0) return;
  const Rect oval = rectFromEdges(w / 2 - rx, h / 2 - ry, w / 2 + rx, h / 2 + ry);
  context.setAntialiased(false);
  context.setFillStyle(kFillPattern, picture, 0, 0);
  context.fillArc(&oval, 0, 360);
  context.setFillStyle(kFillSolid, nullptr, 0, 0);
}
