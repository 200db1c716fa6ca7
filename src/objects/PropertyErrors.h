// Property codes the object classes share.
#pragma once
#include <cstdint>

#include "script/VocabularyCodes.h"

// First codes of the eight-slot families: pixel values, colours and patterns.
inline constexpr int kFirstPixelProperty = kPropertyForegroundPixel;
inline constexpr int kFirstColorProperty = kPropertyForegroundColor;
inline constexpr int kFirstPatternProperty = kPropertyForegroundPattern;
