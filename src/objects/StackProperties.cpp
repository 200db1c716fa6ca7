// The numbered properties of stacks: window style, decorations and size limits, title, ids and
// names, main-stack and substack relations, file references, externals, the author's password
// and its lock, and the card and background lists. The words and fixed texts are listed in
// docs/stack-properties.md.
//
// Sections: words and helpers; get; set.
#include <cstring>
#include <new>
#include <string>

#include "images/Image.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/PropertyErrors.h"
#include "objects/RecentCards.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/Scrambler.h"
#include "values/Charset.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// --- Words and helpers -------------------------------------------------------------------------

constexpr char kStackWord[] = "stack";
// The name an empty name becomes.
constexpr char kDefaultStackName[] = "Untitled";
// The salt every password digest is made with (9 characters, the seed of the password hash).
constexpr char kPasswordSalt[] = "xk-author";
// What the password and the unlock code read while the stack is locked.
constexpr char kLockedPasswordText[] = "(protected)";
// The fixed answers of the size code and of code 327; the two state keywords of code 342.
constexpr char kSizeText[] = "unknown";
constexpr char kFixedText327[] = "none";
// Indexed by whether kStackStateKeywordBit is set in stateFlags. Ten characters hold "alternate"
// with its terminating zero exactly, so a longer keyword needs a larger second dimension.
constexpr char kStateKeywords[2][10] = {"normal", "alternate"};
// The one value code 282 accepts.
constexpr char kAlwaysTrueKeyword[] = "true";

// The style keywords: one per style read back (0 and anything else read as the last), and the
// further words the setter takes.
struct StyleWord {
  const char* word;
  // The value the style setter puts into the kStyleMask bits of flags.
  uint8_t style;
};
// Several words share a number, so the stored bits cannot tell them apart: "modal", "dialog",
// "movable" and "alert" all store 3, and "palette", "floating" and "utility" all store 2. A word
// that is not in the table ends up as 0, the same as "document".
constexpr StyleWord kStyleWords[] = {{"topLevel", 1}, {"palette", 2}, {"modal", 3},
                                     {"dialog", 3},   {"movable", 3}, {"alert", 3},
                                     {"floating", 2}, {"utility", 2}, {"document", 0}};
// The words each style reads as, by style 0-4.
constexpr const char* kStyleReadWords[] = {"document", "topLevel", "palette", "modal", "dialog"};

// The decoration keywords in the order the list is read back, with the bits each sets.
struct DecorationWord {
  const char* word;
  uint16_t shown;  // the bit whose keyword it is
  uint16_t sets;   // the bits setting it turns on
};
// "menu", "minimize", "maximize" and "close" also turn on the title bit 0x01. Setting just "close"
// therefore stores 0x11, which reads back as title and close. The bits 0x20 and 0x200 have no
// keyword and do not show in the list.
constexpr DecorationWord kDecorationWords[] = {
    {"title", 0x01, 0x01}, {"menu", 0x02, 0x03},  {"minimize", 0x04, 0x05},  {"maximize", 0x08, 0x09},
    {"close", 0x10, 0x11}, {"metal", 0x40, 0x40}, {"utility", 0x100, 0x100}, {"noShadow", 0x80, 0x80}};
constexpr char kDefaultDecorationsWord[] = "default";
// Marks decorations that were given as a number. The reader then answers the low 15 bits as a
// number instead of a list of keywords.
constexpr uint16_t kDecorationsNumeric = 0x8000;
// Stored alone when a window shape is set. It has no keyword, so the decorations of a shaped stack
// read as an empty list.
constexpr uint16_t kDecorationShapedWindow = 0x20;
constexpr uint16_t kDecorationNoShadow = 0x80;
// The bits 0x01, 0x02, 0x04, 0x08 and 0x10 together: title, menu, minimize, maximize and close. A
// stack with default decorations starts from this set when a single decoration is switched.
constexpr uint16_t kDefaultCustomDecorations = 0x1F;

// Flag bits of the stack's flags words that only the properties name.
constexpr uint32_t kStackFlagBit15 = 0x8000;
constexpr uint32_t kStackFlagBit16 = 0x10000;
constexpr uint32_t kStackFlagBit20 = 0x100000;
constexpr uint32_t kStackFlagBit26 = 0x4000000;

// Flags that store their bit, and what an open stack does when one changes.
enum class OnChange : uint8_t { kNothing, kRebuildWindow, kUpdateWindow, kKeepOnTop };
// One row per property that is no more than a stored bit plus a fixed effect on an open window. A
// property that needs further checks or steps, such as kPropertyCantModify, has its own case in
// setProperty instead.
struct FlagRow {
  int code;
  uint32_t mask;
  // True when the bit lives in stateFlags, false when it lives in flags.
  bool secondWord;
  OnChange onChange;
};
// setProperty searches this table before its switch, so a code listed here never reaches a case
// there. Reading has no such table: getProperty has a case for each of these codes, and a new row
// needs one too.
constexpr FlagRow kFlagRows[] = {
    {kPropertyAuxWindowOption, kStackAuxWindowOption, true, OnChange::kUpdateWindow},
    {kPropertyFlagBit16, kStackFlagBit16, false, OnChange::kNothing},
    {kPropertyCantDelete, kStackDeletionLocked, false, OnChange::kNothing},
    {kPropertyFlagBit24, kStackFlagBit24, false, OnChange::kRebuildWindow},
    {kPropertyFlagBit26, kStackFlagBit26, false, OnChange::kRebuildWindow},
    {kPropertyDestroyStack, kStackReleaseWhenClosed, false, OnChange::kNothing},
    {kPropertyDestroyWindow, kStackDestroyWindowOnClose, false, OnChange::kNothing},
    {kPropertyFlagBit15, kStackFlagBit15, false, OnChange::kNothing},
    {kPropertyFlagBit20, kStackFlagBit20, false, OnChange::kNothing},
    {kPropertyFlagBit22, kStackFlagBit22, false, OnChange::kNothing},
    {kPropertyFlagBit19, kStackFlagBit19, false, OnChange::kNothing},
    {kPropertyFlagBit27, kStackFlagBit27, false, OnChange::kKeepOnTop},
};

