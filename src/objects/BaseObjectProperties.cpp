// The numbered properties every object answers: names and ids, geometry, flags, colours and
// patterns, text style, script, layer and translucency, with the redraw after a change.
//
// Sections: helpers and the property tables; get; set; geometry, text style and script; all
// properties as an array.
#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "graphics/InkTable.h"
#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/MessageState.h"
#include "objects/PropertyErrors.h"
#include "objects/ScriptEngine.h"
#include "objects/Selection.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/TextStyleProperties.h"
#include "values/ArrayValue.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// --- Helpers and the property tables -----------------------------------------------------------

// The words of the name forms.
constexpr char kIdWord[] = "id";
// Joins an object's form to its owner's, as in `button "OK" of card "Main"`.
constexpr char kJoinWord[] = " of ";
// These two precede the class word where a stack names its layers apart; kBackgroundWord also
// stands alone for a group that belongs directly to a stack.
constexpr char kCardWord[] = "card";
constexpr char kBackgroundWord[] = "background";
// The class name follows without a space and with a capital, as in `the templateButton`.
constexpr char kTemplatePrefix[] = "the template";  // twelve characters
// The words that put a control on top or at the bottom of the card's layers.
constexpr char kTopLayerWord[] = "top";
constexpr char kBottomLayerWord[] = "bottom";

// Two numbers of at most 11 characters, a comma and the closing zero take 24 bytes, so the text
// always fits.
void setPointText(ScriptValue& value, int32_t x, int32_t y) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%d,%d", x, y);
  value.setText(text, static_cast<uint32_t>(n));
}

// Gives edges, not sizes: x 10, y 20, width 100 and height 50 read as `10,20,110,70`. Four numbers
// of at most 11 characters, three commas and the closing zero fill the 48 bytes exactly.
void setRectText(ScriptValue& value, const Rect& r) {
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x, r.y, r.x + r.width, r.y + r.height);
  value.setText(text, static_cast<uint32_t>(n));
}

// Appends an owner's name form, formatting a number-only answer first.
void appendOwnerForm(BaseObject* owner, uint32_t cardId, int code, std::string& text) {
  ScriptValue part;
  // If the owner cannot give the form, the text stays as it is, without a dangling ` of `.
  if (!owner->getProperty(cardId, code, part, StringRef(), false)) return;
  part.ensureText();
  text += kJoinWord;
  text.append(part.text.view());
}

