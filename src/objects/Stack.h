// A stack: the document object behind one window, holding its cards, every control and group
// the cards show, its clips, a font table, the window's settings and, for a main stack, its
// substacks.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "objects/BaseObject.h"
#include "platform/Pixmap.h"

class AudioClip;
class Button;
class Control;
class ExternalsLibrary;
class Group;
class NativeWindow;
class SortKeyMaker;
struct CardSearch;
class VideoClip;
struct CursorData;

// Counts the changes to any stack's controls rings (Stack::controlsChanged); a control entry
// keeps a control it looked up only while the count stays the same. Starts at 1.
extern uint64_t gControlsVersion;

// An entry of the font table: the font handle (resolved on first use), name, size and style.
struct FontEntry {
  void* font = nullptr;
  char* name = nullptr;  // owned; null for the default face
  uint16_t size = 0;
  uint16_t style = 0;
};

// A stack-file reference: a stack name and the file it is found in (both owned).
struct FileReference {
  char* name = nullptr;
  char* path = nullptr;
};

// The stack's own link colours: links, pressed links, visited links, and the underline flag.
struct LinkColors {
  Color colors[3];
  char* names[3] = {nullptr, nullptr, nullptr};  // owned; null when given as numbers
  uint8_t underline = 1;
};

struct ShortcutButton {
  uint8_t key;
  Button* button;
};

// Bits of the flags word as the stack uses them.
enum StackFlagBits : uint32_t {
  kStackDeletionLocked = 0x4000,
  kStackHasMenuGroup = 0x20000,
  kStackCantModify = 0x40000,
  kStackFlagBit19 = 0x80000,  // opening makes the current card the hook card
  kStackCustomDecorations = 0x200000,
  kStackFlagBit22 = 0x400000,
  kStackFlagBit23 = 0x800000,
  kStackFlagBit24 = 0x1000000,  // may open in modes 3 and 4; cleared on menu stacks
  kStackFlagBit27 = 0x8000000,
  kStackHasTitle = 0x2000000,
  kStackDestroyWindowOnClose = 0x10000000,
  kStackReleaseWhenClosed = 0x20000000,
  kStackHasFileReferences = 0x80000000u,
};
inline constexpr uint32_t kDefaultStackFlags = 0x1000840;
// The style (1-4) in the flags word; a style's window mode is style + 2.
inline constexpr uint32_t kStackStyleMask = 0x7;
// The decoration bit of a title bar.
inline constexpr uint16_t kDecorationTitle = 0x01;

// Bits of the second flags word (BaseObject::stateFlags) as the stack uses them.
enum StackSecondFlagBits : uint32_t {
  kStackHasFocus = 0x10,
  kStackPlacedExplicitly = 0x2000,
  kStackRedrawsDeferred = 0x4000,
  kStackOpening = 0x8000,
  kStackDeactivated = 0x10000,
  kStackCountMarkedOnly = 0x20000,
  kStackIconified = 0x40000,
  kStackDirtyValid = 0x80000,  // dirtyRect holds a part of the window still to be painted
  kStackUnlocked = 0x100000,
  kStackWindowAdopted = 0x200000,
  kStackClosing = 0x400000,
  kStackUpdatePending = 0x800000,
  kStackBeingDeleted = 0x1000000,
  kStackSyncHeld = 0x2000000,
  kStackTitlePending = 0x4000000,
  kStackAuxWindowOption = 0x8000000,
  kStackStateKeywordBit = 0x10000000,  // chooses between the two state keywords
  kStackSettling = 0x40000000,
};

// Bits of the stack's own state word.
enum StackStateBits : uint32_t {
  kStackSharedScriptBound = 0x800000,
  kStackFullScreen = 0x1000000,
  kStackNotInRecentCards = 0x2000000,
  kStackInProgramFile = 0x20000000,  // loaded from a stack stored in the program file
};

// Window modes of a stack's window (windowMode). Modes from kFirstPopupWindowMode on are popups:
// they are shown as popups and ignore the arrow-key navigation. Mode = style + 2 for the four
// style windows; the two last of them are modal.
enum WindowMode : uint32_t {
  kWindowModeClosed = 0,
  kWindowModeEditable = 1,  // editable document window
  kWindowModeLocked = 2,    // locked document window
  kWindowModeStyle1 = 3,
  kWindowModeStyle2 = 4,  // not re-activated when shown again
  kWindowModeModalStyle3 = 5,
  kWindowModeModalStyle4 = 6,
  kWindowModePopupMenu = 7,     // against a reference, keeps its position on rectangle changes
  kWindowModePointerPopup = 8,  // at the pointer
  kWindowModeOptionMenu = 9,    // centred on the reference, keeps its position on rectangle changes
  kWindowModeSubmenu = 10,      // cascading, right of the reference
  kWindowModePopupMenu11 = 11,
  kWindowModeIconified = 12,  // reported while iconified
  kWindowModeDrawer = 13,     // attached to the parent's window
  kWindowModePopupMenu14 = 14,
  kWindowModeCentred = 15,
  kWindowModeAsBefore = 16,  // an open request: the current mode, else the style's, else editable
};
inline constexpr uint32_t kFirstPopupWindowMode = kWindowModePopupMenu;