// Passes the length along, so that text holding zero bytes, as wide characters often do, is not
// cut at the first of them.
void setStdText(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

void setBoolean(ScriptValue& value, bool on) { value.setText(booleanText(on)); }

// Replaces an owned text by a copy of the value (null for an empty one); false when memory ran
// out (the text is then unchanged).
bool replaceOwnedText(char*& field, StringRef text) {
  char* copy = text.length ? text.toCString() : nullptr;
  // A null copy means failure only for a text that has characters; for an empty one null is the
  // very value to store. The test stands before the old text is freed, which is what keeps the
  // field intact on failure.
  if (text.length && !copy) return false;
  freeMemory(field);
  field = copy;
  return true;
}

// The link colours of a stack without its own: blue links, red pressed links, purple visited
// links, underlined; no names.
const LinkColors& defaultLinkColors() {
  // Built once, on the first call, and kept until the program ends, so getProperty may hold a
  // pointer to it and setLinkColor may copy it as the start of a stack's own record.
  static const LinkColors defaults = [] {
    LinkColors d;
    d.colors[0].blue = 0xFFFF;
    d.colors[1].red = 0xFFFF;
    d.colors[2].red = d.colors[2].blue = 0x8000;
    return d;
  }();
  return defaults;
}

// A colour as scripts see it: its name when it was given one, else its components.
void setColorText(ScriptValue& value, const Color& color, const char* colorName) {
  if (colorName) {
    value.setCString(colorName);
    return;
  }
  // Components are kept in 16 bits and shown in 8, by their high byte: 0xFFFF reads as 255 and
  // 0x8000 as 128, so the default colour of visited links reads as "128,0,128".
  setStdText(value, std::to_string(color.red >> 8) + "," + std::to_string(color.green >> 8) + "," +
                        std::to_string(color.blue >> 8));
}

// Stores a boolean into the mask bits of a flags word; -1 unchanged, 1 changed, 0 after error
// 352 with the value.
int storeFlag(uint32_t& word, uint32_t mask, ScriptValue& value) {
  // Callers rely on the three outcomes: 0 goes back to the script as a failure, -1 ends as success
  // without touching a window, and 1 goes on to the effects of the change.
  bool changed = false;
  if (!parseBooleanFlag(propertyText(value), word, mask, changed))
    return failPropertyWithText(kRuntimeBadBoolean, value);
  return changed ? 1 : -1;
}

// Lists the bare name or id of each member of a ring, one per line; a member the filter skips
// is left out.
template <class T, class Filter>
void listRing(T* head, bool ids, ScriptValue& value, Filter keep) {
  value.clear();
  bool first = true;
  if (!head) return;
  T* node = head;
  // The ring has no end marker, so the head is handled before the stop test; a single member that
  // points to itself is listed once. The first mark changes only when a member is appended, so
  // skipped members in front do not leave an empty line at the top.
  do {
    if (keep(node)) {
      // A member without a name is appended as an empty text rather than skipped, so it still
      // counts among the lines.
      if (ids) value.appendUnsigned(node->id, kAppendLineFeed, first);
      else value.appendText(StringRef::fromCString(node->name ? node->name : ""), kAppendLineFeed, first);
      first = false;
    }
    node = node->template nextAs<T>();
  } while (node != head);
}

}  // namespace

// --- Get ---------------------------------------------------------------------------------------