void setStdText(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

// The code's slot for colour, pixel and pattern codes, or -1.
int slotOf(int code, int first) { return code >= first && code < first + kColorSlots ? code - first : -1; }

// The properties each class lists in its all-properties array, by code: those it both reads
// and sets, so that an array read from an object sets another one alike.
constexpr uint16_t kCardPropertyTable[] = {
    kPropertyName,       kPropertyAltId,       kPropertyNumber,     kPropertyShowBorder, kPropertyOpaque,
    kPropertyThreeD,     kPropertyBorderWidth, kPropertyColors,     kPropertyPatterns,   kPropertyInk,
    kPropertyTextAlign,  kPropertyTextFont,    kPropertyTextHeight, kPropertyTextSize,   kPropertyTextStyle,
    kPropertyCantDelete, kPropertyScript,      kPropertyMarked,     kPropertyBlendLevel, kPropertyDontSearch};
// Since getAllProperties reads from the end, the four single margins are read before the margins
// as a whole.
constexpr uint16_t kGroupPropertyTable[] = {kPropertyName,          kPropertyAltId,
                                            kPropertyShowBorder,    kPropertyColors,
                                            kPropertyPatterns,      kPropertyLockLocation,
                                            kPropertyEnabled,       kPropertyOpaque,
                                            kPropertyRectangle,     kPropertyShadow,
                                            kPropertyShadowOffset,  kPropertyThreeD,
                                            kPropertyVisible,       kPropertyBorderWidth,
                                            kPropertyInk,           kPropertyTextAlign,
                                            kPropertyTextFont,      kPropertyTextHeight,
                                            kPropertyTextSize,      kPropertyTextStyle,
                                            kPropertyScript,        kPropertyToolTip,
                                            kPropertyTraversalOn,   kPropertyShowFocusBorder,
                                            kPropertyBlendLevel,    kPropertySelectGroupedControls,
                                            kPropertyCantDelete,    kPropertyTabGroupBehavior,
                                            kPropertyRadioBehavior, kPropertyBackgroundBehavior,
                                            kPropertyShowName,      kPropertyMargins,
                                            kPropertyLeftMargin,    kPropertyRightMargin,
                                            kPropertyTopMargin,     kPropertyBottomMargin,
                                            kPropertyLabel,         kPropertyDontSearch};
// A field's table leaves out its text in the styled forms (they wait for the styled text) and what
// only reads (extents, page heights, the wrapped text).
constexpr uint16_t kFieldPropertyTable[] = {kPropertyName,
                                            kPropertyAltId,
                                            kPropertyShowBorder,
                                            kPropertyColors,
                                            kPropertyPatterns,
                                            kPropertyLockLocation,
                                            kPropertyEnabled,
                                            kPropertyOpaque,
                                            kPropertyRectangle,
                                            kPropertyShadow,
                                            kPropertyShadowOffset,
                                            kPropertyThreeD,
                                            kPropertyVisible,
                                            kPropertyBorderWidth,
                                            kPropertyInk,
                                            kPropertyTextAlign,
                                            kPropertyTextFont,
                                            kPropertyTextHeight,
                                            kPropertyTextSize,
                                            kPropertyTextStyle,
                                            kPropertyScript,
                                            kPropertyToolTip,
                                            kPropertyTraversalOn,
                                            kPropertyShowFocusBorder,
                                            kPropertyBlendLevel,
                                            kPropertyCantDelete,
                                            kPropertyMargins,
                                            kPropertyStyle,
                                            kPropertyAutoHilite,
                                            kPropertyClickSelects,
                                            kPropertyLabel,
                                            kPropertyAutoTab,
                                            kPropertyDontSearch,
                                            kPropertyFixedLineHeight,
                                            kPropertyFirstIndent,
                                            kPropertyLockText,
                                            kPropertySharedText,
                                            kPropertyShowLines,
                                            kPropertyVScrollbar,
                                            kPropertyHScrollbar,
                                            kPropertyScrollbarWidth,
                                            kPropertyListBehavior,
                                            kPropertyDontWrap,
                                            kPropertyMultipleHilites,
                                            kPropertyNonContiguousHilites,
                                            kPropertyTabStops,
                                            kPropertyToggleHilites,
                                            kPropertyThreeDHilite,
                                            kPropertyHGrid,
                                            kPropertyVGrid,
                                            kPropertyText,
                                            kPropertyHScroll,
                                            kPropertyVScroll,
                                            kPropertyHilitedLines};
// A stack's table leaves out what names its place or guards it: id, main stack, substacks, file,
// password, current card, and the shadow that decorations already hold.
constexpr uint16_t kStackPropertyTable[] = {
    kPropertyName,          kPropertyAltId,           kPropertyColors,
    kPropertyPatterns,      kPropertyRectangle,       kPropertyVisible,
    kPropertyTextFont,      kPropertyTextHeight,      kPropertyTextSize,
    kPropertyTextStyle,     kPropertyScript,          kPropertyBlendLevel,
    kPropertyFullScreen,    kPropertyCantDelete,      kPropertyCantModify,
    kPropertyMinWidth,      kPropertyMinHeight,       kPropertyMaxWidth,
    kPropertyMaxHeight,     kPropertyIconic,          kPropertyExternals,
    kPropertyDestroyStack,  kPropertyDestroyWindow,   kPropertyDecorations,
    kPropertyMenuBar,       kPropertyWindowShape,     kPropertyLabel,
    kPropertyIcon,          kPropertyStyle,           kPropertyFileReferences,
    kPropertyLinkColor,     kPropertyLinkHiliteColor, kPropertyLinkVisitedColor,
    kPropertyUnderlineLinks};
// What the tables of graphics, scrollbars, EPS objects and images begin with.
constexpr uint16_t kControlTableEntries[] = {
    kPropertyName,      kPropertyAltId,       kPropertyShowBorder,
    kPropertyColors,    kPropertyPatterns,    kPropertyLockLocation,
    kPropertyEnabled,   kPropertyRectangle,   kPropertyThreeD,
    kPropertyVisible,   kPropertyBorderWidth, kPropertyInk,
    kPropertyTextAlign, kPropertyTextFont,    kPropertyTextHeight,
    kPropertyTextSize,  kPropertyTextStyle,   kPropertyScript,
    kPropertyToolTip,   kPropertyTraversalOn, kPropertyShowFocusBorder,
    kPropertyBlendLevel};

// A table of the shared control entries followed by the class's own.
template <size_t N>
constexpr std::array<uint16_t, std::size(kControlTableEntries) + N> withControlEntries(
    const uint16_t (&own)[N]) {
  // The length is fixed at compile time: 22 shared codes plus the class's own. A scrollbar adds
  // 10, which gives the 32 asserted below.
  std::array<uint16_t, std::size(kControlTableEntries) + N> table{};
  size_t i = 0;
  for (uint16_t code : kControlTableEntries) table[i++] = code;
  for (uint16_t code : own) table[i++] = code;
  return table;
}

// A graphic's table holds its shape once: the points and not their relative form, filled and
// not the opaque flag it shares.
constexpr auto kGraphicPropertyTable = withControlEntries(
    {kPropertyMargins,        kPropertyLeftMargin,   kPropertyRightMargin, kPropertyTopMargin,
     kPropertyBottomMargin,   kPropertyStyle,        kPropertyLineSize,    kPropertyFilled,
     kPropertyPolySides,      kPropertyRoundEnds,    kPropertyAngle,       kPropertyShowName,
     kPropertyLabel,          kPropertyPoints,       kPropertyStartAngle,  kPropertyArcAngle,
     kPropertyRoundRadius,    kPropertyArrowSize,    kPropertyMarkerDrawn, kPropertyMarkerFilled,
     kPropertyMarkerLineSize, kPropertyMarkerPoints, kPropertyDashes,      kPropertyStartArrow,
     kPropertyEndArrow,       kPropertyAntialiased,  kPropertyFillRule,    kPropertyFillGradient,
     kPropertyStrokeGradient, kPropertyCapStyle,     kPropertyJoinStyle,   kPropertyMiterLimit});
// The tables of scrollbars, EPS objects and images: the shared entries, the margins, then the
// class's own properties. A scrollbar's table: its range before its thumb, which the range clamps.
constexpr auto kScrollbarPropertyTable =
    withControlEntries({kPropertyStyle, kPropertyNumberFormat, kPropertyShowValue, kPropertyLineIncrement,
                        kPropertyPageIncrement, kPropertyStartValue, kPropertyEndValue, kPropertyThumbSize,
                        kPropertyThumbPosition, kPropertyMargins});
// An EPS object's table: its document, then what places the document in the rectangle (the
// single scale repeats the horizontal one; the box repeats the offsets and extents).
constexpr auto kEpsObjectPropertyTable = withControlEntries(
    {kPropertyMargins, kPropertyPostScript, kPropertyProlog, kPropertyRetainImage, kPropertyAngle,
     kPropertyScaleIndependently, kPropertyXScale, kPropertyYScale, kPropertyXOffset, kPropertyYOffset,
     kPropertyXExtent, kPropertyYExtent, kPropertyCurrentPage});
// An image's table: its stored data and how it shows; the pixel rows and pixmap handles repeat
// the data or name this program's memory.
constexpr auto kImagePropertyTable =
    withControlEntries({kPropertyMargins, kPropertyText, kPropertyFileName, kPropertyHotSpot, kPropertyAngle,
                        kPropertyRepeatCount, kPropertyPalindromeFrames, kPropertyCurrentFrame,
                        kPropertyDontDither, kPropertyResizeQuality});
// A button's table: its looks, icons, menu and shortcut. An array read from it sets its entries
// from the last to the first: the style first (a radio button clears sharedHilite), then the
// menu mode, the menu text, the chosen line (the text resets it), and the flags after the icons
// (an icon turns showIcon on). The armed and visited states are the pointer's, not kept.
constexpr auto kButtonPropertyTable = withControlEntries({kPropertyMargins,
                                                          kPropertyAutoHilite,
                                                          kPropertyClickSelects,
                                                          kPropertyArmBorder,
                                                          kPropertyArmFill,
                                                          kPropertyHiliteBorder,
                                                          kPropertyHiliteFill,
                                                          kPropertySharedHilite,
                                                          kPropertyHilite,
                                                          kPropertyMarksOnlyWhenHilited,
                                                          kPropertyShowIcon,
                                                          kPropertyShowName,
                                                          kPropertyArmedIcon,
                                                          kPropertyDisabledIcon,
                                                          kPropertyHiliteIcon,
                                                          kPropertyIcon,
                                                          kPropertyVisitedIcon,
                                                          kPropertyHoverIcon,
                                                          kPropertyMenuMouseButton,
                                                          kPropertyMenuLines,
                                                          kPropertyMenuName,
                                                          kPropertyAcceleratorText,
                                                          kPropertyAcceleratorKey,
                                                          kPropertyAcceleratorModifiers,
                                                          kPropertyMnemonic,
                                                          kPropertyDefault,
                                                          kPropertyLabel,
                                                          kPropertyLabelWidth,
                                                          kPropertyFamily,
                                                          kPropertyMenuHistory,
                                                          kPropertyText,
                                                          kPropertyMenuMode,
                                                          kPropertyStyle});
// A player's table: its movie, then how it plays and shows (the time last, once the movie is open).
constexpr auto kPlayerPropertyTable = withControlEntries(
    {kPropertyMargins, kPropertyFileName, kPropertyPlayLoudness, kPropertyCallbacks, kPropertyLooping,
     kPropertyPlayRate, kPropertyShowBadge, kPropertyShowController, kPropertyStartTime, kPropertyEndTime,
     kPropertyPlaySelection, kPropertyShowSelection, kPropertyCurrentTime});
// An audio clip's table leaves out its size, which only its samples set.
constexpr uint16_t kAudioClipPropertyTable[] = {kPropertyName, kPropertyAltId, kPropertyScript,
                                                kPropertyPlayLoudness, kPropertyAudioSetting40};
// A video clip's table leaves out its size, which only its movie's bytes set.
constexpr uint16_t kVideoClipPropertyTable[] = {kPropertyName,     kPropertyAltId,       kPropertyScript,
                                                kPropertyPlayRate, kPropertyDontRefresh, kPropertyText};
// A palette takes none of the shared control entries; these four are its whole list.
constexpr uint16_t kColorPalettePropertyTable[] = {kPropertyName, kPropertyRectangle, kPropertyVisible,
                                                   kPropertySelectedColor};
// Adding or removing a code means changing its count here as well, so a table cannot change length
// unnoticed. A code in kControlTableEntries changes six of these counts at once: graphic,
// scrollbar, EPS object, image, button and player.
static_assert(std::size(kCardPropertyTable) == 20 && std::size(kGroupPropertyTable) == 38 &&
              std::size(kStackPropertyTable) == 34 && kGraphicPropertyTable.size() == 54 &&
              std::size(kFieldPropertyTable) == 54 && kScrollbarPropertyTable.size() == 32 &&
              kEpsObjectPropertyTable.size() == 35 && kImagePropertyTable.size() == 32 &&
              kButtonPropertyTable.size() == 55 && kPlayerPropertyTable.size() == 35 &&
              std::size(kColorPalettePropertyTable) == 4 && std::size(kAudioClipPropertyTable) == 5 &&
              std::size(kVideoClipPropertyTable) == 6);

// The property table of a class; false for a class whose table is not built yet.
bool propertyTableOf(ObjectType type, const uint16_t*& codes, size_t& count) {
  // Plain arrays are counted with std::size, while the tables made by withControlEntries are
  // std::array objects and hand out data() and size(). Both have static storage, so the pointer
  // given out stays valid.
  switch (type) {
    case kCardType:
      codes = kCardPropertyTable;
      count = std::size(kCardPropertyTable);
      return true;
    case kGroupType:
      codes = kGroupPropertyTable;
      count = std::size(kGroupPropertyTable);
      return true;
    case kStackType:
      codes = kStackPropertyTable;
      count = std::size(kStackPropertyTable);
      return true;
    case kGraphicType:
      codes = kGraphicPropertyTable.data();
      count = kGraphicPropertyTable.size();
      return true;
    case kFieldType:
      codes = kFieldPropertyTable;
      count = std::size(kFieldPropertyTable);
      return true;
    case kScrollbarType:
      codes = kScrollbarPropertyTable.data();
      count = kScrollbarPropertyTable.size();
      return true;
    case kEpsObjectType:
      codes = kEpsObjectPropertyTable.data();
      count = kEpsObjectPropertyTable.size();
      return true;
    case kImageType:
      codes = kImagePropertyTable.data();
      count = kImagePropertyTable.size();
      return true;
    case kButtonType:
      codes = kButtonPropertyTable.data();
      count = kButtonPropertyTable.size();
      return true;
    case kPlayerType:
      codes = kPlayerPropertyTable.data();
      count = kPlayerPropertyTable.size();
      return true;
    case kAudioClipType:
      codes = kAudioClipPropertyTable;
      count = std::size(kAudioClipPropertyTable);
      return true;
    case kVideoClipType:
      codes = kVideoClipPropertyTable;
      count = std::size(kVideoClipPropertyTable);
      return true;
    case kColorPaletteType:
      codes = kColorPalettePropertyTable;
      count = std::size(kColorPalettePropertyTable);
      return true;
    default:
      // Both results are set even on failure, so a caller that reads them finds an empty table.
      codes = nullptr;
      count = 0;
      return false;
  }
}

// The first property word of the vocabulary with the code, by the class's meaning of the codes
// buttons and fields share (415 is a button's arm flag, a field's hilite flag); null when none.
const char* propertyWordOf(uint16_t code, ObjectType type) {
  if (code == kPropertyAutoHilite) return type == kButtonType ? "autoarm" : "autohilite";
  // Several words may share a code, and the first one in the vocabulary wins, so a property is
  // always stored under the same key.
  const KeywordEntry* words = keywordTable(kCategoryExpression);
  for (uint16_t i = 0, n = keywordCount(kCategoryExpression); i < n; ++i)
    if (words[i].kind == kWordProperty && words[i].code == code) return words[i].name;
  return nullptr;
}

}  // namespace

