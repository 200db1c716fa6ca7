// Property codes the object classes share, and the run-time errors of getting and setting them.
#pragma once
#include <cstdint>

#include "script/VocabularyCodes.h"

// First codes of the eight-slot families: pixel values, colours and patterns.
inline constexpr int kFirstPixelProperty = kPropertyForegroundPixel;
inline constexpr int kFirstColorProperty = kPropertyForegroundColor;
inline constexpr int kFirstPatternProperty = kPropertyForegroundPattern;

inline constexpr uint32_t kErrorNoSuchCard = 88;
inline constexpr uint32_t kErrorCantRelayer = 345;
inline constexpr uint32_t kErrorNoSuchGetProperty = 348;
inline constexpr uint32_t kErrorBadLayer = 349;
inline constexpr uint32_t kErrorBadBoolean = 352;
inline constexpr uint32_t kErrorBadInteger = 354;
inline constexpr uint32_t kErrorBadPoint = 355;
inline constexpr uint32_t kErrorBadRect = 356;
inline constexpr uint32_t kErrorBadPixel = 358;
inline constexpr uint32_t kErrorScriptRunning = 360;
inline constexpr uint32_t kErrorNoSuchSetProperty = 361;
inline constexpr uint32_t kErrorScriptLocked = 564;