int Stack::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  // Each case puts its answer into value and returns 1, or returns the result of failProperty or
  // of the helper it calls. Codes without a case go on to BaseObject.
  switch (code) {
    case kPropertyEditBackground: setBoolean(value, isEditingBackground()); return 1;
    case kPropertyFileReferences: getFileReferences(value); return 1;
    // The lock is one counter for the whole application, so the answer is the same whichever stack
    // is asked.
    case kPropertyLockScreen: setBoolean(value, gWindowUpdateLock > 0); return 1;
    case kPropertyAuxWindowOption: setBoolean(value, stateFlags & kStackAuxWindowOption); return 1;
    case kPropertyLinkColor:
    case kPropertyLinkHiliteColor:
    case kPropertyLinkVisitedColor:
    case kPropertyUnderlineLinks: {
      // Looked up in three steps: the stack's own record, then for an effective read the main
      // stack's, then the defaults. A plain read stops after the first step and answers empty,
      // which lets a script tell inherited colours from ones set here.
      const LinkColors* record = linkColors;
      if (!record && effective) {
        Stack* main = getMainStack();
        record = main->linkColors;
      }
      if (!record) {
        // Without a record of its own the effective value is the default link colours.
        if (!effective) {
          value.clear();
          return 1;
        }
        record = &defaultLinkColors();
      }
      if (code == kPropertyUnderlineLinks) {
        setBoolean(value, record->underline);
        return 1;
      }
      // The difference is the index into colors and names: 0 for links, 1 for pressed links, 2 for
      // visited links. The three codes must therefore stay consecutive and in this order, here and
      // in setLinkColor.
      const int entry = code - kPropertyLinkColor;
      setColorText(value, record->colors[entry], record->names[entry]);
      return 1;
    }
    case kPropertyLongName:
    case kPropertyLongId: {
      // The full forms name a stack by its file when it has one, a main stack by its name
      // (empty when unnamed), and a named substack by the base form joined to its main stack's.
      if (!filePath && !isMainStack() && name)
        return BaseObject::getProperty(cardId, kPropertyLongName, value, key, effective);
      // What is left here is a stack with a file, a main stack or an unnamed substack. The file
      // path wins over the name, and an unnamed stack without a file reads as empty instead of as
      // an empty pair of quotes.
      const char* shown = filePath ? filePath : name;
      if (!shown) {
        value.clear();
        return 1;
      }
      setStdText(value, std::string(kStackWord) + " \"" + shown + "\"");
      return 1;
    }
    case kPropertyNumber: {
      uint32_t number = 0;
      // A main stack reads 0. A substack reads its place in its main stack's ring, counted from 1:
      // the third one leaves the loop with number 3. The loop also ends on coming round to the
      // first substack.
      if (!isMainStack()) {
        Stack* first = static_cast<Stack*>(owner)->substacks;
        Stack* s = first;
        do {
          ++number;
          if (s == this) break;
          s = s->nextAs<Stack>();
        } while (s != first);
      }
      value.setUnsigned(number);
      return 1;
    }
    // The object flags a stack does not have.
    case kPropertyShowBorder:
    case kPropertyLockLocation:
    case kPropertyDisabled:
    case kPropertyEnabled:
    case kPropertyOpaque:
    case kPropertyThreeD:
    case kPropertyBorderWidth: return failProperty(kRuntimeNoSuchSetProperty);
    // The stored bit means no shadow, so the answer is inverted. With default decorations the bit
    // is not looked at and the property reads true.
    case kPropertyShadow:
      setBoolean(value, !((flags & kStackCustomDecorations) && (decorations & kDecorationNoShadow)));
      return 1;
    case kPropertyFullScreen: setBoolean(value, stackStateFlags & kStackFullScreen); return 1;
    case kPropertyFileName: {
      // A substack's owner is its main stack, so an effective read answers with the main stack's
      // file. A plain read of a substack looks at its own path only.
      const Stack* source = effective && !isMainStack() ? static_cast<Stack*>(owner) : this;
      value.setCString(source->filePath ? source->filePath : "");
      return 1;
    }
    case kPropertyAlwaysTrue282:
    case kPropertyAlwaysTrue285: setBoolean(value, true); return 1;
    case kPropertyFlagBit16: setBoolean(value, flags & kStackFlagBit16); return 1;
    case kPropertyCantDelete: setBoolean(value, flags & kStackDeletionLocked); return 1;
    case kPropertyCantModify: setBoolean(value, flags & kStackCantModify); return 1;
    // Reads false while the stack has default decorations, whatever bits decorations holds.
    case kPropertyDecorationClose:
      setBoolean(value, (flags & kStackCustomDecorations) && (decorations & 0x10));
      return 1;
    case kPropertyDecorationTitle:
    case kPropertyDecorationMinimize:
    case kPropertyDecorationMinimize350: {
      // Each of these codes reads and sets one bit (docs/stack-properties.md).
      const uint16_t bit = code == kPropertyDecorationTitle ? 0x01 : 0x04;
      setBoolean(value, (flags & kStackCustomDecorations) && (decorations & bit));
      return 1;
    }
    case kPropertyDecorationMaximize:
    case kPropertyDecorationMaximize349: setBoolean(value, decorations & 0x08); return 1;
    case kPropertyDecorationMetal: setBoolean(value, decorations & 0x40); return 1;
    case kPropertyDecorationUtility: setBoolean(value, decorations & 0x100); return 1;
    case kPropertyDecoration200: setBoolean(value, decorations & 0x200); return 1;
    case kPropertyFlagBit24: setBoolean(value, flags & kStackFlagBit24); return 1;
    case kPropertyMinWidth: value.setUnsigned(minWidth); return 1;
    case kPropertyMinHeight: value.setUnsigned(minHeight); return 1;
    case kPropertyMaxWidth: value.setUnsigned(maxWidth); return 1;
    case kPropertyMaxHeight: value.setUnsigned(maxHeight); return 1;
    case kPropertyIconic: setBoolean(value, stateFlags & kStackIconified); return 1;
    case kPropertyFlagBit26: setBoolean(value, flags & kStackFlagBit26); return 1;
    case kPropertyRecentCards:
    case kPropertyRecentNames:
      // Without a history of recent cards both lists read as empty, which is not an error.
      if (!gRecentCards) {
        value.clear();
        return 1;
      }
      return code == kPropertyRecentCards ? gRecentCards->listProperty201(this, value)
                                          : gRecentCards->listProperty195(this, value);
    case kPropertyMainStack: {
      const Stack* main = getMainStack();
      value.setCString(main->name ? main->name : "");
      return 1;
    }
    case kPropertySubStacks: {
      listRing(substacks, false, value, [](Stack*) { return true; });
      return 1;
    }
    case kPropertyBackgroundIds:
    case kPropertyBackgroundNames: {
      // While a group is being edited the stack's list is taken from savedControls instead of
      // controls, so the backgrounds can still be listed during the edit.
      Control* ring = editedGroup ? savedControls : controls;
      listRing(ring, code == kPropertyBackgroundIds, value, [](Control* c) {
        // The type test has to come first, because the cast to Group is valid only for a group.
        return c->getType() == kGroupType && static_cast<Group*>(c)->isBackground();
      });
      return 1;
    }
    case kPropertyCardIds:
    case kPropertyCardNames:
      listRing(searchedCards(), code == kPropertyCardIds, value, [](Card*) { return true; });
      return 1;
    case kPropertyExternals: value.setCString(externalFiles ? externalFiles : ""); return 1;
    case kPropertyLoadedExternals: listExternals(0, value); return 1;
    case kPropertyExternalCommands: listExternals(kMessageHandler, value); return 1;
    case kPropertyExternalFunctions: listExternals(kFunctionHandler, value); return 1;
    case kPropertyDestroyStack: setBoolean(value, flags & kStackReleaseWhenClosed); return 1;
    case kPropertyDestroyWindow: setBoolean(value, flags & kStackDestroyWindowOnClose); return 1;
    case kPropertyFlagBit15: setBoolean(value, flags & kStackFlagBit15); return 1;
    // The password itself cannot be read back, as setPassword keeps only its digest. The answer is
    // empty without a password, the fixed text while the stack is locked, and the digest once it
    // is unlocked.
    case kPropertyPassword:
    case kPropertyPassKey:
      // The digest keys the stack's scrambling: it reads only while the stack is unlocked.
      if (!passwordDigest) value.clear();
      else if (!(stateFlags & kStackUnlocked)) value.setCString(kLockedPasswordText);
      else value.setCString(passwordDigest);
      return 1;
    case kPropertyMode:
      // A closed stack reads 0 whatever its windowMode holds, and being iconified hides the mode
      // of an open one.
      value.setUnsigned(!openCount ? 0 : isIconified() ? uint32_t{kWindowModeIconified} : windowMode);
      return 1;
    case kPropertyFlagBit20: setBoolean(value, flags & kStackFlagBit20); return 1;
    case kPropertyReservedZero: value.setInteger(0); return 1;
    case kPropertyWindowId:
      // Reads 0 when the stack has no window or there is no platform to ask.
      value.setUnsigned(window && gPlatform ? gPlatform->getWindowNumber(static_cast<NativeWindow*>(window))
                                            : 0);
      return 1;
    case kPropertyFlagBit22: setBoolean(value, flags & kStackFlagBit22); return 1;
    case kPropertyFlagBit23: setBoolean(value, flags & kStackFlagBit23); return 1;
    case kPropertyFlagBit19: setBoolean(value, flags & kStackFlagBit19); return 1;
    case kPropertyDecorations: {
      if (!(flags & kStackCustomDecorations)) {
        value.setCString(kDefaultDecorationsWord);
        return 1;
      }
      // Decorations given as a number are answered as that number, without the mark bit, and not
      // translated into keywords.
      if (decorations & kDecorationsNumeric) {
        value.setUnsigned(decorations & 0x7FFF);
        return 1;
      }
      value.clear();
      bool first = true;
      // The delimiter is the one carried by the value that receives the list. It is appended by
      // hand between the words, so both calls below use kAppendNoSeparator. Bits 0x13 give title,
      // menu and close, in table order whatever order they were set in.
      const uint8_t delimiter[1] = {value.itemDelimiter};
      for (const DecorationWord& d : kDecorationWords) {
        if (!(decorations & d.shown)) continue;
        if (!first) value.appendText(StringRef(delimiter, 1), kAppendNoSeparator, false);
        value.appendText(StringRef::fromCString(d.word), kAppendNoSeparator, first);
        first = false;
      }
      return 1;
    }
    case kPropertySize: value.setCString(kSizeText); return 1;
    case kPropertyFixedText327: value.setCString(kFixedText327); return 1;
    case kPropertyOwner:
      // The test is needed because the owner pointer of a main stack need not be null:
      // setMainStack points it at the application's first stack. Going on to the owner would then
      // name that stack as the owner.
      if (isMainStack()) {
        value.clear();
        return 1;
      }
      return owner->getProperty(cardId, kPropertyLongId, value, key, effective);
    case kPropertyLayer: value.setInteger(0); return 1;
    case kPropertyMenuBar: value.setCString(menuGroupName ? menuGroupName : ""); return 1;
    case kPropertyStateKeyword:
      value.setCString(kStateKeywords[(stateFlags & kStackStateKeywordBit) ? 1 : 0]);
      return 1;
    case kPropertyFlagBit27: setBoolean(value, flags & kStackFlagBit27); return 1;
    case kPropertyWindowShape: value.setUnsigned(windowShapeId); return 1;
    case kPropertyScreen: {
      uint32_t number = 0;
      if (gPlatform) {
        // The screen is recognised by its address, so getScreenAt must answer a reference into the
        // same list that getScreens returns. Index 0 reads as 1, and 1 is also the answer without
        // a platform or when no entry matches.
        const ScreenRecord& screen = gPlatform->getScreenAt(rect);
        const auto& screens = gPlatform->getScreens();
        for (uint32_t i = 0; i < screens.size(); ++i)
          if (&screens[i] == &screen) number = i;
      }
      value.setUnsigned(number + 1);
      return 1;
    }
    case kPropertyCurrentCard:
      value.setCString(currentCard && currentCard->name ? currentCard->name : "");
      return 1;
    case kPropertyTitle:
      // One stored UTF-8 title serves both codes: this one reads it as wide characters,
      // kPropertyLabel as text in the host character set. The value may contain zero bytes, hence
      // setStdText rather than setCString.
      if (!title) value.clear();
      else setStdText(value, utf8ToWide(reinterpret_cast<const uint8_t*>(title), std::strlen(title)));
      return 1;
    case kPropertyLabel:
      if (!title) value.clear();
      else setStdText(value, utf8ToHost(reinterpret_cast<const uint8_t*>(title), std::strlen(title)));
      return 1;
    case kPropertyIcon: value.setUnsigned(iconImageId); return 1;
    case kPropertyStyle: {
      const uint32_t style = getStyle();
      // The bound keeps the index inside the five words; any style above 4 reads as "document".
      value.setCString(kStyleReadWords[style <= 4 ? style : 0]);
      return 1;
    }
    case kPropertyVScroll: value.setInteger(contentScroll); return 1;
    case kPropertyProperties: return getAllProperties(value);
    default: return BaseObject::getProperty(cardId, code, value, key, effective);
  }
}

