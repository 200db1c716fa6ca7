// The separable blend-mode compositing operators (multiply, screen, overlay, darken, lighten, colour
// dodge, colour burn, hard light, soft light, difference, exclusion) after the premultiplied comp-op
// formulas of SVG 1.2, in integers on 8-bit channels.
#pragma once

#include "graphics/Compositing.h"

// Signature, opacity step and conventions as in Compositing.h. The operators for destinations with
// alpha give the alpha sa + da - div255(sa * da); the opaque-destination operators treat the
// destination as opaque (da = 255) and write alpha 255, so that what they leave is always a valid
// premultiplied pixel. Screen serves either kind of destination.
XK_DECLARE_COMPOSITE(compositeMultiply);
XK_DECLARE_COMPOSITE(compositeScreen);
XK_DECLARE_COMPOSITE(compositeOverlay);
XK_DECLARE_COMPOSITE(compositeDarken);
XK_DECLARE_COMPOSITE(compositeLighten);
XK_DECLARE_COMPOSITE(compositeDodge);
XK_DECLARE_COMPOSITE(compositeBurn);
XK_DECLARE_COMPOSITE(compositeHardLight);
XK_DECLARE_COMPOSITE(compositeSoftLight);
XK_DECLARE_COMPOSITE(compositeDifference);
XK_DECLARE_COMPOSITE(compositeExclusion);

XK_DECLARE_COMPOSITE(compositeMultiplyOpaque);
XK_DECLARE_COMPOSITE(compositeOverlayOpaque);
XK_DECLARE_COMPOSITE(compositeDarkenOpaque);
XK_DECLARE_COMPOSITE(compositeLightenOpaque);
XK_DECLARE_COMPOSITE(compositeDodgeOpaque);
XK_DECLARE_COMPOSITE(compositeBurnOpaque);
XK_DECLARE_COMPOSITE(compositeHardLightOpaque);
XK_DECLARE_COMPOSITE(compositeSoftLightOpaque);
XK_DECLARE_COMPOSITE(compositeDifferenceOpaque);
XK_DECLARE_COMPOSITE(compositeExclusionOpaque);
