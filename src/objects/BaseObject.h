// The root class of every object of a document: ring place, id, owner, name, flags,
// rectangle, colours and patterns, script, user property sets and the virtual operations
// through which the shell, the cards and the script engine reach every object.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "objects/MessageState.h"  // SendStatus
#include "objects/ObjectType.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/MessageReceiver.h"
#include "values/StringRef.h"

class BlockReader;
class BlockWriter;
class Card;
class Handler;
class DrawContext;
struct PlatformFont;
class FileStream;
class Image;
class Parameter;
class Script;
class ScriptValue;
class SharedScriptUse;
class Stack;
struct UndoRecord;
class Variable;
class Visitor;

// How BaseObject::setDrawColor picks a slot's colour; the bits combine.
enum DrawColorMode : uint8_t {
  kColorPlain = 0,
  kColorHighlighted = 1,          // the slot's highlighted form
  kColorFromOwnerWhenOpaque = 2,  // an opaque object under a look other than plain shows its owner's
};
constexpr DrawColorMode operator|(DrawColorMode a, DrawColorMode b) {
  return static_cast<DrawColorMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A pattern image of the window-system layer, borrowed from the image cache while the object
// is open.
using PatternImageHandle = void*;

// Bits of the flags word that the base class uses.
enum ObjectFlagBits : uint32_t {
  kStyleMask = 0x7,
  kHasOwnFont = 0x8,
  kHasScript = 0x10,
  kDrawsBorder = 0x20,
  kFillsBackground = 0x40,
  kShowsShadow = 0x80,
  kBevelled = 0x100,
  kAlignmentMask = 0x600,
  kVisible = 0x800,
  kDisabled = 0x1000,
  kTakesFocus = 0x2000,
  kPositionLocked = 0x8000000,
};
inline constexpr uint32_t kDefaultObjectFlags = kVisible | kBevelled | kFillsBackground | kDrawsBorder;

// Bits of the state word (never saved).
enum ObjectStateBits : uint32_t {
  kNoMessages = 0x1,
  kSelected = 0x8,
  kHasFocus = 0x10,
  kPressed = 0x20,
  kMovingWithSelection = 0x80,
  kEditHandlingMask = 0xF80,
  kTrackingMenu = 0x80000000u,
};

// Bits of the extra flags byte (saved).
enum ObjectExtraBits : uint8_t { kEditLocked = 0x1, kExtraKept = 0x2, kNoFocusBorder = 0x4 };

inline constexpr uint8_t kColorSlots = 8;
inline constexpr uint8_t kPatternSlots = 8;

// The colour and pattern slots, in the order of the colour, pixel and pattern properties
// (foreground, background, hilite, border, top, bottom, shadow, focus).
enum ColorSlot : int {
  kStrokeSlot = 0,
  kFillSlot = 1,
  kHighlightSlot = 2,
  kFrameSlot = 3,
  kBevelASlot = 4,
  kBevelBSlot = 5,
  kShadowSlot = 6,
  kFocusSlot = 7,
};

// How placeRelativeTo places a rectangle against another, horizontally and vertically.
enum Placement : int {
  kPlaceLeftOf = 1,
  kPlaceLeftEdges = 2,
  kPlaceCentredAcross = 3,
  kPlaceRightEdges = 4,
  kPlaceRightOf = 5,
  kPlaceAbove = 6,
  kPlaceTopEdges = 7,
  kPlaceCentredDown = 8,
  kPlaceBottomEdges = 9,
  kPlaceBelow = 10,
};

// Kinds of bevelled border: raised or sunken (drawn highlighted, the bevel colours swapped),
// each with the light edge outside or one pixel inside.
enum BevelKind : int {
  kBevelRaised = 0,
  kBevelRaisedInset = 1,
  kBevelSunken = 2,
  kBevelSunkenInset = 3,
};

// Built-in patterns are stored above this offset; stored ids from it up to kLastBuiltInPattern
// are shown without it. Other ids name images.
inline constexpr uint32_t kBuiltInPatternOffset = 136;
inline constexpr uint32_t kLastBuiltInPattern = 300;

class BaseObject : public ListNode, public MessageReceiver {
 public:
  BaseObject();
  // A copy is a new object: a ring of one, id 0, owned by the source's owner (or the default
  // stack), never selected, without compiled script; colours, patterns, script, property
  // sets and hint text are copied.
  BaseObject(const BaseObject& other);
  BaseObject& operator=(const BaseObject&) = delete;
  // Closes the object until its open count is 0, drops every reference the engine keeps to
  // it, frees what it owns and unlinks it from its ring.
  ~BaseObject() override;

  // --- Virtual operations, in the fixed order of their slots ---
  // An object this one refers to is going away (an image it shows as its icon): every pointer to
  // it is dropped. The base keeps none.
  virtual void forgetObject(BaseObject*) {}
  virtual ObjectType getType() const { return kNoObjectType; }
  // The class's word in object references.
  virtual const char* getTypeName() const { return "object"; }
  // Lets the visitor visit the object (and its children in the VisitOrder); answers the visit's
  // answer (true goes on).
  virtual bool acceptVisitor(int order, Visitor& visitor);
  // Writes the object's record (tag, common record, class data, property sets). Answers 0 or
  // the first stream error. The base class has no record of its own: it fails.
  virtual int save(FileStream* stream, uint32_t options);
  // Writes the class's part of the extended block; the base part holds the property sets and
  // the shared-script reference.
  virtual int saveExtendedData(BlockWriter& writer, bool dropIds);
  // Reads the object's record after its tag. The base class has none: it fails.
  virtual int load(FileStream* stream, const char* versionText);
  virtual int loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft);
  // The first open gives an object without id the next id of its stack and makes its colours
  // and pattern images real; the last close gives them up.
  virtual void open();
  virtual void close();
  virtual void receiveFocus() {}
  virtual bool focusNext(bool fromStart);
  virtual bool focusPrevious(bool fromEnd);
  virtual void loseFocus() {}
  // The key messages (BaseObjectKeys.cpp): a press sends the raw message, then the key's own
  // message or, for every other key, the typed message by the modifiers; the shortcuts of the
  // open stacks and the control-letter edit keys follow. True when a handler (or a shortcut)
  // used the key: the caller then does nothing more. A failed message counts as unused.
  virtual bool keyDown(const char* text, uint32_t keysym);
  // The raw release message, then the released message for a key whose text begins with a
  // character from 0x20 up other than 0x7F. True when a handler used it.
  virtual bool keyUp(const char* text, uint32_t keysym);
  // While the object tracks a popup menu (PopupTracking.cpp) the pointer operations act on the
  // menu and answer true (false for a press that ended the tracking); otherwise false.
  virtual bool mouseMove(int16_t x, int16_t y);
  virtual void setChildUnderPointer(BaseObject* child);
  virtual void mouseLeave() {}
  // Sends the drag-start message, then makes the object the drag source whatever the answer.
  virtual bool dragDetected();
  virtual bool mouseDown(uint16_t button);
  virtual bool mouseUp(uint16_t button);
  virtual bool mouseDoubleDown(uint16_t) { return false; }
  virtual bool mouseDoubleUp(uint16_t) { return false; }
  virtual bool isAreaClear(BaseObject* control, const Rect& rect);
  virtual bool coversRect(const Rect& rect);
  virtual void redrawRect(const Rect&, bool) {}
  // Called by the window-system layer when a timed or posted message falls due; takes over
  // the parameters.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  virtual uint16_t getFocusBorderWidth() const { return 0; }
  virtual void setRect(const Rect& newRect) { rect = newRect; }
  // Reads and sets numbered properties: 1 success, 0 failure (an error recorded).
  virtual int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective);
  virtual int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                          bool raw);
  // setProperty of the code on no particular card, from a fresh value holding the text with the
  // default settings, without a property name or key. Answers what setProperty answers.
  int setPropertyFromText(int code, StringRef text);
  virtual void select() { stateFlags |= kSelected; }
  virtual void deselect() { stateFlags &= ~uint32_t{kSelected}; }
  virtual bool deleteObject();
  virtual void placePasted();
  virtual void applyUndo(UndoRecord* record);
  // Writes the common record (see BaseObjectRecord.cpp). Answers 0 or the first stream error.
  virtual int saveCommonRecord(FileStream* stream, bool dropIds, bool extended);
  // The stack that holds the object: the owner's, or the default stack without owner.
  virtual Stack* getStack();
  // The object's stage of the message path: its own and shared scripts, then as far as the reach
  // goes (while the message is passed or not handled) the stages after it. Answers the message
  // status; a failure names the first object along the path in gFailedMessageObject.
  // A class that overrides it keeps three parts apart: what comes before its scripts
  // (scriptsComeFirst says when there is nothing), dispatchToScripts, and the stages after them
  // (continueMessage).
  virtual SendStatus handleMessage(int kind, StringRef name, Parameter* parameters, PathReach reach);
  // The object's stage after its scripts answered the status: as far as the reach goes, while
  // the message is passed or not handled, the stages after it; a failure is named in
  // gFailedMessageObject; a handled status is answered as it is. Answers the status of the path
  // from here.
  virtual SendStatus continueMessage(int kind, StringRef name, Parameter* parameters, PathReach reach,
                                     SendStatus status);
  // Whether handleMessage for a message of that name would go straight to dispatchToScripts,
  // with nothing before it that acts.
  virtual bool scriptsComeFirst(StringRef name) const;
  // Whether a stage of the message path at this object could answer anything but not handled:
  // it has a script or a shared script.
  virtual bool mayTakeMessages() const { return script || sharedScriptUse; }
  // Ends the object's popup-menu tracking: the pointer and the events are let go, the object
  // redrawn, the menu (and the open submenu under the pointer) closed. Applying without a press
  // in a menu tells the menu it lost the focus. Answers 1, or 0 when the object was not tracking.
  virtual int endTracking(bool apply, bool redraw);
  virtual void afterEdits() {}
  virtual bool resolveSharedScript();
  // Releases the borrowed script's use (its chain and the object's copies of its locals).
  void dropSharedScript();
  // The object borrows through the use (owned from now), the old use released.
  void borrowScript(SharedScriptUse* use);
  virtual void draw(DrawContext*, const Rect&, bool) {}
  virtual bool containsObject(BaseObject* object) { return object == this; }
  virtual BaseObject* clone(bool sendNewMessage, int position);
  virtual BaseObject* findByNumber(int type, uint32_t& counter);
  virtual BaseObject* findByName(int type, StringRef key);
  virtual BaseObject* findById(int type, uint32_t key, bool alsoAlternate);
  virtual bool countUpTo(int type, BaseObject* target, uint32_t& counter);
  virtual bool hitTest(const Rect& area);
  virtual void stackBroadcastA(void*) {}
  virtual void stackBroadcastB(void*) {}
  virtual void* takeCardState(uint32_t, bool) { return nullptr; }
  virtual void restoreCardState(void*, uint32_t) {}
  virtual void groupForwardedOperation() {}
  virtual void remapFontToStack(Stack*) {}
  virtual int scrollHorizontallyBy(int32_t, bool) { return 1; }
  virtual int scrollVerticallyBy(int32_t, bool) { return 1; }

  // --- Messages (BaseObjectMessages.cpp) ---
  // Sends a message along the object's message path and answers its status: 0 failed, 1
  // handled, 8 passed, 10 not handled. Refused (10, nothing touched) while messages are locked
  // or scripts are aborted, for an object that takes no messages or has no owner, and for a
  // disabled object under the browse tool unless kSendCallerHandles or kSendReachesDisabled is
  // set. kSendSetsTarget makes the object's stack the default stack and the object the message
  // target while the path runs. kSendCallerHandles: the caller deals with the result (the result
  // variable is kept, a failure is not reported, a default stack a handler chose stays). A
  // failure outside try blocks and error suppression is reported once: a posted error notice, or
  // without a user interface one line on standard error. A notice, after which the sender goes
  // on whatever the handlers answered, discards the status with (void) and says "a notice".
  SendStatus sendMessage(StringRef name, Parameter* parameters, SendOptions options);
  // sendMessage (name, arguments, kSendSetsTarget) with arguments made from the values.
  SendStatus sendMessageWithText(StringRef name, StringRef text);
  SendStatus sendMessageWithTwoTexts(StringRef name, StringRef first, StringRef second);
  SendStatus sendMessageWithNumber(StringRef name, int32_t number);
  SendStatus sendMessageWithTwoNumbers(StringRef name, int32_t first, int32_t second);
  // Each number is taken as an unsigned 16-bit value.
  SendStatus sendMessageWithFourNumbers(StringRef name, int32_t a, int32_t b, int32_t c, int32_t d);
  SendStatus sendHelpMessage();
  // Sends the script-edit request with the object's full id to its stack's current card.
  SendStatus sendIdToCurrentCard();
  // Sends one of the cached messages only when the object's own or shared script handles it
  // (the cache bit); answers 1 when nothing needed to be sent.
  SendStatus sendCachedMessage(uint8_t bit, StringRef name);
  // The object's own script, then its shared script: the status of the handler that ran, 10
  // when none did.
  SendStatus dispatchToScripts(int kind, StringRef name, Parameter* parameters);
  // The shared script's turn after the own script answered the status (10 or 8): the status of
  // its handler, or the status given when it has none.
  SendStatus dispatchToSharedScript(int kind, StringRef name, Parameter* parameters, SendStatus status);
  // Sends a handler call's message (kind 1 or 2) along the path from this object as its target:
  // the front scripts, then handleMessage as far as callPathReach goes. Under the call's record
  // (gCallReach) the walk to the object's own handler is skipped when the record shows where it
  // leads. Answers as the walk does: 1 handled, 8 passed, 10 not handled, 0 failed.
  SendStatus handleCallMessage(int kind, StringRef name, Parameter* parameters);
  // How far a call's message from this object goes: with the background groups for a card and
  // for an object placed on a card directly, else up the owners.
  PathReach callPathReach() const;
  // How parseScript compiles; the bits combine.
  enum ParseMode : uint8_t {
    kParseWhenNeeded = 0,
    kParseReportingErrors = 1,  // a failure is reported once to the object as a script error notice
    kParseAgain = 2,            // compiles even when a compiled script is there
  };
  // Compiles the script when needed (always with kParseAgain). True when a compiled script is
  // there or there is nothing to compile; false when it does not compile (then marked as failed
  // and, with kParseReportingErrors, reported).
  bool parseScript(ParseMode mode);
  // The handler of the kind and name in the object's own script (compiled on demand, never
  // reported), or null.
  Handler* findHandler(int kind, StringRef name);
  bool hasHandler(int kind, StringRef name) { return findHandler(kind, name) != nullptr; }
  // Run a handler of the object's own script, or of the script the shared-script use names,
  // for this object. 0 (kRuntimeTooDeep when the machine stack is too deep; else the failure
  // with a line naming the object), 1 handled or 8 passed.
  SendStatus runOwnHandler(Handler* handler, Parameter* parameters);
  SendStatus runSharedHandler(Handler* handler, Parameter* parameters, SharedScriptUse* use);
  // Posts the error notice for a failed message (to gErrorReportTarget when set, else to the
  // object that failed) carrying the run-time and compile error texts; empties both lists.
  void reportFailedMessage();
  // Message watch: tells this object that a handler is about to run (entering) or that a
  // message went unhandled; the result variable is kept.
  void sendWatchNotice(int kind, StringRef name, bool entering);
  // Runs the text as statements in the object's context; on failure the run-time errors are
  // cleared. False when it failed.
  bool executeScriptText(StringRef text);
  // Evaluates the text as one expression in the object's context (see
  // ScriptEngine::evaluateText) into the value; false, with a failure text in the value, when it
  // is no expression or failed.
  bool evaluateExpressionText(StringRef text, ScriptValue& value);
  // Marks the entry of a front or back script ring that names the object as removed.
  void markInReferenceList(ListNode* ring);
  // The object's full id as text (the form error lines name objects by).
  void getFullIdText(ScriptValue& value);

  // --- Shared operations ---
  // Set or clear bits of the flags, state or extra flags; answer the mask when set, else 0.
  uint32_t setFlags(bool on, uint32_t mask);
  uint32_t setFlags2(bool on, uint32_t mask);
  uint8_t setFlags3(bool on, uint8_t mask);
  void setMessagesEnabled(bool enabled) { setFlags2(!enabled, kNoMessages); }
  // Flag queries, each its bit as 0 or 1: the style code; bits 18, 22 and 23 of the flags word;
  // bit 20 of the state word.
  uint32_t getStyle() const { return flags & kStyleMask; }
  bool hasFlagBit18() const { return (flags & 0x40000) != 0; }
  bool hasFlagBit22() const { return (flags & 0x400000) != 0; }
  bool hasFlagBit23() const { return (flags & 0x800000) != 0; }
  bool hasFlags2Bit20() const { return (stateFlags & 0x100000) != 0; }
  // The card with the id in the object's stack; 0 is the stack's current card.
  Card* getCard(uint32_t cardId);
  // The native window of the object's stack when it has one, else null.
  void* getStackWindow();
  bool isVisibleThroughGroups();
  // When the owner is a group, asks it to recompute its geometry (following the pointer while
  // the object is dragged or resized); answers whether the group's rectangle changed.
  bool updateOwningGroup();
  // With `direct`: whether the object itself is not edit-locked. Otherwise whether nothing
  // from the object up to its stack is edit-locked.
  bool isEditLocked(bool direct);
  // Moves the rectangle relative to another by a horizontal and a vertical Placement; any other
  // number keeps that coordinate.
  void placeRelativeTo(const Rect& other, int horizontal, int vertical);
  // A new image (a copy of the template image, owned by the caller, placed nowhere) holding what
  // the object draws within the area (card coordinates; a card's own area starts at 0, 0). Null
  // for a stack, an area that misses the object, or when the pixels cannot be made or stored.
  // The object is opened for the drawing and closed again (BaseObjectSnapshot.cpp).
  Image* renderToImage(const Rect& area);

  // Replaces the name by a copy of the text (null or empty text: unnamed); line feeds become
  // '_'. False when memory ran out (the name is then unchanged).
  bool setName(StringRef text);
  // Replaces the script by a copy of the text, ending it with a line feed (empty: no script);
  // the compiled script is dropped. False when memory ran out.
  bool setScript(StringRef text);
  // Takes a buffer from allocateMemory as the script (null for none).
  void adoptScript(char* text);
  bool nameEquals(StringRef key) const;

  // --- Popup-menu tracking (PopupTracking.cpp) ---
  // Begins tracking the menu stack: the object captures the pointer for its stack's window,
  // becomes the Application's event grabber and the tracked object, and takes the pointer's
  // place as the press point. False, with nothing changed, while a tracking is under way.
  bool beginTracking(Stack* menu);

  // --- Images by id (BaseObjectImages.cpp) ---
  // The image with that id for icons, patterns and cursors: first in the stacks (with their
  // substacks) of the buttons whose shared scripts the object and its owners use, up to and
  // including its stack; then in its own stack; last among the system's built-in images. Null
  // when none has it.
  Image* findImageById(uint32_t imageId);
  // Shows an image as the object's icon: the image is opened and the object joins its listeners
  // (it is told when the image changes). Null, nothing done, when no image has the id.
  Image* listenToImage(uint32_t imageId);
  // The other way: the object leaves the image's listeners and the image is closed.
  void stopListeningToImage(Image* image);
  // The image as an object, for the classes below the images' layer that only name the class.
  static BaseObject* asObject(Image* image);

  // --- Colours, patterns, borders and text style (BaseObjectColors.cpp) ---
  // Whether slot n is set, and its packed index (the set bits below n) in any case.
  bool findColorSlot(int n, uint16_t& index) const;
  bool findPatternSlot(int n, uint16_t& index) const;
  // Grow the packed arrays by one entry for slot n and set its bit; the caller fills the entry
  // (zeroed, name null). Answer the packed index (that of the entry already there when the slot
  // is set), or 0xFFFF with nothing changed when memory ran out.
  uint16_t insertColorSlot(int n);
  uint16_t insertPatternSlot(int n);
  // Free the entry at the packed index, close the gap and clear the bit of slot n.
  void removeColorSlot(int n, uint16_t index);
  void removePatternSlot(int n, uint16_t index);
  // Set one slot, or all eight (one line each), from a property text; false after a run-time
  // error (kRuntimeBadColor, kRuntimeBadColorList, kRuntimeBadPattern for a pattern that is not
  // a number).
  bool setColorSlot(int n, StringRef text);
  bool setAllColors(StringRef text);
  bool setPatternSlot(int n, StringRef text);
  bool setAllPatterns(StringRef text);
  // The pattern id of slot n as scripts see it (built-in patterns without their storage
  // offset); false when the slot is not set.
  bool getPatternSlotId(int n, uint32_t& shownId) const;
  // The colour (true) or pattern (false, with its origin) a slot draws with, inherited from the
  // owners or the context's defaults.
  bool findInheritedColor(int slot, bool highlighted, bool startAtOwnerWhenOpaque, Color& color,
                          PatternImageHandle& pattern, int16_t& patternX, int16_t& patternY,
                          DrawContext* context, BaseObject* requester);
  // Sets the context's foreground colour or pattern for a slot.
  void setDrawColor(DrawContext* context, int slot, DrawColorMode mode);
  // The plain border (slot 3) stroked width times; the bevelled border of a BevelKind; the drop
  // shadow over the rectangle that covers the object and its shadow.
  void drawPlainBorder(DrawContext* context, const Rect& area, uint16_t width);
  void draw3dBorder(DrawContext* context, const Rect& area, int kind, uint16_t width);
  void drawShadow(DrawContext* context, const Rect& area, int16_t distance);
  // The font handle of the nearest object (self first) that has its own font.
  PlatformFont* getEffectiveFont();
  // The effective font name, size, style and handle; answers the line height.
  uint16_t getEffectiveTextStyle(const char*& fontName, uint16_t& size, uint16_t& style, PlatformFont*& font);

  // --- User property sets (writing and reading them is in BaseObjectRecord.cpp) ---
  // The default (unnamed) set, made at the front when the object has no sets. Null when
  // memory ran out.
  Variable* obtainDefaultPropertySet();
  // The n-th set (from 1), unnamed sets added until it exists. Null when memory ran out.
  Variable* obtainPropertySet(uint32_t number);
  Variable* findPropertySet(StringRef setName) const;
  // Appends a new empty set with a copy of the name.
  Variable* addPropertySet(StringRef setName);
  void freePropertySets();
  bool hasPropertyArrays() const;
  int saveCustomPropertySets(FileStream* stream);
  int loadCustomPropertySets(FileStream* stream);
  int loadCommonRecord(FileStream* stream, const char* versionText);
  int writeExtendedRecords(BlockWriter& writer, bool dropIds);
  int readExtendedRecords(BlockReader& reader, uint32_t bytesLeft);

  // --- Fields, in the order of the record ---
  uint32_t id = 0;              // 0 = not given yet
  BaseObject* owner = nullptr;  // the card, group or stack that holds the object
  char* name = nullptr;         // owned, zero-terminated; null when unnamed
  uint32_t flags = kDefaultObjectFlags;
  Rect rect;
  Color* colors = nullptr;                      // one record per colour slot set, in slot order
  char** colorNames = nullptr;                  // parallel: the name a colour was given by, or null
  uint32_t* patternIds = nullptr;               // one id per pattern slot set, in slot order
  PatternImageHandle* patternImages = nullptr;  // parallel; filled while the object is open
  char* script = nullptr;                       // owned; ends with a line feed when set
  Script* compiledScript = nullptr;             // made and deleted through gScriptEngine
  Variable* userPropertySets = nullptr;         // owned list; the first is the current set
  uint32_t stateFlags = 0;
  uint16_t fontIndex = 0;
  uint16_t lineHeight = 0;
  uint16_t slotMask = 0;  // bit n: colour slot n set; bit 8 + n: pattern slot n set
  uint16_t colorCount = 0;
  uint16_t patternCount = 0;
  uint16_t alternateId = 0;
  uint8_t messageCache = 0;
  uint8_t openCount = 0;
  uint32_t runningCount = 0;  // handlers of the object now running; wide enough never to wrap
  uint8_t lineWidth = 2;
  uint8_t shadowDistance = 4;
  uint8_t ink = 3;
  uint8_t extraFlags = 0;
  uint8_t blendLevel = 100;
  char* hintText = nullptr;
  // The use of the button script the object borrows (owned), or null.
  SharedScriptUse* sharedScriptUse = nullptr;

 protected:
  // Writes a one-line notice naming the object for an operation its class does not do.
  void reportUnsupported(const char* operation) const;
  // The key step of a popup-menu tracking: Escape ends it; Space, Return and Enter, and a key
  // letter of one of the menu's buttons, end it and choose. True when the key was used.
  bool trackMenuKey(const char* text, uint32_t keysym);
  // Takes the object out of the edit selection when it is selected.
  void leaveSelection();
  // The end of a successful property set: the rectangle (grown back by the focus border unless
  // told not to) is stored when it changed, the changed area redrawn while open, and the
  // pointer checked again when the object moved from under it or under it.
  void finishGeometryChange(const Rect& oldRect, Rect working, bool growBack, bool changed);
  // The text-style codes 274-278 set from a value; 0 after the parser's run-time error.
  int setTextStyle(int code, ScriptValue& value);
  // The all-properties array: read from the class's property table (900 for a class whose
  // table waits for its own properties); set from an array, each element by its key's word.
  int getAllProperties(ScriptValue& value);
  int setAllProperties(uint32_t cardId, ScriptValue& value);
  // The script property set from a value: 564 without script access, 360 while a handler of
  // the object runs; a script of an object with an id is compiled at once, its compile errors
  // going to the result.
  int setScriptProperty(ScriptValue& value);
  // The borrowed script set from a reference text (empty: none). 673 for a text naming no button,
  // the object itself, or a button whose borrowed scripts lead back to the object.
  int setBorrowedScript(StringRef text, ScriptValue& value);
  // The user property codes 332-337 (BaseObjectUserProperties.cpp). A custom property offers
  // its get-property or set-property message first; only when no handler takes it is the stored
  // value read or written. 0 only when that message failed (its error recorded) or memory ran
  // out.
  int getUserProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key);
  int setUserProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key);
  // Offers a custom property's message of the kind (getter or setter, the new value as its last
  // parameter) to the front scripts and the object's message path, the object as the target.
  // Answers the send's status; not handled while messages are locked and inside the property's
  // own handler.
  SendStatus offerPropertyMessage(int kind, StringRef propertyName, StringRef key, ScriptValue* newValue,
                                  ScriptValue& context);
  // Frees colours, colour names, pattern ids and images.
  void freeColorsAndPatterns();
  // Deletes the compiled script and forgets what the message cache knew of it.
  void dropCompiledScript();

 private:
  // Remove slot n when it is set, giving its colour back when the object is open.
  void dropColorSlot(int n);
  void dropPatternSlot(int n);
  // Fills pattern slot `index`'s image from the image cache (null when no image has its id), or
  // gives it back.
  void acquirePatternImage(uint16_t index);
  void releasePatternImage(uint16_t index);
  SendStatus runHandlerFor(Handler* handler, Parameter* parameters, SharedScriptUse* use,
                           BaseObject* scriptObject);
};

// Offers a message to the front scripts: 1 or 0 stops the send, 8 passed, 10 not handled.
SendStatus dispatchToInterceptors(int kind, StringRef name, Parameter* parameters);

// Set when scripts are freed as their objects close and nothing of theirs runs.
extern uint8_t gFreeScriptsOnClose;
// While set (property 163) control with c, v, x or z sends no edit-key message.
extern uint8_t gAlternateKeyBindings;
// Set while objects are shown whatever their visibility.
extern uint8_t gShowInvisibleObjects;
