// The engine-wide properties: the table of their forms, the settings they store, and get and set.
#include "script/EngineProperties.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/AudioClip.h"
#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/LookColors.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "print/PrintSettings.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/PropertyRef.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/ScriptRandom.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/StackFileHeader.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

uint8_t gEngineFlags[kPropertyCodeCount];
uint32_t gEngineNumbers[kPropertyCodeCount];
char* gEngineTexts[kPropertyCodeCount];

uint8_t gKeepScriptLocals = 0;
uint8_t gSelectGroupedControls = 0;
uint8_t gSelectByIntersection = 0;
uint16_t gScreenUpdateHold = 0;
int32_t gCursorId = -1;
int32_t gToolCursorId = -1;
double gSocketTimeout = kDefaultSocketTimeout;
int32_t gRandomSeed = 0;
char* gProxyHost = nullptr;
uint16_t gProxyPort = 0;
uint16_t gLineWidth = 1;
Rect gGlobalRect169 = {0, 0, 1, 1};
uint8_t gDashPattern[256];
uint16_t gDashPatternLength = 0;
uint32_t gCaptureSampleRate = 22050;
uint8_t gCaptureChannels = 1;
uint8_t gCaptureSampleBits = 8;
char gCaptureCodec[5] = "raw ";
char gCaptureSource[5] = "    ";
uint8_t gCaptureFileFormat = 16;
uint8_t gPaintEncoding = 6;
char* gBackdropText = nullptr;
Stack* gTraceStack = nullptr;

