// The print settings: printer choice, paper, margins, scales, page ranges and card layout.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "values/StringRef.h"

class DrawContext;

// The results of a print job's operations: 0 go on, 2 cancelled, 3 error; any other value ends
// the job too.
enum PrintJobResult : int { kJobGoOn = 0, kJobCancelled = 2, kJobError = 3 };

// The state of printing: running, cancelled or failed.
enum PrintState : int32_t { kPrintRunning = 0, kPrintCancelled = 1, kPrintError = 2 };

// A print job of a printer, made by PrintSettings::beginJob and ended by PrintSettings::endJob.
// Every operation answers a PrintJobResult.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Cancels the job: nothing of it is kept.
  virtual int abort() = 0;
  // Ends the current page; the next image goes on a new one.
  virtual int newPage() = 0;
  // Hands out the context a card image is drawn into (source coordinates, unscaled), to be
  // placed at the page rectangle (points); both rectangles as left, top, right, bottom.
  virtual int beginImage(double sourceLeft, double sourceTop, double sourceRight, double sourceBottom,
                         double pageLeft, double pageTop, double pageRight, double pageBottom,
                         DrawContext*& context) = 0;
  // Puts what was drawn into the context of beginImage on the page and frees the context.
  virtual int endImage(DrawContext* context) = 0;
};

// The record behind gPrintSettings, handed out by the window-system layer (Platform::getPrinter).
// The printer itself is reached through the virtual operations, which a layer with a printer
// overrides; this base has no printer: every printer is refused, its name and settings are
// empty and a job cannot begin (error).
//
// Printing is opened and closed with a nesting count: the job begins at the first open and ends
// at the last close. The operations that report the state answer the text the caller puts into
// the result: null for an empty result, the cancel text or the error text.
class PrintSettings {
 public:
  PrintSettings() { reset(); }
  virtual ~PrintSettings() { freeStrings(); }
  PrintSettings(const PrintSettings&) = delete;
  PrintSettings& operator=(const PrintSettings&) = delete;

  // Every field to its default (destination 1, paper 612 x 792 points, margins 72, scales 1,
  // one copy, card gaps 36, all pages, rows first), the job state to 0, freeing the owned
  // texts, then platformReset. The job, when one is open, is left to the caller (resetAll).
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
  void setState(int32_t newState, const char* text);  // text null: none (copied)

  // --- Dialogs --------------------------------------------------------------------------------

  // The result text of the print and page setup dialogs: a fixed text when native dialogs are
  // off or the layer has none (hasNativeDialogs), else the texts of outcomes 1 and 2, or null
  // for outcome 0.
  const char* runPrintDialog(int32_t argument, bool nativeDialogs);
  const char* runSetupDialog(int32_t argument, bool nativeDialogs);
  static const char* const kNoDialogText;
  static const char* const kCancelText;
  static const char* const kJobErrorText;

  // --- Printing -------------------------------------------------------------------------------

  // Opens printing one level. At the outermost level with `cancel` the job is cancelled (state
  // 1); otherwise, while running, a job begins titled jobTitle, else `fallbackTitle` (the
  // default stack's title), and the layout starts at the margins' corner on page 1. Answers the
  // reported state.
  const char* openPrinting(bool cancel, StringRef fallbackTitle);
  // Closes one level; the last ends the job (when running) and puts the state back to running
  // after reporting it. Nothing at level 0 (answers null).
  const char* closePrinting();
  // Aborts the job while open and running. Answers the reported state.
  const char* abortPrinting();
  // Aborts, closes every level, frees and resets the settings. Answers the reported state.
  const char* resetAll();
  // Applies a job result: 2 cancels, 3 fails with the fixed error text, and every non-zero
  // result ends the job.
  void applyJobResult(int code);
  // The text of the state: null while running, the cancel text, or the error text.
  const char* reportState() const;
  bool isOpen() const { return openCount > 0; }
  bool isRunning() const { return openCount > 0 && state == kPrintRunning; }

  // Places the next card image of the card rectangle's size (times cardScale) at `place`.
  // Answers whether it starts a new page (the place is then at the margins' corner). In
  // landscape the right and bottom limits take the paper's sides exchanged.
  bool placeNextCard(const Rect& card, Rect& place);
  // Starts a new page while running; pages outside the ranges are counted, not printed.
  void newPage();
  // Whether the current page is printed (all pages, or within a range).
  bool pageIsPrinted() const;
  // Draws one card image while running on a printed page: `draw` draws the source rectangle
  // into the context the job hands out; a one-pixel border follows when cardBorders is set.
  using ImageDrawer = std::function<void(DrawContext* context, const Rect& source)>;
  void printCardImage(const Rect& source, const Rect& page, const ImageDrawer& draw);
  // One step of printing cards: places an image of the source's size, starting a new page when
  // it needs one, and prints it there. Nothing unless running.
  void printPlacedCard(const Rect& source, const ImageDrawer& draw);
  // Opens, starts a new page at the margins' corner, closes. Answers the reported state.
  const char* printBreak(StringRef fallbackTitle);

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
  uint32_t openCount = 0;
  int32_t currentX = 0, currentY = 0;
  int32_t lineExtent = 0;
  char* errorText = nullptr;
  int32_t state = kPrintRunning;
  int32_t pageNumber = 0;
  PrintJob* job = nullptr;

 protected:
  // The printer of the layer. The base has none.
  virtual void platformReset() {}
  virtual void platformFree() {}
  virtual void platformDestination() {}          // after setDestination
  virtual bool selectPrinter(const char* name);  // null: the default printer
  virtual bool restoreSettings(const uint8_t* bytes, uint32_t length);
  virtual const char* currentPrinterName();
  virtual uint8_t* settingsBytes(uint32_t& length);
  // The native dialogs: whether the layer has them, and their outcomes 0, 1 or 2.
  virtual bool hasNativeDialogs() { return false; }
  virtual int printDialog(int32_t argument);
  virtual int pageSetupDialog(int32_t argument);
  // Begins a job titled `title` (never null), setting `out`; ends (and frees) one. A result.
  virtual int beginJob(const char* title, PrintJob*& out);
  virtual int endJob(PrintJob* job);

 private:
  // Ends the job (when there is one) and answers its result, which the caller applies or not.
  int endCurrentJob();
  std::string closedText_;
};