// Returns 0, the failure answer of the property methods, so that a caller can record and leave in
// one statement.
int failProperty(uint32_t code) {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(code, 0, 0);
  return 0;
}

// As failProperty, but the entry also carries the text that was refused, so the message can show
// it.
int failPropertyWithText(uint32_t code, ScriptValue& value) {
  ScriptValue::recordError(code, 0, 0, value.getText());
  return 0;
}

// Turns a value into text in place; one that cannot be formatted becomes empty. The reference
// returned is the value's own text and holds only as long as the value is left unchanged.
StringRef propertyText(ScriptValue& value) {
  if (!value.ensureText()) value.setText(gEmptyText);
  return value.text;
}

// The class word of the name forms: a control on a stack that names cards and backgrounds
// apart is preceded by the card or background word.
static std::string typeWordOf(BaseObject* object) {
  std::string word;
  // Cards, stacks and other non-controls, and objects without an owner, keep the plain class word.
  if (object->getType() > kAnyControlType && object->owner) {
    Stack* stack = object->getStack();
    if (stack && stack->hasFlagBit22()) {
      // On such a stack a button in a group reads `background button` and one directly on a card
      // reads `card button`.
      word = object->owner->getType() == kGroupType ? kBackgroundWord : kCardWord;
      word += ' ';
    }
  }
  word += object->getTypeName();
  return word;
}

// --- Get ---------------------------------------------------------------------------------------