// --- Set ---------------------------------------------------------------------------------------

int Stack::setDecorationBit(int code, ScriptValue& value) {
  bool on = false;
  // Parsed before anything is changed, so a value that is not a boolean leaves both the
  // decorations and the flag alone.
  if (!parseBoolean(propertyText(value), on)) return failPropertyWithText(kRuntimeBadBoolean, value);
  uint16_t bit = 0;
  switch (code) {
    case kPropertyShadow:
      bit = kDecorationNoShadow;
      // The script sets the shadow, the bit stands for its absence; setting the shadow to false
      // therefore turns the bit on.
      on = !on;
      break;
    case kPropertyDecorationClose: bit = 0x10; break;
    case kPropertyDecorationTitle: bit = 0x01; break;
    case kPropertyDecorationMinimize:
    case kPropertyDecorationMinimize350: bit = 0x04; break;
    case kPropertyDecorationMaximize:
    case kPropertyDecorationMaximize349: bit = 0x08; break;
    case kPropertyDecorationMetal: bit = 0x40; break;
    case kPropertyDecorationUtility: bit = 0x100; break;
    // Only kPropertyDecoration200 gets here, since setProperty passes on no other code without a
    // case above.
    default: bit = 0x200; break;
  }
  // This test must come before the flag is set on the next line, or the standard set would never
  // be filled in. Turning close off on a stack with default decorations gives 0x1F without 0x10,
  // that is 0x0F, so the other four stay.
  if (!(flags & kStackCustomDecorations)) decorations = kDefaultCustomDecorations;
  flags |= kStackCustomDecorations;
  decorations = static_cast<uint16_t>(on ? decorations | bit : decorations & ~bit);
  rebuildWindow();
  return 1;
}

