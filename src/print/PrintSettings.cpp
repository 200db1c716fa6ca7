// Defaults, setters and queries of the print settings.
#include "print/PrintSettings.h"

#include <cmath>
#include <cstring>

#include "shell/Allocator.h"

namespace {
// Holds the print settings and owns their heap copies, the texts and the page ranges. Text setters
// free the old block and store a copy, null standing for empty; reset and freeStrings release the
// blocks and null the pointers, so either can run again. Printer queries and selections pass
// through protected virtuals, whose versions here answer for a layer without a printer.
constexpr char kPrinterRefused[] = "no such printer";
static_assert(sizeof kPrinterRefused - 1 == 15);

// The old block is freed before the copy is made, so `text` must not point into the field it
// replaces.
void replaceText(char*& field, StringRef text) {
  freeMemory(field);
  field = text.length ? text.toCString() : nullptr;
}
}  // namespace

void PrintSettings::reset() {
  freeMemory(destinationName);
  freeMemory(extraText1);
  freeMemory(extraText2);
  freeMemory(jobTitle);
  freeMemory(pageRanges);
  freeMemory(errorText);
  destinationName = extraText1 = extraText2 = jobTitle = errorText = nullptr;
  pageRanges = nullptr;
  destination = 1;
  jobRect = Rect{0, 0, 612, 792};
  printerFeatures = 0;
  paperWidth = 612;
  paperHeight = 792;
  orientation = 0;
  leftMargin = topMargin = rightMargin = bottomMargin = 72;
  paperScale = 1.0;
  copies = 1;
  optionFlagA = 0;
  optionMode = 0;
  optionFlagB = 1;
  pageRangeCount = 0;
  cardBorders = 0;
  rowGap = columnGap = 36;
  cardScale = 1.0;
  rowsFirst = 1;
  optionalNumber = 0;
  optionalNumberCount = 0;
  openCount = 0;
  currentX = currentY = lineExtent = 0;
  state = kPrintRunning;
  pageNumber = 0;
  // Runs last, so an override sees the defaults in place. From the base constructor the call
  // reaches the empty base version, as the derived part does not exist yet.
  platformReset();
}

void PrintSettings::freeStrings() {
  platformFree();
  freeMemory(destinationName);
  freeMemory(extraText1);
  freeMemory(extraText2);
  freeMemory(jobTitle);
  freeMemory(pageRanges);
  freeMemory(errorText);
  destinationName = extraText1 = extraText2 = jobTitle = errorText = nullptr;
  pageRanges = nullptr;
  // A positive count promises pairs that are now gone, so it falls back to 0, all pages; the
  // negative keyword modes need no pairs and stay.
  if (pageRangeCount > 0) pageRangeCount = 0;
}

const char* PrintSettings::printerName() {
  const char* name = currentPrinterName();
  return name ? name : "";
}

uint8_t* PrintSettings::settingsData(uint32_t& length) {
  length = 0;
  return settingsBytes(length);
}

Rect PrintSettings::printableRect() const {
  // A zero, negative or NaN scale counts as 1. With 612 x 792 paper, scale 0.7 gives 875 x 1132,
  // and orientation 2 turns that into 1132 x 875.
  double scale = paperScale > 0 ? paperScale : 1.0;
  double width = std::ceil(paperWidth / scale), height = std::ceil(paperHeight / scale);
  if (orientation == 2 || orientation == 3) std::swap(width, height);
  auto clamp = [](double v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); };
  return Rect{0, 0, clamp(width), clamp(height)};
}

bool PrintSettings::selectPrinterByName(StringRef name, const char*& refusal) {
  char* copy = name.toCString();
  // A null copy is refused here, because passing null on would select the default printer instead.
  bool selected = copy && selectPrinter(copy);
  freeMemory(copy);
  refusal = selected ? nullptr : kPrinterRefused;
  return selected;
}

bool PrintSettings::restorePrinterSettings(StringRef bytes, const char*& refusal) {
  bool restored = bytes.length == 0 ? selectPrinter(nullptr) : restoreSettings(bytes.pointer, bytes.length);
  refusal = restored ? nullptr : kPrinterRefused;
  return restored;
}

void PrintSettings::setDestination(int32_t kind, StringRef name) {
  destination = kind;
  replaceText(destinationName, name);
  platformDestination();
}

void PrintSettings::setExtraText1(StringRef text) { replaceText(extraText1, text); }
void PrintSettings::setExtraText2(StringRef text) { replaceText(extraText2, text); }
void PrintSettings::setJobTitle(StringRef title) { replaceText(jobTitle, title); }

void PrintSettings::setPaperSize(int32_t width, int32_t height) {
  paperWidth = width;
  paperHeight = height;
}

void PrintSettings::setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  leftMargin = left;
  topMargin = top;
  rightMargin = right;
  bottomMargin = bottom;
}

bool PrintSettings::setPageRanges(int32_t count, const int32_t* pairs) {
  int32_t* copy = nullptr;
  if (count > 0) {
    // The limit keeps the byte size within 32 bits: 0x10000000 pairs of 8 bytes are 0x80000000.
    if (!pairs || count > 0x10000000) return false;
    size_t size = static_cast<size_t>(count) * 2 * sizeof(int32_t);
    copy = static_cast<int32_t*>(allocateMemory(static_cast<uint32_t>(size)));
    if (!copy) return false;
    std::memcpy(copy, pairs, size);
  }
  // The old ranges go once the copy exists, so a failed allocation keeps them and `pairs` may even
  // point into them. A count of 0 or below stores null.
  freeMemory(pageRanges);
  pageRanges = copy;
  pageRangeCount = count;
  return true;
}

void PrintSettings::setCardGaps(int32_t rows, int32_t columns) {
  rowGap = rows;
  columnGap = columns;
}

void PrintSettings::setCardScale(double scale) {
  // NaN fails this test too and is ignored; zero is accepted.
  if (scale >= 0) cardScale = scale;
}

void PrintSettings::setState(int32_t newState, const char* text) {
  state = newState;
  freeMemory(errorText);
  errorText = text ? StringRef::fromCString(text).toCString() : nullptr;
}

bool PrintSettings::selectPrinter(const char*) { return false; }
bool PrintSettings::restoreSettings(const uint8_t*, uint32_t) { return false; }
const char* PrintSettings::currentPrinterName() { return ""; }
uint8_t* PrintSettings::settingsBytes(uint32_t& length) {
  length = 0;
  return nullptr;
}
int PrintSettings::printDialog(int32_t) { return 0; }
int PrintSettings::pageSetupDialog(int32_t) { return 0; }
// The error result makes openPrinting enter the error state, with no job to end.
int PrintSettings::beginJob(const char*, PrintJob*& out) {
  out = nullptr;
  return kJobError;
}
int PrintSettings::endJob(PrintJob* ended) {
  delete ended;
  return kJobGoOn;
}