int BaseObject::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  // Scripts see the rectangle inside the focus border; the effective form is the stored rectangle
  // with the border. setProperty converts the other way, so a value that was read can be set
  // again.
  const Rect reported = effective ? rect : insetRect(rect, getFocusBorderWidth());
  if (int slot = slotOf(code, kFirstPixelProperty); slot >= 0) {
    uint16_t index = 0;
    // The pixel value is given only while the object is open. A closed object goes on to its owner
    // or answers empty, even if it has the colour.
    if (findColorSlot(slot, index) && openCount) {
      // The low 24 bits are reported; anything above them is cut off.
      value.setUnsigned(colors[index].pixel & 0xFFFFFF);
      return 1;
    }
    // The same three steps hold for pixels, colours and patterns: the object's own slot, then the
    // owner's if the effective value is asked for, else empty. Empty is a successful answer, not
    // an error.
    if (effective && owner) return owner->getProperty(cardId, code, value, key, effective);
    value.clear();
    return 1;
  }
  if (int slot = slotOf(code, kFirstColorProperty);
      slot >= 0 || code == kPropertyBrushColor || code == kPropertyPenColor) {
    // The brush and pen colours have no slots of their own; they are other names for the fill and
    // stroke slots.
    if (code == kPropertyBrushColor) slot = kFillSlot;
    if (code == kPropertyPenColor) slot = kStrokeSlot;
    uint16_t index = 0;
    if (findColorSlot(slot, index)) {
      // A colour that was set by name is read back by that name; only without one are the numbers
      // written out.
      if (colorNames && colorNames[index]) {
        value.setCString(colorNames[index]);
      } else {
        char text[24];
        const Color& c = colors[index];
        // Components are stored in 16 bits and shown in 8: 65535, 32768 and 0 give `255,128,0`.
        const int n = std::snprintf(text, sizeof text, "%u,%u,%u", c.red >> 8u, c.green >> 8u, c.blue >> 8u);
        value.setText(text, static_cast<uint32_t>(n));
      }
      return 1;
    }
    if (effective && owner)
      return owner->getProperty(cardId, kFirstColorProperty + slot, value, key, effective);
    value.clear();
    return 1;
  }
  if (int slot = slotOf(code, kFirstPatternProperty); slot >= 0) {
    uint16_t index = 0;
    if (findPatternSlot(slot, index)) {
      uint32_t id = patternIds[index];
      // Built-in patterns are stored with an offset added to their number; it is taken off here so
      // that scripts see the number itself.
      if (id > kBuiltInPatternOffset && id < kLastBuiltInPattern) id -= kBuiltInPatternOffset;
      value.setUnsigned(id);
      return 1;
    }
    if (effective && owner) return owner->getProperty(cardId, code, value, key, effective);
    value.clear();
    return 1;
  }
  switch (code) {
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyBorderWidth:
    case kPropertyPenHeight: value.setInteger(lineWidth); return 1;
    case kPropertyName:
    case kPropertyShortName:
    case kPropertyAbbreviatedName: {
      // An unnamed object answers with its id form, for the short name too, so the answer always
      // identifies it.
      if (!name) return getProperty(cardId, kPropertyAbbreviatedId, value, key, effective);
      if (code == kPropertyShortName) {
        value.setCString(name);
        return 1;
      }
      // Both the plain and the abbreviated name give the class word and the quoted name, such as
      // `button "OK"`.
      setStdText(value, typeWordOf(this) + " \"" + name + "\"");
      return 1;
    }
    case kPropertyLongName: {
      if (!name) return getProperty(cardId, kPropertyLongId, value, key, effective);
      std::string text = typeWordOf(this);
      // A group owned directly by a stack is on no card, and is called just `background` in place
      // of its class word.
      if (getType() == kGroupType && owner && owner->getType() == kStackType) text = kBackgroundWord;
      text += " \"";
      text += name;
      text += '"';
      // The owner adds its own long name in the same way, so the form grows up the chain: `button
      // "OK" of card "Main" of ...`.
      if (owner) appendOwnerForm(owner, cardId, kPropertyLongName, text);
      setStdText(value, text);
      return 1;
    }
    case kPropertyId:
    case kPropertyShortId: value.setUnsigned(id); return 1;
    case kPropertyAbbreviatedId:
    case kPropertyLongId: {
      std::string word = typeWordOf(this);
      // The same wording as in the long name, used only for the long id; the abbreviated id keeps
      // the class word.
      if (code == kPropertyLongId && getType() == kGroupType && owner && owner->getType() == kStackType)
        word = kBackgroundWord;
      // An object without an owner has no place to name and answers as a template, for example
      // `the templateButton`, without its id.
      if (code == kPropertyLongId && !owner) {
        word = getTypeName();
        if (!word.empty()) word[0] = static_cast<char>(upperCaseChar(static_cast<uint8_t>(word[0])));
        setStdText(value, kTemplatePrefix + word);
        return 1;
      }
      // For example `button id 1003`; the long form goes on with the owner's long id.
      std::string text = word + " " + kIdWord + " " + std::to_string(id);
      if (code == kPropertyLongId) appendOwnerForm(owner, cardId, kPropertyLongId, text);
      setStdText(value, text);
      return 1;
    }
    case kPropertyAltId: value.setInteger(alternateId); return 1;
    case kPropertyNumber: {
      // Counted among controls of the same class. Where the stack names its layers apart, card and
      // background controls are numbered separately, and the object's owner decides which count
      // applies.
      int layer = kAnyLayer;
      Stack* stack = getStack();
      if (stack && stack->hasFlagBit22())
        layer = owner && owner->getType() == kCardType ? kCardLayer : kBackgroundLayer;
      Card* card = getCard(cardId);
      uint32_t number = 0;
      // Without a card to count on, the number stays 0 and the property still succeeds.
      if (card) card->getControlNumber(getType(), layer, this, number, false);
      value.setUnsigned(number);
      return 1;
    }
    case kPropertyShowBorder: value.setText(booleanText(flags & kDrawsBorder)); return 1;
    case kPropertyBottom: value.setInteger(reported.y + reported.height); return 1;
    case kPropertyBottomLeft: setPointText(value, reported.x, reported.y + reported.height); return 1;
    case kPropertyBottomRight:
      setPointText(value, reported.x + reported.width, reported.y + reported.height);
      return 1;
    case kPropertyColors:
    case kPropertyPatterns: {
      const int first = code == kPropertyColors ? kFirstColorProperty : kFirstPatternProperty;
      ScriptValue lines;
      bool start = true;
      // Each slot gets a line, empty if the slot has no value, because the position of a line is
      // what tells its slot.
      for (int slot = 0; slot < kColorSlots; ++slot) {
        ScriptValue one;
        getProperty(cardId, first + slot, one, key, effective);
        if (!one.ensureText()) one.setText(gEmptyText);
        // `start` keeps a line feed from being written before the first line, even when that line
        // is empty.
        lines.appendText(one.text, kAppendLineFeed, start);
        start = false;
      }
      value.setText(propertyText(lines));
      return 1;
    }
    case kPropertyHeight: value.setInteger(reported.height); return 1;
    case kPropertyLeft: value.setInteger(reported.x); return 1;
    // The centre is taken from the stored rectangle, and setProperty places it by the same one.
    // Halves are cut: x 10 with width 5 gives 12.
    case kPropertyLocation: setPointText(value, rect.x + rect.width / 2, rect.y + rect.height / 2); return 1;
    case kPropertyLockLocation: value.setText(booleanText(flags & kPositionLocked)); return 1;
    case kPropertyDisabled: value.setText(booleanText(flags & kDisabled)); return 1;
    case kPropertyEnabled: value.setText(booleanText(!(flags & kDisabled))); return 1;
    case kPropertyOpaque:
    case kPropertyFilled: value.setText(booleanText(flags & kFillsBackground)); return 1;
    case kPropertyRectangle: setRectText(value, reported); return 1;
    case kPropertyRight: value.setInteger(reported.x + reported.width); return 1;
    case kPropertyShadow: value.setText(booleanText(flags & kShowsShadow)); return 1;
    // The distance is kept in a byte and read back with its sign, so a stored 252 is reported as
    // -4.
    case kPropertyShadowOffset: value.setInteger(static_cast<int8_t>(shadowDistance)); return 1;
    case kPropertyThreeD: value.setText(booleanText(flags & kBevelled)); return 1;
    case kPropertyTop: value.setInteger(reported.y); return 1;
    case kPropertyTopLeft: setPointText(value, reported.x, reported.y); return 1;
    case kPropertyTopRight: setPointText(value, reported.x + reported.width, reported.y); return 1;
    case kPropertyInvisible: value.setText(booleanText(!(flags & kVisible))); return 1;
    case kPropertyVisible: value.setText(booleanText(flags & kVisible)); return 1;
    case kPropertyWidth: value.setInteger(reported.width); return 1;
    case kPropertySelected: value.setText(booleanText(stateFlags & kSelected)); return 1;
    case kPropertyBrushPattern:
    case kPropertyCompatibilityFlagA:
    case kPropertyPenPattern:
    // These four are accepted by the getter and answer empty instead of failing.
    case kPropertyCompatibilityFlagB: value.clear(); return 1;
    case kPropertyInk: {
      const char* word = inkName(ink);
      // An ink number without a name reads as empty.
      value.setCString(word ? word : "");
      return 1;
    }
    case kPropertyTextAlign:
    case kPropertyTextFont:
    case kPropertyTextHeight:
    case kPropertyTextSize:
    case kPropertyTextStyle: {
      // Without an own font: the owner's value when asked for the effective one (the object's
      // own effective style at the top), else empty.
      if (code != kPropertyTextAlign && !(flags & kHasOwnFont)) {
        if (effective && owner) return owner->getProperty(cardId, code, value, key, effective);
        if (!effective) {
          value.clear();
          return 1;
        }
      }
      const char* fontName = nullptr;
      uint16_t size = 0, style = 0;
      PlatformFont* font = nullptr;
      // The alignment comes from `flags`; font, height, size and style come from the effective
      // text style.
      const uint16_t height = getEffectiveTextStyle(fontName, size, style, font);
      return formatTextStyleProperty(code, value, flags, fontName, height, size, style);
    }
    case kPropertyCantSelect:
      // The effective form asks isEditLocked, while the plain one reports only the flag stored on
      // this object.
      value.setText(booleanText(effective ? isEditLocked(false) : (extraFlags & kEditLocked) != 0));
      return 1;
    case kPropertyScript: {
      Stack* stack = getStack();
      // The stack guards its scripts: without this bit they can be neither read here nor changed
      // in setScriptProperty.
      if (stack && !stack->hasFlags2Bit20()) return failProperty(kRuntimeScriptLocked);
      value.setCString(script ? script : "");
      return 1;
    }
    case kPropertyOwner:
    case kPropertyShortOwner:
    case kPropertyAbbreviatedOwner:
    case kPropertyLongOwner:
      if (!owner) {
        value.clear();
        return 1;
      }
      // The owner codes must run in the same order and spacing as the name codes. The distance
      // from kPropertyOwner is added to kPropertyName, so the long owner asks the owner for its
      // long name.
      return owner->getProperty(cardId, kPropertyName + (code - kPropertyOwner), value, key, effective);
    case kPropertyCustomNamed:
    case kPropertyCustomByVariable:
    case kPropertyCustomKeys:
    case kPropertyCustomProperties:
    case kPropertyCustomPropertySet:
    case kPropertyCustomPropertySets: return getUserProperty(cardId, code, value, key);
    case kPropertyProperties: return getAllProperties(value);
    case kPropertyLayer: {
      // An object without an owner is on no card and reports layer 0, while an object whose card
      // cannot be found is an error.
      if (!owner) {
        value.setInteger(0);
        return 1;
      }
      Card* card = getCard(cardId);
      if (!card) return failProperty(kRuntimeNoSuchCard);
      uint32_t number = 0;
      // Counted among controls of every class in all layers, unlike the number property, which
      // counts one class.
      card->getControlNumber(kAnyControlType, kAnyLayer, this, number, false);
      value.setUnsigned(number);
      return 1;
    }
    case kPropertyTraversalOn: value.setText(booleanText(flags & kTakesFocus)); return 1;
    case kPropertyShowFocusBorder: value.setText(booleanText(!(extraFlags & kNoFocusBorder))); return 1;
    // Stored the other way round from how scripts see it: a blendLevel of 30 reads as 70. The
    // setter turns it back.
    case kPropertyBlendLevel: value.setInteger(100 - blendLevel); return 1;
    case kPropertyBorrowedScript: {
      value.clear();
      if (!sharedScriptUse) return 1;
      // Built from the entry's stored id and stack name, not from the button itself, so the
      // reference can be read without finding the button.
      const SharedScriptEntry* entry = sharedScriptUse->getEntry();
      std::string reference =
          "button id " + std::to_string(entry->getObjectId()) + " of stack \"" + entry->getStackName() + "\"";
      value.setText(reference.data(), static_cast<uint32_t>(reference.size()));
      return 1;
    }
    default: return failProperty(kRuntimeNoSuchGetProperty);
  }
}

