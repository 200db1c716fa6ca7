// Line styles, caps and joins: how the drawing context and the strokers draw lines.
#pragma once
#include <cstdint>

enum LineStyle : uint16_t {
  kLineSolid = 1,
  kLineDashed = 2,
  kLineDoubleDashed = 3,  // dashes alternately in fore and back colour
};

enum LineCap : uint16_t {
  kCapRound = 0,
  kCapSquare = 256,
  kCapButt = 512,
};

enum LineJoin : uint16_t {
  kJoinRound = 0,
  kJoinBevel = 4096,
  kJoinMiter = 8192,
};
