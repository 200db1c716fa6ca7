// The print settings: printer choice, paper, margins, scales, page ranges and card layout.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"
#include "values/StringRef.h"

// The record behind gPrintSettings, handed out by the window-system layer (Platform::getPrinter).
// The printer itself is reached through the virtual operations, which a layer with a printer
// overrides; this base has no printer: every printer is refused and its name and settings are
// empty. Waiting: the print job (opening, pages, card images) comes with the printing code.
class PrintSettings {
 public:
  PrintSettings() { reset(); }
  virtual ~PrintSettings() { freeStrings(); }
  PrintSettings(const PrintSettings&) = delete;
  PrintSettings& operator=(const PrintSettings&) = delete;

  // Every field to its default (destination 1, paper 612 x 792 points, margins 72, scales 1,
  // one copy, card gaps 36, all pages, rows first), freeing the owned texts, then
  // platformReset.
  void reset();
  // platformFree, then frees the owned texts and the page ranges.
  void freeStrings();

  // The current printer's name (never null); the printer's settings as bytes (a new block the
  // caller frees with freeMemory, null with length 0 when there are none).
  const char* printerName();
  uint8_t* settingsData(uint32_t& length);
  // 0, 0 and the paper size divided by the paper scale (rounded up), width and height exchanged
  // for landscape orientations 2 and 3.
  Rect printableRect() const;

  // Selects a printer by name. A refusal answers false with `refusal` set to the text the
  // caller reports ("no such printer"); success sets it to null.
  bool selectPrinterByName(StringRef name, const char*& refusal);
  // Restores a printer's settings; empty selects the default printer. A refusal as above.
  bool restorePrinterSettings(StringRef bytes, const char*& refusal);

  void setDestination(int32_t kind, StringRef name);
  void setExtraText1(StringRef text);  // empty clears
  void setExtraText2(StringRef text);
  void setJobRect(const Rect& rect) { jobRect = rect; }
  void setPrinterFeatures(uint32_t bits) { printerFeatures = bits; }
  void setPaperSize(int32_t width, int32_t height);
  void setOrientation(int32_t value) { orientation = value; }
  void setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void setPaperScale(double scale) { paperScale = scale; }
  void setCopies(int32_t count) { copies = count; }
  void setOptionFlagA(bool on) { optionFlagA = on ? 1 : 0; }
  void setJobTitle(StringRef title);
  void setOptionMode(int32_t mode) { optionMode = mode; }
  void setOptionFlagB(bool on) { optionFlagB = on ? 1 : 0; }
  // count 0 all pages, -1 and -2 the two keyword modes, n > 0 pairs {first, last} (copied).
  // False, with the ranges unchanged, when memory runs out.
  bool setPageRanges(int32_t count, const int32_t* pairs);
  void setCardBorders(bool on) { cardBorders = on ? 1 : 0; }
  void setCardGaps(int32_t rows, int32_t columns);
  void setCardScale(double scale);  // negative values are ignored
  void setRowsFirst(bool on) { rowsFirst = on ? 1 : 0; }
  // The optional number and whether it is present; -1 when absent.
  int32_t getOptionalNumber() const { return optionalNumberCount > 0 ? optionalNumber : -1; }

  int32_t destination = 1;
  char* destinationName = nullptr;
  char* extraText1 = nullptr;
  char* extraText2 = nullptr;
  Rect jobRect;
  uint32_t printerFeatures = 0;
  int32_t paperWidth = 612;
  int32_t paperHeight = 792;
  int32_t orientation = 0;
  int32_t leftMargin = 72, topMargin = 72, rightMargin = 72, bottomMargin = 72;
  double paperScale = 1.0;
  int32_t copies = 1;
  uint8_t optionFlagA = 0;
  char* jobTitle = nullptr;
  int32_t optionMode = 0;
  uint8_t optionFlagB = 1;
  int32_t pageRangeCount = 0;
  int32_t* pageRanges = nullptr;  // pageRangeCount pairs when the count is positive
  uint8_t cardBorders = 0;
  int32_t rowGap = 36, columnGap = 36;
  double cardScale = 1.0;
  uint8_t rowsFirst = 1;
  int32_t optionalNumber = 0;
  int32_t optionalNumberCount = 0;

 protected:
  // The printer of the layer. The base has none.
  virtual void platformReset() {}
  virtual void platformFree() {}
  virtual bool selectPrinter(const char* name);  // null: the default printer
  virtual bool restoreSettings(const uint8_t* bytes, uint32_t length);
  virtual const char* currentPrinterName();
  virtual uint8_t* settingsBytes(uint32_t& length);
};