// --- Set ---------------------------------------------------------------------------------------

int BaseObject::setPropertyFromText(int code, StringRef text) {
  ScriptValue value;
  value.setText(text);
  // Card id 0, no key and not raw: the text is taken as a script would give it, in coordinates
  // inside the focus border.
  return setProperty(0, code, value, StringRef(), StringRef(), false);
}

int BaseObject::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName,
                            StringRef key, bool raw) {
  if (code == kPropertyProperties) return setAllProperties(cardId, value);  // an array, not a text
  // A custom property or a set may take an array.
  if (takesArrayValue(code)) return setUserProperty(cardId, code, value, propertyName, key);
  // Taken before any flag changes, because setting kPropertyShowFocusBorder needs the old width
  // after the new one is in force.
  const uint16_t focusWidth = getFocusBorderWidth();
  const Rect oldRect = rect;
  // Geometry is worked out inside the focus border, as the getter reports it, and
  // finishGeometryChange adds the border again. A raw set works on the stored rectangle directly.
  Rect working = raw ? rect : insetRect(rect, focusWidth);
  bool changed = true;
  bool growBack = !raw;
  // This refers to the text inside `value`, which therefore must not be changed while the cases
  // below still read it.
  const StringRef text = propertyText(value);

  auto readInt16 = [&](int16_t& out) {
    // The two readers answer 0 once the error is recorded, so a case can leave at once with
    // nothing changed.
    if (!parseInt16(text, out)) return failPropertyWithText(kRuntimeBadInteger, value);
    return 1;
  };
  auto readPoint = [&](int16_t& x, int16_t& y) {
    if (!parsePoint(text, x, y)) return failPropertyWithText(kRuntimeBadPoint, value);
    return 1;
  };
  // A flag set: unchanged flags end the set at once without a redraw.
  auto setFlag = [&](uint32_t mask, bool invert) {
    // Three answers: 0 after a recorded error, -1 when the flag already has that state, 1 when it
    // changed. With `invert` the word means the opposite of the flag, so `true` for enabled clears
    // kDisabled.
    bool on = false;
    if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBoolean, value);
    if (invert) on = !on;
    if (((flags & mask) != 0) == on) return -1;
    setFlags(on, mask);
    return 1;
  };

  if (int slot = slotOf(code, kFirstPixelProperty); slot >= 0) {
    int32_t pixel = 0;
    if (!parseInt32(text, pixel)) return failPropertyWithText(kRuntimeBadPixel, value);
    uint16_t index = 0;
    if (!findColorSlot(slot, index)) {
      // A new slot moves into the colour array at its place. Whether that worked is read from
      // slotMask, since the index alone does not tell.
      index = insertColorSlot(slot);
      if (!(slotMask & (1u << slot))) return 0;  // memory ran out
    }
    Color& color = colors[index];
    color.pixel = static_cast<uint32_t>(pixel);
    if (gPlatform) gPlatform->queryColor(color, 0);
    // The getter prefers a stored name to the numbers, so the name of the previous colour has to
    // go or it would still be reported.
    if (colorNames && colorNames[index]) {
      freeMemory(colorNames[index]);
      colorNames[index] = nullptr;
    }
  } else if (int colorSlot = slotOf(code, kFirstColorProperty);
             colorSlot >= 0 || code == kPropertyBrushColor || code == kPropertyPenColor) {
    if (code == kPropertyBrushColor) colorSlot = kFillSlot;
    if (code == kPropertyPenColor) colorSlot = kStrokeSlot;
    if (!setColorSlot(colorSlot, text)) return 0;
  } else if (int patternSlot = slotOf(code, kFirstPatternProperty);
             patternSlot >= 0 || code == kPropertyBrushPattern || code == kPropertyPenPattern) {
    if (code == kPropertyBrushPattern) patternSlot = kFillSlot;
    if (code == kPropertyPenPattern) patternSlot = kStrokeSlot;
    if (!setPatternSlot(patternSlot, text)) return 0;
  } else {
    switch (code) {
      case kPropertyLineSize:
      case kPropertyPenWidth:
      case kPropertyBorderWidth:
      case kPropertyPenHeight: {
        int16_t width = 0;
        if (!readInt16(width)) return 0;
        lineWidth = static_cast<uint8_t>(width);
        break;
      }
      case kPropertyName: {
        // Setting the same name again sends no rename notice and allocates nothing.
        if (name && text == StringRef::fromCString(name)) break;
        // The old name is set aside and the field cleared before setName runs, so that the old
        // text survives: it goes back if setName fails, and the notice needs it if setName
        // succeeds. It is freed only after the notice.
        char* oldName = name;
        name = nullptr;
        if (!setName(text)) {
          name = oldName;
          return 0;
        }
        // a notice
        (void)sendMessageWithTwoTexts(StringRef::fromCString("objectRenamed"),
                                      StringRef::fromCString(oldName), StringRef::fromCString(name));
        freeMemory(oldName);
        break;
      }
      case kPropertyShortName:
      case kPropertyAbbreviatedName:
      case kPropertyLongName:
      case kPropertyId:
      case kPropertyShortId:
      case kPropertyAbbreviatedId:
      case kPropertyLongId:
      case kPropertyNumber:
      case kPropertyOwner:
      case kPropertyShortOwner:
      case kPropertyAbbreviatedOwner:
      // The derived names, ids, numbers and owners can be read but not set; the name itself is set
      // only through kPropertyName.
      case kPropertyLongOwner: return failProperty(kRuntimeNoSuchSetProperty);
      case kPropertyAltId: {
        uint16_t number = 0;
        if (!parseUInt16(text, number)) return failPropertyWithText(kRuntimeBadInteger, value);
        alternateId = number;
        // Leaves at once: this number is not drawn and needs no redraw.
        return 1;
      }
      case kPropertyBottom:
      case kPropertyHeight:
      case kPropertyLeft:
      case kPropertyRight:
      case kPropertyTop:
      case kPropertyWidth: {
        int16_t number = 0;
        if (!readInt16(number)) return 0;
        // Setting an edge moves the object and keeps its size: with height 50, a bottom of 200
        // puts the top at 150.
        if (code == kPropertyBottom) working.y = static_cast<int16_t>(number - working.height);
        else if (code == kPropertyLeft) working.x = number;
        else if (code == kPropertyRight) working.x = static_cast<int16_t>(number - working.width);
        else if (code == kPropertyTop) working.y = number;
        else {
          // Negative sizes are refused, while 0 is accepted and becomes 1, so a rectangle is never
          // empty.
          if (number < 0) return failPropertyWithText(kRuntimeBadInteger, value);
          const bool locked = (flags & kPositionLocked) != 0;
          if (code == kPropertyWidth) {
            // A new size keeps the centre unless the position is locked; then the left and top
            // edges stay. At x 100 and width 80, a width of 40 moves x by (80 - 40) >> 1 = 20 to
            // 120.
            if (!locked) working.x = static_cast<int16_t>(working.x + ((working.width - number) >> 1));
            working.width = static_cast<uint16_t>(std::max<int16_t>(number, 1));
          } else {
            if (!locked) working.y = static_cast<int16_t>(working.y + ((working.height - number) >> 1));
            working.height = static_cast<uint16_t>(number <= 1 ? 1 : number);
          }
        }
        break;
      }
      case kPropertyBottomLeft:
      case kPropertyBottomRight:
      case kPropertyTopLeft:
      case kPropertyTopRight:
      case kPropertyLocation: {
        int16_t x = 0, y = 0;
        if (!readPoint(x, y)) return 0;
        if (code == kPropertyLocation) {
          // The centre is of the stored rectangle.
          working = rect;
          // `working` is already the stored rectangle here, so adding the focus border again would
          // make the object grow each time it is moved.
          growBack = false;
          // Halves are cut as in the getter, so setting a location just read leaves the object in
          // place.
          x = static_cast<int16_t>(x - working.width / 2);
          y = static_cast<int16_t>(y - working.height / 2);
        }
        // The corner given is turned into the top left one by taking off the size where needed: a
        // bottom right of 300,200 for a 100 by 50 object gives 200,150.
        if (code == kPropertyBottomLeft || code == kPropertyBottomRight)
          y = static_cast<int16_t>(y - working.height);
        if (code == kPropertyBottomRight || code == kPropertyTopRight)
          x = static_cast<int16_t>(x - working.width);
        working.x = x;
        working.y = y;
        break;
      }
      case kPropertyColors:
        if (!setAllColors(text)) return 0;
        break;
      case kPropertyPatterns:
        if (!setAllPatterns(text)) return 0;
        break;
      case kPropertyShowBorder:
      case kPropertyLockLocation:
      case kPropertyDisabled:
      case kPropertyEnabled:
      case kPropertyOpaque:
      case kPropertyFilled:
      case kPropertyShadow:
      case kPropertyThreeD:
      case kPropertyInvisible:
      case kPropertyVisible:
      case kPropertyTraversalOn: {
        // The shadow takes two kinds of value. A number turns it on and becomes its distance;
        // anything else falls through to be read as true or false.
        if (code == kPropertyShadow) {
          int16_t distance = 0;
          if (parseInt16(text, distance)) {
            setFlags(true, kShowsShadow);
            shadowDistance = static_cast<uint8_t>(distance);
            break;
          }
        }
        uint32_t mask = 0;
        bool invert = false;
        // Opposite properties share one flag, enabled with disabled and visible with invisible, so
        // the two can never disagree.
        switch (code) {
          case kPropertyShowBorder: mask = kDrawsBorder; break;
          case kPropertyLockLocation: mask = kPositionLocked; break;
          case kPropertyDisabled: mask = kDisabled; break;
          case kPropertyEnabled:
            mask = kDisabled;
            invert = true;
            break;
          case kPropertyShadow: mask = kShowsShadow; break;
          case kPropertyThreeD: mask = kBevelled; break;
          case kPropertyInvisible:
            mask = kVisible;
            invert = true;
            break;
          case kPropertyVisible: mask = kVisible; break;
          case kPropertyTraversalOn: mask = kTakesFocus; break;
          // Opaque and filled arrive here; they are two names for the same flag.
          default: mask = kFillsBackground; break;
        }
        // Read before the flags change, since the focus state may be altered by the steps that
        // follow.
        const bool wasFocused = (stateFlags & kHasFocus) != 0;
        const int result = setFlag(mask, invert);
        if (result == 0) return 0;
        if (result < 0) return 1;  // unchanged: no redraw
        // A disabled object may not keep the focus, so its card takes it away.
        if (mask == kDisabled && (flags & kDisabled) && wasFocused) {
          if (Card* card = getCard(cardId)) card->loseFocus();
        }
        // An object that no longer takes the focus just drops its own mark.
        if (mask == kTakesFocus && !(flags & kTakesFocus)) stateFlags &= ~uint32_t{kHasFocus};
        if (mask == kVisible) {
          Stack* stack = getStack();
          // Showing or hiding changes what lies under a pointer that has not moved. This matters
          // only in the stack that the pointer is in, while the object is open.
          if (openCount && stack && stack == gPointerStack) {
            Card* current = stack->getCard(0);
            const bool inside = rectContains(rect, gMouseX, gMouseY);
            if (((flags & kVisible) && inside) ||
                (!(flags & kVisible) && current && current->getControlUnderPointer() == this)) {
              // Repeating the pointer's present position makes the card work out anew which
              // control is under it.
              if (current) current->mouseMove(gMouseX, gMouseY);
            }
          }
          if (wasFocused) {
            if (Card* card = getCard(cardId)) card->loseFocus();
          }
          if (getType() >= kGroupType) stateFlags &= ~uint32_t{0x40000000};
          // When the owning group has updated itself, the object needs no redraw of its own;
          // finishGeometryChange treats the answer in the same way.
          if (updateOwningGroup()) return 1;
        }
        break;
      }
      case kPropertyRectangle: {
        int16_t left = 0, top = 0, right = 0, bottom = 0;
        if (!parseRect(text, left, top, right, bottom)) return failPropertyWithText(kRuntimeBadRect, value);
        // The text gives edges, and each side is kept to at least 1: `10,10,5,40` becomes a
        // rectangle at 10,10 with width 1 and height 30.
        Rect bounds{left, top, static_cast<uint16_t>(std::max(1, right - left)),
                    static_cast<uint16_t>(std::max(1, bottom - top))};
        // The same rectangle ends the set without a redraw.
        if (sameRect(bounds, working)) return 1;
        working = bounds;
        break;
      }
      case kPropertyShadowOffset: {
        int16_t distance = 0;
        if (!readInt16(distance)) return 0;
        // Kept in one byte; -4 is stored as 252 and the getter gives the sign back.
        shadowDistance = static_cast<uint8_t>(distance);
        break;
      }
      case kPropertySelected: {
        bool on = false;
        if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBoolean, value);
        if (((stateFlags & kSelected) != 0) == on) return 1;
        // Selecting marks the object before it joins the selection, and deselecting runs in the
        // opposite order, so an object in the selection list is always marked as selected.
        if (on) {
          select();
          if (gObjectSelection) gObjectSelection->add(this);
        } else {
          if (gObjectSelection) gObjectSelection->remove(this);
          deselect();
        }
        break;
      }
      case kPropertyCompatibilityFlagA:
      // Accepted without any effect on the object's state, so scripts that set these two do not
      // fail.
      case kPropertyCompatibilityFlagB: break;
      case kPropertyInk: {
        const int found = inkFromName(text.chars(), text.length);
        // An unknown ink name is not an error: it leaves the ink as it is and succeeds, just like
        // the present one.
        if (found < 0 || found == ink) return 1;
        ink = static_cast<uint8_t>(found);
        break;
      }
      case kPropertyTextAlign:
      case kPropertyTextFont:
      case kPropertyTextHeight:
      case kPropertyTextSize:
      case kPropertyTextStyle: {
        if (!setTextStyle(code, value)) return 0;
        break;
      }
      case kPropertyCantSelect: {
        bool on = false;
        if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBoolean, value);
        if (((extraFlags & kEditLocked) != 0) == on) return 1;
        setFlags3(on, kEditLocked);
        break;
      }
      case kPropertyScript: return setScriptProperty(value);
      case kPropertyLayer: {
        int32_t layer = 0;
        // The two words stand for the ends of the range of layers, so relayerControl gets a number
        // in every case.
        if (text.equalsNoCase(StringRef::fromCString(kTopLayerWord))) layer = INT32_MAX;
        else if (text.equalsNoCase(StringRef::fromCString(kBottomLayerWord))) layer = 1;
        else if (!parseInt32(text, layer)) return failPropertyWithText(kRuntimeBadLayer, value);
        Card* card = owner ? getCard(cardId) : nullptr;
        // The class is tested before the cast to Control, and the order of the conditions keeps
        // cards and stacks from ever reaching that cast.
        if (!card || getType() <= kAnyControlType - 1 ||
            !card->relayerControl(static_cast<Control*>(this), layer))
          return failProperty(kRuntimeCantRelayer);
        return 1;
      }
      case kPropertyShowFocusBorder: {
        bool on = false;
        if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBoolean, value);
        if (((extraFlags & kNoFocusBorder) == 0) == on) return 1;
        // The area inside the border stays where it is.
        working = insetRect(rect, focusWidth);
        setFlags3(!on, kNoFocusBorder);
        const Rect grown = raw ? working : insetRect(working, -static_cast<int32_t>(getFocusBorderWidth()));
        working = grown;
        // The border has just been added, so finishGeometryChange must not add it a second time.
        growBack = false;
        break;
      }
      case kPropertyBlendLevel: {
        uint16_t percent = 0;
        if (!parseUInt16(text, percent)) return failPropertyWithText(kRuntimeBadInteger, value);
        // Percentages above 100 count as 100 before the value is turned round: 70 is stored as 30,
        // and 130 as 0.
        const uint8_t level = static_cast<uint8_t>(100 - std::min<uint16_t>(percent, 100));
        if (level == blendLevel) return 1;
        blendLevel = level;
        break;
      }
      case kPropertyBorrowedScript: return setBorrowedScript(text, value);
      default: return failProperty(kRuntimeNoSuchSetProperty);
    }
  }
  // Reached by the cases that end with `break`, whether they changed the geometry or only the
  // looks; those that need no redraw have returned before this.
  finishGeometryChange(oldRect, working, growBack, changed);
  (void)key;
  return 1;
}