namespace {

// Run-time errors of the settings that are not a number conversion of their row.
constexpr uint32_t kErrorRestricted = 205;
constexpr uint32_t kErrorByteList = 233;
constexpr uint32_t kErrorPoint = 350;
constexpr uint32_t kErrorRect = 356;
constexpr uint32_t kErrorColor = 415;
constexpr uint32_t kErrorPlatformText = 416;
constexpr uint32_t kErrorTraceStack = 437;
constexpr uint32_t kErrorPrintSetting = 438;
constexpr uint32_t kErrorNeedsObject = 448;
constexpr uint32_t kErrorCursor = 450;
constexpr uint32_t kErrorCursorImage = 451;
constexpr uint32_t kErrorNotBoolean = 452;
constexpr uint32_t kErrorDefaultStack = 454;
constexpr uint32_t kErrorMenuGroup = 455;
constexpr uint32_t kErrorUnknownTool = 463;
constexpr uint32_t kErrorCodec = 481;
constexpr uint32_t kErrorSource = 482;
constexpr uint32_t kErrorVersion = 632;
constexpr uint32_t kErrorDragWord = 637;
constexpr uint32_t kErrorDragOffset = 638;

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr uint32_t kTicksPerSecond = 60;

// How a row's setting is read and written.
enum Form : uint8_t {
  kNoRow = 0,
  kFlag,          // boolean, error 452
  kNumber16,      // unsigned 16-bit, the row's error
  kNumber16Min1,  // values below 2 become 1
  kNumber16Min2,  // values below 2 become 2
  kNumber16Max100,
  kNumber16EmptyZero,  // get gives empty for 0
  kNumber32,      // signed 32-bit
  kUnsigned32,
  kText,          // an owned copy; empty stores none
  kNoEffect,      // get empty, set nothing
  kKeepValue,     // get leaves the value as it is, set nothing
  kAlwaysTrue,    // get true, set nothing
  kAlwaysFalse,
  kGetOnly,       // special get; set is error 448
  kGetNoSet,      // special get; set has no effect
  kSpecial,       // the switches below
};

struct Row {
  Form form = kNoRow;
  uint16_t error = 0;
  uint8_t* flag = nullptr;  // a flag kept outside gEngineFlags
};

// Fills the table: each engine-wide code with its form and the error of its conversion.
std::array<Row, kPropertyCodeCount> makeTable() {
  std::array<Row, kPropertyCodeCount> t{};
  auto set = [&](uint32_t code, Form form, uint16_t error = 0) {
    t[code].form = form;
    t[code].error = error;
  };
  auto flag = [&](uint32_t code) { set(code, kFlag, kErrorNotBoolean); };
  for (uint32_t c = kPropertyCaseSensitive; c <= kPropertyUseUnicode; ++c) set(c, kSpecial);
  for (PropertyCode c :
       {kPropertyCursor, kPropertyDefaultCursor, kPropertyEditBackground, kPropertyDefaultStack,
        kPropertyLockCursor, kPropertyLockErrors, kPropertyLockScreen, kPropertyPlatformNumber35,
        kPropertyPlatformNumber36, kPropertyPlatformNumber37, kPropertyPlatformText38, kPropertyPlayLoudness,
        kPropertyAudioSetting40, kPropertyDefaultFolder, kPropertyIdleRate, kPropertyIdleTicks,
        kPropertyRecursionLimit, kPropertyPlatformText64, kPropertyScrollbarLook, kPropertyTraceStack,
        kPropertyDialogData, kPropertyAcceptDrop, kPropertyAllowableDragActions, kPropertyClipboardData,
        kPropertyDragAction, kPropertyDragImageOffset, kPropertyDragData, kPropertyLookAndFeel,
        kPropertyScreenMouseLoc, kPropertyImageNumber126, kPropertySystemNumber127, kPropertyBackdrop,
        kPropertyStackFileVersion, kPropertySecureMode, kPropertyTool, kPropertyHttpProxy,
        kPropertyShowInvisibles, kPropertySocketTimeoutInterval, kPropertyRandomSeed, kPropertyDefaultMenuBar,
        kPropertyGlobalColor159, kPropertyPaintCompression, kPropertySelectionHandleColor,
        kPropertySelectionMode, kPropertyGlobalRect169, kPropertyLinkColor, kPropertyLinkHiliteColor,
        kPropertyLinkVisitedColor, kPropertyRecording, kPropertyRecordRate, kPropertyRecordChannels,
        kPropertyRecordSampleSize, kPropertyRecordCompression, kPropertyRecordFormat, kPropertyRecordInput,
        kPropertyBreakpoints, kPropertyDebugContext, kPropertyWatchedVariables, kPropertyPlatformText188,
        kPropertyHiliteColor, kPropertyBrush, kPropertyBrushColor, kPropertyBrushPattern, kPropertyEraser,
        kPropertyPenColor, kPropertyPenPattern, kPropertyRoundRadius, kPropertySpray,
        kPropertyConstantTrue289, kPropertyHiliteIcon, kPropertyStartAngle, kPropertyArcAngle,
        kPropertyDashes})
    set(c, kSpecial);
  for (PropertyCode c :
       {kPropertyPlatformText82, kPropertyPrinterFeatures, kPropertyPrintRectangle,
        kPropertyPrintPaperRectangle, kPropertyPrintNumber106, kPropertyExecutionContexts,
        kPropertySystemText, kPropertyBackScriptList, kPropertyRecentCards, kPropertyRecentNames,
        kPropertyAuxiliaryValue})
    set(c, kGetOnly);
  for (PropertyCode c : {kPropertyScreenDepthName, kPropertyColorScreen, kPropertyMenuBar}) set(c, kGetNoSet);
  for (uint32_t c = kPropertyPrintText1; c <= kPropertyPrintRanges; ++c)
    if (t[c].form == kNoRow) set(c, kSpecial);
  for (PropertyCode c :
       {kPropertyLockColorMap, kPropertyLockMenus, kPropertyLockMessages, kPropertyLockMoves,
        kPropertyLockRecent, kPropertyTwelveTime, kPropertyWindowOpenFlag, kPropertyGlobalFlag53,
        kPropertyDontUseQt, kPropertyGlobalFlag55, kPropertyGlobalFlag58, kPropertyGlobalFlag59,
        kPropertyGlobalFlag60, kPropertyNavigationArrows, kPropertyTextArrows, kPropertyGlobalFlag65,
        kPropertyGlobalFlag66, kPropertyGlobalFlag67, kPropertyMenuFlag68, kPropertyGlobalFlag69,
        kPropertyGlobalFlag70, kPropertyGlobalFlag71, kPropertyGlobalFlag73, kPropertyGlobalFlag74,
        kPropertyTraceFlag76, kPropertyTraceFlag78, kPropertyImageCacheFlag, kPropertyGlobalFlag132,
        kPropertyExplicitVariables, kPropertyPreserveVariables, kPropertySystemFileSelector,
        kPropertySystemColorSelector, kPropertySystemPrintSelector, kPropertyGlobalFlag151,
        kPropertyKeyFlag163, kPropertyRelayerGroupedControls, kPropertySelectGroupedControls,
        kPropertyUnderlineLinks, kPropertyTraceFlag184, kPropertyTraceFlag186, kPropertyGlobalFlag190,
        kPropertyGlobalFlag191, kPropertyCentered, kPropertyFilled, kPropertyGrid, kPropertyMultiple,
        kPropertyRoundEnds})
    flag(c);
  t[kPropertyLockMessages].flag = &gMessagesLocked;
  t[kPropertyLockRecent].flag = &gRecentCardsLocked;
  t[kPropertyGlobalFlag65].flag = &gGlobalFlag65;
  t[kPropertyGlobalFlag66].flag = &gGlobalFlag66;
  t[kPropertyExplicitVariables].flag = &gExplicitVariables;
  t[kPropertyPreserveVariables].flag = &gKeepScriptLocals;
  t[kPropertyRelayerGroupedControls].flag = &gRelayerIntoGroups;
  t[kPropertySelectGroupedControls].flag = &gSelectGroupedControls;
  struct Number { uint32_t code; Form form; uint16_t error; };
  for (const Number& n :
       {Number{kPropertyDragSpeed, kNumber16, 419}, {kPropertyGlobalNumber23, kNumber16, 426},
        {kPropertyBlinkRate, kNumber16Min1, 414}, {kPropertySelectionInterval, kNumber16Min1, 430},
        {kPropertyGlobalNumber49, kNumber16, 429}, {kPropertyTypeRate, kNumber16, 441},
        {kPropertyRepeatRate, kNumber16Min1, 439}, {kPropertyGlobalNumber52, kNumber16, 420},
        {kPropertyGlobalNumber56, kNumber16, 432}, {kPropertyDragDelta, kNumber16, 431},
        {kPropertyGlobalNumber63, kNumber16, 421}, {kPropertyTraceNumber77, kNumber16, 436},
        {kPropertyTraceDelay, kUnsigned32, 436}, {kPropertyGlobalNumber116, kNumber16, 639},
        {kPropertyDragImage, kUnsigned32, 453}, {kPropertyGlobalNumber123, kNumber16EmptyZero, 453},
        {kPropertyJpegQuality, kNumber16Max100, 453}, {kPropertyGlobalNumber164, kNumber16, 453},
        {kPropertyQtIdleRate, kNumber16Min1, 424}, {kPropertyGridSize, kNumber16Min1, 423},
        {kPropertyMultiSpace, kNumber16, 427}, {kPropertySlices, kNumber16Min2, 434},
        {kPropertyGlobalNumber283, kNumber16, 442}, {kPropertyGlobalNumber340, kNumber16, 440},
        {kPropertyPolySides, kNumber16, 433}, {kPropertyGlobalNumber542, kUnsigned32, 453}})
    set(n.code, n.form, n.error);
  for (PropertyCode c : {kPropertyLineSize, kPropertyPenWidth, kPropertyPenHeight}) set(c, kSpecial, 425);
  for (PropertyCode c :
       {kPropertyGlobalText75, kPropertyGlobalText81, kPropertyImportSetting, kPropertyGlobalText122,
        kPropertyStackFileType, kPropertyFileType, kPropertyGlobalText142, kPropertyGlobalText153,
        kPropertyGlobalText154, kPropertySslCertificates})
    set(c, kText);
  for (PropertyCode c :
       {kPropertyFileReferences, kPropertyReserved161, kPropertyCompatibilityFlagA,
        kPropertyCompatibilityFlagB, kPropertyTextAlign, kPropertyTextFont, kPropertyTextHeight,
        kPropertyTextSize, kPropertyTextStyle})
    set(c, kNoEffect);
  for (uint32_t c = kPropertyReserved107; c <= kPropertyReserved111; ++c) set(c, kKeepValue);
  for (PropertyCode c :
       {kPropertyAuxWindowOption, kPropertyConstantTrue145, kPropertyConstantTrue149,
        kPropertyConstantTrue150})
    set(c, kAlwaysTrue);
  for (PropertyCode c : {kPropertyConstantFalse131, kPropertyConstantFalse534}) set(c, kAlwaysFalse);
  return t;
}

const std::array<Row, kPropertyCodeCount> kTable = makeTable();

// The numeric settings start at the least value their rows store (JPEG quality at its best).
bool setNumberDefaults() {
  for (uint32_t code = 0; code < kPropertyCodeCount; ++code) {
    if (kTable[code].form == kNumber16Min1) gEngineNumbers[code] = 1;
    else if (kTable[code].form == kNumber16Min2) gEngineNumbers[code] = 2;
  }
  gEngineNumbers[kPropertyJpegQuality] = 100;
  gEngineNumbers[kPropertyRoundRadius] = 3;
  return true;
}

const bool kNumberDefaultsSet = setNumberDefaults();

const Row* findRow(uint32_t code) {
  return code < kPropertyCodeCount && kTable[code].form != kNoRow ? &kTable[code] : nullptr;
}

int fail(const PropertyRef& node, uint32_t code, StringRef source = StringRef()) {
  ScriptValue::recordError(code, node.line, node.column, source);
  return 0;
}

// The text of the value as a zero-terminated owned copy; null for the empty text.
char* copyOrNull(ScriptValue& value) {
  const StringRef text = value.getText();
  return text.isEmpty() ? nullptr : text.toCString();
}

void replaceText(char*& slot, char* text) {
  freeMemory(slot);
  slot = text;
}

char*& textSlot(uint32_t code) {
  switch (code) {
    case kPropertyGlobalText75: return gGlobalText75;
    case kPropertyStackFileType: return gStackFileTypeText;
    case kPropertyFileType: return gOtherFileTypeText;
    case kPropertyGlobalText142: return gGlobalText142;
    default: return gEngineTexts[code];
  }
}

uint8_t& flagSlot(uint32_t code) {
  const Row* row = findRow(code);
  return row && row->flag ? *row->flag : gEngineFlags[code];
}

void redrawOpenStacks() {
  if (gOpenStacks) gOpenStacks->redrawAll(1);
}

// A 16-bit setting: the value rounded, its low 16 bits kept as an unsigned number.
int readNumber16(PropertyRef& node, ScriptValue& value, uint32_t error, uint16_t& out) {
  int16_t n = 0;
  if (!value.toInt16(n, node.line, node.column, error)) return 0;
  out = static_cast<uint16_t>(n);
  return 1;
}

void putPoint(ScriptValue& value, int32_t x, int32_t y) {
  const std::string text = std::to_string(x) + "," + std::to_string(y);
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

void putRect(ScriptValue& value, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const std::string text = std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                           std::to_string(bottom);
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

void putString(ScriptValue& value, const std::string& text) {
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

// The index of the word in the list that equals the text without regard to case, or -1.
template <size_t N>
int matchWord(StringRef text, const char* const (&words)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (text.equalsNoCase(StringRef::fromCString(words[i]))) return static_cast<int>(i);
  return -1;
}

// --- Colours -------------------------------------------------------------------------------------

// A colour setting: the colour record and the name it was given by, if any.
struct ColorSetting {
  Color color;
  char* name = nullptr;
};

ColorSetting gColorSettings[kPropertyCodeCount];

double gImageNumber126 = 0;

// The colour a setting code stands for: the highlight colour is the one objects draw with.
Color& settingColor(int code) {
  return code == kPropertyHiliteColor ? gHiliteColor : gColorSettings[code].color;
}

// Reads a colour text into the setting of the code; run-time error 415 (with the text) when it
// names no colour, the setting then unchanged.
int setColorSetting(PropertyRef& node, int code, ScriptValue& value) {
  const StringRef text = value.getText();
  Color color;
  char* name = nullptr;
  if (!gPlatform || !gPlatform->parseColor(text, color, &name)) return fail(node, kErrorColor, text);
  ColorSetting& setting = gColorSettings[code];
  freeMemory(setting.name);
  settingColor(code) = color;
  setting.name = name;
  return 1;
}

void getColorSetting(int code, ScriptValue& value) {
  if (const char* name = gColorSettings[code].name) {
    value.setCString(name);
    return;
  }
  const Color& color = settingColor(code);
  std::string text =
      std::to_string(color.red / 256) + "," + std::to_string(color.green / 256) + "," + std::to_string(color.blue / 256);
  putString(value, text);
}

// --- Words of the keyword settings ----------------------------------------------------------------

constexpr const char* kLookWords[] = {"classic", "flat", "native"};  // look codes 5, 4, the native theme
constexpr const char* kOtherLookWord = "plain";
constexpr const char* kDestinationWords[] = {"printer", "system", "file"};
constexpr const char* kPreviewDestinationWord = "preview";
constexpr const char* kFeatureWords[] = {"collate", "copies", "color", "duplex"};
constexpr const char* kOrientationWords[] = {"portrait", "reverse portrait", "landscape", "reverse landscape"};
constexpr const char* kPrintModeWords[] = {"normal", "draft", "fine"};
constexpr const char* kAllPagesWord = "all";
constexpr const char* kPageModeWords[] = {"current", "selection"};  // counts -1 and -2
constexpr const char* kDragActionWords[] = {"copy", "move", "link", "none"};  // 2, 1, 4, 0
constexpr const char* kScreenDepthWords[] = {"mono", "four", "sixteen", "palette", "thousands", "millions"};
constexpr const char* kBackdropOffWords[] = {"none", "off"};  // the first is shown
constexpr const char* kPaintEncodingWords[] = {"png", "jpeg", "gif", "rle"};  // 7, 5, 4, the rest
constexpr const char* kSelectionModeWords[] = {"intersect", "surround"};
constexpr const char* kCaptureFormatWords[] = {"aiff", "wave", "ulaw", "movie"};  // 13-16
constexpr const char* kToolSuffix = " tool";

// Tool names by tool number (empty for numbers that no tool has).
constexpr const char* kToolNames[] = {"",        "browse",    "brush",   "bucket",          "button",
                                      "curve",   "dropper",   "eraser",  "field",           "graphic",
                                      "help",    "image",     "",        "line",            "oval",
                                      "pencil",  "pointer",   "polygon", "rectangle",       "regular polygon",
                                      "round rectangle", "scrollbar", "player", "", "select", "spray can"};

// The seven thresholds of the recording rates and the eight rates they choose.
constexpr double kRateThresholds[] = {5512.5, 8000, 11025, 16000, 22050, 32000, 44100};
constexpr uint32_t kRates[] = {5513, 8000, 11025, 16000, 22050, 32000, 44100, 48000};

// Makes the tool the value names the current tool. Run-time error 463 (with the text) when
// the text names none.
int selectToolByName(ScriptValue& value, int, uint32_t line, uint32_t column) {
  Scanner scanner(value);
  int tokenClass = 0;
  const KeywordEntry* entry = nullptr;
  int tool = 0;
  if (scanner.nextToken(tokenClass) == kScanToken && scanner.lookupKeyword(kCategoryToolWord, entry) == kScanToken &&
      entry->kind != kWordToolNoun) {
    tool = entry->code;
    if (scanner.nextToken(tokenClass) == kScanToken &&
        scanner.lookupKeyword(kCategoryToolWord, entry) == kScanToken && entry->kind == kWordToolSecondWord &&
        tool != kToolRegular && tool != kToolRound && tool != kToolSpray) {
      tool = entry->code;  // a second word that is a tool by itself follows a word that takes none
    }
  }
  if (tool <= 0) {
    ScriptValue::recordError(kErrorUnknownTool, line, column, value.getText());
    return 0;
  }
  gCurrentTool = static_cast<uint16_t>(tool);
  return 1;
}

// --- Page ranges of the print settings --------------------------------------------------------

void getPageRanges(ScriptValue& value) {
  const PrintSettings* p = gPrintSettings;
  if (!p) {
    value.clear();
    return;
  }
  if (p->pageRangeCount == -1 || p->pageRangeCount == -2) {
    value.setCString(kPageModeWords[-p->pageRangeCount - 1]);
    return;
  }
  if (p->pageRangeCount <= 0) {
    value.setCString(kAllPagesWord);
    return;
  }
  std::string text;
  for (int32_t i = 0; i < p->pageRangeCount; ++i) {
    if (i) text += ',';
    const int32_t first = p->pageRanges[2 * i], last = p->pageRanges[2 * i + 1];
    text += std::to_string(first);
    if (last != first) text.append("-").append(std::to_string(last));
  }
  putString(value, text);
}

// Reads a decimal whole number from text[i..]; false when none starts there.
bool readDecimal(const std::string& text, size_t& i, int32_t& out) {
  size_t start = i;
  int64_t n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + (text[i] - '0');
    if (n > INT32_MAX) return false;
    ++i;
  }
  out = static_cast<int32_t>(n);
  return i > start;
}

bool setPageRanges(StringRef text) {
  if (!gPrintSettings) return false;
  if (text.isEmpty() || text.equalsNoCase(StringRef::fromCString(kAllPagesWord)))
    return gPrintSettings->setPageRanges(0, nullptr);
  const int mode = matchWord(text, kPageModeWords);
  if (mode >= 0) return gPrintSettings->setPageRanges(-mode - 1, nullptr);
  std::string s(text.view());
  std::string compact;
  for (char c : s)
    if (c != ' ' && c != '\t') compact += c;
  std::vector<int32_t> pairs;
  size_t i = 0;
  while (i <= compact.size()) {
    int32_t first = 0, last = 0;
    if (!readDecimal(compact, i, first)) return false;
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
  return gPrintSettings->setPageRanges(static_cast<int32_t>(pairs.size() / 2), pairs.data());
}

// --- The print settings ---------------------------------------------------------------------------

int getPrintSetting(uint32_t code, ScriptValue& value) {
  PrintSettings* p = gPrintSettings;
  if (!p) {
    value.clear();
    return 1;
  }
  switch (code) {
    case kPropertyPrintText1: value.setCString(p->extraText1); break;
    case kPropertyPrintText2: value.setCString(p->extraText2); break;
    case kPropertyPrintCardBorders: value.setText(booleanText(p->cardBorders)); break;
    case kPropertyPrintGutters: putPoint(value, p->rowGap, p->columnGap); break;
    case kPropertyPrintMargins:
      putRect(value, p->leftMargin, p->topMargin, p->rightMargin, p->bottomMargin);
      break;
    case kPropertyPrintRotated: value.setText(booleanText(p->orientation == 2 || p->orientation == 3)); break;
    case kPropertyPrintRowsFirst: value.setText(booleanText(p->rowsFirst)); break;
    case kPropertyPrintScale: value.setNumber(p->cardScale); value.formatNumber(); break;
    case kPropertyPrinterName: value.setCString(p->printerName()); break;
    case kPropertyPrinterSettings: {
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
        putString(value, std::string(kDestinationWords[2]) + ":" + (p->destinationName ? p->destinationName : ""));
      } else {
        value.setCString(kPreviewDestinationWord);
      }
      break;
    case kPropertyPrinterFeatures: {
      std::string text;
      for (int bit = 0; bit < 4; ++bit) {
        if (!(p->printerFeatures & (1u << bit))) continue;
        if (!text.empty()) text += ',';
        text += kFeatureWords[bit];
      }
      putString(value, text);
      break;
    }
    case kPropertyPrintRectangle:
      putRect(value, p->jobRect.x, p->jobRect.y, p->jobRect.x + p->jobRect.width, p->jobRect.y + p->jobRect.height);
      break;
    case kPropertyPrintPaperSize: putPoint(value, p->paperWidth, p->paperHeight); break;
    case kPropertyPrinterOrientation: value.setCString(kOrientationWords[p->orientation & 3]); break;
    case kPropertyPrintPaperScale: value.setNumber(p->paperScale); value.formatNumber(); break;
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
      value.setCString(kPrintModeWords[p->optionMode >= 0 && p->optionMode <= 2 ? p->optionMode : 0]);
      break;
    case kPropertyPrintRanges: getPageRanges(value); break;
    case kPropertyPrintNumber106:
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
    case kPropertyPrintGutters: if (!parsePoint(text, a, b)) return false; p->setCardGaps(a, b); return true;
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
      // A refused printer leaves its reason in the result, and the set fails.
      const char* refusal = nullptr;
      const bool done = code == kPropertyPrinterName ? p->selectPrinterByName(text, refusal)
                                                     : p->restorePrinterSettings(text, refusal);
      if (!done && refusal && gResultVariable) gResultVariable->setText(StringRef::fromCString(refusal));
      return done;
    }
    case kPropertyPrinterOutput: {
      const int word = matchWord(text, kDestinationWords);
      if (word == 0 || word == 1) {
        p->setDestination(word, StringRef());
        return true;
      }
      const std::string s(text.view());
      const size_t colon = s.find(':');
      if (colon == std::string::npos) return false;
      if (!StringRef(s.data(), static_cast<uint32_t>(colon)).equalsNoCase(StringRef::fromCString(kDestinationWords[2])))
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
    case kPropertyPrintCopies: if (!parseInteger(text, whole)) return false; p->setCopies(whole); return true;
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
    default: return false;
  }
}

// --- Cursors ------------------------------------------------------------------------------------

// The cursor of a cursor id for the cursor and the default cursor. 1 with the cursor; 0 after
// run-time error 451 (an image id that names no image).
int cursorForId(PropertyRef& node, uint32_t id, bool rotate, ScriptValue& value, CursorData*& cursor) {
  static int rotation = 0;
  if (id > 28) {
    // Waiting: cursors made from images come with the image code; only id 29 has a built-in
    // stand-in.
    if (id != 29) return fail(node, kErrorCursorImage, value.getText());
    cursor = cursorFromTable(1);
    return 1;
  }
  int number = static_cast<int>(id);
  if (rotate && id == 6) {
    number = 16 + rotation;
    rotation = (rotation + 1) % 8;
  }
  cursor = cursorFromTable(number);
  return 1;
}

void refreshCursor(Stack* stack) {
  if (stack) stack->updateCursor(true);
}

Stack* contextStack(ScriptValue& value) { return value.target ? value.target->getStack() : gDefaultStack; }

// --- Debugger tables ----------------------------------------------------------------------------

struct Breakpoint {
  BaseObject* object;
  uint32_t line;
};
std::vector<Breakpoint> gBreakpoints;

struct WatchedVariable {
  BaseObject* object;
  std::string handler;
  std::string variable;
  std::string condition;
};
std::vector<WatchedVariable> gWatchedVariables;

constexpr size_t kMaxDebugEntries = 100;

// Cuts a text into entries at line ends, carriage returns and semicolons; empty entries skipped.
std::vector<std::string> debugEntries(StringRef text) {
  std::vector<std::string> entries;
  std::string current;
  for (uint32_t i = 0; i < text.length; ++i) {
    const char c = static_cast<char>(text.pointer[i]);
    if (c == '\n' || c == '\r' || c == ';') {
      if (!current.empty()) entries.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) entries.push_back(current);
  return entries;
}

BaseObject* objectOfText(ScriptValue& context, const std::string& text) {
  ScriptValue reference(context);
  reference.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  return resolveObjectText(reference);
}

std::string longIdOf(BaseObject* object, ScriptValue& context) {
  ScriptValue id(context);
  if (!object || !object->getProperty(0, kPropertyLongId, id, StringRef(), false)) return std::string();
  return std::string(id.getText().view());
}

void setBreakpoints(ScriptValue& value) {
  std::vector<Breakpoint> kept;
  for (const std::string& entry : debugEntries(value.getText())) {
    if (kept.size() >= kMaxDebugEntries) break;
    const size_t comma = entry.rfind(',');
    if (comma == std::string::npos) continue;
    int32_t line = 0;
    if (!parseInteger(StringRef(entry.data() + comma + 1, static_cast<uint32_t>(entry.size() - comma - 1)), line) ||
        line == 0)
      continue;
    BaseObject* object = objectOfText(value, entry.substr(0, comma));
    if (object) kept.push_back({object, static_cast<uint32_t>(line)});
  }
  gBreakpoints = std::move(kept);
}

void getBreakpoints(ScriptValue& value) {
  std::string text;
  for (const Breakpoint& b : gBreakpoints) {
    if (!text.empty()) text += '\n';
    text += longIdOf(b.object, value) + "," + std::to_string(b.line);
  }
  putString(value, text);
}

void setWatchedVariables(ScriptValue& value) {
  gWatchedVariables.clear();
  for (const std::string& entry : debugEntries(value.getText())) {
    if (gWatchedVariables.size() >= kMaxDebugEntries) break;
    const size_t third = entry.rfind(',');
    if (third == std::string::npos || third == 0) continue;
    const size_t second = entry.rfind(',', third - 1);
    if (second == std::string::npos || second == 0) continue;
    const size_t first = entry.rfind(',', second - 1);
    if (first == std::string::npos) continue;
    BaseObject* object = objectOfText(value, entry.substr(0, first));
    if (!object) continue;
    gWatchedVariables.push_back({object, entry.substr(first + 1, second - first - 1),
                                 entry.substr(second + 1, third - second - 1), entry.substr(third + 1)});
  }
}

void getWatchedVariables(ScriptValue& value) {
  std::string text;
  for (const WatchedVariable& w : gWatchedVariables) {
    if (!text.empty()) text += '\n';
    text += longIdOf(w.object, value) + "," + w.handler + "," + w.variable;
    if (!w.condition.empty()) text += "," + w.condition;
  }
  putString(value, text);
}

std::string handlerNameOf(const ScriptValue* frame) {
  if (!frame->handler || !frame->target) return std::string();
  const StringRef name = gScriptEngine->getHandlerName(frame->handler);
  return std::string(name.view());
}

void getDebugContext(ScriptValue& value) {
  if (gLookupFrameIndex == 0xFFFF || gLookupFrameIndex >= gHandlerFrameDepth) {
    value.clear();
    return;
  }
  const ScriptValue* frame = gHandlerFrames[gLookupFrameIndex];
  putString(value, longIdOf(frame->target, value) + "," + handlerNameOf(frame) + "," +
                       std::to_string(frame->currentLine));
}

void setDebugContext(ScriptValue& value) {
  const std::string text(value.getText().view());
  const size_t comma = text.rfind(',');
  if (comma != std::string::npos) {
    int32_t line = 0;
    if (!parseInteger(StringRef(text.data() + comma + 1, static_cast<uint32_t>(text.size() - comma - 1)), line)) return;
    BaseObject* object = objectOfText(value, text.substr(0, comma));
    if (!object) return;
    for (uint16_t i = 0; i < gHandlerFrameDepth; ++i)
      if (gHandlerFrames[i]->target == object && line >= 0 &&
          gHandlerFrames[i]->currentLine == static_cast<uint32_t>(line)) {
        gLookupFrameIndex = i;
        return;
      }
    return;
  }
  int32_t n = 0;
  const bool numbered = parseInteger(value.getText(), n) && n >= 1 && n <= gHandlerFrameDepth;
  gLookupFrameIndex = numbered ? static_cast<uint16_t>(n - 1) : 0xFFFF;
}

void getActiveFrames(PropertyRef& node, ScriptValue& value) {
  ScriptValue listing(value);
  listing.currentLine = node.line;
  const bool pushed = pushHandlerFrame(&listing);
  std::string text;
  for (uint16_t i = 0; i < gHandlerFrameDepth; ++i) {
    const ScriptValue* frame = gHandlerFrames[i];
    if (i) text += '\n';
    text += longIdOf(frame->target, listing) + "," + handlerNameOf(frame) + "," + std::to_string(frame->currentLine);
    if (frame->sharedScriptUse && frame->script && frame->target) {
      BaseObject* shared = gScriptEngine->resolveSharedScript(frame->sharedScriptUse);
      if (shared) text.append(",").append(longIdOf(shared, listing));
    }
  }
  popHandlerFrame(pushed);
  putString(value, text);
}

// --- The format version of stack files ----------------------------------------------------------

void getFileFormatVersion(ScriptValue& value) {
  const uint32_t v = gFileFormatVersion;
  std::string text = std::to_string(v / 1000 % 10) + "." + std::to_string(v / 100 % 10);
  if (v % 100 != 0) text.append(".").append(std::to_string(v / 10 % 10));
  putString(value, text);
}

// "2.7" or "2.7.1": at least two and at most three decimal numbers separated by points.
bool parseFileFormatVersion(StringRef text, uint32_t& version) {
  const std::string s(text.view());
  uint32_t parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (true) {
    if (count == 3) return false;
    int32_t n = 0;
    if (!readDecimal(s, i, n)) return false;
    parts[count++] = static_cast<uint32_t>(n);
    if (i == s.size()) break;
    if (s[i] != '.') return false;
    ++i;
  }
  if (count < 2) return false;
  const uint64_t v = uint64_t{parts[0]} * 1000 + uint64_t{parts[1]} * 100 + uint64_t{parts[2]} * 10;
  if (v < 2400 || v > 2700) return false;
  version = static_cast<uint32_t>(v);
  return true;
}

// --- Reading and writing the special rows ---------------------------------------------------------

int getSpecial(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyCaseSensitive: value.setText(booleanText(value.caseSensitive)); return 1;
    case kPropertyCenturyCutoff: value.setUnsigned(static_cast<uint16_t>(value.yearPivot)); return 1;
    case kPropertyHexNumbers: value.setText(booleanText(value.numberParseFlags)); return 1;
    case kPropertyItemDelimiter: value.setText(&value.itemDelimiter, 1); return 1;
    case kPropertyColumnDelimiter: value.setText(&value.columnDelimiter, 1); return 1;
    case kPropertyLineDelimiter: value.setText(&value.lineDelimiter, 1); return 1;
    case kPropertyRowDelimiter: value.setText(&value.rowDelimiter, 1); return 1;
    case kPropertyNumberFormat: {
      ScriptValue format(value);
      value.getNumberFormat(format);
      const std::string text(format.getText().view());
      putString(value, text);
      return 1;
    }
    case kPropertyWholeMatches: value.setText(booleanText(value.wholeMatch)); return 1;
    case kPropertyUseSystemDate: value.setText(booleanText(value.useSystemDateNames)); return 1;
    case kPropertyUseUnicode: value.setText(booleanText(value.twoByteChars)); return 1;
    case kPropertyCursor: if (gCursorId >= 0) value.setInteger(gCursorId); else value.clear(); return 1;
    case kPropertyDefaultCursor:
      if (gToolCursorId >= 0)
        value.setInteger(gToolCursorId);
      else
        value.clear();
      return 1;
    case kPropertyEditBackground:
      if (!gDefaultStack) return fail(node, kErrorNeedsObject);
      return gDefaultStack->getProperty(0, kPropertyEditBackground, value, StringRef(), false)
                 ? 1
                 : fail(node, 456);
    case kPropertyDefaultStack:
      if (!gDefaultStack) {
        value.clear();
        return 1;
      }
      return gDefaultStack->getProperty(0, kPropertyName, value, StringRef(), node.effective != 0)
                 ? 1
                 : fail(node, 456);
    case kPropertyLockCursor: value.setText(booleanText(gEngineFlags[kPropertyLockCursor])); return 1;
    case kPropertyLockErrors: value.setText(booleanText(gNoDebugHooks)); return 1;
    case kPropertyLockScreen: value.setText(booleanText(gScreenUpdateHold != 0)); return 1;
    case kPropertyPlatformNumber35: case kPropertyPlatformNumber36: case kPropertyPlatformNumber37:
      value.setInteger(gPlatform ? saturateToInt32(gPlatform->getSetting(static_cast<int>(code))) : 0);
      return 1;
    case kPropertyPlatformText38: value.setCString(gPlatform ? gPlatform->getText38() : ""); return 1;
    case kPropertyPlayLoudness: case kPropertyAudioSetting40:
      if (!gTemplateAudioClip) return fail(node, 456);
      return gTemplateAudioClip->getProperty(0, static_cast<int>(code), value, StringRef(), false) ? 1
                                                                                                   : fail(node, 456);
    case kPropertyDefaultFolder: {
      if (gRestrictedMode) return fail(node, kErrorRestricted);
      char* folder = getcwd(nullptr, 0);
      value.setCString(folder ? folder : "");
      std::free(folder);
      return 1;
    }
    case kPropertyIdleRate: value.setUnsigned(gMessageRepeatInterval); return 1;
    case kPropertyIdleTicks:
      value.setUnsigned(static_cast<uint32_t>(gMessageRepeatInterval) * kTicksPerSecond / 1000);
      return 1;
    case kPropertyRecursionLimit: value.setUnsigned(gStackDepthLimit); return 1;
    case kPropertyPlatformText64: value.setCString(gPlatform ? gPlatform->getText64() : ""); return 1;
    case kPropertyScrollbarLook: value.setText(booleanText(gEngineFlags[kPropertyScrollbarLook])); return 1;
    case kPropertyTraceStack:
      if (!gTraceStack) {
        value.clear();
        return 1;
      }
      return gTraceStack->getProperty(0, kPropertyName, value, StringRef(), false) ? 1 : fail(node, 456);
    case kPropertyDialogData:
      if (!gDialogDataVariable) value.clear();
      else gDialogDataVariable->value.toScriptValue(value, true);
      return 1;
    case kPropertyAcceptDrop: value.setText(booleanText(gDropAction != 0)); return 1;
    case kPropertyAllowableDragActions:
      if (gDragActions & 2) value.setCString(kDragActionWords[0]);
      else if (gDragActions & 1) value.setCString(kDragActionWords[1]);
      else if (gDragActions & 4) value.setCString(kDragActionWords[2]);
      else value.clear();
      return 1;
    case kPropertyClipboardData: case kPropertyDragData:
      if (node.key) {
        ScriptValue format(value);
        if (!node.key->evaluate(format)) return fail(node, 422);
      }
      // Waiting: the clipboard and the drag data hold no formats until the data-transfer code
      // exists; opening them fails, which a get reports in the result.
      value.clear();
      if (gResultVariable) gResultVariable->setText(StringRef::fromCString("can't open"));
      return 1;
    case kPropertyDragAction: {
      const int word = gDropAction == 2 ? 0 : gDropAction == 1 ? 1 : gDropAction == 4 ? 2 : 3;
      value.setCString(kDragActionWords[word]);
      return 1;
    }
    case kPropertyDragImageOffset:
      if (gDragImageId) putPoint(value, gDragImageOffset.x, gDragImageOffset.y);
      else value.clear();
      return 1;
    case kPropertyLookAndFeel:
      if (gThemeRenderer) value.setCString(kLookWords[2]);
      else if (gLookCode == 5) value.setCString(kLookWords[0]);
      else if (gLookCode == 4) value.setCString(kLookWords[1]);
      else value.setCString(kOtherLookWord);
      return 1;
    case kPropertyScreenMouseLoc: {
      int16_t x = 0, y = 0;
      if (gPlatform) gPlatform->getMousePosition(x, y);
      putPoint(value, x, y);
      return 1;
    }
    case kPropertyImageNumber126: value.setNumber(gImageNumber126); value.formatNumber(); return 1;
    case kPropertySystemNumber127: value.setUnsigned(gEngineNumbers[kPropertySystemNumber127]); return 1;
    case kPropertyBackdrop: value.setCString(gBackdropText ? gBackdropText : kBackdropOffWords[0]); return 1;
    case kPropertyStackFileVersion: getFileFormatVersion(value); return 1;
    case kPropertySecureMode: value.setText(booleanText(gRestrictedMode)); return 1;
    case kPropertyTool: {
      const char* name = gCurrentTool < std::size(kToolNames) ? kToolNames[gCurrentTool] : "";
      putString(value, std::string(name) + kToolSuffix);
      return 1;
    }
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyPenHeight: value.setUnsigned(gLineWidth); return 1;
    case kPropertyHttpProxy:
      if (gProxyHost) putString(value, std::string(gProxyHost) + ":" + std::to_string(gProxyPort));
      else value.clear();
      return 1;
    case kPropertyShowInvisibles: value.setText(booleanText(gShowInvisibleObjects)); return 1;
    case kPropertySocketTimeoutInterval: value.setNumber(gSocketTimeout * kMillisecondsPerSecond); return 1;
    case kPropertyRandomSeed: value.setInteger(gRandomSeed); return 1;
    case kPropertyDefaultMenuBar:
      if (!gDefaultMenuGroup) {
        value.clear();
        return 1;
      }
      return gDefaultMenuGroup->getProperty(0, kPropertyLongName, value, StringRef(), true) ? 1
                                                                                            : fail(node, 456);
    case kPropertyGlobalColor159:
    case kPropertySelectionHandleColor:
    case kPropertyLinkColor:
    case kPropertyLinkHiliteColor:
    case kPropertyLinkVisitedColor:
    case kPropertyHiliteColor:
    case kPropertyBrushColor:
    case kPropertyPenColor: getColorSetting(code, value); return 1;
    case kPropertyPaintCompression: {
      const int word = gPaintEncoding == 7 ? 0 : gPaintEncoding == 5 ? 1 : gPaintEncoding == 4 ? 2 : 3;
      value.setCString(kPaintEncodingWords[word]);
      return 1;
    }
    case kPropertySelectionMode:
      value.setCString(kSelectionModeWords[gSelectByIntersection ? 0 : 1]);
      return 1;
    case kPropertyGlobalRect169:
      putRect(value, gGlobalRect169.x, gGlobalRect169.y, gGlobalRect169.x + gGlobalRect169.width,
              gGlobalRect169.y + gGlobalRect169.height);
      return 1;
    case kPropertyRecording: value.setText(booleanText(gEngineFlags[kPropertyRecording])); return 1;
    case kPropertyRecordRate: value.setUnsigned(gCaptureSampleRate); return 1;
    case kPropertyRecordChannels: value.setUnsigned(gCaptureChannels); return 1;
    case kPropertyRecordSampleSize: value.setUnsigned(gCaptureSampleBits); return 1;
    case kPropertyRecordCompression: value.setText(gCaptureCodec, 4); return 1;
    case kPropertyRecordFormat: {
      const bool known = gCaptureFileFormat >= 13 && gCaptureFileFormat <= 16;
      value.setCString(kCaptureFormatWords[known ? gCaptureFileFormat - 13 : 3]);
      return 1;
    }
    case kPropertyRecordInput: value.setText(gCaptureSource, 4); return 1;
    case kPropertyBreakpoints: getBreakpoints(value); return 1;
    case kPropertyDebugContext: getDebugContext(value); return 1;
    case kPropertyWatchedVariables: getWatchedVariables(value); return 1;
    case kPropertyPlatformText188: value.setCString(gEngineTexts[kPropertyPlatformText188]); return 1;
    case kPropertyBrush: case kPropertyEraser: case kPropertySpray: {
      const uint32_t id = gEngineNumbers[code];
      value.setUnsigned(id <= 135 && id >= 100 ? id - 100 : id);
      return 1;
    }
    case kPropertyBrushPattern: case kPropertyPenPattern: {
      const uint32_t id = gEngineNumbers[code];
      value.setUnsigned(id >= 137 && id <= 299 ? id - 136 : id);
      return 1;
    }
    case kPropertyRoundRadius: value.setUnsigned(gEngineNumbers[kPropertyRoundRadius]); return 1;
    case kPropertyConstantTrue289: value.setText(gTrueText); return 1;
    case kPropertyHiliteIcon:
    case kPropertyStartAngle:
    case kPropertyArcAngle: value.setUnsigned(gEngineNumbers[code]); return 1;
    case kPropertyDashes: {
      std::string text;
      for (uint16_t i = 0; i < gDashPatternLength; ++i) {
        if (i) text += ',';
        text += std::to_string(gDashPattern[i]);
      }
      putString(value, text);
      return 1;
    }
    default:
      if (code >= kPropertyPrintText1 && code <= kPropertyPrintNumber106) return getPrintSetting(code, value);
      return 0;
  }
}

int getOnly(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyPlatformText82: value.setCString(gPlatform ? gPlatform->getText82() : ""); return 1;
    case kPropertyPrinterFeatures:
    case kPropertyPrintRectangle:
    case kPropertyPrintPaperRectangle:
    case kPropertyPrintNumber106: return getPrintSetting(code, value);
    case kPropertyScreenDepthName: {
      const uint16_t depth = gPlatform ? gPlatform->getScreenDepth() : 32;
      const int word = depth == 1 ? 0 : depth == 2 ? 1 : depth == 4 ? 2 : depth == 8 ? 3 : depth == 16 ? 4 : 5;
      value.setCString(kScreenDepthWords[word]);
      return 1;
    }
    case kPropertyColorScreen:
      value.setText(booleanText(gPlatform && gPlatform->getScreenDepth() > 1));
      return 1;
    case kPropertyExecutionContexts: getActiveFrames(node, value); return 1;
    case kPropertySystemText: value.setCString(gPlatform ? gPlatform->getSystemText() : ""); return 1;
    case kPropertyBackScriptList: {
      std::string text;
      ListNode* entry = gBackScripts;
      if (entry) {
        // The last entry first.
        ListNode* last = entry->prev;
        ListNode* at = last;
        do {
          auto* script = static_cast<ScriptObjectEntry*>(at);
          if (!script->removed && script->object) {
            ScriptValue name(value);
            if (script->object->getProperty(0, kPropertyShortName, name, StringRef(), false)) {
              if (!text.empty()) text += '\n';
              text += std::string(name.getText().view());
            }
          }
          at = at->prev;
        } while (at != last);
      }
      putString(value, text);
      return 1;
    }
    case kPropertyRecentCards: case kPropertyRecentNames:
      if (!gRecentCards) {
        value.clear();
        return 1;
      }
      return (code == kPropertyRecentCards ? gRecentCards->listProperty201(gDefaultStack, value)
                          : gRecentCards->listProperty195(gDefaultStack, value))
                 ? 1
                 : fail(node, 456);
    case kPropertyMenuBar:
      if (!gStackMenuGroup) {
        value.clear();
        return 1;
      }
      return gStackMenuGroup->getProperty(0, kPropertyLongName, value, StringRef(), true) ? 1
                                                                                          : fail(node, 456);
    case kPropertyAuxiliaryValue:
      if (!gAuxiliaryVariable) value.clear();
      else gAuxiliaryVariable->value.toScriptValue(value, true);
      return 1;
    default: return 0;
  }
}

int setFlagFromValue(PropertyRef& node, ScriptValue& value, uint8_t& flag) {
  bool on = false;
  if (!value.toBoolean(on, node.line, node.column, kErrorNotBoolean)) return 0;
  flag = on ? 1 : 0;
  return 1;
}

int setNumber16(PropertyRef& node, ScriptValue& value, uint32_t error, uint32_t& slot, uint16_t low, uint16_t lowTo) {
  uint16_t n = 0;
  if (!readNumber16(node, value, error, n)) return 0;
  slot = n < low ? lowTo : n;
  return 1;
}

int setSpecial(PropertyRef& node, uint32_t code, ScriptValue& value) {
  const StringRef text = value.getText();
  const uint32_t line = node.line, column = node.column;
  switch (code) {
    case kPropertyCaseSensitive: return setFlagFromValue(node, value, value.caseSensitive);
    case kPropertyCenturyCutoff: {
      uint16_t n = 0;
      if (!readNumber16(node, value, 457, n)) return 0;
      value.yearPivot = static_cast<int16_t>(n);
      return 1;
    }
    case kPropertyHexNumbers: return setFlagFromValue(node, value, value.numberParseFlags);
    case kPropertyItemDelimiter: return value.setItemDelimiterFromText(line, column);
    case kPropertyColumnDelimiter: return value.setColumnDelimiterFromText(line, column);
    case kPropertyLineDelimiter: return value.setLineDelimiterFromText(line, column);
    case kPropertyRowDelimiter: return value.setRowDelimiterFromText(line, column);
    case kPropertyNumberFormat: return value.parseNumberFormat();
    case kPropertyWholeMatches: return setFlagFromValue(node, value, value.wholeMatch);
    case kPropertyUseSystemDate: return setFlagFromValue(node, value, value.useSystemDateNames);
    case kPropertyUseUnicode: return setFlagFromValue(node, value, value.twoByteChars);
    case kPropertyCursor: case kPropertyDefaultCursor: {
      uint32_t id = 0;
      if (!value.toUInt32(id, line, column, kErrorCursor)) return 0;
      CursorData* cursor = nullptr;
      if (!cursorForId(node, id, code == kPropertyCursor, value, cursor)) return 0;
      if (code == kPropertyCursor) {
        gCursorId = static_cast<int32_t>(id & 0x7FFFFFFF);
        gScriptCursor = cursor;
        refreshCursor(gPointerStack ? gPointerStack : gDefaultStack);
      } else {
        // Waiting: a tool cursor made from an image is released by the cursor code; built-in
        // cursors belong to the window-system layer's table.
        gToolCursorId = static_cast<int32_t>(id & 0x7FFFFFFF);
      }
      return 1;
    }
    case kPropertyEditBackground:
      if (!gDefaultStack) return fail(node, kErrorNeedsObject, text);
      return gDefaultStack->setProperty(0, kPropertyEditBackground, value, StringRef(), StringRef(), false)
                 ? 1
                 : fail(node, 449, text);
    case kPropertyDefaultStack: {
      Stack* stack = gApplication ? gApplication->findStack(text) : nullptr;
      if (!stack) return fail(node, kErrorDefaultStack, text);
      gHomeStack = stack;
      gDefaultStack = stack;
      return 1;
    }
    case kPropertyLockCursor: {
      if (!setFlagFromValue(node, value, gEngineFlags[kPropertyLockCursor])) return 0;
      if (!gEngineFlags[kPropertyLockCursor]) refreshCursor(contextStack(value));
      return 1;
    }
    case kPropertyLockErrors:
      gErrorReportTarget = value.target;
      return setFlagFromValue(node, value, gNoDebugHooks);
    case kPropertyLockScreen: {
      bool on = false;
      if (!value.toBoolean(on, line, column, kErrorNotBoolean)) return 0;
      if (on) {
        if (gScreenUpdateHold < 0xFFFF) ++gScreenUpdateHold;
      } else if (gScreenUpdateHold > 0 && --gScreenUpdateHold == 0) {
        // Waiting: the default stack shows its cards again once stacks paint; the open stacks
        // are redrawn.
        if (gOpenStacks) gOpenStacks->redrawAll(0);
      }
      return 1;
    }
    case kPropertyPlatformNumber35: case kPropertyPlatformNumber36: case kPropertyPlatformNumber37: {
      int32_t n = 0;
      if (!value.toInt32(n, line, column, 443)) return 0;
      if (gPlatform) gPlatform->setSetting(static_cast<int>(code), n);
      return 1;
    }
    case kPropertyPlatformText38: return gPlatform && gPlatform->setText38(text) ? 1 : 0;
    case kPropertyPlayLoudness: case kPropertyAudioSetting40:
      if (!gTemplateAudioClip) return fail(node, 449, text);
      return gTemplateAudioClip->setProperty(0, static_cast<int>(code), value, StringRef(), StringRef(), false)
                 ? 1
                 : fail(node, 449, text);
    case kPropertyDefaultFolder: {
      if (gRestrictedMode) return fail(node, kErrorRestricted);
      CStringHolder path(value);
      if (!path.get() || chdir(path.get()) != 0) {
        if (gResultVariable) gResultVariable->setText(StringRef::fromCString("can't change folder"));
      }
      return 1;
    }
    case kPropertyIdleRate: case kPropertyIdleTicks: {
      uint16_t n = 0;
      if (!readNumber16(node, value, 424, n)) return 0;
      uint32_t ms = code == kPropertyIdleTicks ? static_cast<uint32_t>(n) * 1000 / kTicksPerSecond : n;
      if (ms < 2) ms = 1;
      gMessageRepeatInterval = static_cast<uint16_t>(ms > 0xFFFF ? 0xFFFF : ms);
      return 1;
    }
    case kPropertyRecursionLimit: {
      if (gRestrictedMode) return fail(node, kErrorRestricted);
      uint32_t n = 0;
      if (!value.toUInt32(n, line, column, 453)) return 0;
      const uint32_t inUse = machineStackDistance(__builtin_frame_address(0));
      const uint64_t floor = uint64_t{inUse} * 3;
      uint64_t limit = n < floor ? floor : n;
      const uint32_t maximum = maximumStackDepthLimit();
      if (limit > maximum) limit = maximum;
      gStackDepthLimit = static_cast<uint32_t>(limit);
      return 1;
    }
    case kPropertyPlatformText64:
      if (!gPlatform || !gPlatform->setText64(text)) return fail(node, kErrorPlatformText, text);
      return 1;
    case kPropertyScrollbarLook:
      if (gThemeRenderer && gThemeRenderer->getKind() == 7) return 1;
      if (!setFlagFromValue(node, value, gEngineFlags[kPropertyScrollbarLook])) return 0;
      redrawOpenStacks();
      return 1;
    case kPropertyTraceStack: {
      if (text.isEmpty()) {
        gTraceStack = nullptr;
        return 1;
      }
      Stack* stack = gApplication ? gApplication->findStack(text) : nullptr;
      if (!stack) return fail(node, kErrorTraceStack, text);
      gTraceStack = stack;
      return 1;
    }
    case kPropertyDialogData:
      if (!gDialogDataVariable || !gDialogDataVariable->storeValue(value, 0))
        return fail(node, kErrorNeedsObject, text);
      return 1;
    case kPropertyAcceptDrop: {
      bool on = false;
      if (!value.toBoolean(on, line, column, kErrorNotBoolean)) return 0;
      gDropAction = on ? 2 : 0;
      return 1;
    }
    case kPropertyAllowableDragActions: {
      uint32_t bits = 0;
      std::string s(text.view());
      size_t start = 0;
      while (start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos) end = s.size();
        std::string word = s.substr(start, end - start);
        while (!word.empty() && isAsciiSpace(static_cast<uint8_t>(word.front()))) word.erase(word.begin());
        while (!word.empty() && isAsciiSpace(static_cast<uint8_t>(word.back()))) word.pop_back();
        if (!word.empty()) {
          const int w = matchWord(StringRef(word.data(), static_cast<uint32_t>(word.size())), kDragActionWords);
          if (w < 0 || w > 2) return fail(node, kErrorDragWord, text);
          bits |= w == 0 ? 2 : w == 1 ? 1 : 4;
        }
        start = end + 1;
      }
      gDragActions = bits;
      return 1;
    }
    case kPropertyClipboardData: case kPropertyDragData:
      // Waiting: the clipboard and the drag data take no data until the data-transfer code
      // exists; the store is refused.
      if (node.key) {
        ScriptValue scratch(value);
        if (!node.key->evaluate(scratch)) return fail(node, 422);
      }
      return 0;
    case kPropertyDragAction: {
      const int w = matchWord(text, kDragActionWords);
      if (w < 0) return fail(node, kErrorDragWord, text);
      gDropAction = w == 0 ? 2 : w == 1 ? 1 : w == 2 ? 4 : 0;
      return 1;
    }
    case kPropertyDragImageOffset: {
      int16_t x = 0, y = 0;
      if (!parsePoint(text, x, y)) return fail(node, kErrorDragOffset, text);
      gDragImageOffset.x = x;
      gDragImageOffset.y = y;
      return 1;
    }
    case kPropertyLookAndFeel: {
      const int w = matchWord(text, kLookWords);
      uint16_t look = w == 0 ? 5 : w == 1 ? 4 : 2;
      // Waiting: the native look comes with the native-look renderer; asking for it keeps the
      // look in force.
      if (w == 2) return 1;
      if (look != gLookCode) {
        gLookCode = look;
        redrawOpenStacks();
      }
      return 1;
    }
    case kPropertyScreenMouseLoc: {
      int16_t x = 0, y = 0;
      if (!parsePoint(text, x, y)) return fail(node, kErrorPoint, text);
      if (gPlatform) gPlatform->setMousePosition(x, y);
      return 1;
    }
    case kPropertyImageNumber126: return value.toDouble(gImageNumber126, line, column, 453);
    case kPropertySystemNumber127: {
      uint32_t n = 0;
      if (!value.toUInt32(n, line, column, 462)) return 0;
      gEngineNumbers[kPropertySystemNumber127] = n;
      return 1;
    }
    case kPropertyBackdrop: {
      if (gBackdropText && text.equalsNoCase(StringRef::fromCString(gBackdropText))) return 1;
      if (!gBackdropText && matchWord(text, kBackdropOffWords) >= 0) return 1;
      replaceText(gBackdropText, nullptr);
      if (matchWord(text, kBackdropOffWords) >= 0) {
        if (gPlatform) {
          gPlatform->hideBackdrop(0);
          gPlatform->setBackdrop(Color(), 0, StringRef());
        }
        return 1;
      }
      gBackdropText = copyOrNull(value);
      Color color;
      if (gPlatform && !gPlatform->parseColor(text, color, nullptr)) color = Color();
      if (gPlatform) {
        // Waiting: a backdrop image comes with the image cache; only colours are shown.
        gPlatform->setBackdrop(color, 0, text);
        gPlatform->showBackdrop(0);
      }
      return 1;
    }
    case kPropertyStackFileVersion: {
      uint32_t version = 0;
      if (!parseFileFormatVersion(text, version)) {
        ScriptValue::recordError(kErrorVersion, 0, column, text);
        return 0;
      }
      gFileFormatVersion = version;
      return 1;
    }
    case kPropertySecureMode: enterRestrictedMode(); return 1;
    case kPropertyTool: return selectToolByName(value, 0, line, column);
    case kPropertyLineSize: case kPropertyPenWidth: case kPropertyPenHeight: {
      uint16_t n = 0;
      if (!readNumber16(node, value, 425, n)) return 0;
      gLineWidth = n;
      return 1;
    }
    case kPropertyHttpProxy: {
      if (gRestrictedMode) return fail(node, kErrorRestricted);
      if (text.isEmpty()) {
        replaceText(gProxyHost, nullptr);
        gProxyPort = 0;
        return 1;
      }
      const std::string s(text.view());
      const size_t colon = s.find(':');
      uint16_t port = 80;
      if (colon != std::string::npos) {
        int32_t n = 0;
        if (!parseInteger(StringRef(s.data() + colon + 1, static_cast<uint32_t>(s.size() - colon - 1)), n)) n = 0;
        port = static_cast<uint16_t>(n);
      }
      const std::string host = s.substr(0, colon);
      replaceText(gProxyHost, duplicateCString(host.c_str()));
      gProxyPort = port;
      return 1;
    }
    case kPropertyShowInvisibles:
      if (!setFlagFromValue(node, value, gShowInvisibleObjects)) return 0;
      redrawOpenStacks();
      return 1;
    case kPropertySocketTimeoutInterval: {
      double ms = 0;
      if (!value.toDouble(ms, line, column, 461)) return 0;
      gSocketTimeout = ms < 1 ? kDefaultSocketTimeout : ms / kMillisecondsPerSecond;
      return 1;
    }
    case kPropertyRandomSeed: {
      int32_t seed = 0;
      if (!value.toInt32(seed, line, column, 460)) return 0;
      gRandomSeed = seed;
      seedScriptRandom(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
      return 1;
    }
    case kPropertyDefaultMenuBar: {
      BaseObject* group = gDefaultStack ? gDefaultStack->findObjectByTypeAndKey(kObjectGroup, text) : nullptr;
      if (!group) return fail(node, kErrorMenuGroup, text);
      gDefaultMenuGroup = static_cast<Group*>(group);
      if (gPlatform) gPlatform->updateMenuBar(0);
      return 1;
    }
    case kPropertyGlobalColor159: case kPropertyHiliteColor: return setColorSetting(node, code, value);
    case kPropertySelectionHandleColor: return setColorSetting(node, code, value);
    case kPropertyLinkColor: case kPropertyLinkHiliteColor: case kPropertyLinkVisitedColor:
      if (!setColorSetting(node, code, value)) return 0;
      redrawOpenStacks();
      return 1;
    case kPropertyBrushColor: case kPropertyPenColor:
      // Waiting: the paint colours take effect on images with the paint tools.
      return setColorSetting(node, code, value);
    case kPropertyPaintCompression: {
      const int w = matchWord(text, kPaintEncodingWords);
      gPaintEncoding = w == 0 ? 7 : w == 1 ? 5 : w == 2 ? 4 : 6;
      return 1;
    }
    case kPropertySelectionMode:
      gSelectByIntersection = text.equalsNoCase(StringRef::fromCString(kSelectionModeWords[0])) ? 1 : 0;
      return 1;
    case kPropertyGlobalRect169: {
      int16_t left = 0, top = 0, right = 0, bottom = 0;
      if (!parseRect(text, left, top, right, bottom)) {
        ScriptValue::recordError(kErrorRect, 0, column, text);
        return 0;
      }
      const int32_t width = right - left, height = bottom - top;
      gGlobalRect169 = {left, top, static_cast<uint16_t>(width < 1 ? 1 : width),
                        static_cast<uint16_t>(height < 1 ? 1 : height)};
      return 1;
    }
    case kPropertyRecording: {
      bool on = false;
      if (!value.toBoolean(on, line, column, kErrorNotBoolean)) return 0;
      // Waiting: sound recording comes with the media code; nothing is ever being recorded, so
      // turning it off has nothing to stop and turning it on starts nothing.
      return 1;
    }
    case kPropertyRecordRate: {
      double rate = 0;
      if (!value.toDouble(rate, line, column, 453)) return 0;
      size_t i = 0;
      while (i < std::size(kRateThresholds) && rate > kRateThresholds[i]) ++i;
      gCaptureSampleRate = kRates[i];
      return 1;
    }
    case kPropertyRecordChannels: {
      uint16_t n = 0;
      if (!readNumber16(node, value, 453, n)) return 0;
      gCaptureChannels = n > 1 ? 2 : 1;
      return 1;
    }
    case kPropertyRecordSampleSize: {
      uint16_t n = 0;
      if (!readNumber16(node, value, 453, n)) return 0;
      gCaptureSampleBits = n <= 8 ? 8 : 16;
      return 1;
    }
    case kPropertyRecordCompression: case kPropertyRecordInput:
      if (text.length != 4) {
        ScriptValue::recordError(code == kPropertyRecordCompression ? kErrorCodec : kErrorSource, 0, column,
                                 text);
        return 0;
      }
      std::memcpy(code == kPropertyRecordCompression ? gCaptureCodec : gCaptureSource, text.pointer, 4);
      return 1;
    case kPropertyRecordFormat: {
      const int w = matchWord(text, kCaptureFormatWords);
      gCaptureFileFormat = static_cast<uint8_t>(w >= 0 && w <= 2 ? 13 + w : 16);
      return 1;
    }
    case kPropertyBreakpoints: setBreakpoints(value); return 1;
    case kPropertyDebugContext: setDebugContext(value); return 1;
    case kPropertyWatchedVariables: setWatchedVariables(value); return 1;
    case kPropertyPlatformText188:
      replaceText(gEngineTexts[kPropertyPlatformText188], copyOrNull(value));
      if (gPlatform) gPlatform->setText188(text);
      return 1;
    case kPropertyBrush: case kPropertyEraser: case kPropertySpray: {
      uint32_t id = 0;
      if (!value.toUInt32(id, line, column, 444)) return 0;
      // Waiting: cursors made from images come with the image code; no image can be found yet.
      return fail(node, 445, text);
    }
    case kPropertyBrushPattern: case kPropertyPenPattern: {
      uint32_t id = 0;
      if (!value.toUInt32(id, line, column, code == kPropertyBrushPattern ? 446 : 458)) return 0;
      // Waiting: paint patterns come from the image cache, which holds no images yet.
      return fail(node, code == kPropertyBrushPattern ? 447 : 459, text);
    }
    case kPropertyRoundRadius: {
      uint16_t n = 0;
      if (!readNumber16(node, value, 428, n)) return 0;
      // At least 3; the 16-bit range is the window system's maximum.
      gEngineNumbers[kPropertyRoundRadius] = n < 3 ? 3 : n;
      return 1;
    }
    case kPropertyConstantTrue289:
      return setFlagFromValue(node, value, gEngineFlags[kPropertyConstantTrue289]);
    case kPropertyHiliteIcon: {
      uint32_t n = 0;
      if (!value.toUInt32(n, line, column, 561)) return 0;
      const bool changed = n != gEngineNumbers[kPropertyHiliteIcon];
      gEngineNumbers[kPropertyHiliteIcon] = n;
      if (changed && gPlatform) gPlatform->onSetting426Changed(n);
      return 1;
    }
    case kPropertyStartAngle: case kPropertyArcAngle: {
      int16_t n = 0;
      if (!value.toInt16(n, line, column, code == kPropertyStartAngle ? 435 : 413)) return 0;
      gEngineNumbers[code] = static_cast<uint16_t>(n) % (code == kPropertyStartAngle ? 360u : 361u);
      return 1;
    }
    case kPropertyDashes: {
      uint8_t bytes[256];
      uint16_t count = 0;
      const std::string s(text.view());
      size_t start = 0;
      while (start <= s.size()) {
        size_t end = s.find_first_of(", \t\n", start);
        if (end == std::string::npos) end = s.size();
        if (end > start) {
          int16_t n = 0;
          if (!parseInt16(StringRef(s.data() + start, static_cast<uint32_t>(end - start)), n))
            return fail(node, kErrorByteList, text);
          if (count < 256) bytes[count++] = static_cast<uint8_t>(n);
        }
        start = end + 1;
      }
      std::memcpy(gDashPattern, bytes, count);
      gDashPatternLength = count;
      return 1;
    }
    default:
      if (code >= kPropertyPrintText1 && code <= kPropertyPrintRanges)
        return setPrintSetting(code, value) ? 1 : fail(node, kErrorPrintSetting, text);
      return 0;
  }
}

}  // namespace

bool isEngineProperty(uint32_t code) { return findRow(code) != nullptr; }

bool isGetOnlyEngineProperty(uint32_t code) {
  const Row* row = findRow(code);
  return row && row->form == kGetOnly;
}

int getEngineProperty(PropertyRef& node, ScriptValue& value) {
  const uint32_t code = node.propertyCode;
  const Row* row = findRow(code);
  if (!row) return fail(node, kErrorNeedsObject);
  switch (row->form) {
    case kFlag: value.setText(booleanText(flagSlot(code))); return 1;
    case kNumber16: case kNumber16Min1: case kNumber16Min2: case kNumber16Max100: case kNumber32: case kUnsigned32:
      if (code == kPropertyDragImage) value.setUnsigned(gDragImageId);
      else if (row->form == kNumber32) value.setInteger(static_cast<int32_t>(gEngineNumbers[code]));
      else value.setUnsigned(gEngineNumbers[code]);
      return 1;
    case kNumber16EmptyZero:
      if (gEngineNumbers[code]) value.setUnsigned(gEngineNumbers[code]);
      else value.clear();
      return 1;
    case kText: value.setCString(textSlot(code)); return 1;
    case kNoEffect: value.clear(); return 1;
    case kKeepValue: return 1;
    case kAlwaysTrue: value.setText(gTrueText); return 1;
    case kAlwaysFalse: value.setText(gFalseText); return 1;
    case kGetOnly: case kGetNoSet: return getOnly(node, code, value);
    case kSpecial: return getSpecial(node, code, value);
    case kNoRow: break;
  }
  return 0;
}

int setEngineProperty(PropertyRef& node, ScriptValue& value) {
  const uint32_t code = node.propertyCode;
  const Row* row = findRow(code);
  if (!row) return fail(node, kErrorNeedsObject, value.getText());
  switch (row->form) {
    case kFlag: {
      if (!setFlagFromValue(node, value, flagSlot(code))) return 0;
      if (code == kPropertyLockColorMap && gPlatform) gPlatform->onSetting27Changed();
      if (code == kPropertyGlobalFlag191 && gPlatform) gPlatform->onSetting191Changed();
      if (code == kPropertyLockMenus && gPlatform) gPlatform->updateMenuBar(1);
      if (code == kPropertyUnderlineLinks) redrawOpenStacks();
      return 1;
    }
    case kNumber16: return setNumber16(node, value, row->error, gEngineNumbers[code], 0, 0);
    case kNumber16EmptyZero: return setNumber16(node, value, row->error, gEngineNumbers[code], 0, 0);
    case kNumber16Min1: return setNumber16(node, value, row->error, gEngineNumbers[code], 2, 1);
    case kNumber16Min2: return setNumber16(node, value, row->error, gEngineNumbers[code], 2, 2);
    case kNumber16Max100: {
      if (!setNumber16(node, value, row->error, gEngineNumbers[code], 0, 0)) return 0;
      if (gEngineNumbers[code] > 100) gEngineNumbers[code] = 100;
      return 1;
    }
    case kNumber32: {
      int32_t n = 0;
      if (!value.toInt32(n, node.line, node.column, row->error)) return 0;
      gEngineNumbers[code] = static_cast<uint32_t>(n);
      return 1;
    }
    case kUnsigned32: {
      uint32_t n = 0;
      if (!value.toUInt32(n, node.line, node.column, row->error)) return 0;
      if (code == kPropertyDragImage) gDragImageId = n;
      else gEngineNumbers[code] = n;
      return 1;
    }
    case kText:
      if (code == kPropertySslCertificates && gRestrictedMode) return fail(node, kErrorRestricted);
      replaceText(textSlot(code), copyOrNull(value));
      return 1;
    case kNoEffect: case kKeepValue: case kAlwaysTrue: case kAlwaysFalse: case kGetNoSet: return 1;
    case kGetOnly: return fail(node, kErrorNeedsObject, value.getText());
    case kSpecial: return setSpecial(node, code, value);
    case kNoRow: break;
  }
  return 0;
}

