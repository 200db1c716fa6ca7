// The queue of visual effects and their playing in a stack's window.
#pragma once
#include <cstdint>

#include "graphics/VisualEffectFrames.h"
#include "platform/Geometry.h"

class Stack;

// The effects the visual effect command queued, in order; the next playVisualEffect plays them all.
struct VisualEffectQueue {
  static constexpr uint16_t kMaxEffects = 32;
  VisualEffect effects[kMaxEffects];
  uint16_t count = 0;
};

// Non-null while effects are queued; freed at shutdown.
extern VisualEffectQueue* gQueuedVisualEffects;

// Adds an effect after those queued. False when memory runs out or kMaxEffects are queued already.
bool queueVisualEffect(const VisualEffect& effect);
// Drops the queued effects.
void clearQueuedVisualEffects();

// Plays the queued effects over `area` (card coordinates) of the stack's window: frames drawn from
// what the window shows to each effect's ending (the card as it is now, or black, white or grey),
// about 30 a second at each effect's speed, then empties the queue. Without effects, without a
// window (the no-user-interface mode), on a stack that is closed or iconified, or when the window's
// picture cannot be read, the area is redrawn at once and the queue emptied. While the screen is
// held (gWindowUpdateLock) the effects stay queued for the unlock, and the area waits in the dirty
// rectangle. The abort key stops the frames: the window then shows the card, and `aborted` is set.
// Answers what the redraw answers (Stack::redrawRect), or 1 after frames were drawn.
int playVisualEffect(Stack* stack, const Rect& area, bool& aborted);
