// The print settings: destination, paper, margins, scales and page ranges.
#pragma once
#include <cstdint>

// Waiting: printing itself comes with the printing code; the defaults are kept here already.
class PrintSettings {
 public:
  PrintSettings() { reset(); }
  ~PrintSettings() { freeStrings(); }
  // Restores the defaults: destination 1, 612 x 792 points, margins 72, scale 1, one copy,
  // card gaps 36.
  void reset();
  void freeStrings();

  int32_t destinationKind = 1;
  uint16_t paperWidth = 612;
  uint16_t paperHeight = 792;
  uint16_t margins[4] = {72, 72, 72, 72};
  double paperScale = 1.0;
  uint16_t copies = 1;
  uint16_t cardGapX = 36;
  uint16_t cardGapY = 36;
  double cardScale = 1.0;
};
