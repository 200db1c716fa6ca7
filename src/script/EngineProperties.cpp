// The engine-wide properties: the table of forms and families, get and set by form, shared helpers.
#include "script/EngineProperties.h"

#include <array>
#include <initializer_list>
#include <string>

#include "images/codecs/JpegEncoder.h"
#include "images/paint/PaintState.h"
#include "net/SocketTls.h"
#include "objects/Card.h"
#include "objects/PopupTracking.h"
#include "objects/RecentCards.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/DateConversion.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"

// Three parallel stores indexed by property code; the form in a code's table row decides which one
// holds its setting. Some settings live in variables of their own instead, and flagSlot, textSlot
// and a few tests in get and set lead there. Get and set both begin with findRow, which keeps the
// index inside these arrays.
uint8_t gEngineFlags[kPropertyCodeCount];
// Holds the 16-bit forms and the 32-bit ones alike. Entries start at 0 until setNumberDefaults
// raises those that need another start.
uint32_t gEngineNumbers[kPropertyCodeCount];
// Owned copies, released by replaceText when a new text arrives; null stands for the empty text.
char* gEngineTexts[kPropertyCodeCount];

// Reached as a property through the flag pointer that makeTable puts in its row, so its entry in
// gEngineFlags is not used. The same holds for the next flag.
uint8_t gKeepScriptLocals = 0;
uint8_t gSelectGroupedControls = 0;

