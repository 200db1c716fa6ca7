// The print settings as engine-wide properties: texts, margins, scales, printer, destination, pages.
#include <string>
#include <vector>

#include "print/PrintSettings.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"
#include "values/Variable.h"

namespace engine_properties {
namespace {

// --- Words of the print settings ---------------------------------------------------------------

constexpr const char* kDestinationWords[] = {"printer", "system", "file"};
// Get answers this word for a destination other than 0, 1 or 2. It stands outside
// kDestinationWords because positions in that table are used as destination numbers.
constexpr const char* kPreviewDestinationWord = "preview";
// Ordered by bit number in printerFeatures, bit 0 first, so a new word goes at the end.
constexpr const char* kFeatureWords[] = {"collate", "copies", "color", "duplex"};
// The position is the stored orientation number in both directions: get indexes this table with
// it, and set hands the matched position to setOrientation. Positions 2 and 3 must stay the
// landscape pair, since the rotated property tests for exactly those numbers.
constexpr const char* kOrientationWords[] = {"portrait", "reverse portrait", "landscape",
                                             "reverse landscape"};
// The position is the optionMode number that set stores and get looks up.
constexpr const char* kPrintModeWords[] = {"normal", "draft", "fine"};
constexpr const char* kAllPagesWord = "all";
constexpr const char* kPageModeWords[] = {"current", "selection"};  // counts -1 and -2

// --- Page ranges -------------------------------------------------------------------------------

void getPageRanges(ScriptValue& value) {
  const PrintSettings* p = gPrintSettings;
  // Without print settings the answer is empty, which a script can tell apart from "all".
  if (!p) {
    value.clear();
    return;
  }
  // A negative count stands for a page mode and comes without pairs. The index is -count - 1, so
  // -1 gives word 0, "current", and -2 gives word 1, "selection".
  if (p->pageRangeCount == -1 || p->pageRangeCount == -2) {
    value.setCString(kPageModeWords[-p->pageRangeCount - 1]);
    return;
  }
  // Zero means no restriction. Negative counts other than the two modes also end here, so the loop
  // below runs with a positive count.
  if (p->pageRangeCount <= 0) {
    value.setCString(kAllPagesWord);
    return;
  }
  std::string text;
  for (int32_t i = 0; i < p->pageRangeCount; ++i) {
    if (i) text += ',';
    // Pairs lie flat in one array: range i has its first page at 2i and its last at 2i + 1. With a
    // count of 2, the array 1, 3, 7, 7 becomes "1-3,7"; equal ends are written as a single page.
    const int32_t first = p->pageRanges[2 * i], last = p->pageRanges[2 * i + 1];
    text += std::to_string(first);
    if (last != first) text.append("-").append(std::to_string(last));
  }
  putString(value, text);
}

bool setPageRanges(StringRef text) {
  // The false result reaches the script as a bad print setting error, whereas get without settings
  // succeeds with an empty value.
  if (!gPrintSettings) return false;
  // Empty text and "all" both store a count of 0, which getPageRanges reads back as "all".
  if (text.isEmpty() || text.equalsNoCase(StringRef::fromCString(kAllPagesWord)))
    return gPrintSettings->setPageRanges(0, nullptr);
  const int mode = matchWord(text, kPageModeWords);
  // The inverse of the index in getPageRanges: word 0 becomes count -1 and word 1 becomes count
  // -2.
  if (mode >= 0) return gPrintSettings->setPageRanges(-mode - 1, nullptr);
  std::string s(text.view());
  // Spaces and tabs are dropped before parsing, so "1 - 3, 7" is read as "1-3,7" and the loop
  // below needs no blank handling.
  std::string compact;
  for (char c : s)
    if (c != ' ' && c != '\t') compact += c;
  // Collected here and handed over only after the whole text has parsed, so a mistake in a later
  // range leaves the earlier setting untouched.
  std::vector<int32_t> pairs;
  size_t i = 0;
  // The bound includes the end position on purpose. After "1," the index equals the size,
  // readDecimal finds no digit there and the trailing comma is refused.
  while (i <= compact.size()) {
    int32_t first = 0, last = 0;
    if (!readDecimal(compact, i, first)) return false;
    // A lone page is a range that ends where it starts, so "7" is stored as 7, 7.
    last = first;
    if (i < compact.size() && compact[i] == '-') {
      ++i;
      if (!readDecimal(compact, i, last)) return false;
    }
    pairs.push_back(first);
    pairs.push_back(last);
    if (i == compact.size()) break;
    if (compact[i] != ',') return false;
    ++i;
  }
  // Two numbers make one range, hence half the vector's size as the count.
  return gPrintSettings->setPageRanges(static_cast<int32_t>(pairs.size() / 2), pairs.data());
}

// --- The print settings ------------------------------------------------------------------------

int getPrintSetting(uint32_t code, ScriptValue& value) {
  PrintSettings* p = gPrintSettings;
  // This test precedes the switch, so without settings every code gives an empty value and
  // success.
  if (!p) {
    value.clear();
    return 1;
  }
  switch (code) {
    case kPropertyPrintText1: value.setCString(p->extraText1); break;
    case kPropertyPrintText2: value.setCString(p->extraText2); break;
    case kPropertyPrintCardBorders: value.setText(booleanText(p->cardBorders)); break;
    // The row gap comes first and the column gap second; set passes its two numbers to setCardGaps
    // in the same order.
    case kPropertyPrintGutters: putPoint(value, p->rowGap, p->columnGap); break;
    case kPropertyPrintMargins:
      putRect(value, p->leftMargin, p->topMargin, p->rightMargin, p->bottomMargin);
      break;
    // Both landscape orientations count as rotated. Set knows only 2 and 0, so writing true over a
    // reverse landscape (3) turns it into plain landscape (2).
    case kPropertyPrintRotated: value.setText(booleanText(p->orientation == 2 || p->orientation == 3)); break;
    case kPropertyPrintRowsFirst: value.setText(booleanText(p->rowsFirst)); break;
    case kPropertyPrintScale:
      value.setNumber(p->cardScale);
      value.formatNumber();
      break;
    case kPropertyPrinterName: value.setCString(p->printerName()); break;
    case kPropertyPrinterSettings: {
      // settingsData fills in the length, which must travel with the bytes because they are not
      // handled as zero-terminated text. The buffer is handed to the value and not freed here.
      uint32_t length = 0;
      uint8_t* bytes = p->settingsData(length);
      if (bytes) value.adoptBuffer(bytes, length);
      else value.clear();
      break;
    }
    case kPropertyPrinterOutput:
      if (p->destination == 0 || p->destination == 1) {
        value.setCString(kDestinationWords[p->destination]);
      } else if (p->destination == 2) {
        // The name follows the colon in the form that set accepts; a null name gives just "file:".
        putString(value,
                  std::string(kDestinationWords[2]) + ":" + (p->destinationName ? p->destinationName : ""));
      } else {
        value.setCString(kPreviewDestinationWord);
      }
      break;
    case kPropertyPrinterFeatures: {
      std::string text;
      for (int bit = 0; bit < 4; ++bit) {
        // A feature mask of 5 has bits 0 and 2 set and gives "collate,color".
        if (!(p->printerFeatures & (1u << bit))) continue;
        if (!text.empty()) text += ',';
        text += kFeatureWords[bit];
      }
      putString(value, text);
      break;
    }
    case kPropertyPrintRectangle:
      // The job rectangle is kept as origin and size, but scripts see corners: x 10 with width 200
      // gives a right edge of 210.
      putRect(value, p->jobRect.x, p->jobRect.y, p->jobRect.x + p->jobRect.width,
              p->jobRect.y + p->jobRect.height);
      break;
    case kPropertyPrintPaperSize: putPoint(value, p->paperWidth, p->paperHeight); break;
    // The mask keeps the index inside the four words whatever number is stored; 5 would read word
    // 1.
    case kPropertyPrinterOrientation: value.setCString(kOrientationWords[p->orientation & 3]); break;
    case kPropertyPrintPaperScale:
      value.setNumber(p->paperScale);
      value.formatNumber();
      break;
    case kPropertyPrintPaperRectangle: {
      const Rect r = p->printableRect();
      putRect(value, r.x, r.y, r.x + r.width, r.y + r.height);
      break;
    }
    case kPropertyPrintTitle: value.setCString(p->jobTitle); break;
    case kPropertyPrintFlag101: value.setText(booleanText(p->optionFlagB)); break;
    case kPropertyPrintCopies: value.setInteger(p->copies); break;
    case kPropertyPrintFlag103: value.setText(booleanText(p->optionFlagA)); break;
    case kPropertyPrintMode:
      // A mode outside 0 to 2 reads as "normal" instead of indexing past the table.
      value.setCString(kPrintModeWords[p->optionMode >= 0 && p->optionMode <= 2 ? p->optionMode : 0]);
      break;
    case kPropertyPrintRanges: getPageRanges(value); break;
    case kPropertyPrintNumber106:
      // -1 marks a number that is not set and is shown as empty.
      if (p->getOptionalNumber() == -1) value.clear();
      else value.setInteger(p->getOptionalNumber());
      break;
    default: return 0;
  }
  return 1;
}

// A print setting from the value; false when the value does not parse (the caller records 438).
bool setPrintSetting(uint32_t code, ScriptValue& value) {
  PrintSettings* p = gPrintSettings;
  if (!p) return false;
  const StringRef text = value.getText();
  bool flag = false;
  // Scratch for the parsers. The cases that parse call their setter only after the text was
  // accepted, so a refused value leaves the setting as it was.
  int16_t a = 0, b = 0, c = 0, d = 0;
  double number = 0;
  int32_t whole = 0;
  switch (code) {
    case kPropertyPrintText1: p->setExtraText1(text); return true;
    case kPropertyPrintText2: p->setExtraText2(text); return true;
    case kPropertyPrintCardBorders:
      if (!parseBoolean(text, flag)) return false;
      p->setCardBorders(flag);
      return true;
    case kPropertyPrintGutters:
      if (!parsePoint(text, a, b)) return false;
      p->setCardGaps(a, b);
      return true;
    case kPropertyPrintMargins:
      if (!parseRect(text, a, b, c, d)) return false;
      p->setMargins(a, b, c, d);
      return true;
    case kPropertyPrintRotated:
      if (!parseBoolean(text, flag)) return false;
      p->setOrientation(flag ? 2 : 0);
      return true;
    case kPropertyPrintRowsFirst:
      if (!parseBoolean(text, flag)) return false;
      p->setRowsFirst(flag);
      return true;
    case kPropertyPrintScale:
      if (!parseNumberText(text, number, 0)) return false;
      p->setCardScale(number);
      return true;
    case kPropertyPrinterName:
    case kPropertyPrinterSettings: {
      // A refused printer leaves its reason in the result; the set itself is no error.
      const char* refusal = nullptr;
      const bool done = code == kPropertyPrinterName ? p->selectPrinterByName(text, refusal)
                                                     : p->restorePrinterSettings(text, refusal);
      // The reason is written only when there is one and the result variable exists.
      if (!done && refusal && gResultVariable) gResultVariable->setText(StringRef::fromCString(refusal));
      return true;
    }
    case kPropertyPrinterOutput: {
      const int word = matchWord(text, kDestinationWords);
      // Only "printer" and "system" are complete on their own. "file" matches as word 2 but goes
      // on to the colon form below, where it fails without a colon.
      if (word == 0 || word == 1) {
        p->setDestination(word, StringRef());
        return true;
      }
      const std::string s(text.view());
      // The first colon splits the text: in "File:out.ps" it is at 4, the first four characters
      // are compared with "file" ignoring case, and "out.ps" is the name. Later colons belong to
      // the name.
      const size_t colon = s.find(':');
      if (colon == std::string::npos) return false;
      if (!StringRef(s.data(), static_cast<uint32_t>(colon))
               .equalsNoCase(StringRef::fromCString(kDestinationWords[2])))
        return false;
      p->setDestination(2, StringRef(s.data() + colon + 1, static_cast<uint32_t>(s.size() - colon - 1)));
      return true;
    }
    case kPropertyPrintPaperSize:
      if (!parsePoint(text, a, b)) return false;
      p->setPaperSize(a, b);
      return true;
    case kPropertyPrinterOrientation: {
      const int word = matchWord(text, kOrientationWords);
      if (word < 0) return false;
      p->setOrientation(word);
      return true;
    }
    case kPropertyPrintPaperScale:
      if (!parseNumberText(text, number, 0)) return false;
      p->setPaperScale(number);
      return true;
    case kPropertyPrintTitle: p->setJobTitle(text); return true;
    case kPropertyPrintFlag101:
      if (!parseBoolean(text, flag)) return false;
      p->setOptionFlagB(flag);
      return true;
    case kPropertyPrintCopies:
      if (!parseInteger(text, whole)) return false;
      p->setCopies(whole);
      return true;
    case kPropertyPrintFlag103:
      if (!parseBoolean(text, flag)) return false;
      p->setOptionFlagA(flag);
      return true;
    case kPropertyPrintMode: {
      const int word = matchWord(text, kPrintModeWords);
      if (word < 0) return false;
      p->setOptionMode(word);
      return true;
    }
    case kPropertyPrintRanges: return setPageRanges(text);
    // Codes with a get but no set case end here as a refusal.
    default: return false;
  }
}

}  // namespace

// The node goes unused because getPrintSetting records no error that would need a script position.
int getPrintProperty(PropertyRef&, uint32_t code, ScriptValue& value) { return getPrintSetting(code, value); }

int setPrintProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  // Choosing a printer asks the print system (lpstat): a process, refused in restricted mode.
  if (gRestrictedMode && (code == kPropertyPrinterName || code == kPropertyPrinterSettings))
    return fail(node, kRuntimeRestricted);
  // Kept so that the error record can show the text that was refused.
  const StringRef text = value.getText();
  return setPrintSetting(code, value) ? 1 : fail(node, kRuntimeBadPrintSetting, text);
}

}  // namespace engine_properties
