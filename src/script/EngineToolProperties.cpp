// Engine-wide properties of cursors and tools: cursor ids, the current tool, the paint tools' settings.
#include "script/EngineProperties.h"

#include <cstring>
#include <iterator>
#include <string>

#include "controls/Graphic.h"
#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "images/ImageCache.h"
#include "images/paint/PaintBuffers.h"
#include "images/paint/PaintState.h"
#include "objects/BaseObject.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/Keywords.h"
#include "script/PropertyRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"

// 1 reads as "intersect" and 0, the default, as "surround".
uint8_t gSelectByIntersection = 0;
// -1 means that no cursor has been set, which scripts read as empty. The setter clears the top bit
// of an id before storing it, so a stored id cannot be mistaken for this mark.
int32_t gCursorId = -1;
// The id of the default cursor, with the same rule as gCursorId: a negative number means none and
// reads as empty.
int32_t gToolCursorId = -1;

namespace engine_properties {
namespace {

// The getter and the setter both rely on this order, each with its own mapping between index and
// encoding number. A new word needs a change in both, and the last word is the one given for
// unlisted numbers.
constexpr const char* kPaintEncodingWords[] = {"png", "jpeg", "gif", "rle"};  // 7, 5, 4, the rest
// The index runs against the flag: word 0 goes with a nonzero gSelectByIntersection and word 1
// with zero.
constexpr const char* kSelectionModeWords[] = {"intersect", "surround"};
// The leading space belongs to the suffix, so the getter can append it straight to a name:
// "browse" gives "browse tool".
constexpr const char* kToolSuffix = " tool";

// Tool names by tool number (empty for numbers that no tool has).
constexpr const char* kToolNames[] = {"",
                                      "browse",
                                      "brush",
                                      "bucket",
                                      "button",
                                      "curve",
                                      "dropper",
                                      "eraser",
                                      "field",
                                      "graphic",
                                      "help",
                                      "image",
                                      "",
                                      "line",
                                      "oval",
                                      "pencil",
                                      "pointer",
                                      "polygon",
                                      "rectangle",
                                      "regular polygon",
                                      "round rectangle",
                                      "scrollbar",
                                      "player",
                                      "",
                                      "select",
                                      "spray can"};

// --- Cursors -----------------------------------------------------------------------------------

// The image an id names for the script running in the value's context (its target object, else
// the default stack), or among the built-in images; null when none has the id.
Image* findImageForScript(ScriptValue& value, uint32_t id) {
  // The value's target goes first, so an id is looked up from the object whose script is running.
  // The built-in images are asked directly here only when there is neither a target nor a default
  // stack.
  BaseObject* from = value.target ? value.target : gDefaultStack;
  return from ? from->findImageById(id) : findBuiltInImage(id);
}

// The cursor of a cursor id for the cursor and the default cursor. Above 28 the id names an
// image: the cursor's image becomes the scripts' cursor (only the default cursor's is not made:
// no window shows a default cursor yet). 1 with the cursor; 0 after kRuntimeNoCursorImage (an
// image id that names no image; 29 stands for built-in cursor 1 then).
int cursorForId(PropertyRef& node, uint32_t id, bool forCursor, ScriptValue& value, CursorData*& cursor) {
  // Kept between calls and shared by all scripts: the step, 0 to 7, that the next request for the
  // rotating cursor will show.
  static int rotation = 0;
  // Ids from 0 to 28 go to the built-in cursor table at the end of the function; larger ones are
  // looked up as images first.
  if (id > 28) {
    // The lookup comes before the special case of 29, so an image that really has id 29 is used
    // instead of the built-in cursor.
    if (Image* image = findImageForScript(value, id)) {
      // For the default cursor the output is null although the call succeeds. The setter stores
      // just the id in that case and does not use the pointer.
      cursor = forCursor ? image->useAsCursor() : nullptr;
      return 1;
    }
    // An id above 28 without an image is an error, with 29 as the one exception.
    if (id != 29) return fail(node, kRuntimeNoCursorImage, value.getText());
    cursor = cursorFromTable(1);
    return 1;
  }
  // The rotation moves on only when the cursor itself is set. Setting the default cursor to 6
  // takes table entry 6 and leaves the step alone.
  const bool rotate = forCursor;
  int number = static_cast<int>(id);
  if (rotate && id == 6) {
    // Each request for cursor 6 shows the next of table entries 16 to 23. A script that sets the
    // cursor to 6 in a loop gets 16, 17 and so on up to 23, and then 16 again.
    number = 16 + rotation;
    // The step is advanced after its use and wraps from 7 to 0, which keeps the number within 16
    // to 23.
    rotation = (rotation + 1) % 8;
  }
  cursor = cursorFromTable(number);
  return 1;
}

// Accepts null, so callers can pass the result of contextStack or a global stack pointer without
// testing it first.
void refreshCursor(Stack* stack) {
  if (stack) stack->updateCursor(true);
}

// The stack whose cursor a setting should refresh: that of the value's target object, else the
// default stack. The result can be null when there is neither, which refreshCursor allows for.
Stack* contextStack(ScriptValue& value) { return value.target ? value.target->getStack() : gDefaultStack; }

// --- The current tool --------------------------------------------------------------------------

// Makes the tool the value names the current tool. kRuntimePushNotCard (with the text) when
// the text names none.
int selectToolByName(ScriptValue& value, uint32_t line, uint32_t column) {
  // The text is taken apart by the script scanner and looked up as keywords, so the words accepted
  // are those of the keyword table and not the strings in kToolNames, which serve the getter.
  Scanner scanner(value);
  int tokenClass = 0;
  const KeywordEntry* entry = nullptr;
  int tool = 0;
  // The first token has to be a tool word of a kind other than the noun, so a text that starts
  // with the noun names no tool and ends in the error below.
  if (scanner.nextToken(tokenClass) == kScanToken &&
      scanner.lookupKeyword(kCategoryToolWord, entry) == kScanToken && entry->kind != kWordToolNoun) {
    // Kept before the second scan, because the next lookup overwrites entry.
    tool = entry->code;
    // A second word is optional, and one that is no tool word does no harm. After the first word
    // of a two-word name, as in "regular polygon", "round rectangle" and "spray can", the code of
    // the first word stands; otherwise "round rectangle" could end up as the tool its second word
    // names.
    if (scanner.nextToken(tokenClass) == kScanToken &&
        scanner.lookupKeyword(kCategoryToolWord, entry) == kScanToken && entry->kind == kWordToolSecondWord &&
        tool != kToolRegular && tool != kToolRound && tool != kToolSpray) {
      tool = entry->code;  // a second word that is a tool by itself follows a word that takes none
    }
  }
  // Zero covers both a text whose first word is not accepted and a word whose code is 0. The
  // current tool has not been touched yet, so a wrong name leaves it as it was.
  if (tool <= 0) {
    ScriptValue::recordError(kRuntimePushNotCard, line, column, value.getText());
    return 0;
  }
  // This stores the number and does nothing else. kToolNames is indexed by the same number when
  // the tool is read back.
  gCurrentTool = static_cast<uint16_t>(tool);
  return 1;
}

}  // namespace

// --- Get and set -------------------------------------------------------------------------------

int getToolProperty(PropertyRef&, uint32_t code, ScriptValue& value) {
  // Cases that handle a code return 1 with the value filled in. Another code falls to the default
  // and returns 0 with the value untouched.
  switch (code) {
    case kPropertyCursor:
      // The mark for "none set" is turned into an empty value here, so scripts do not see -1.
      if (gCursorId >= 0) value.setInteger(gCursorId);
      else value.clear();
      return 1;
    case kPropertyDefaultCursor:
      if (gToolCursorId >= 0) value.setInteger(gToolCursorId);
      else value.clear();
      return 1;
    // The engine flags are indexed by the property code itself, and the setter writes the same
    // element.
    case kPropertyLockCursor: value.setText(booleanText(gEngineFlags[kPropertyLockCursor])); return 1;
    case kPropertyTool: {
      // The table covers tool numbers 0 to 25, and the test keeps a larger number from reading
      // past it. Number 16 gives "pointer tool"; a number without a name gives just the suffix.
      const char* name = gCurrentTool < std::size(kToolNames) ? kToolNames[gCurrentTool] : "";
      putString(value, std::string(name) + kToolSuffix);
      return 1;
    }
    // The three properties are names for one shared width, so setting the pen's height also
    // changes its width and the line size.
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyPenHeight: value.setUnsigned(gLineWidth); return 1;
    case kPropertySelectionHandleColor:
    case kPropertyBrushColor:
    case kPropertyPenColor:
      getColorSetting(code, value, code == kPropertyBrushColor ? gBrushColor : gPenColor);
      return 1;
    case kPropertyPaintCompression: {
      // The inverse of the mapping in the setter: 7 is "png", 5 is "jpeg" and 4 is "gif". Every
      // other number reads as "rle", so the index stays inside the word table.
      const int word = gPaintEncoding == 7 ? 0 : gPaintEncoding == 5 ? 1 : gPaintEncoding == 4 ? 2 : 3;
      value.setCString(kPaintEncodingWords[word]);
      return 1;
    }
    case kPropertySelectionMode:
      value.setCString(kSelectionModeWords[gSelectByIntersection ? 0 : 1]);
      return 1;
    case kPropertyBrush:
    case kPropertyEraser:
    case kPropertySpray: {
      // The stored number is the image id. For these three tools the built-in shapes are kept 100
      // above the number that scripts use.
      const uint32_t id = gEngineNumbers[code];
      // Takes off the 100 that the setter added. A brush set to 8 is stored as 108 and reads as 8,
      // and stored ids 100 to 135 read as 0 to 35. Ids outside that range are given as they are.
      // The limits have to be changed together with the setter's.
      value.setUnsigned(id <= 135 && id >= 100 ? id - 100 : id);
      return 1;
    }
    case kPropertyBrushPattern:
    case kPropertyPenPattern: {
      const uint32_t id = gEngineNumbers[code];
      // The built-in patterns are kept 136 above the number that scripts use, so a pattern set to
      // 5 is stored as 141 and reads as 5. Stored ids 137 to 299 read as 1 to 163, and others are
      // given unchanged.
      value.setUnsigned(id >= 137 && id <= 299 ? id - 136 : id);
      return 1;
    }
    case kPropertyPolySides: value.setUnsigned(gPolygonSides); return 1;
    case kPropertySlices: value.setUnsigned(gAngleSteps); return 1;
    case kPropertyRoundRadius: value.setUnsigned(gCornerRadius); return 1;
    case kPropertyStartAngle: value.setUnsigned(gArcStart); return 1;
    case kPropertyArcAngle: value.setUnsigned(gArcSweep); return 1;
    case kPropertyDashes: {
      // Builds a comma list without a trailing comma, in a form the setter accepts again: two
      // dashes of 4 and 2 give "4,2". With a pattern length of 0 the loop does not run and the
      // result is empty.
      std::string text;
      for (uint16_t i = 0; i < gDashPatternLength; ++i) {
        if (i) text += ',';
        text += std::to_string(gDashPattern[i]);
      }
      putString(value, text);
      return 1;
    }
    default: return 0;
  }
}

// Returns 1 when the setting is taken, and 0 after a failed conversion, a missing image or a code
// that is not of this family. Cases that read into a local first keep the old setting when the
// value is refused. Several cases also have to refresh the cursor, the selection or the held
// patterns, so writing the globals directly does not have the same effect.
int setToolProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  // The text as the script gave it, for the words matched below and as the source of the errors.
  const StringRef text = value.getText();
  const uint32_t line = node.line, column = node.column;
  switch (code) {
    case kPropertyCursor:
    case kPropertyDefaultCursor: {
      uint32_t id = 0;
      // Read as an unsigned number, since an id is not negative; the range that names an image or
      // a table entry is sorted out in cursorForId.
      if (!value.toUInt32(id, line, column, kRuntimeBadCursor)) return 0;
      CursorData* cursor = nullptr;
      // The id is resolved before any global changes, so an id that names no cursor leaves the old
      // id and the old cursor in force.
      if (!cursorForId(node, id, code == kPropertyCursor, value, cursor)) return 0;
      if (code == kPropertyCursor) {
        // Clearing the top bit keeps the stored id from being negative, which would read back as
        // "none set".
        gCursorId = static_cast<int32_t>(id & 0x7FFFFFFF);
        // Stored before the refresh below, so that the stack updates its cursor with the new one
        // already in place.
        gScriptCursor = cursor;
        // The stack in gPointerStack is preferred, and the default stack stands in when there is
        // none. With neither, refreshCursor does nothing.
        refreshCursor(gPointerStack ? gPointerStack : gDefaultStack);
      } else {
        // Just the id is kept for the default cursor. No stack is refreshed, since the cursor in
        // use does not change.
        gToolCursorId = static_cast<int32_t>(id & 0x7FFFFFFF);
      }
      return 1;
    }
    case kPropertyLockCursor: {
      // The flag element is handed over to be written directly; a value that is neither true nor
      // false ends the case before any refresh.
      if (!setFlagFromValue(node, value, gEngineFlags[kPropertyLockCursor])) return 0;
      // A refresh is needed when the lock is taken off, to bring the cursor up to date with what
      // it should be now. Setting the lock leaves the cursor as it stands.
      if (!gEngineFlags[kPropertyLockCursor]) refreshCursor(contextStack(value));
      return 1;
    }
    case kPropertyTool: return selectToolByName(value, line, column);
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyPenHeight: {
      uint16_t n = 0;
      // Read into a local, so that a value that is no number does not disturb the width shared by
      // the three properties.
      if (!readNumber16(node, value, kRuntimeBadLineSize, n)) return 0;
      gLineWidth = n;
      return 1;
    }
    case kPropertySelectionHandleColor:
      if (!setColorSetting(node, code, value)) return 0;
      // Selected objects are already on the screen with their handles, so they are drawn again
      // after the colour has changed. There may be no selection object yet.
      if (gObjectSelection) gObjectSelection->redraw();
      return 1;
    case kPropertyBrushColor:
    case kPropertyPenColor:
      // This comes before the colour changes, and the pattern case below keeps the same order. It
      // also runs ahead of the conversion, so it has happened even when the colour is then
      // refused.
      readBackPaintedPixels();
      // The last argument tells which of the two colours is to be written, the brush's or the
      // pen's.
      if (!setColorSetting(node, code, value, code == kPropertyBrushColor ? &gBrushColor : &gPenColor))
        return 0;
      // A plain colour takes the place of a pattern, so the pattern pixmap held for the same tool
      // is given back to the cache. This happens after the colour has parsed; a refused colour
      // keeps the pattern.
      if (gImageCache) gImageCache->release(code == kPropertyBrushColor ? gBrushPattern : gPenPattern);
      return 1;
    case kPropertyPaintCompression: {
      const int w = matchWord(text, kPaintEncodingWords);
      // Words that match nothing share the last branch with "rle" and store 6, so an unknown word
      // is no error. The getter turns each of the four numbers back into its word.
      gPaintEncoding = w == 0 ? 7 : w == 1 ? 5 : w == 2 ? 4 : 6;
      return 1;
    }
    case kPropertySelectionMode:
      // The first word is compared without regard to case. Any other text, "surround" included,
      // stores 0, and no error is recorded.
      gSelectByIntersection = text.equalsNoCase(StringRef::fromCString(kSelectionModeWords[0])) ? 1 : 0;
      return 1;
    case kPropertyBrush:
    case kPropertyEraser:
    case kPropertySpray: {
      uint32_t id = 0;
      if (!value.toUInt32(id, line, column, kRuntimeBadToolCursor)) return 0;
      // Turns a script's number into an image id: 8 becomes 108, while 136 and above are taken as
      // ids already. The getter's subtraction has to match.
      if (id < 136) id += 100;  // the built-in shapes
      // The image is looked up before anything is stored, so a number that names none leaves the
      // tool's shape as it was.
      Image* image = findImageForScript(value, id);
      if (!image) return fail(node, kRuntimeNoToolCursorImage, text);
      // The image id is stored, offset included, under the property code, which is where the
      // getter reads it.
      gEngineNumbers[code] = id;
      (void)image->makeCursor(code);  // an image without a picture keeps the old stamp
      // The tool's shape may be the cursor now showing, so the stack of the running script brings
      // its cursor up to date after the new stamp is made.
      refreshCursor(contextStack(value));
      return 1;
    }
    case kPropertyBrushPattern:
    case kPropertyPenPattern: {
      // Done before the pattern changes, as with the colours above, and before the number is
      // converted.
      readBackPaintedPixels();
      uint32_t id = 0;
      if (!value.toUInt32(id, line, column,
                          code == kPropertyBrushPattern ? kRuntimeBadBrushPattern : kRuntimeBadPenPattern))
        return 0;
      // Turns a script's number into an image id: 5 becomes 141. Numbers from 300 up are taken as
      // image ids unchanged.
      if (id < 300) id += 136;  // the built-in patterns
      // The object from which the image is looked up. The node's compile-time object goes first,
      // then the value's target, then the default stack. Unlike the brush shapes above, the
      // pattern has the node's own object as its first choice.
      BaseObject* from = node.compileTimeObject ? node.compileTimeObject
                         : value.target         ? value.target
                                                : gDefaultStack;
      // Without a cache or an object to search from, the result is null and takes the same error
      // path as an id without an image. A pattern that is not null therefore proves that the cache
      // exists, which is why the release below does not test it again.
      Pixmap pattern = gImageCache && from ? gImageCache->acquire(id, from) : nullptr;
      if (!pattern)
        return fail(node,
                    code == kPropertyBrushPattern ? kRuntimeNoBrushPatternImage : kRuntimeNoPenPatternImage,
                    text);
      // A reference, so that the release and the assignment below act on the global of the right
      // tool and not on a copy.
      Pixmap& held = code == kPropertyBrushPattern ? gBrushPattern : gPenPattern;
      // The old pattern is given up only after the new one has been acquired. With the order
      // reversed, a number that names no image would leave the tool without its old pattern.
      gImageCache->release(held);
      // The global now holds the acquired pixmap. It is given back when the next pattern or a
      // plain colour is set for this tool.
      held = pattern;
      gEngineNumbers[code] = id;
      return 1;
    }
    case kPropertyPolySides: {
      uint16_t n = 0;
      if (!readNumber16(node, value, kRuntimeBadPolySides, n)) return 0;
      // At least 3; the 16-bit range is the window system's maximum.
      gPolygonSides = n < 3 ? 3 : n;
      return 1;
    }
    case kPropertySlices: {
      uint16_t n = 0;
      if (!readNumber16(node, value, kRuntimeBadSlices, n)) return 0;
      // The smallest count is 2, so 0 and 1 are raised to it without an error.
      gAngleSteps = n < 2 ? 2 : n;
      return 1;
    }
    // This one reads straight into the global and passes the result of the conversion on, because
    // the radius needs no further limit.
    case kPropertyRoundRadius: return readNumber16(node, value, kRuntimeBadRoundRadius, gCornerRadius);
    case kPropertyStartAngle:
    case kPropertyArcAngle: {
      // Read as a signed 16-bit number, so a number too large for that type is refused by the
      // conversion and does not reach the remainder below.
      int16_t n = 0;
      if (!value.toInt16(n, line, column,
                         code == kPropertyStartAngle ? kRuntimeBadStartAngle : kRuntimeBadArcAngle))
        return 0;
      // The two remainders differ on purpose of range: a start angle ends within 0 to 359 and an
      // arc angle within 0 to 360. So 360 as a start angle becomes 0, the same direction, while
      // 360 as an arc angle stays a full circle and does not turn into an empty one.
      const uint16_t angle =
          static_cast<uint16_t>(static_cast<uint16_t>(n) % (code == kPropertyStartAngle ? 360u : 361u));
      (code == kPropertyStartAngle ? gArcStart : gArcSweep) = angle;
      return 1;
    }
    case kPropertyDashes: {
      // The numbers are collected here first. The live pattern is not touched until the whole text
      // has been read, so a list with a bad item leaves the old dashes as they were.
      uint8_t bytes[256];
      uint16_t count = 0;
      const std::string s(text.view());
      size_t start = 0;
      // The comparison allows start to equal the size, which lets an empty text run through once
      // and end with a count of 0. Setting the dashes to empty therefore clears the pattern. After
      // the last piece start becomes size + 1 and the loop ends.
      while (start <= s.size()) {
        // Commas, spaces, tabs and line ends all separate numbers, so lists written in any of
        // these ways are read alike.
        size_t end = s.find_first_of(", \t\n", start);
        // The last number has no separator after it, so its piece runs to the end of the text.
        if (end == std::string::npos) end = s.size();
        // Empty pieces are skipped. In "4, 2" the comma and the space follow each other, which
        // gives the pieces "4", an empty one and "2", and the pattern is 4 and 2.
        if (end > start) {
          int16_t n = 0;
          // One item that is no integer refuses the whole setting, and the error carries the full
          // text and not just the item.
          if (!parseInt16(StringRef(s.data() + start, static_cast<uint32_t>(end - start)), n))
            return fail(node, kRuntimeNotAnInteger, text);
          // The limit protects the local array. Numbers after the 256th are still parsed, so a bad
          // one among them is still an error, but they are not kept.
          if (count < 256) bytes[count++] = static_cast<uint8_t>(n);
        }
        // Steps over the one separator that ended this piece.
        start = end + 1;
      }
      // Copies just the numbers that were read; bytes beyond the count keep their old contents and
      // are not read by the getter, which goes by the length stored next.
      std::memcpy(gDashPattern, bytes, count);
      gDashPatternLength = count;
      return 1;
    }
    default: return 0;
  }
}

}  // namespace engine_properties

// Makes a tool current from either of two sources. A word code of 0 means that the tool is named
// by the value's text, which can fail with an error at the given position. Any other code is taken
// as the tool number itself; then the value and the position are not used and the result is 1.
int applyWordSetting(ScriptValue& value, uint32_t wordCode, uint32_t line, uint32_t column) {
  if (wordCode == 0) return engine_properties::selectToolByName(value, line, column);
  // The same global that selectToolByName writes, so the tool property reads back the same way
  // whichever path chose the tool.
  gCurrentTool = static_cast<uint16_t>(wordCode);
  return 1;
}