namespace engine_properties {

// --- Helpers of the families -------------------------------------------------------------------

int fail(const PropertyRef& node, uint32_t code, StringRef source) {
  // The node supplies the script position for the error. The constant 0 lets a handler record the
  // error and report failure in one return statement.
  ScriptValue::recordError(code, node.line, node.column, source);
  return 0;
}

// The text of the value as a zero-terminated owned copy; null for the empty text.
char* copyOrNull(ScriptValue& value) {
  const StringRef text = value.getText();
  // Empty is stored as null, so a text slot that was cleared looks the same as one that was never
  // set.
  return text.isEmpty() ? nullptr : text.toCString();
}

// The slot owns its text, so the old one is freed here and the new one is taken over. The new text
// must be a separate copy, not a pointer into the old one, which is gone by the time it is stored.
void replaceText(char*& slot, char* text) {
  freeMemory(slot);
  slot = text;
}

void redrawOpenStacks() {
  // The list is null when there are no stacks to redraw.
  if (gOpenStacks) gOpenStacks->redrawAll(1);
}

// A 16-bit setting: the value rounded, its low 16 bits kept as an unsigned number.
int readNumber16(PropertyRef& node, ScriptValue& value, uint32_t error, uint16_t& out) {
  int16_t n = 0;
  if (!value.toInt16(n, node.line, node.column, error)) return 0;
  // The cast reinterprets negative numbers: -1 is stored as 65535. When the conversion fails, the
  // output is left untouched.
  out = static_cast<uint16_t>(n);
  return 1;
}

// Writes the pair with a bare comma, so 3 and 5 give "3,5".
void putPoint(ScriptValue& value, int32_t x, int32_t y) {
  const std::string text = std::to_string(x) + "," + std::to_string(y);
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

// Takes edges, not a size; callers that hold a width and height add them to the origin first.
void putRect(ScriptValue& value, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const std::string text = std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
                           "," + std::to_string(bottom);
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

void putString(ScriptValue& value, const std::string& text) {
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

int setFlagFromValue(PropertyRef& node, ScriptValue& value, uint8_t& flag) {
  bool on = false;
  // The flag changes only after a successful conversion, and is then exactly 0 or 1.
  if (!value.toBoolean(on, node.line, node.column, kRuntimeBadBooleanSetting)) return 0;
  flag = on ? 1 : 0;
  return 1;
}

// Reads a decimal whole number from text[i..]; false when none starts there.
bool readDecimal(const std::string& text, size_t& i, int32_t& out) {
  size_t start = i;
  int64_t n = 0;
  // The index is the caller's cursor: it ends on the first character that is not a digit, where
  // the caller looks for a dash or comma. Signs are not accepted, so "-5" fails at once.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the digits run.
    // 2147483647 passes and 2147483648 is refused with the output unset.
    if (n > INT32_MAX) return false;
    ++i;
  }
  out = static_cast<int32_t>(n);
  // Without a digit the index has not moved; the output is then 0 and only the false result tells
  // this from a real zero.
  return i > start;
}

}  // namespace engine_properties

namespace {

using namespace engine_properties;

// --- The table ---------------------------------------------------------------------------------

// How a row's setting is read and written.
enum Form : uint8_t {
  // Must stay 0: makeTable starts from zeroed rows, and findRow treats this form as "not an engine
  // property".
  kNoRow = 0,
  kFlag,          // boolean, kRuntimeBadBooleanSetting
  kNumber16,      // unsigned 16-bit, the row's error
  kNumber16Min1,  // values below 2 become 1
  kNumber16Min2,  // values below 2 become 2
  // Values above 100 become 100.
  kNumber16Max100,
  kNumber16EmptyZero,  // get gives empty for 0
  kNumber32,           // signed 32-bit
  kUnsigned32,
  kText,        // an owned copy; empty stores none
  kNoEffect,    // get empty, set nothing
  kKeepValue,   // get leaves the value as it is, set nothing
  kAlwaysTrue,  // get true, set nothing
  kAlwaysFalse,
  kGetOnly,   // the family's get; set is kRuntimeNeedsObject
  kGetNoSet,  // the family's get; set has no effect
  kSpecial,   // the family's get and set
};

// The file whose get and set serve a row of the last three forms (EnginePropertyFamilies.h).
enum Family : uint8_t {
  // The values index kFamilies directly, so a new family takes the same position in both lists.
  kRuntimeFamily,
  kScreenFamily,
  kToolFamily,
  kDragFamily,
  kSoundFamily,
  kPrintFamily,
  kDebugFamily,
};

// The result of either function is passed on unchanged by getEngineProperty and setEngineProperty,
// so it must follow their convention: 1 for done, 0 for failed.
struct FamilyAccess {
  int (*get)(PropertyRef& node, uint32_t code, ScriptValue& value);
  int (*set)(PropertyRef& node, uint32_t code, ScriptValue& value);
};

// By Family.
constexpr FamilyAccess kFamilies[] = {
    {getRuntimeProperty, setRuntimeProperty}, {getScreenProperty, setScreenProperty},
    {getToolProperty, setToolProperty},       {getDragProperty, setDragProperty},
    {getSoundProperty, setSoundProperty},     {getPrintProperty, setPrintProperty},
    {getDebugProperty, setDebugProperty},
};

// One table entry per property code. The form alone decides which of the other members count: the
// error serves the forms converted in this file, the flag pointer serves kFlag, and the family
// serves the last three forms.
struct Row {
  Form form = kNoRow;
  uint16_t error = 0;
  uint8_t* flag = nullptr;  // a flag kept outside gEngineFlags
  // The default is a real family, so it says nothing by itself; the form must be checked before it
  // is used.
  Family family = kRuntimeFamily;
};

// Fills the table: each engine-wide code with its form and the error of its conversion, and the
// codes of the families with their family.
std::array<Row, kPropertyCodeCount> makeTable() {
  // All rows start as kNoRow. The steps below write straight into the table, so where two of them
  // name the same code, the later one decides its form and error.
  std::array<Row, kPropertyCodeCount> t{};
  // Writes only form and error. A flag pointer or family already in the row stays.
  auto set = [&](uint32_t code, Form form, uint16_t error = 0) {
    t[code].form = form;
    t[code].error = error;
  };
  // Boolean settings share one conversion error, so only the code is needed.
  auto flag = [&](uint32_t code) { set(code, kFlag, kRuntimeBadBooleanSetting); };
  // Gives a whole list of codes the same form and family; the error stays 0 unless a list passes
  // its own.
  auto rows = [&](Family family, Form form, std::initializer_list<PropertyCode> codes, uint16_t error = 0) {
    for (PropertyCode c : codes) {
      set(c, form, error);
      t[c].family = family;
    }
  };
  rows(kRuntimeFamily, kSpecial,
       {kPropertyCaseSensitive,
        kPropertyCenturyCutoff,
        kPropertyHexNumbers,
        kPropertyItemDelimiter,
        kPropertyColumnDelimiter,
        kPropertyLineDelimiter,
        kPropertyRowDelimiter,
        kPropertyNumberFormat,
        kPropertyWholeMatches,
        kPropertyUseSystemDate,
        kPropertyUseUnicode,
        kPropertyEditBackground,
        kPropertyDefaultStack,
        kPropertyLockErrors,
        kPropertyDefaultFolder,
        kPropertyIdleRate,
        kPropertyIdleTicks,
        kPropertyRecursionLimit,
        kPropertyDialogData,
        kPropertyScreenGamma,
        kPropertySystemNumber127,
        kPropertyStackFileVersion,
        kPropertySecureMode,
        kPropertyHttpProxy,
        kPropertySocketTimeoutInterval,
        kPropertyRandomSeed,
        kPropertyConstantTrue289});
  // A set on these is refused with kRuntimeNeedsObject before the family is asked.
  rows(kRuntimeFamily, kGetOnly,
       {kPropertyBackScriptList, kPropertyRecentCards, kPropertyRecentNames, kPropertyAuxiliaryValue});
  rows(kScreenFamily, kSpecial, {kPropertyLockScreen,       kPropertyPlatformNumber35,
                                 kPropertyPlatformNumber36, kPropertyPlatformNumber37,
                                 kPropertyPlatformText38,   kPropertyPlatformText64,
                                 kPropertyScrollbarLook,    kPropertyLookAndFeel,
                                 kPropertyScreenMouseLoc,   kPropertyBackdrop,
                                 kPropertyShowInvisibles,   kPropertyDefaultMenuBar,
                                 kPropertyGlobalColor159,   kPropertyGlobalRect169,
                                 kPropertyLinkColor,        kPropertyLinkHiliteColor,
                                 kPropertyLinkVisitedColor, kPropertyPlatformText188,
                                 kPropertyHiliteColor,      kPropertyIcon});
  rows(kScreenFamily, kGetOnly, {kPropertyPlatformText82, kPropertySystemText});
  // Unlike the get-only rows, a set on these reports success and changes nothing, so scripts that
  // assign them keep running.
  rows(kScreenFamily, kGetNoSet, {kPropertyScreenDepthName, kPropertyColorScreen, kPropertyMenuBar});
  rows(kToolFamily, kSpecial,
       {kPropertyCursor,
        kPropertyDefaultCursor,
        kPropertyLockCursor,
        kPropertyTool,
        kPropertyPaintCompression,
        kPropertySelectionHandleColor,
        kPropertySelectionMode,
        kPropertyBrush,
        kPropertyBrushColor,
        kPropertyBrushPattern,
        kPropertyEraser,
        kPropertyPenColor,
        kPropertyPenPattern,
        kPropertyPolySides,
        kPropertySpray,
        kPropertyStartAngle,
        kPropertyArcAngle,
        kPropertyDashes,
        kPropertySlices,
        kPropertyRoundRadius});
  rows(kToolFamily, kSpecial, {kPropertyLineSize, kPropertyPenWidth, kPropertyPenHeight},
       kRuntimeBadLineSize);
  rows(kDragFamily, kSpecial,
       {kPropertyAcceptDrop, kPropertyAllowableDragActions, kPropertyClipboardData, kPropertyDragAction,
        kPropertyDragImageOffset, kPropertyDragData});
  rows(kSoundFamily, kSpecial,
       {kPropertyPlayLoudness, kPropertyAudioSetting40, kPropertyRecording, kPropertyRecordRate,
        kPropertyRecordChannels, kPropertyRecordSampleSize, kPropertyRecordCompression, kPropertyRecordFormat,
        kPropertyRecordInput});
  rows(kDebugFamily, kSpecial,
       {kPropertyTraceStack, kPropertyBreakpoints, kPropertyDebugContext, kPropertyWatchedVariables,
        kPropertyTraceAction});
  rows(kDebugFamily, kGetOnly, {kPropertyExecutionContexts});
  // Must come before the loop over the print codes, which leaves rows that already have a form
  // alone. Otherwise codes of this list inside its range would become settable and fail with the
  // bad print setting error instead of kRuntimeNeedsObject.
  rows(kPrintFamily, kGetOnly,
       {kPropertyPrinterFeatures, kPropertyPrintRectangle, kPropertyPrintPaperRectangle,
        kPropertyPrintNumber106});
  // Relies on the print codes being numbered in one run from the first text to the page ranges. A
  // code that gets its form above keeps it; the rest of the run is served by get and set of the
  // print family.
  for (uint32_t c = kPropertyPrintText1; c <= kPropertyPrintRanges; ++c)  // the other print settings
    if (t[c].form == kNoRow) rows(kPrintFamily, kSpecial, {static_cast<PropertyCode>(c)});
  for (PropertyCode c : {kPropertyLockColorMap,
                         kPropertyLockMenus,
                         kPropertyLockMessages,
                         kPropertyLockMoves,
                         kPropertyLockRecent,
                         kPropertyTwelveTime,
                         kPropertyWindowOpenFlag,
                         kPropertyGlobalFlag53,
                         kPropertyDontUseQt,
                         kPropertyGlobalFlag55,
                         kPropertyGlobalFlag58,
                         kPropertyGlobalFlag59,
                         kPropertyGlobalFlag60,
                         kPropertyNavigationArrows,
                         kPropertyTextArrows,
                         kPropertyGlobalFlag65,
                         kPropertyGlobalFlag66,
                         kPropertyGlobalFlag67,
                         kPropertyMenuFlag68,
                         kPropertyGlobalFlag69,
                         kPropertyGlobalFlag70,
                         kPropertyGlobalFlag71,
                         kPropertyGlobalFlag73,
                         kPropertyGlobalFlag74,
                         kPropertyTraceFlag76,
                         kPropertyTraceFlag78,
                         kPropertyImageCacheFlag,
                         kPropertyGlobalFlag132,
                         kPropertyExplicitVariables,
                         kPropertyPreserveVariables,
                         kPropertySystemFileSelector,
                         kPropertySystemColorSelector,
                         kPropertySystemPrintSelector,
                         kPropertyGlobalFlag151,
                         kPropertyKeyFlag163,
                         kPropertyRelayerGroupedControls,
                         kPropertySelectGroupedControls,
                         kPropertyUnderlineLinks,
                         kPropertyTraceFlag184,
                         kPropertyTraceFlag186,
                         kPropertyGlobalFlag190,
                         kPropertyGlobalFlag191,
                         kPropertyCentered,
                         kPropertyFilled,
                         kPropertyGrid,
                         kPropertyMultiple,
                         kPropertyRoundEnds})
    flag(c);
  // These flags live in named variables that other code can use directly. Pointing the row at the
  // variable makes it the single copy: flagSlot sends both get and set there, and no second value
  // has to be kept in step.
  t[kPropertyLockMessages].flag = &gMessagesLocked;
  t[kPropertyLockRecent].flag = &gRecentCardsLocked;
  t[kPropertyTwelveTime].flag = &gTimeFormatChoice;
  t[kPropertyGlobalFlag65].flag = &gGlobalFlag65;
  t[kPropertyGlobalFlag66].flag = &gGlobalFlag66;
  t[kPropertyExplicitVariables].flag = &gExplicitVariables;
  t[kPropertyPreserveVariables].flag = &gKeepScriptLocals;
  t[kPropertyRelayerGroupedControls].flag = &gRelayerIntoGroups;
  t[kPropertySelectGroupedControls].flag = &gSelectGroupedControls;
  t[kPropertyKeyFlag163].flag = &gAlternateKeyBindings;
  t[kPropertyTextArrows].flag = &gArrowKeysMoveCaret;
  t[kPropertyCentered].flag = &gCentredDrawing;
  t[kPropertyGrid].flag = &gSnapToGrid;
  t[kPropertyFilled].flag = &gDrawFilled;
  t[kPropertyRoundEnds].flag = &gRoundEnds;
  // A local carrier for the list below, since each number has its own form and error.
  struct Number {
    uint32_t code;
    Form form;
    uint16_t error;
  };
  // Only the first entry names its type; the compiler deduces the list's element type from it and
  // the bare braces follow. Removing or moving that entry means naming the type on the new first
  // one.
  for (const Number& n : {Number{kPropertyDragSpeed, kNumber16, kRuntimeBadDragSpeed},
                          {kPropertyGlobalNumber23, kNumber16, kRuntimeBadGlobalNumber23},
                          {kPropertyBlinkRate, kNumber16Min1, kRuntimeBadBlinkRate},
                          {kPropertySelectionInterval, kNumber16Min1, kRuntimeBadSelectionInterval},
                          {kPropertyGlobalNumber49, kNumber16, kRuntimeBadGlobalNumber49},
                          {kPropertyTypeRate, kNumber16, kRuntimeBadTypeRate},
                          {kPropertyRepeatRate, kNumber16Min1, kRuntimeBadRepeatRate},
                          {kPropertyGlobalNumber52, kNumber16, kRuntimeBadGlobalNumber52},
                          {kPropertyGlobalNumber56, kNumber16, kRuntimeBadGlobalNumber56},
                          {kPropertyDragDelta, kNumber16, kRuntimeBadDragDelta},
                          {kPropertyGlobalNumber63, kNumber16, kRuntimeBadGlobalNumber63},
                          {kPropertyTraceNumber77, kNumber16, kRuntimeBadTraceDelay},
                          {kPropertyTraceDelay, kUnsigned32, kRuntimeBadTraceDelay},
                          {kPropertyGlobalNumber116, kNumber16, kRuntimeBadGlobalNumber116},
                          {kPropertyDragImage, kUnsigned32, kRuntimeBadNumberSetting},
                          {kPropertyGlobalNumber123, kNumber16EmptyZero, kRuntimeBadNumberSetting},
                          {kPropertyJpegQuality, kNumber16Max100, kRuntimeBadNumberSetting},
                          {kPropertyGlobalNumber164, kNumber16, kRuntimeBadNumberSetting},
                          {kPropertyQtIdleRate, kNumber16Min1, kRuntimeBadIdleRate},
                          {kPropertyGridSize, kNumber16Min1, kRuntimeBadGridSize},
                          {kPropertyMultiSpace, kNumber16, kRuntimeBadMultiSpace},
                          {kPropertyGlobalNumber283, kNumber16, kRuntimeBadGlobalNumber283},
                          {kPropertyGlobalNumber340, kNumber16, kRuntimeBadGlobalNumber340},
                          {kPropertyGlobalNumber542, kUnsigned32, kRuntimeBadNumberSetting}})
    set(n.code, n.form, n.error);
  // No error code is given because storing a text involves no conversion that could refuse it.
  for (PropertyCode c :
       {kPropertyGlobalText75, kPropertyGlobalText81, kPropertyImportSetting, kPropertyGlobalText122,
        kPropertyStackFileType, kPropertyFileType, kPropertyGlobalText142, kPropertyGlobalText153,
        kPropertyGlobalText154, kPropertyTlsCertificates})
    set(c, kText);
  // These codes are accepted so that scripts naming them still run: get gives empty and set
  // succeeds without storing.
  for (PropertyCode c : {kPropertyFileReferences, kPropertyReserved161, kPropertyCompatibilityFlagA,
                         kPropertyCompatibilityFlagB, kPropertyTextAlign, kPropertyTextFont,
                         kPropertyTextHeight, kPropertyTextSize, kPropertyTextStyle})
    set(c, kNoEffect);
  // Covers a run of consecutive codes. Get reports success but leaves in the value whatever the
  // caller had there.
  for (uint32_t c = kPropertyReserved107; c <= kPropertyReserved111; ++c) set(c, kKeepValue);
  for (PropertyCode c : {kPropertyAuxWindowOption, kPropertyConstantTrue145, kPropertyConstantTrue149,
                         kPropertyConstantTrue150})
    set(c, kAlwaysTrue);
  for (PropertyCode c : {kPropertyConstantFalse131, kPropertyConstantFalse534}) set(c, kAlwaysFalse);
  return t;
}

// Built once at program start. It must be defined above kNumberDefaultsSet, because variables in
// one source file are initialized in the order of their definitions and setNumberDefaults reads
// this table.
const std::array<Row, kPropertyCodeCount> kTable = makeTable();

// The numeric settings start at the least value their rows store (JPEG quality at its best).
bool setNumberDefaults() {
  for (uint32_t code = 0; code < kPropertyCodeCount; ++code) {
    // A row that cannot store less than 1 should not read back as 0 before its first set, so the
    // entry is raised to the same minimum that set enforces.
    if (kTable[code].form == kNumber16Min1) gEngineNumbers[code] = 1;
    else if (kTable[code].form == kNumber16Min2) gEngineNumbers[code] = 2;
  }
  // This setting and the next one start from the variables the rest of the engine works with, so
  // the property agrees with them from the start.
  gEngineNumbers[kPropertyJpegQuality] = gJpegQuality;
  gEngineNumbers[kPropertyDragDelta] = gClickSlop;
  // The shapes start as the built-in images 108, 102 and 131 (shown as 8, 2 and 31).
  gEngineNumbers[kPropertyBrush] = 108;
  gEngineNumbers[kPropertyEraser] = 102;
  gEngineNumbers[kPropertySpray] = 131;
  // The result carries no information; it exists so that the call can initialize a constant.
  return true;
}

// Defined only to run setNumberDefaults at program start, after kTable above it is complete.
const bool kNumberDefaultsSet = setNumberDefaults();

const Row* findRow(uint32_t code) {
  // The range test comes first and protects the table access. Null covers both a code beyond the
  // table and a code inside it without a row, so callers need a single check.
  return code < kPropertyCodeCount && kTable[code].form != kNoRow ? &kTable[code] : nullptr;
}

// Returns the pointer itself by reference, so get can read it and replaceText can free and
// exchange it in place. The code must already have passed findRow, because the default case
// indexes without a range check.
char*& textSlot(uint32_t code) {
  switch (code) {
    case kPropertyGlobalText75: return gGlobalText75;
    case kPropertyStackFileType: return gStackFileTypeText;
    case kPropertyFileType: return gOtherFileTypeText;
    case kPropertyGlobalText142: return gGlobalText142;
    case kPropertyTlsCertificates: return gCertificatePaths;
    default: return gEngineTexts[code];
  }
}

uint8_t& flagSlot(uint32_t code) {
  const Row* row = findRow(code);
  // The variable named in the row wins over the general array. The fallback indexes without a
  // range check, so the code must be a valid one, as it is in both callers.
  return row && row->flag ? *row->flag : gEngineFlags[code];
}

// Stores a number with a lower limit: anything below low is replaced by lowTo. With 2 and 1, the
// inputs 0 and 1 both give 1 while 2 stays 2; with 2 and 2, the inputs 0 and 1 give 2. With 0 and
// 0 the limit has no effect, since an unsigned number is not below 0. The slot keeps its old
// number when the conversion fails.
int setNumber16(PropertyRef& node, ScriptValue& value, uint32_t error, uint32_t& slot, uint16_t low,
                uint16_t lowTo) {
  uint16_t n = 0;
  if (!readNumber16(node, value, error, n)) return 0;
  slot = n < low ? lowTo : n;
  return 1;
}

}  // namespace

// --- Get and set -------------------------------------------------------------------------------

bool isEngineProperty(uint32_t code) { return findRow(code) != nullptr; }

bool isGetOnlyEngineProperty(uint32_t code) {
  const Row* row = findRow(code);
  // kGetNoSet rows do not count as get-only, since a set on them succeeds. An unknown code gives
  // false as well.
  return row && row->form == kGetOnly;
}

// Looks up the row and lets its form choose between an answer from the stores here and the
// family's own get. Returns 1 with the value filled, or 0 on failure; an unknown code also records
// an error at the node's position.
int getEngineProperty(PropertyRef& node, ScriptValue& value) {
  const uint32_t code = node.propertyCode;
  const Row* row = findRow(code);
  if (!row) return fail(node, kRuntimeNeedsObject);
  switch (row->form) {
    case kFlag: value.setText(booleanText(flagSlot(code))); return 1;
    case kNumber16:
    case kNumber16Min1:
    case kNumber16Min2:
    case kNumber16Max100:
    case kNumber32:
    case kUnsigned32:
      // The drag image and the JPEG quality are read from their own variables, so a change made
      // there without this property is seen too. The drag image has no current copy in
      // gEngineNumbers, because set does not write one.
      if (code == kPropertyDragImage) value.setUnsigned(gDragImageId);
      else if (code == kPropertyJpegQuality) value.setUnsigned(gJpegQuality);
      else if (row->form == kNumber32) value.setInteger(static_cast<int32_t>(gEngineNumbers[code]));
      else value.setUnsigned(gEngineNumbers[code]);
      return 1;
    case kNumber16EmptyZero:
      // Zero means "not set" for this form and is shown as empty, not as "0".
      if (gEngineNumbers[code]) value.setUnsigned(gEngineNumbers[code]);
      else value.clear();
      return 1;
    case kText: value.setCString(textSlot(code)); return 1;
    case kNoEffect: value.clear(); return 1;
    // Success without touching the value; a caller that reuses a value sees its earlier content.
    case kKeepValue: return 1;
    case kAlwaysTrue: value.setText(gTrueText); return 1;
    case kAlwaysFalse: value.setText(gFalseText); return 1;
    case kGetOnly:
    case kGetNoSet:
    // The three forms differ only on set; reading goes to the family in each case.
    case kSpecial: return kFamilies[row->family].get(node, code, value);
    // findRow has already turned such codes away; the case completes the list of forms.
    case kNoRow: break;
  }
  return 0;
}

// The counterpart of getEngineProperty: the value is converted as the row's form demands and
// stored, then variables that mirror the number are updated and the platform or the open stacks
// are told. A failed conversion returns 0 before any of these later steps.
int setEngineProperty(PropertyRef& node, ScriptValue& value) {
  const uint32_t code = node.propertyCode;
  const Row* row = findRow(code);
  if (!row) return fail(node, kRuntimeNeedsObject, value.getText());
  switch (row->form) {
    case kFlag: {
      // The new state is stored first, so the platform calls and the redraw below run with it in
      // place. They run on each successful set, even when the flag keeps its old state.
      if (!setFlagFromValue(node, value, flagSlot(code))) return 0;
      if (code == kPropertyLockColorMap && gPlatform) gPlatform->onSetting27Changed();
      if (code == kPropertyGlobalFlag191 && gPlatform) gPlatform->onSetting191Changed();
      if (code == kPropertyLockMenus && gPlatform) gPlatform->updateMenuBar(1);
      // Underlining affects links already on screen, so open stacks are redrawn at once.
      if (code == kPropertyUnderlineLinks) redrawOpenStacks();
      return 1;
    }
    case kNumber16:
      if (!setNumber16(node, value, row->error, gEngineNumbers[code], 0, 0)) return 0;
      // The click slop variable is a second copy of this number and has to follow each change; get
      // reads the one in gEngineNumbers.
      if (code == kPropertyDragDelta) gClickSlop = static_cast<uint16_t>(gEngineNumbers[code]);
      return 1;
    case kNumber16EmptyZero: return setNumber16(node, value, row->error, gEngineNumbers[code], 0, 0);
    case kNumber16Min1:
      if (!setNumber16(node, value, row->error, gEngineNumbers[code], 2, 1)) return 0;
      // Copied after the minimum was applied, so the grid size is at least 1 even when a script
      // sets 0.
      if (code == kPropertyGridSize) gGridSize = gEngineNumbers[code];
      // The repeat rate also drives the drag scroll interval, again with the minimum already
      // applied.
      if (code == kPropertyRepeatRate) gDragScrollInterval = static_cast<uint16_t>(gEngineNumbers[code]);
      return 1;
    case kNumber16Min2: return setNumber16(node, value, row->error, gEngineNumbers[code], 2, 2);
    case kNumber16Max100: {
      if (!setNumber16(node, value, row->error, gEngineNumbers[code], 0, 0)) return 0;
      // The limit is applied after storing but before the copy to gJpegQuality, so a set of 300
      // leaves 100 in both places.
      if (gEngineNumbers[code] > 100) gEngineNumbers[code] = 100;
      if (code == kPropertyJpegQuality) gJpegQuality = static_cast<uint16_t>(gEngineNumbers[code]);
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
      // The image id goes to its own variable only, the same one that get reads.
      if (code == kPropertyDragImage) gDragImageId = n;
      else gEngineNumbers[code] = n;
      return 1;
    }
    case kText:
      // Tested before the slot is touched, so a refusal in restricted mode keeps the earlier
      // certificate paths.
      if (code == kPropertyTlsCertificates && gRestrictedMode) return fail(node, kRuntimeRestricted);
      // The copy is made while the arguments are evaluated, before replaceText frees the old text.
      replaceText(textSlot(code), copyOrNull(value));
      return 1;
    case kNoEffect:
    case kKeepValue:
    case kAlwaysTrue:
    case kAlwaysFalse:
    // The value is neither converted nor checked for these forms, so even nonsense is accepted.
    case kGetNoSet: return 1;
    // The same error as for an unknown code, with the refused text attached.
    case kGetOnly: return fail(node, kRuntimeNeedsObject, value.getText());
    // The family does its own conversion and error recording; the code is passed along because one
    // function serves the whole family.
    case kSpecial: return kFamilies[row->family].set(node, code, value);
    case kNoRow: break;
  }
  return 0;
}