// --- Borrowed script -----------------------------------------------------------------------------

int BaseObject::setBorrowedScript(StringRef text, ScriptValue& value) {
  // Empty text stops the borrowing; the object's own script is untouched.
  if (text.length == 0) {
    dropSharedScript();
    return 1;
  }
  BaseObject* button = gScriptEngine->resolveObjectText(this, text);
  // Only a button can lend its script, and not to itself. Text that names no object is refused
  // with the same error.
  if (!button || button->getType() != kButtonType || button == this)
    return failPropertyWithText(kRuntimeBadBorrowedScript, value);
  // The button already in use needs no new entry.
  if (sharedScriptUse && sharedScriptUse->getEntry()->getObject() == button) return 1;
  // A button whose borrowed scripts lead back to this object is refused: the chain would be a ring.
  std::vector<const BaseObject*> met;
  // Follows what the button itself borrows, step by step. If object A asks for B's script while B
  // borrows A's, the first step arrives at A and the request is refused.
  for (BaseObject* link = button; link && link->sharedScriptUse;) {
    met.push_back(link);
    link = bindSharedScript(link->sharedScriptUse);
    if (link == this) return failPropertyWithText(kRuntimeBadBorrowedScript, value);
    // A ring further along that does not include this object would keep the loop going for ever,
    // so it stops at the first link met twice.
    if (std::find(met.begin(), met.end(), link) != met.end()) break;
  }
  Stack* stack = button->getStack();
  // The entry is found by the button's id and its stack's name, with an empty name for a stack
  // without one.
  SharedScriptUse* use = findSharedScriptEntry(this, button->id, stack && stack->name ? stack->name : "");
  if (!use) return failProperty(kRuntimeOutOfMemory);
  // The button is at hand, so the entry is tied to it now and need not look it up later.
  use->getEntry()->setObject(button);
  borrowScript(use);
  return 1;
}

