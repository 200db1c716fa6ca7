// Defaults of the print settings.
#include "print/PrintSettings.h"

void PrintSettings::reset() {
  destinationKind = 1;
  paperWidth = 612;
  paperHeight = 792;
  for (uint16_t& margin : margins) margin = 72;
  paperScale = 1.0;
  copies = 1;
  cardGapX = 36;
  cardGapY = 36;
  cardScale = 1.0;
}

void PrintSettings::freeStrings() {}