// Takes the word "default", a number, or a list of keywords separated by commas, tried in that
// order. The old flags and bits are kept so that the window is touched only when one of them
// really changed.
int Stack::setDecorations(ScriptValue& value) {
  const StringRef text = propertyText(value);
  const uint32_t oldFlags = flags;
  const uint16_t oldDecorations = decorations;
  uint16_t number = 0;
  if (text.equalsNoCase(StringRef::fromCString(kDefaultDecorationsWord))) {
    flags &= ~uint32_t{kStackCustomDecorations};
    decorations = 0;
  } else if (parseUInt16(text, number)) {
    decorations = static_cast<uint16_t>(number | kDecorationsNumeric);
    flags |= kStackCustomDecorations;
  } else {
    // The bits are gathered here and stored after the last word, so one unknown word fails the
    // whole list and leaves the stack's decorations as they were.
    uint16_t bits = 0;
    uint32_t start = 0;
    // For "title, close" the first word ends at 5, the space after the comma is skipped and the
    // second word starts at 7, giving 0x01 and 0x11, together 0x11. The test allows start to equal
    // the length, so that a trailing comma yields an empty word, which matches nothing and is
    // refused.
    while (start <= text.length) {
      uint32_t end = start;
      while (end < text.length && text.pointer[end] != ',') ++end;
      StringRef word(text.pointer + start, end - start);
      uint16_t found = 0;
      for (const DecorationWord& d : kDecorationWords)
        if (word.length && word.equalsNoCase(StringRef::fromCString(d.word))) found = d.sets;
      if (!found) return failPropertyWithText(kRuntimeBadDecorations, value);
      bits |= found;
      start = end + 1;
      while (start < text.length && text.pointer[start] == ' ') ++start;
      if (end == text.length) break;
    }
    decorations = bits;
    flags |= kStackCustomDecorations;
  }
  // An open stack gets its new window at once. A closed stack may still hold a window with the old
  // decorations, and that one is destroyed without being replaced here.
  if (flags != oldFlags || decorations != oldDecorations) {
    if (openCount) rebuildWindow();
    else if (window) destroyWindow();
  }
  return 1;
}

// Keeps each minimum at or below its maximum. The limit being set wins and drags the other along:
// with widths from 300 to 500, a minimum of 600 makes the maximum 600 too, and a maximum of 200
// makes the minimum 200.
int Stack::setSizeLimit(int code, ScriptValue& value) {
  uint16_t number = 0;
  if (!parseUInt16(propertyText(value), number)) return failPropertyWithText(kRuntimeBadWindowSize, value);
  switch (code) {
    case kPropertyMinWidth:
      minWidth = number;
      if (maxWidth < minWidth) maxWidth = minWidth;
      break;
    case kPropertyMinHeight:
      minHeight = number;
      if (maxHeight < minHeight) maxHeight = minHeight;
      break;
    case kPropertyMaxWidth:
      maxWidth = number;
      if (minWidth > maxWidth) minWidth = maxWidth;
      break;
    // The last of the four codes setProperty passes on, kPropertyMaxHeight.
    default:
      maxHeight = number;
      if (minHeight > maxHeight) minHeight = maxHeight;
      break;
  }
  if (openCount) rebuildWindow();
  return 1;
}

// An id can only grow. With id 1010, setting 1009 fails, 1010 succeeds without a message, and 1011
// is stored and announced with both numbers.
int Stack::setStackId(ScriptValue& value) {
  uint32_t number = 0;
  if (!parseUInt32(propertyText(value), number) || number < id)
    return failPropertyWithText(kRuntimeStackIdTooLow, value);
  if (number == id) return 1;
  const uint32_t oldId = id;
  id = number;
  // a notice
  (void)sendMessageWithTwoNumbers(engineMessageText(kMessageIdChanged), static_cast<int32_t>(oldId),
                                  static_cast<int32_t>(number));
  return 1;
}

// Serves two codes: kPropertyPassword sets, replaces or removes the password, while
// kPropertyPassKey compares an attempt with it and unlocks the stack. Every failure goes through
// refuse, and the text is not used after that, since it may lie in the value being cleared.
int Stack::setPassword(int code, ScriptValue& value) {
  const StringRef text = propertyText(value);
  // Neither attempt nor new password may reach an error line or the result: the value is
  // emptied before any failure is answered.
  auto refuse = [&](uint32_t error) {
    value.clear();
    return failProperty(error);
  };
  if (code == kPropertyPassword) {
    // A password can be replaced or removed only on an unlocked stack, so the old one has to be
    // given through kPropertyPassKey first. A stack without a password takes a new one straight
    // away.
    if (passwordDigest && !(stateFlags & kStackUnlocked)) return refuse(kRuntimeScriptLocked);
    // The new digest is made before the old salt and digest are freed, so running out of memory
    // here keeps the old password in force. An empty text leaves the digest null, which removes
    // the password.
    char* digest = nullptr;
    if (text.length) {
      digest = derivePasswordHash(text, kPasswordSalt);
      if (!digest) return refuse(kRuntimeOutOfMemory);
    }
    freeMemory(passwordSalt);
    freeMemory(passwordDigest);
    passwordSalt = text.length ? duplicateCString(kPasswordSalt) : nullptr;
    // The kStackUnlocked bit is left alone, so an unlocked stack stays unlocked under its new
    // password.
    passwordDigest = digest;
    return 1;
  }
  // With no password there is nothing to compare, and any text unlocks the stack.
  if (!passwordDigest) {
    stateFlags |= kStackUnlocked;
    return 1;
  }
  // Hashed with the salt stored beside the digest and not with the constant, because digests agree
  // only when they were made with the same salt. A hash that could not be made counts as a wrong
  // password.
  char* attempt = derivePasswordHash(text, passwordSalt ? passwordSalt : "");
  const bool right = attempt && std::strcmp(attempt, passwordDigest) == 0;
  freeMemory(attempt);
  if (right) {
    stateFlags |= kStackUnlocked;
    return 1;
  }
  // A wrong password costs a second, which makes guessing slow.
  if (gPlatform) (void)gPlatform->wait(1.0, 0, 0);
  return refuse(kRuntimeWrongPassword);
}