// --- Geometry, text style and script -----------------------------------------------------------

void BaseObject::finishGeometryChange(const Rect& oldRect, Rect working, bool growBack, bool changed) {
  // Uses the border width in force now, after any flags the caller has changed.
  if (growBack) working = insetRect(working, -static_cast<int32_t>(getFocusBorderWidth()));
  // With the rectangle unchanged this old area is what gets redrawn, which serves changes of
  // colour, ink or text style.
  Rect area = oldRect;
  bool pointerCheck = false;
  if (!sameRect(working, oldRect)) {
    Stack* stack = getStack();
    if (openCount && stack && stack == gPointerStack) {
      Card* current = stack->getCard(0);
      // The pointer questions are answered before setRect, while the card still knows which
      // control was under the pointer in the old position.
      const bool wasInside = rectContains(oldRect, gMouseX, gMouseY);
      const bool isInside = rectContains(working, gMouseX, gMouseY);
      const bool underPointer = current && current->getControlUnderPointer() == this;
      // True when the object has moved away from under the pointer or has come under it. In all
      // other cases the card's answer still holds and is not worked out again.
      pointerCheck = (wasInside && !isInside && underPointer) || (!wasInside && isInside && !underPointer);
    }
    // Covers both the old and the new place, so that the object is erased from the one and drawn
    // in the other.
    area = unionRect(oldRect, working);
    setRect(working);
    if (updateOwningGroup()) changed = false;
  }
  if (changed && openCount) redrawRect(area, false);
  // Done last, when the new rectangle is set, because mouseMove looks at where the controls are
  // now.
  if (pointerCheck && gPointerStack) {
    if (Card* current = gPointerStack->getCard(0)) current->mouseMove(gMouseX, gMouseY);
  }
}