// The auto-scroll states of a popup taller than the screen: idle, or scrolling towards the top
// or the bottom, slowly or fast.
enum AutoScrollState : uint8_t {
  kAutoScrollIdle = 0,
  kAutoScrollUpSlow = 3,
  kAutoScrollDownSlow = 4,
  kAutoScrollUpFast = 5,
  kAutoScrollDownFast = 6,
};

// What a copy's name starts with when it takes its source's: a cloned stack without a name of
// its own, and a pasted stack whose name is taken.
inline constexpr char kCopyNamePrefix[] = "Copy of ";

// Default window size unit (a new stack is 32 units square) and the minimum window size.
inline constexpr uint16_t kDefaultSizeUnit = 12;
inline constexpr uint16_t kDefaultMinimumSize = 32;

using IdleCallback = void (*)(Stack*);

// Ordinal forms of object references: 9 this (the current card), 10-19 first to tenth, 20 last,
// 21 next, 22 previous, 23 middle, 24 any, 25 (not supported by the stack), 26 by id, 27 by name
// or number.
enum OrdinalForm : int {
  kOrdinalThis = 9,
  kOrdinalFirst = 10,
  kOrdinalTenth = 19,
  kOrdinalLast = 20,
  kOrdinalNext = 21,
  kOrdinalPrevious = 22,
  kOrdinalMiddle = 23,
  kOrdinalAny = 24,
  kOrdinalById = 26,
  kOrdinalByNameOrNumber = 27,
};
// The counting type of a stack's groups (a group counted among the stack's backgrounds).
inline constexpr int kBackgroundCountType = 44;

// The stack properties that have no word of their own: scripts reach them through the
// properties array or not at all; the code answers them by number.
enum StackPropertyCode : int {
  kPropertyAlwaysTrue282 = 282,
  kPropertyFlagBit16 = 284,
  kPropertyAlwaysTrue285 = 285,
  kPropertyDecorationClose = 291,
  kPropertyDecorationTitle = 292,
  kPropertyFlagBit24 = 293,
  kPropertyDecorationMaximize = 294,
  kPropertyFlagBit26 = 300,
  kPropertyLoadedExternals = 310,
  kPropertyFlagBit15 = 315,
  kPropertyFlagBit20 = 319,
  kPropertyReservedZero = 320,
  kPropertyFlagBit22 = 322,
  kPropertyFlagBit23 = 323,
  kPropertyFlagBit19 = 324,
  kPropertyFixedText327 = 327,
  kPropertyStateKeyword = 342,
  kPropertyFlagBit27 = 343,
  kPropertyDecorationMetal = 345,
  kPropertyDecorationUtility = 346,
  kPropertyDecoration200 = 347,
  kPropertyDecorationMinimize = 348,
  kPropertyDecorationMaximize349 = 349,
  kPropertyDecorationMinimize350 = 350,
};

class Stack : public BaseObject {
 public:
  Stack();
  // A copy of the stack with copies of its controls, cards and clips (same ids); its window,
  // substacks and file name are not copied. An unnamed copy is named from the time.
  Stack(const Stack& other);
  ~Stack() override;
  // The duplicate command's copy: group editing ends, the copy joins the open stacks as a main
  // stack, comes up over the default stack (offset right and down; the template keeps a place
  // given to it) and is sent the stack-created message. Null when memory ran out.
  Stack* duplicate();