int Stack::setCantModify(ScriptValue& value) {
  // storeFlag writes the bit before the lock is checked, so the old flags are kept to undo it. In
  // this order, setting the value the stack already has succeeds even while it is locked.
  const uint32_t before = flags;
  const int stored = storeFlag(flags, kStackCantModify, value);
  if (stored <= 0) return stored < 0 ? 1 : 0;
  // A protected stack stays as it is until its password is given, open or closed.
  if (!(stateFlags & kStackUnlocked)) {
    flags = before;
    return failProperty(kRuntimeScriptLocked);
  }
  if (!openCount) return 1;
  // Only these two modes follow the flag; a window in another mode keeps it. The mode is settled
  // before the title and cursor are brought up to date below.
  if (windowMode == kWindowModeEditable || windowMode == kWindowModeLocked)
    windowMode = (flags & kStackCantModify) ? kWindowModeLocked : kWindowModeEditable;
  stopEditingBackground();
  updateTitle();
  updateCursor(true);
  if (gOpenStacks) {
    gOpenStacks->remove(this);
    gOpenStacks->add(this);
  }
  return 1;
}

// Makes the stack a substack of the named main stack, or, when it is given itself, a main stack of
// its own. The checks all come before the first change, so a refused move leaves every list as it
// was.
int Stack::setMainStack(ScriptValue& value) {
  const StringRef text = propertyText(value);
  Stack* target = gApplication ? gApplication->findStack(text) : nullptr;
  if (!target) return failPropertyWithText(kRuntimeNoSuchMainStack, value);
  if (target != this && !target->isMainStack()) return failProperty(kRuntimeNotMainStack);
  // A target was found, so gApplication is not null from here on.
  Stack* first = gApplication->getStacks();
  Stack* oldMain = getMainStack();
  // Three cases cannot move: a stack without an owner, the application's first stack, which serves
  // as owner of stacks made main below, and a main stack with substacks that would go under
  // another one, since substacks do not nest.
  if (!owner || this == first || (isMainStack() && substacks && target != this))
    return failProperty(kRuntimeCantMoveStack);
  if (target == oldMain) return 1;
  // Both names are copied, so the texts given to the message stay valid whatever its handlers do
  // to the stacks.
  const std::string oldName = oldMain->name ? oldMain->name : "";
  noteMessagePathChanged();
  // The stack leaves its present list before it joins another, because the links of the ring are
  // in the stack itself. The owner must still be the old main stack here, as it leads to the ring
  // to leave.
  if (isMainStack()) gApplication->removeStack(this);
  else removeFrom(static_cast<Stack*>(owner)->substacks);
  if (target == this) {
    gApplication->addStack(this);
    // A main stack's owner is the first stack of the application, not null.
    owner = gApplication->getStacks();
  } else {
    target->addSubstack(this);
  }
  const std::string newName = target->name ? target->name : "";
  // a notice
  (void)sendMessageWithTwoTexts(engineMessageText(kMessageMainStackChanged),
                                StringRef(oldName.data(), static_cast<uint32_t>(oldName.size())),
                                StringRef(newName.data(), static_cast<uint32_t>(newName.size())));
  return 1;
}

int Stack::setTitleText(int code, ScriptValue& value) {
  const StringRef text = propertyText(value);
  // The old title and its flag go first and the flag returns only with a new title, so
  // kStackHasTitle is set exactly when title is not null, even if the copy fails. The text comes
  // from the value and does not depend on the title being freed.
  freeMemory(title);
  title = nullptr;
  flags &= ~uint32_t{kStackHasTitle};
  if (text.length) {
    // Whatever the code, the title is kept in UTF-8; the code only says whether the text arrives
    // as wide characters or in the host character set.
    const std::string utf8 = code == kPropertyTitle ? wideToUtf8(text.pointer, text.length)
                                                    : hostToUtf8(text.pointer, text.length);
    title = duplicateCString(utf8.c_str());
    if (title) flags |= kStackHasTitle;
  }
  updateTitle();
  return 1;
}

int Stack::setLinkColor(int code, ScriptValue& value) {
  const StringRef text = propertyText(value);
  // An empty text for any of the four codes drops the whole record, so all three colours and the
  // underlining are inherited again, not just the one named. The colours are given back to the
  // platform before the record that holds them is freed.
  if (text.length == 0) {
    if (linkColors && gPlatform)
      for (Color& color : linkColors->colors) gPlatform->freeColor(color);
    freeLinkColors();
    return 1;
  }
  // The first setting gives the stack a record filled from the defaults. The entries not being set
  // therefore take the default colours, even where the main stack has others, and are no longer
  // inherited.
  if (!linkColors) {
    linkColors = new (std::nothrow) LinkColors(defaultLinkColors());
    if (!linkColors) return 0;
    if (gPlatform)
      for (Color& color : linkColors->colors) gPlatform->allocColor(color, 0);
  }
  if (code == kPropertyUnderlineLinks) {
    bool on = false;
    if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBooleanSetting, value);
    linkColors->underline = on ? 1 : 0;
  } else {
    const int entry = code - kPropertyLinkColor;
    Color color;
    char* colorName = nullptr;
    if (!gPlatform || !gPlatform->parseColor(text, color, &colorName))
      return failPropertyWithText(kRuntimeBadColor, value);
    linkColors->colors[entry] = color;
    // The record takes over the name parseColor allocated, so the previous one is freed first. A
    // colour given by components leaves the name null and reads back as numbers.
    freeMemory(linkColors->names[entry]);
    linkColors->names[entry] = colorName;
  }
  if (currentCard) redrawRect(currentCard->rect);
  return 1;
}