// Changes one part of the text style. It starts from the effective style, so setting, say, only
// the size also fixes the inherited font name and style as the object's own from then on. Empty
// text goes back to the owner's value, except for the alignment, which is always parsed.
int BaseObject::setTextStyle(int code, ScriptValue& value) {
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  uint16_t height = getEffectiveTextStyle(fontName, size, style, font);
  std::string chosenName = fontName ? fontName : "";
  const StringRef text = propertyText(value);
  // An object without an owner falls back on the default stack for its inherited values.
  BaseObject* parent = owner ? owner : static_cast<BaseObject*>(gDefaultStack);
  auto ownerStyle = [&](std::string& outName, uint16_t& outSize, uint16_t& outStyle) {
    const char* n = nullptr;
    PlatformFont* f = nullptr;
    outSize = 0;
    outStyle = 0;
    // The default stack may be this very object; then nothing is inherited, and the name stays
    // empty and the size 0.
    if (parent && parent != this) parent->getEffectiveTextStyle(n, outSize, outStyle, f);
    outName = n ? n : "";
  };
  if (code == kPropertyTextAlign || text.length != 0) {
    StringRef newName;
    uint16_t newHeight = height, newSize = size, newStyle = style;
    if (!parseTextStyleProperty(code, value, flags, newName, newHeight, newSize, newStyle)) return 0;
    // The alignment is written into `flags` by the parser, so neither the font nor the line height
    // is touched.
    if (code == kPropertyTextAlign) {
      afterEdits();
      return 1;
    }
    if (code == kPropertyTextFont) chosenName.assign(newName.view());
    if (code == kPropertyTextHeight) height = newHeight;
    if (code == kPropertyTextSize) {
      // Size 0 means the owner's size.
      if (newSize == 0) {
        std::string ignored;
        uint16_t ignoredStyle = 0;
        ownerStyle(ignored, newSize, ignoredStyle);
      }
      size = newSize;
      // A new size resets the line height to four thirds of it, rounded down: 12 gives 16, and 14
      // gives 18. A height set earlier is lost, so a script that wants its own must set it after
      // the size.
      height = static_cast<uint16_t>(size * 4 / 3);
    }
    if (code == kPropertyTextStyle) style = newStyle;
    // From here on the object no longer follows its owner's font.
    flags |= kHasOwnFont;
  } else {
    std::string parentName;
    uint16_t parentSize = 0, parentStyle = 0;
    ownerStyle(parentName, parentSize, parentStyle);
    switch (code) {
      case kPropertyTextFont:
        // Emptying the font gives up the whole own font: name, size and style all come from the
        // owner, and the height is computed from the owner's size.
        flags &= ~uint32_t{kHasOwnFont};
        chosenName = parentName;
        size = parentSize;
        style = parentStyle;
        height = static_cast<uint16_t>(parentSize * 4 / 3);
        break;
      // An empty height goes back to the one that follows from the present size.
      case kPropertyTextHeight: height = static_cast<uint16_t>(size * 4 / 3); break;
      case kPropertyTextSize: size = parentSize; break;
      default: style = parentStyle; break;
    }
  }
  lineHeight = height;
  // The font index refers to the stack's font table, so it is looked up there, and only for an
  // object with a font of its own.
  if (flags & kHasOwnFont) {
    if (Stack* stack = getStack()) fontIndex = stack->findOrAddFont(chosenName.c_str(), size, style);
  }
  afterEdits();
  return 1;
}

// Replaces the script text and compiles it at once. The set succeeds even if the new script does
// not compile: the text is kept, and the errors are put in the result variable.
int BaseObject::setScriptProperty(ScriptValue& value) {
  Stack* stack = getStack();
  if (stack && !stack->hasFlags2Bit20()) return failProperty(kRuntimeScriptLocked);
  // A handler of this object may be running from the compiled script that would be dropped here.
  if (runningCount > 0) return failProperty(kRuntimeScriptRunning);
  const StringRef text = propertyText(value);
  if (text.length == 0) {
    dropCompiledScript();
    flags &= ~uint32_t{kHasScript};
    freeMemory(script);
    script = nullptr;
    // This also forgets an earlier compile failure, as there is no script left that could fail.
    messageCache = 0;
    return 1;
  }
  if (!setScript(text)) return 0;
  flags |= kHasScript;
  // An object with id 0 only stores its text; its script is compiled by the first message that
  // needs it.
  if (id != 0) {
    // Cleared before compiling, so that marks of the old script, a failed compile included, do not
    // outlive it.
    messageCache = 0;
    parseScript(kParseAgain);
    if (gCompileErrors && !gCompileErrors->isEmpty()) {
      // Copied: the list's text goes with the clear below.
      if (gResultVariable) (void)gResultVariable->value.setText(gCompileErrors->getText().text);
      gCompileErrors->clear();
    } else if (gResultVariable) {
      // A compile without errors empties the result, so that a script can tell success from
      // failure by looking at it.
      gResultVariable->clear();
    }
  }
  return 1;
}

// --- All properties as an array ----------------------------------------------------------------

// Every property of the class's table, read from the last entry to the first (errors not
// recorded: a property that fails holds what its getter left), stored under its word.
int BaseObject::getAllProperties(ScriptValue& value) {
  const uint16_t* codes = nullptr;
  size_t count = 0;
  // A class without a table leaves `value` as it was and still counts as a success.
  if (!propertyTableOf(getType(), codes, count)) return 1;
  Variant* all = new (std::nothrow) Variant();
  if (!all || !all->makeArray()) {
    delete all;
    return 0;
  }
  {
    // The block ends the suppression before the array is handed over.
    SuppressedErrors suppressed;
    // Counts down with an unsigned index: the test comes before the decrement, so the last pass
    // has i at 0 and the loop then ends.
    for (size_t i = count; i-- > 0;) {
      const char* word = propertyWordOf(codes[i], getType());
      // Without a word there is no key to store the value under, so the property is left out.
      if (!word) continue;
      ScriptValue one;
      // The element is formatted with the caller's settings, not with the defaults of a new value.
      one.copySettingsFrom(value);
      // The name is kept as it is set: without its type word, empty for an unnamed object.
      if (codes[i] == kPropertyName) one.setCString(name ? name : "");
      else getProperty(0, codes[i], one, StringRef(), false);
      ArrayElement* element =
          all->getArray()->lookup(StringRef::fromCString(word), value.caseSensitive != 0, true);
      if (element) element->value.setFromScriptValue(one);
    }
  }
  // The array passes to `value`, which is why it is not freed here.
  value.setArray(all, true);
  return 1;
}

// An array sets each element as the property its key names; any other value changes nothing.
int BaseObject::setAllProperties(uint32_t cardId, ScriptValue& value) {
  Variant* all = value.getArray();
  // Both a value that is no array and one whose array is missing end here as a success.
  if (!all || !all->getArray()) return 1;
  ArrayValue* elements = all->getArray();
  int result = 1;
  for (ArrayElement* e = elements->nextElement(nullptr); e; e = elements->nextElement(e)) {
    std::string word(e->key().view());
    // Keys may be written in any case: `TextSize` and `textsize` find the same property.
    for (char& c : word) c = static_cast<char>(foldCaseChar(static_cast<uint8_t>(c)));
    const KeywordEntry* entry = findKeyword(kCategoryExpression, word.c_str());
    // Keys that are not property words are skipped without an error, so an array with extra
    // entries can still be applied.
    if (!entry || entry->kind != kWordProperty) continue;
    ScriptValue one;
    one.copySettingsFrom(value);
    e->value.toScriptValue(one, true);
    // Elements are set in the array's own order. A property that fails does not stop the others;
    // it only turns the final answer to 0, and what was set before or after it stays set.
    if (!setProperty(cardId, entry->code, one, StringRef(), StringRef(), false)) result = 0;
  }
  return result;
}