  ObjectType getType() const override { return kStackType; }
  // The stack's own properties (StackProperties.cpp, docs/stack-properties.md); every other
  // code goes to the base class. 1 success, 0 failure with its run-time error recorded (a
  // refused password or unlock attempt leaves the value empty, so that no error line holds it).
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName, StringRef key,
                  bool raw) override;
  const char* getTypeName() const override { return "stack"; }
  bool acceptVisitor(int, Visitor&) override { return true; }
  // --- Window events, focus, keys and the stack's stage of the message path (StackEvents.cpp).
  // The forwarding operations do nothing (false) while the stack is closed or closing.
  void close() override;
  void receiveFocus() override;
  bool focusNext(bool fromStart) override;
  bool focusPrevious(bool fromEnd) override;
  void loseFocus() override;
  // Offers the key to the current card, then handles editing keys, card navigation and button
  // shortcuts itself; true when the key was used.
  bool keyDown(const char* text, uint32_t keysym) override;
  bool keyUp(const char* text, uint32_t keysym) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void setChildUnderPointer(BaseObject* child) override;
  void mouseLeave() override;
  bool dragDetected() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The auto-scroll tick and the idle tick; anything else as for every object.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  void setRect(const Rect& newRect) override;
  SendStatus handleMessage(int kind, StringRef name, Parameter* parameters, PathReach reach) override;
  SendStatus continueMessage(int kind, StringRef name, Parameter* parameters, PathReach reach,
                             SendStatus status) override;
  // A stack first prepares its resources while it is closed and has external files to load,
  // and skips its scripts while the hook card of its own takes the message.
  bool scriptsComeFirst(StringRef name) const override;
  // Writes the stack record and its contents (see docs/stack-file.md).
  int save(FileStream* stream, uint32_t options) override;
  // The stack's part of the extended block: the window states scripts set (iconified, the
  // auxiliary window option, full screen with its restore rectangle), present only when one
  // is on. 0, or the first stream error.
  int saveExtendedData(BlockWriter& writer, bool dropIds) override;
  int loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) override;
  void redrawRect(const Rect&, bool) override {}
  bool deleteObject() override;
  // A pasted stack opens as a new stack (openAsNew).
  void placePasted() override { openAsNew(); }
  // Opens a stack that came from a paste: renamed while its name is taken ("Copy of" the name,
  // then "Copy 2 of" the name and on), owned by the first stack, centred over the default
  // stack and opened.
  void openAsNew();
  Stack* getStack() override { return this; }
  void afterEdits() override;
  BaseObject* findByName(int type, StringRef key) override;
  BaseObject* findById(int type, uint32_t key, bool alsoAlternate) override;

  // Reads the stack record that follows its tag (3 or 22). 0, or an error code.
  int loadRecord(FileStream* stream, const char* versionText, uint8_t tag);
  // Reads the stack's objects and, for a main stack, its substacks; stops before the byte that
  // ends the file, which stays unread. 0, or an error code (a reason may be left in the result
  // variable).
  int loadContents(FileStream* stream, const char* versionText, bool inProgramFile);
  // Post-load step for shared-script references: binds the borrowed scripts of the stack, its
  // cards, its controls and its substacks (a donor not found blocks its entry).
  void finishLoad();

  // --- Window events of the stack itself (StackEvents.cpp) ---
  void iconify();
  void uniconify();
  // Takes the rectangle from the window after the window system changed it.
  void syncRectWithWindow(bool sendMoved);
  void handleResize(uint16_t oldWidth, uint16_t oldHeight);
  // Moves every control down by dy (a window shorter than its card scrolls its content).
  void scrollContent(int16_t dy, bool redraw);
  // Scrolls the content so that the focused control shows.
  void revealFocus();
  // Brings the window to the front and the keyboard to it, moving focus to the object.
  void bringToFront(BaseObject* object);
  void updateMenuBar();

  // --- Tools and cursors (StackTools.cpp) ---
  // The tool in force for the object: help everywhere, the chosen tool in an editable window
  // for an object that may be edited, else browse.
  int getEffectiveTool(BaseObject* object);
  CursorData* getToolCursor();
  void setWindowCursor(CursorData* cursor, bool force);
  void updateCursor(bool force);
  void pushTextCursor();
  void popTextCursor();
  void showHiddenCursor();
  // Typing in a field of the stack: the pointer hides while it is over the window, until it
  // moves again (mouseMove sets the tool's cursor).
  void showTypingCursor();
  bool isIconified() const { return (stateFlags & kStackIconified) != 0; }
  bool areRedrawsDeferred() const { return (stateFlags & kStackRedrawsDeferred) != 0; }

  // --- Object lookup, ids, counts and background editing (StackLookup.cpp) ---
  // Ids are never reused: the counter only grows.
  uint32_t newObjectId() { return ++id; }
  // Adds the control to, or takes it out of, the controls ring (the stack's controls and groups
  // that lie directly on cards).
  void registerObject(Control* object);
  void unlinkObject(Control* object);
  // The control or group of that id in the controls ring or, while a group is edited in place,
  // in the ring set aside; the first in ring order when two share the id; null when none has
  // it. An index serves it: it is built on the first lookup after the rings changed, so a card
  // resolves its entries in one pass however many controls the stack holds.
  Control* findTopLevelControl(uint32_t controlId);
  // Every change to the membership of those rings, and an id given to a control in them, calls
  // this (registerObject and unlinkObject do): the index is rebuilt, and the controls the
  // cards looked up before are looked up again.
  void controlsChanged();
  void addAudioClip(AudioClip* clip);
  void removeAudioClip(AudioClip* clip);
  void addVideoClip(VideoClip* clip);
  void removeVideoClip(VideoClip* clip);
  // Counts the objects of a type (41 substacks, 42/43 clips, 44 groups, 45 cards, else the
  // current card's controls) up to and including the given one. Always true.
  bool countObjects(int type, int layer, BaseObject* upTo, uint32_t& count);
  // A card by ordinal form and key; null for any other type or when none matches. A stack
  // without cards first gets one copied from the template card.
  Card* findObject(int form, StringRef key, int type);
  // A group of the controls ring by ordinal form and key (type 47 only).
  Group* findBackground(int form, StringRef key, int type);
  // An audio (42) or video (43) clip by ordinal form and key.
  BaseObject* findByOrdinal(int form, StringRef key, int type);
  Card* findCardById(uint32_t cardId);
  Card* findCardByIdForEditing(uint32_t cardId);
  BaseObject* findObjectById(int type, uint32_t objectId, bool searchGroups);
  BaseObject* findObjectByName(int type, StringRef objectName);
  BaseObject* findClipById(int type, uint32_t clipId);
  BaseObject* findClipByName(int type, StringRef clipName);
  BaseObject* findObjectByIdInFamily(int type, uint32_t objectId);
  BaseObject* findObjectByIdAnywhere(int type, uint32_t objectId);
  BaseObject* findObjectByNameInFamily(int type, StringRef objectName);
  // By id anywhere when the key is a number, then by name here, in the family, and in every
  // open stack.
  BaseObject* findObjectByTypeAndKey(int type, StringRef key);
  Stack* findSubstackByAlternateId(uint32_t key);
  // Whether the card with the id (the current card when none has it) holds the control.
  bool cardHoldsControl(uint32_t cardId, BaseObject* control);
  void convertPointFrom(Stack* other, int16_t& x, int16_t& y);
  // Moves the card to the 1-based position (1 or less: first; past the end: last).
  void moveCard(Card* card, int32_t position);
  // Puts the card into the card ring right after the current card (at the end when there is
  // none, and it becomes the current card then); the card is not gone to.
  void addCard(Card* card);
  // Takes the card out of the card ring; when it was the current card, the next card (none
  // when it was the only one) becomes current without messages.
  void removeCard(Card* card);
  // Sorts the cards stably by the keys the maker gives while each card stands as the current
  // card (no messages are sent; the current card is restored), in direction 11 or 12 by sort
  // kind 7-10. With markedOnly only the marked cards move, among the places they held. False,
  // with the order unchanged, when a key left the stack without the cards it had.
  bool sortCards(uint32_t direction, uint32_t kind, SortKeyMaker& keys, bool markedOnly);
  // The find command's search (StackSearch.cpp): the current card, going on after the found
  // text, then the following cards round to the current card's start again. The card of a
  // match becomes current and the match the found text. False when nothing was found (or a
  // handler kept the stack from going to the card).
  bool findInCards(const CardSearch& search);
  // Marks (or unmarks) every card that a search finds the text on.
  void markCardsByFinding(const CardSearch& search, bool mark);
  void ungroup(Group* group);
  // The group this stack's last ungroup left (the head of gUngroupedGroups), taken off that
  // ring; null when the ring is empty or its head belongs to another stack.
  Group* takeUngroupedGroup();
  // Parks the card-only groups that no card holds for deferred deletion, here and in the
  // substacks.
  void purgeUnusedGroups();
  void startEditingBackground(Group* group);
  void stopEditingBackground();
  bool isEditingBackground() const { return editedGroup != nullptr; }
  void setCountScope(BaseObject* group);
  void clearCountScope() { countScope = 0; }
  void setMarkedOnlyCounting() { stateFlags |= kStackCountMarkedOnly; }
  void clearMarkedOnlyCounting() { stateFlags &= ~uint32_t{kStackCountMarkedOnly}; }

  // --- Painting (StackPaint.cpp) ---
  // Asks for a rectangle of the card to be painted: it joins the dirty rectangle and is painted
  // at once, or later while the screen is locked (gWindowUpdateLock), redraws are deferred or
  // another paint is running (then it is painted as soon as that paint ends). 0 (nothing kept)
  // for a closed or iconified stack or one without a window; else 1.
  int redrawRect(const Rect& area);
  // Adds the rectangle, clipped to the stack, to the dirty rectangle; answers the new one.
  Rect addDirtyRect(const Rect& area);
  void clearDirty() { stateFlags &= ~uint32_t{kStackDirtyValid}; }
  bool isDirty() const { return (stateFlags & kStackDirtyValid) != 0; }
  // What is still to be painted: the whole card while a window update is pending, else the
  // dirty rectangle. False for a closed or iconified stack and when nothing is.
  bool getPendingRedraw(Rect& area);
  // Paints the rectangle of the current card into the window. A paint asked for while another
  // runs is kept in the dirty rectangle instead. 1 when the window got the picture; 0 when
  // nothing was painted (empty clip, no picture could be made, or the window system's copy is
  // missing).
  virtual int paint(const Rect& dirty);
  // Paints the rectangle of the current card into the picture, whose top-left pixel shows the
  // rectangle's top-left corner: the drawing of a paint without the copy to a window, for
  // snapshots and windowless use. 0 when the picture is missing or no context can be made.
  int paintCardInto(Pixmap picture, const Rect& area);
  // The frame and scroll arrows of a window shorter than its card; narrows the clip to what the
  // card may still draw (empty when the clip lies wholly in an arrow band). A null context only
  // narrows the clip.
  void drawPopupFrame(DrawContext* context, Rect& clip);
  // Builds the window's shape from the image named by windowShapeId.
  void buildWindowShape();
  void clearWindowShape();
  // Asks the window system for the window's opacity (0-255); the value asked for is kept in
  // requestedOpacity. Answers 1 when the window system applied it.
  int setWindowOpacity(uint8_t opacity);
  // Hands the painted picture of an alpha-shaped window to the window system. 1 when applied.
  int applyLayeredWindow(Pixmap picture, const Rect& clip, const Rect& dirty, int flag);

  // Hands the keep-on-top flag (kStackFlagBit27) to an open stack's window. Waiting: the
  // window system's keep-on-top; nothing changes.
  void applyKeepOnTop() {}
  // Shows the given number of cards in turn, each the next card of an open stack (0: brings the
  // display up to date). Stops early when a card change fails.
  void showCards(uint32_t count);
  // --- The window (StackWindow.cpp) ---
  // Opens the window in its current mode, or the style's (editable without a style).
  void open() override;
  // Opens or shows the window in a window mode (kWindowModeAsBefore: the current mode when open,
  // else the style's, else editable; editable becomes locked for a stack that cannot be
  // changed), placed against the reference rectangle as the mode says, with the parent object
  // whose window it belongs to (or null) and the drawer's edge and alignment. Sends the open
  // messages to the current card around the showing; a modal mode returns only once the window
  // closed (or the program quits). Without a user interface every step runs but the window
  // system's: the stack is open without a window. 1 opened or shown again (also when nothing
  // was done: the stack is being deleted, closed or opened); 0 when an open message failed
  // (the window stays as far as it was made and shown) or no window-system layer exists.
  int openWindow(const Rect& reference, uint32_t mode, BaseObject* parent, uint32_t edge, uint32_t align);
  // 0 closed, 12 iconified, else the window mode.
  uint32_t getWindowMode() const;
  // Makes the window anew after its settings changed; the stack stays open.
  void rebuildWindow();
  // The title the window gets (UTF-8) from the title, or the name with the card decorations
  // of its mode; kept as shownTitle even without a window. Held while the screen is locked or
  // redraws are deferred (the title-pending bit is set).
  void updateTitle();
  // The window the stack's window belongs to, remembered until no stack owns it any more.
  void setParentWindow(NativeWindow* parentWindow);
  NativeWindow* getParentWindow();
  // Shows or hides an open stack's window as its visible flag says.
  void applyVisibility();
  // Iconifies or restores an open stack's window; the layer reports the change (a stack
  // without a window takes it at once).
  void setIconified(bool iconic);
  // Moves the window to the stack's rectangle.
  void updateWindow();
  // Releases the stack's bookkeeping of its window; the caller destroys the window.
  void destroyWindow();
  // Asks the layer for a window for the stack (none without a user interface).
  void createWindow();
  // Shows this stack in the other stack's window: the other's current card hears it leave and
  // close (any of its messages failing gives false, nothing changed), then this stack's own
  // window goes and it takes the other's window with its placement, style, decorations, size
  // limits and mode; the other keeps no window and mode 0. True when the window changed hands.
  bool takeOverWindow(Stack* other);
  // Shows the window (a popup's for modes above 6).
  void showWindow(bool asPopup);
  // Makes the card the current card: the old card's leave messages, then the new one's enter
  // and open messages, in the order the stack's close and open send them. False when the card
  // is not one of the stack's or a message failed; true when the card is current or a handler
  // went to another card meanwhile. A closed stack only takes the card as its current card.
  // The two flags are the go command's: with withEffects the new card shows through the queued
  // visual effects (playVisualEffect); the second (marking) is not read.
  bool goToCard(Card* card, int withEffects, int);
  // Loads what a closed stack needs to handle messages (its external libraries).
  void prepareResources();

  // --- Secondary windows (StackChildWindows.cpp) ---
  // A hidden child window inside the stack's window at the rectangle (window coordinates),
  // owned by the stack, for content that draws itself (movies). Null without a window or when
  // the window system refuses; the owner of the content destroys it (Platform::destroyWindow).
  NativeWindow* createChildWindow(const Rect& area);
  // Whether the window is one of the stack's secondary windows: its icon window or a child
  // window of its own.
  bool ownsSecondaryWindow(const NativeWindow* native) const;
  // Redraws the area (the secondary window's coordinates) of a secondary window: a child
  // window shows the part of the current card under it until its content draws. 1 when
  // painted; 0 when nothing was (closed, not its window, no picture). Waiting: the icon window,
  // which shows the icon image, is not made yet.
  int redrawSecondaryWindow(NativeWindow* native, const Rect& area);

  // --- Menu stacks (StackMenus.cpp) ---
  // Makes this a menu stack of the given size whose one card shows the ring of controls (the
  // menu's items, taken over): no messages, a card copied from the template card, every item
  // given the next id.
  void buildMenuStack(Control* ring, uint16_t width, uint16_t height);
  // menuItemOffset: the vertical centre of the item's button (the button named by the item's
  // number, which is the item-th button of the card), else the fallback.
  void setMenuItemOffset(uint32_t item, uint16_t fallback);
  // The item whose accelerator is the key with the held modifiers: its text (a new copy) and
  // whether it is disabled. False when no item has it.
  bool findMenuItemByShortcut(uint16_t key, char*& text, bool& disabled);
  // The menu's choice when a tracking of it ended by a release of the mouse button, or by a key:
  // the chosen item's text (a new copy, or null) and line. False when nothing was chosen.
  bool getMenuPick(uint16_t button, char*& text, uint32_t& line);
  bool handleMenuKey(const char* key, uint32_t keysym, char*& text, uint32_t& line);

  // --- File references and paths (StackReferences.cpp) ---
  // Replaces the file references by the lines of the text ("name,path"; lines without a comma
  // are skipped; only the text before the first comma is the name). 0 when memory ran out (the
  // lines read so far are kept), else 1.
  int setFileReferences(StringRef text);
  // One line per reference: the name, the item delimiter, the path.
  void getFileReferences(ScriptValue& value) const;
  // The path of the first reference of that name (case ignored): a relative path resolved
  // next to the stack's file. A new text (freeMemory), or null for an unknown name.
  char* resolveFileReference(StringRef referenceName) const;
  // Takes the path as the stack's file path, its backslashes made slashes.
  void setFilePath(char* path);
  // A relative path joined to the folder of the stack's file (or its owner's) when the joined
  // file exists, else the path as given. A new text (freeMemory), null when memory runs out.
  char* resolvePath(StringRef path) const;
  // Finds a stack by a file reference's name: the stack opened from the reference's file, or
  // null when no reference has the name or its file does not open.
  Stack* openReferencedStack(StringRef referenceName);
  // The stack a stack reference names from this stack: this stack or its family, a stack found
  // through this stack's file references, or any open or findable stack of the name; the
  // second form by id (this stack or an open one). Null when none is found.
  Stack* resolveStackReference(StringRef stackName);
  Stack* resolveStackReference(uint32_t stackId);
  // Whether a message of that name makes the stack prepare its resources first.
  bool preparesResourcesFor(StringRef name) const;
  // Whether the stack's scripts sit out the message: the hook card of this stack takes it.
  bool skipsScriptsForHook() const;
  bool isMainStack() const;
  Stack* getMainStack();
  // This stack when its name or file path matches; else a substack of the main stack by
  // number (1-based) or by name or file path.
  Stack* findStackByName(StringRef key);
  // Adopts a substack (appended to the ring, owned by this stack).
  void addSubstack(Stack* substack);

  bool deleteObjectAllowed() const;
  void releaseIfUnused();
  void realizeShared();
  void releaseShared();
  // Makes the lines of names the substack list, in their order: a substack of that name (letters
  // without case) is kept, another stack found by that name is copied in, and the substacks not
  // named are deleted; each member is sent the main-stack-changed message with its former main
  // stack's name and this stack's. 1, or 0 after kRuntimeNoSuchSubstack with the last name that
  // found no stack (the other names are still applied).
  int setSubstacks(StringRef names);

  // Font table.
  uint16_t findOrAddFont(const char* fontName, uint16_t size, uint16_t style);
  void getFontSpec(uint16_t index, const char*& fontName, uint16_t& size, uint16_t& style) const;
  // The entry's name, size and style (getFontSpec) and its font handle, opened on first use;
  // an index past the table gives the default entry. The handle is null without a face.
  PlatformFont* getFontEntry(uint16_t index, const char*& fontName, uint16_t& size, uint16_t& style);

  // Loads the external code libraries named in externalFiles, one path per line, unless some
  // are loaded already; a path that does not load is left out. 1 done; 0 in restricted mode,
  // where nothing is loaded and kRuntimeRestricted is recorded.
  int loadExternals();
  void unloadExternals();
  // Offers a message of the kind to each loaded library in load order: the first status other
  // than kSendNotHandled, else kSendNotHandled.
  SendStatus callExternals(int kind, StringRef message, Parameter* parameters);
  // The loaded libraries' names (code 0), command names (kind 1) or function names (kind 2),
  // one per line.
  void listExternals(int kind, ScriptValue& value) const;

  void setIdleCallback(IdleCallback callback);
  void runIdleCallback();

  void addShortcutButton(Button* button, uint8_t key);
  void removeShortcutButton(Button* button);
  Button* findShortcutButton(uint8_t key) const;
  void addMenuClient(Button* button);
  void removeMenuClient(Button* button);

  // Takes the buffer (allocateMemory) as the stack's script and compiles it. True when a
  // compiled script with a handler results. Waiting: scripts do not compile yet, so it
  // reports that on standard error and answers false.
  bool installScript(char* text);
  // Parses a placement text into the stack's rectangle; true when accepted.
  bool applyPlacement(StringRef geometry);
  // Sends the save-request message to the current card; unless a handler takes it (a handler
  // that passes does not), saves the main stack to the path (its own file for an empty path),
  // leaving a failure's reason in the result. Always 0.
  int requestSave(StringRef path);

  void* window = nullptr;
  void* iconWindow = nullptr;
  CursorData* windowCursor = nullptr;
  Stack* substacks = nullptr;
  Card* cards = nullptr;
  Card* currentCard = nullptr;
  Control* controls = nullptr;
  Group* editedGroup = nullptr;
  Card* savedCurrentCard = nullptr;
  Card* savedCards = nullptr;
  Control* savedControls = nullptr;
  // The index of findTopLevelControl: (id, control) pairs sorted by id, rings in ring order.
  std::vector<std::pair<uint32_t, Control*>> controlIndex;
  bool controlIndexStale = true;
  AudioClip* audioClips = nullptr;
  VideoClip* videoClips = nullptr;
  Rect dirtyRect;
  uint32_t countScope = 0;
  uint32_t windowMode = 0;
  uint32_t placementA = 0;
  uint32_t placementB = 0;
  char* passwordSalt = nullptr;
  char* passwordDigest = nullptr;  // never printed or logged
  ShortcutButton* shortcutButtons = nullptr;
  Button** menuClients = nullptr;
  char* title = nullptr;  // UTF-8
  char* shownTitle = nullptr;
  uint32_t iconImageId = 0;
  uint32_t windowShapeId = 0;
  FontEntry* fontTable = nullptr;
  uint16_t fontCount = 0;
  uint16_t minWidth = kDefaultMinimumSize;
  uint16_t minHeight = kDefaultMinimumSize;
  uint16_t maxWidth = 65535;
  uint16_t maxHeight = 65535;
  uint16_t decorations = 0;
  uint16_t shortcutCount = 0;
  uint16_t menuItemOffset = 0;
  uint16_t menuClientCount = 0;
  uint16_t fileReferenceCount = 0;
  int16_t contentScroll = 0;
  uint16_t fullHeight = 0;
  uint8_t autoScrollState = 0;
  uint8_t appliedBlendLevel = 100;
  uint8_t requestedOpacity = 255;  // the window opacity last asked for
  FileReference* fileReferences = nullptr;
  LinkColors* linkColors = nullptr;
  char* externalFiles = nullptr;
  char* filePath = nullptr;
  char* menuGroupName = nullptr;
  IdleCallback idleCallback = nullptr;
  void* alphaPlane = nullptr;
  void* offscreenCache = nullptr;
  uint32_t stackStateFlags = 0;
  uint32_t shapeRegion = 0;
  void* parentWindowRef = nullptr;
  ExternalsLibrary** externals = nullptr;
  uint32_t externalCount = 0;
  uint8_t isMenuStack = 0;
  uint8_t cursorHeld = 0;
  Rect restoreRect;

 private:
  // Draws the clip of the current card into the pixmap, whose pixel (0, 0) shows the card's
  // point (originX, originY): the context, its state, the popup frame, the card and, for an
  // alpha-shaped window, the alpha plane. 0 when no context could be made.
  int drawCardInto(Pixmap pixmap, Rect clip, int16_t originX, int16_t originY, bool withAlpha,
                   const Rect& dirty);
  // Setters of StackProperties.cpp: each answers as setProperty does.
  int setDecorationBit(int code, ScriptValue& value);
  int setDecorations(ScriptValue& value);
  int setSizeLimit(int code, ScriptValue& value);
  int setStackId(ScriptValue& value);
  int setPassword(int code, ScriptValue& value);
  int setCantModify(ScriptValue& value);
  int setMainStack(ScriptValue& value);
  int setTitleText(int code, ScriptValue& value);
  int setLinkColor(int code, ScriptValue& value);
  // The window-state bits saveExtendedData writes.
  uint32_t savedWindowStates() const;
  int readStackFields(FileStream* stream);
  int writeStackFields(FileStream* stream);
  int loadObjects(FileStream* stream, const char* versionText);
  int saveObjects(FileStream* stream, uint32_t options);
  void freeFontTable();
  void freeFileReferences();
  void freeLinkColors();
  // The stacks in use, newest first, each offered the message (passUp false): the last status,
  // or passed when one passed and the last did not handle it.
  SendStatus offerToStacksInUse(int kind, StringRef name, Parameter* parameters, SendStatus status);
  // The card ring lookups use (the saved one while a group is edited in place).
  Card* searchedCards() const { return editedGroup ? savedCards : cards; }
  // The index-th card (from 0) of the searched ring that passes the counting filter.
  Card* cardAtIndex(uint32_t index);
  // Runs when the auto-scroll edge bands decide that the content must scroll.
  void startAutoScroll(uint8_t state);
  // The answers of runOpenSteps.
  enum OpenStepsResult { kOpenStepsDone, kOpenStepsFailed, kOpenStepsCardChanged };
  // The four open notices of the current card (the stack, its backgrounds, the card, its own
  // groups), before the window shows (the pre-open forms) or after. Stops at the first failure
  // and when a handler went to another card.
  int runOpenSteps(Card* opened, bool beforeShowing);
  // Places the window for its mode against the reference (drawers against the parent).
  void placeForMode(const Rect& reference, BaseObject* parent);
  // placeRelativeTo without counting as a placement by a script.
  void placeAgainst(const Rect& reference, int horizontal, int vertical);
  // Keeps a popup on the screen that holds it, marking a window taller than the room as
  // scrolling (fullHeight keeps the card's height).
  void fitPopupToScreen(const Rect& reference);
  // An open stack opened again in its mode: restored, brought to the front and given the keys.
  void showAgain();
  // The wait of a modal window: the event pump runs until the stack closes.
  void runModalLoop();
  bool holdsCard(const Card* card) const;
};