// Goes through the table of plain flags first and the switch afterwards. Returns 1 for success,
// also when nothing changed, and 0 for failure; most longer cases have a method of their own.
int Stack::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key,
                       bool raw) {
  for (const FlagRow& row : kFlagRows) {
    if (row.code != code) continue;
    const int stored = storeFlag(row.secondWord ? stateFlags : flags, row.mask, value);
    if (stored == 0) return 0;
    // On a closed stack the bit is stored and that is all, as the effects below concern an open
    // window.
    if (stored < 0 || !openCount) return 1;
    switch (row.onChange) {
      case OnChange::kNothing: break;
      case OnChange::kRebuildWindow: rebuildWindow(); break;
      case OnChange::kUpdateWindow:
        updateWindow();
        updateMenuBar();
        break;
      case OnChange::kKeepOnTop: applyKeepOnTop(); break;
    }
    return 1;
  }

  switch (code) {
    case kPropertyEditBackground: {
      bool on = false;
      if (!parseBoolean(propertyText(value), on) || !openCount) return 0;
      if (on) {
        // Takes the first group on the current card, else the first background of the stack. With
        // neither, no editing starts and the set still succeeds.
        BaseObject* group =
            currentCard ? currentCard->findControlByOrdinal(kOrdinalFirst, kGroupType, kAnyLayer) : nullptr;
        if (!group) group = findBackground(kOrdinalFirst, StringRef(), kGroupType);
        if (group) startEditingBackground(static_cast<Group*>(group));
      } else {
        stopEditingBackground();
      }
      updateTitle();
      return 1;
    }
    case kPropertyFileReferences: return setFileReferences(propertyText(value));
    case kPropertyLockScreen: {
      bool on = false;
      if (!parseBoolean(propertyText(value), on)) return failPropertyWithText(kRuntimeBadBoolean, value);
      // Locks nest: setting true, true, false, false counts 1, 2, 1, 0, and only the last step
      // shows the cards and redraws. An unlock at 0 does nothing, so the counter never goes below
      // zero.
      if (on) {
        ++gWindowUpdateLock;
      } else if (gWindowUpdateLock > 0 && --gWindowUpdateLock == 0) {
        if (gDefaultStack) gDefaultStack->showCards(0);
        if (gOpenStacks) gOpenStacks->redrawAll(0);
      }
      return 1;
    }
    case kPropertyLinkColor:
    case kPropertyLinkHiliteColor:
    case kPropertyLinkVisitedColor:
    case kPropertyUnderlineLinks: return setLinkColor(code, value);
    case kPropertyName: {
      // No comma in a stack name, and never an empty one.
      std::string text(propertyText(value).view());
      if (text.empty()) text = kDefaultStackName;
      for (char& c : text)
        if (c == ',') c = '_';
      // The cleaned name goes into a copy, so the script's own value keeps what it held: a stack
      // set to "a,b" is named "a_b" while the value still reads "a,b".
      ScriptValue named(value);
      named.setText(text.data(), static_cast<uint32_t>(text.size()));
      if (!BaseObject::setProperty(cardId, code, named, propertyName, key, raw)) return 0;
      updateTitle();
      // References by the old name are looked up again by the new one.
      if (stackStateFlags & kStackSharedScriptBound) forgetSharedScriptsOfStack(this);
      return 1;
    }
    case kPropertyId: return setStackId(value);
    // These cannot be set on a stack. Some of them, such as kPropertyMode and kPropertyWindowId,
    // can still be read through getProperty.
    case kPropertyShowBorder:
    case kPropertyLockLocation:
    case kPropertyDisabled:
    case kPropertyEnabled:
    case kPropertyOpaque:
    case kPropertyThreeD:
    case kPropertyBorderWidth:
    case kPropertyToolTip:
    case kPropertyLayer:
    case kPropertyFlagBit23:
    case kPropertyMode:
    case kPropertyReservedZero:
    case kPropertyWindowId:
    case kPropertySize:
    case kPropertyFixedText327:
    case kPropertyStateKeyword:
    case kPropertyOwner: return failProperty(kRuntimeNoSuchSetProperty);
    case kPropertyShadow:
    case kPropertyDecorationClose:
    case kPropertyDecorationMaximize:
    case kPropertyDecorationMaximize349:
    case kPropertyDecorationMetal:
    case kPropertyDecorationUtility:
    case kPropertyDecoration200:
    case kPropertyDecorationTitle:
    case kPropertyDecorationMinimize:
    case kPropertyDecorationMinimize350: return setDecorationBit(code, value);
    case kPropertyVisible: {
      if (!BaseObject::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      applyVisibility();  // an open stack's window is shown or hidden, its title brought up to date
      return 1;
    }
    case kPropertyFullScreen: {
      const int stored = storeFlag(stackStateFlags, kStackFullScreen, value);
      if (stored <= 0) return stored < 0 ? 1 : 0;
      // Going to full screen remembers the present rectangle, and leaving brings it back unless
      // none with a size was kept. Both happen before the rebuild, so that the new window is made
      // with the right rectangle.
      if (stackStateFlags & kStackFullScreen) restoreRect = rect;
      else if (restoreRect.width > 0 && restoreRect.height > 0) rect = restoreRect;
      if (openCount) rebuildWindow();
      return 1;
    }
    case kPropertyFileName: {
      // A substack cannot be given a file of its own here; the effective file name of a substack
      // is its main stack's.
      if (!isMainStack()) return failProperty(kRuntimeNotMainStack);
      return replaceOwnedText(filePath, propertyText(value)) ? 1 : 0;
    }
    case kPropertyAlwaysTrue282:
      // Only its keyword is taken, and changes nothing.
      if (!propertyText(value).equalsNoCase(StringRef::fromCString(kAlwaysTrueKeyword)))
        return failPropertyWithText(kRuntimeBadBoolean, value);
      return 1;
    case kPropertyAlwaysTrue285: return 1;
    case kPropertyCantModify: return setCantModify(value);
    case kPropertyMinWidth:
    case kPropertyMinHeight:
    case kPropertyMaxWidth:
    case kPropertyMaxHeight: return setSizeLimit(code, value);
    case kPropertyIconic: {
      // The new bit is tried on a copy. A closed stack simply takes it over, but on an open one
      // stateFlags must still show the old state when setIconified is called.
      uint32_t wanted = stateFlags;
      const int stored = storeFlag(wanted, kStackIconified, value);
      if (stored <= 0) return stored < 0 ? 1 : 0;
      if (!openCount) {
        stateFlags = wanted;
        return 1;
      }
      // An open stack changes its state when it iconifies or comes back (at once without a
      // window, else when the window system reports it), so that the count of iconified
      // stacks and the messages follow.
      createWindow();
      setIconified((wanted & kStackIconified) != 0);
      return 1;
    }
    case kPropertyRecentCards:
    case kPropertyRecentNames:
    case kPropertyBackgroundIds:
    case kPropertyBackgroundNames:
    case kPropertyCardIds:
    case kPropertyCardNames:
    case kPropertyLoadedExternals:
    case kPropertyExternalCommands:
    case kPropertyExternalFunctions:
    case kPropertyNumber:
    case kPropertyLongName:
    case kPropertyLongId: return BaseObject::setProperty(cardId, code, value, propertyName, key, raw);
    case kPropertyMainStack: return setMainStack(value);
    case kPropertySubStacks:
      // Substacks go one level deep, the same rule setMainStack keeps.
      if (!isMainStack()) return failProperty(kRuntimeNotMainStack);
      return setSubstacks(propertyText(value));
    case kPropertyExternals: return replaceOwnedText(externalFiles, propertyText(value)) ? 1 : 0;
    case kPropertyPassword:
    case kPropertyPassKey: return setPassword(code, value);
    case kPropertyDecorations: return setDecorations(value);
    case kPropertyMenuBar: {
      const StringRef text = propertyText(value);
      // Compared without regard to case, so the same name in other capitals counts as unchanged
      // and causes no redraw.
      if (text.equalsNoCase(StringRef::fromCString(menuGroupName))) return 1;
      if (!replaceOwnedText(menuGroupName, text)) return 0;
      // The flag follows the name: set while there is one, cleared when an empty text removed it.
      if (menuGroupName) flags |= kStackHasMenuGroup;
      else flags &= ~uint32_t{kStackHasMenuGroup};
      if (openCount) {
        updateWindow();
        updateMenuBar();
        if (currentCard) redrawRect(currentCard->rect);
      }
      return 1;
    }
    case kPropertyWindowShape: {
      uint32_t number = 0;
      if (!parseUInt32(propertyText(value), number)) return failPropertyWithText(kRuntimeBadIcon, value);
      windowShapeId = number;
      // A shape replaces all other decorations, leaving 0x20 alone. Removing it clears the custom
      // flag too, so the stack goes back to the default decorations and not to those it had before
      // the shape.
      if (number) {
        flags |= kStackCustomDecorations;
        decorations = kDecorationShapedWindow;
      } else {
        decorations &= static_cast<uint16_t>(~kDecorationShapedWindow);
        flags &= ~uint32_t{kStackCustomDecorations};
      }
      // The new window takes the shape of the image.
      if (openCount) rebuildWindow();
      return 1;
    }
    case kPropertyCurrentCard: {
      Card* card = findObject(kOrdinalByNameOrNumber, propertyText(value), kCardType);
      // A card change whose messages fail still answers success, as the go to a missing card
      // does.
      if (card) (void)goToCard(card, 0, 0);
      return 1;
    }
    case kPropertyTitle:
    case kPropertyLabel: return setTitleText(code, value);
    case kPropertyIcon: {
      uint32_t number = 0;
      if (!parseUInt32(propertyText(value), number)) return failPropertyWithText(kRuntimeBadIcon, value);
      // The icon is kept while the stack is closed too, so that it is saved. An icon window holds
      // its image open.
      if (number == iconImageId) return 1;
      // The old image is closed before iconImageId is overwritten, as that id is the only way to
      // find it. The new image is opened further down, so each image opened for the icon window is
      // matched by one close.
      if (openCount && iconWindow && iconImageId)
        if (Image* old = findImageById(iconImageId)) old->close();
      iconImageId = number;
      if (!openCount) return 1;
      // Removing the icon, or setting one while there is no icon window, needs the window rebuilt.
      // Otherwise the existing icon window stays and only the new image is opened.
      if (number == 0 || !iconWindow) rebuildWindow();
      else if (Image* icon = findImageById(number)) icon->open();
      return 1;
    }
    case kPropertyStyle: {
      const StringRef text = propertyText(value);
      uint8_t style = 0;
      for (const StyleWord& w : kStyleWords)
        if (text.equalsNoCase(StringRef::fromCString(w.word))) style = w.style;
      // Only the style bits are replaced; the rest of flags stays. An unknown word is not an error
      // and stores 0.
      flags = (flags & ~uint32_t{kStyleMask}) | style;
      if (openCount) {
        windowMode = kWindowModeEditable;
        rebuildWindow();
      }
      return 1;
    }
    case kPropertyBlendLevel: {
      // The level in force is noted before BaseObject stores the new one, so the comparison below
      // tells whether it changed. While redraws are deferred or the screen is locked,
      // appliedBlendLevel keeps the old level and the difference shows that the window still has
      // to follow. The opacity runs from 0 to 255: level 50 gives 127.
      appliedBlendLevel = blendLevel;
      if (!BaseObject::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      if (!areRedrawsDeferred() && gWindowUpdateLock == 0 && appliedBlendLevel != blendLevel) {
        appliedBlendLevel = blendLevel;
        (void)setWindowOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
      }
      return 1;
    }
    default: {
      // Picks out the colours, patterns and text settings by two ranges of codes, which relies on
      // the codes inside each range staying together.
      const bool styled = (code >= kFirstPixelProperty && code <= kPropertyFocusPattern) ||
                          (code >= kPropertyTextFont && code <= kPropertyTextStyle);
      if (!BaseObject::setProperty(cardId, code, value, propertyName, key, raw)) return 0;
      if (styled) {
        // Substacks can inherit these settings, so a change on a main stack redraws all open
        // stacks, while one on a substack redraws its own current card only.
        if (isMainStack() && gOpenStacks) gOpenStacks->redrawAll(1);
        else if (currentCard) redrawRect(currentCard->rect);
      }
      return 1;
    }
  }
}
