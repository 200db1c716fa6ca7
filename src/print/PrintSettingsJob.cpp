// The print job of the print settings: opening and closing, the layout of card images on pages,
// page ranges and the dialogs' texts.
#include <algorithm>
#include <cmath>

#include "graphics/DrawContext.h"
#include "print/PrintSettings.h"
#include "shell/Allocator.h"

// Runs a print job from the first open to the last close and lays card images out on its pages.
// openPrinting begins the job and sets the layout to the margins' corner; printPlacedCard then
// finds a place, turns the page if needed and draws through the job. Results of job operations
// mostly pass through applyJobResult, which records a cancel or error in the state and drops the
// job, so later drawing calls do nothing. The last close ends a running job, reports the state and
// sets it back to running.
const char* const PrintSettings::kNoDialogText = "no print dialog";
const char* const PrintSettings::kCancelText = "Cancel";
const char* const PrintSettings::kJobErrorText = "printing error";

namespace {
const char* dialogText(int outcome) {
  return outcome == 1 ? PrintSettings::kCancelText : outcome == 2 ? PrintSettings::kJobErrorText : nullptr;
}
}  // namespace

// --- Dialogs --------------------------------------------------------------------------------------

const char* PrintSettings::runPrintDialog(int32_t argument, bool nativeDialogs) {
  if (!nativeDialogs || !hasNativeDialogs()) return kNoDialogText;
  return dialogText(printDialog(argument));
}

const char* PrintSettings::runSetupDialog(int32_t argument, bool nativeDialogs) {
  if (!nativeDialogs || !hasNativeDialogs()) return kNoDialogText;
  return dialogText(pageSetupDialog(argument));
}

// --- Opening and closing --------------------------------------------------------------------------

int PrintSettings::endCurrentJob() {
  if (!job) return kJobGoOn;
  PrintJob* ended = job;
  // Cleared before the call, so the job is ended once: when closePrinting passes a failed end to
  // applyJobResult, the second call here finds no job and returns.
  job = nullptr;
  return endJob(ended);
}

void PrintSettings::applyJobResult(int code) {
  // A code other than 0, 2 or 3 ends the job but leaves the state running, which is why callers
  // test `job` besides isRunning.
  if (code == kJobGoOn) return;
  if (code == kJobCancelled) {
    setState(kPrintCancelled, nullptr);
  } else if (code == kJobError) {
    setState(kPrintError, kJobErrorText);
  }
  (void)endCurrentJob();  // the job already failed; its end can add nothing
}

const char* PrintSettings::reportState() const {
  if (state == kPrintCancelled) return kCancelText;
  if (state == kPrintError) return errorText ? errorText : kJobErrorText;
  return nullptr;
}

const char* PrintSettings::openPrinting(bool cancel, StringRef fallbackTitle) {
  // Nested opens ignore both arguments and just add a level.
  if (openCount == 0) {
    if (cancel) {
      setState(kPrintCancelled, nullptr);
      if (job) (void)job->abort();  // cancelled already: its answer changes nothing
      (void)endCurrentJob();
    } else if (state == kPrintRunning) {
      char* title = jobTitle ? nullptr : fallbackTitle.toCString();
      const char* used = jobTitle ? jobTitle : title ? title : "";
      PrintJob* begun = nullptr;
      int code = beginJob(used, begun);
      // The title copy is freed as soon as beginJob returns, so a job that needs the title later
      // must copy it.
      freeMemory(title);
      // Stored before the result is applied, so a job handed out together with a failure is still
      // ended.
      job = begun;
      applyJobResult(code);
      currentX = leftMargin;
      currentY = topMargin;
      lineExtent = 0;
      pageNumber = 1;
    }
  }
  // Counted even after a cancel or failure, so each open needs its close.
  ++openCount;
  return reportState();
}

const char* PrintSettings::closePrinting() {
  if (openCount == 0) return nullptr;
  if (--openCount > 0) return reportState();
  // Ending comes before the state is read, so a failure while finishing the job is reported by
  // this close.
  if (state == kPrintRunning) applyJobResult(endCurrentJob());
  // The error text is dropped below: the answer is a copy that lives until the next close.
  const char* reported = reportState();
  closedText_ = reported ? reported : "";
  setState(kPrintRunning, nullptr);
  return reported ? closedText_.c_str() : nullptr;
}

const char* PrintSettings::abortPrinting() {
  if (isRunning() && job) applyJobResult(job->abort());
  return reportState();
}

const char* PrintSettings::resetAll() {
  (void)abortPrinting();
  // The abort above acts only while printing is open, so this must run before the level count and
  // settings are cleared.
  if (job) (void)job->abort();  // a job the abort left is dropped unwritten too
  (void)endCurrentJob();
  openCount = 0;
  freeStrings();
  reset();
  return reportState();
}