// The stack that paste targets and that replaces a deleted home stack; the stack whose window
// has the focus; the stack under the pointer.
extern Stack* gTopStack;
extern Stack* gActiveStack;
extern Stack* gPointerStack;
// The stack of the last press and where it was, in its window's coordinates (set at each press).
extern Stack* gClickStack;
extern Point gClickLocation;
// The message box stack once a script looked it up (script/MessageBoxStack.h); cleared when that
// stack is deleted.
extern Stack* gMessageBoxStack;
// Auto-scroll delays of popup windows (milliseconds) and whether the arrow keys go from card to
// card.
extern uint16_t gAutoScrollSlowDelay;
extern uint16_t gAutoScrollFastDelay;
extern uint8_t gNavigationKeys;
// Groups taken apart by ungrouping, newest first (the undo of an ungroup takes them back).
extern Control* gUngroupedGroups;
// The image that holds a floating paint selection, or null.
extern BaseObject* gImageWithSelection;
// While above 0, window updates wait until the screen is unlocked.
extern uint16_t gWindowUpdateLock;
// Set while a stack paints.
extern uint8_t gStackPaintInProgress;
// The menu-bar group of the active stack, and a global one shown under the edit tools.
extern Group* gStackMenuGroup;
extern Group* gDefaultMenuGroup;