// --- Layout and pages -----------------------------------------------------------------------------

bool PrintSettings::placeNextCard(const Rect& card, Rect& place) {
  const int32_t w = static_cast<int32_t>(std::ceil(card.width * cardScale));
  const int32_t h = static_cast<int32_t>(std::ceil(card.height * cardScale));
  const bool landscape = orientation == 2 || orientation == 3;
  const int32_t rightLimit = (landscape ? paperHeight : paperWidth) - rightMargin;
  const int32_t bottomLimit = (landscape ? paperWidth : paperHeight) - bottomMargin;
  bool needsPage = false;
  // A card at the corner is placed whatever its size; otherwise one larger than the page would
  // leave an empty page before it.
  if (currentX != leftMargin || currentY != topMargin) {
    if (rowsFirst) {
      if (currentX + w > rightLimit) {
        currentX = leftMargin;
        currentY += rowGap + lineExtent;
        // The new line's extent starts from this card, so a taller card in the line before does
        // not widen the next gap.
        lineExtent = h;
        needsPage = currentY + h > bottomLimit;
      }
    } else if (currentY + h > bottomLimit) {
      currentY = topMargin;
      currentX += columnGap + lineExtent;
      lineExtent = w;
      needsPage = currentX + w > rightLimit;
    }
  }
  if (needsPage) {
    currentX = leftMargin;
    currentY = topMargin;
  }
  // Clamping affects the reported place; the running position keeps its full value.
  auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  place = Rect{clamp16(currentX), clamp16(currentY), static_cast<uint16_t>(std::clamp(w, 0, 65535)),
               static_cast<uint16_t>(std::clamp(h, 0, 65535))};
  if (rowsFirst) {
    lineExtent = std::max(lineExtent, h);
    currentX += columnGap + w;
  } else {
    lineExtent = std::max(lineExtent, w);
    currentY += rowGap + h;
  }
  return needsPage;
}

bool PrintSettings::pageIsPrinted() const {
  if (pageRangeCount <= 0 || !pageRanges) return true;
  for (int32_t i = 0; i < pageRangeCount; ++i) {
    // Both ends are included: pairs {2, 3} and {5, 5} print pages 2, 3 and 5.
    if (pageNumber >= pageRanges[2 * i] && pageNumber <= pageRanges[2 * i + 1]) return true;
  }
  return false;
}

void PrintSettings::newPage() {
  if (!isRunning()) return;
  // The test is on the page being left, before the count moves on. With range {2, 3}, leaving page
  // 1 does not turn the job's page, so skipped pages add no blank sheets.
  if (pageIsPrinted() && job) applyJobResult(job->newPage());
  ++pageNumber;
}

void PrintSettings::printCardImage(const Rect& source, const Rect& page, const ImageDrawer& draw) {
  if (!isRunning() || !job || !pageIsPrinted()) return;
  DrawContext* context = nullptr;
  applyJobResult(job->beginImage(source.x, source.y, source.x + source.width, source.y + source.height,
                                 page.x, page.y, page.x + page.width, page.y + page.height, context));
  // The begin result may have ended the job, with or without a state change, so both are tested
  // before drawing.
  if (state != kPrintRunning || !job || !context) return;
  draw(context, source);
  if (cardBorders) {
    const Color black;
    // `draw` may leave its own clip, ink and line settings in the context; these calls put known
    // ones in place so the border comes out whole and black on top of the image.
    context->setClip(nullptr);
    context->setInk(kInkCopy);
    context->setOpacity(255);
    context->setForeColor(&black);
    context->setDashes(0, nullptr, 0);
    context->setLineStyle(1, kLineSolid, kCapButt, kJoinMiter);
    context->strokeRect(&source);
  }
  applyJobResult(job->endImage(context));
}

void PrintSettings::printPlacedCard(const Rect& source, const ImageDrawer& draw) {
  if (!isRunning()) return;
  Rect place;
  // Placement also runs on pages outside the ranges, so the printed pages hold the same cards as
  // in a full print. The page is turned first because `place` already refers to the new one.
  if (placeNextCard(source, place) && isRunning()) newPage();
  printCardImage(source, place, draw);
}

const char* PrintSettings::printBreak(StringRef fallbackTitle) {
  (void)openPrinting(false, fallbackTitle);
  newPage();
  // newPage leaves the layout position alone, so it is moved to the corner here; inside an outer
  // open the next card then starts the fresh page.
  currentX = leftMargin;
  currentY = topMargin;
  lineExtent = 0;
  return closePrinting();
}
