// A card: one screen of a stack, listing its controls and groups through control entries,
// keeping the keyboard focus among them, and taking part in the message path with its
// background groups.
#pragma once
#include <cstdint>
#include <vector>

#include "objects/BaseObject.h"
#include "objects/Group.h"
#include "stackfile/RecordTags.h"

class Button;
class CardData;
class Control;
class ControlEntry;
class Field;
class NativeWindow;

// Bits of the flags word as the card uses them.
enum CardFlagBits : uint32_t {
  kCardDeletionLocked = 0x4000,
  kCardMarked = 0x8000,
  kCardSearchExcluded = 0x10000,
};

// Bits of the second flags word (BaseObject::stateFlags) as the card uses them.
enum CardStateBits : uint32_t {
  kCardSelectionDrag = 0xF00,
  kCardDetached = 0x4000,  // a stand-alone copy or a deleted card: it owns its card-only controls
  kCardPointerInside = 0x8000,
};

// Layer selectors of the lookups: any layer, the card layer, the background layer.
inline constexpr int kAnyLayer = 0;
inline constexpr int kCardLayer = 45;
inline constexpr int kBackgroundLayer = 44;
// Type code of the lookups that stands for buttons and fields.
inline constexpr int kButtonOrFieldType = 50;

// What a reference to a control on a card names: the ordinal kind (10-19 first to tenth, 20
// last, 23 middle, 24 any, 26 by id, 27 by number or name), its text, the type and the layer.
struct ControlDescriptor {
  int kind = 27;
  StringRef text;
  int type = kAnyControlType;
  int layer = kAnyLayer;
};

// A text search of the find command: the find mode, the text, whether case matters, and the one
// field to search (null: every field of the card).
struct CardSearch {
  int mode = 1;
  StringRef pattern;
  bool caseSensitive = false;
  Field* field = nullptr;
};

// Whether the object is a group shared as a background.
bool isBackgroundGroup(const BaseObject* object);

class Card : public BaseObject {
 public:
  Card();
  // A copy of the card's own data with one entry per source entry (same control ids, owned by
  // the copy); focus, pressed state and saved states are not copied.
  Card(const Card& other);
  // Closes the card, destroys the card-only controls of a detached card, every entry and every
  // saved state, and takes the card off the recent and pushed card lists.
  ~Card() override;

  ObjectType getType() const override { return kCardType; }
  const char* getTypeName() const override { return "card"; }
  // kVisitOwnerFirst: the card first, then each entry's control in layer order; kVisitOwnerLast:
  // the controls first and the card last. False as soon as a visit answers false.
  bool acceptVisitor(int order, Visitor& visitor) override;
  // The card record: tag 4, common record, property sets, one tag-7 record per entry.
  int save(FileStream* stream, uint32_t options) override;
  // Reads the card record after its tag, ending before the first tag that is not 7.
  int load(FileStream* stream, const char* versionText) override;
  // The controls' records of a card pickle, one per entry in entry order (BaseObject::save with
  // the options). 0 or the first stream error; an entry whose control is not found fails the
  // write (kStreamWriteFailed), as the reader pairs records and entries by position.
  int saveControls(FileStream* stream, uint32_t options);
  // Reads one control record per entry and pins it to its entry; the card becomes detached, so
  // that it owns them. A tag that is no control's fails (kStreamReadFailed); on any failure the
  // control being read is destroyed and the error returned (the ones read before stay pinned).
  int loadControls(FileStream* stream, const char* versionText);
  void open() override;
  void close() override;
  void receiveFocus() override;
  bool focusNext(bool fromStart) override;
  bool focusPrevious(bool fromStart) override;
  void loseFocus() override;
  bool keyDown(const char* text, uint32_t keysym) override;
  bool keyUp(const char* text, uint32_t keysym) override;
  // --- Pointer (CardPointer.cpp): the control under the pointer takes the events; over the
  // empty card the tool in force acts. Each answers whether the event was used ---
  bool mouseMove(int16_t x, int16_t y) override;
  // The control (on this card) becomes the one under the pointer and hears where it is; any
  // other object makes the pointer leave the card.
  void setChildUnderPointer(BaseObject* child) override;
  void mouseLeave() override;
  bool dragDetected() override;
  // A press over a control goes to it; over the empty card button 1 acts by the tool: browse
  // sends the press message, the creation tools make a control from the template and drag it
  // to size, the pointer tool starts the selection rectangle, tool 6 picks the colour under
  // the pointer. A press whose button is up before its handler returns has its release played
  // at once, with messages locked.
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The idle tick sends the still-pressed message over the empty card and the card's idle
  // message, and comes again while either send works.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  // The control (or, when grouped controls are selectable, each child of a group) joins or
  // leaves the selection when the selection rectangle's change from the old to the new one
  // changes whether it is taken; its rectangle joins the redraw area then.
  void selectByRubberBand(Control* control, const Rect& oldRect, const Rect& newRect, Rect& redraw);
  // A card-sized image copied from the template, on top of the card and under the pointer,
  // which then gets the pointer's move and the press of button 1. False when none was made.
  bool createPaintImage();
  // The eyedropper: reads the colour at the point of the window (the screen for null) and sends
  // colorPicked with it as "r,g,b" (8-bit components). False, nothing sent, when the window
  // system gives no colour there.
  bool pickColorAt(NativeWindow* window, int16_t x, int16_t y);
  bool isAreaClear(BaseObject* control, const Rect& area) override;
  void redrawRect(const Rect& area, bool force) override;
  uint16_t getFocusBorderWidth() const override;
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  // Deletes the card for undo: it stays alive, detached, holding its card-only controls and
  // their per-card states. False (kRuntimeCantDelete) when refused.
  bool deleteObject() override;
  void placePasted() override;
  // The card's stage of the message path: its scripts, its background groups
  // (kPassUpWithBackgrounds), then the stack.
  SendStatus handleMessage(int kind, StringRef name, Parameter* parameters, PathReach reach) override;
  SendStatus continueMessage(int kind, StringRef name, Parameter* parameters, PathReach reach,
                             SendStatus status) override;
  // A card that is not open purges its unresolved entries first.
  bool scriptsComeFirst(StringRef name) const override;
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  BaseObject* clone(bool sendNewMessage, int position) override;
  BaseObject* findByName(int type, StringRef key) override;
  BaseObject* findById(int type, uint32_t key, bool alsoAlternate) override;

  // --- Entries ---
  // Appends an entry for the control at the top layer (opening it on an open card). Answers
  // the entry, or null when memory ran out.
  ControlEntry* addControl(Control* control, bool redraw);
  // Removes the control's entry; false when the control is not on the card. The focus,
  // last-focus and pointer references to the entry are cleared either way; without forget,
  // which of them named it is set aside so that relayerControl can give them to the control's
  // new entry on this card (a control that goes elsewhere, into a group say, leaves them clear).
  bool removeControl(Control* control, bool redraw, bool forget);
  void replaceControl(Control* oldControl, Control* newControl);
  bool hasControlId(uint32_t controlId) const;
  bool matchesFilter(uint32_t controlId, bool markedOnly) const;
  ControlEntry* refreshEntryCaches();
  void dropEntryCaches();
  // Unlinks and destroys the entry of the control id, if the card has one (a copy leaving out a
  // control that is never saved).
  void dropEntryOf(uint32_t id);
  // Drops every entry whose control the stack no longer holds (nothing for a detached card).
  // Entries keep their controls while the stack's controls, the message path and the card's
  // stack do not change, so the walk is taken only after such a change.
  void purgeUnresolvedEntries();
  void replaceEntryReferences(ControlEntry* oldEntry, ControlEntry* newEntry);
  void forgetControlReferences(Control* control);
  void forgetDefaultButton(Button* button);
  // The layer that always means the top: a new group's place layer.
  static constexpr int kTopLayer = -1;
  // Moves a control of this open card to a layer (1 = bottom, beyond the count or kTopLayer =
  // top). 0 when refused (card not open, control on another card, inside a group while grouped moves are
  // off, or a group that the group at that layer cannot hold: kMaximumGroupNesting), else 1.
  int relayerControl(Control* control, int layer);
  void notifyControls();
  void setMarked(bool on) { setFlags(on, kCardMarked); }
  bool isMarked() const { return (flags & kCardMarked) != 0; }
  bool isDetached() const { return (stateFlags & kCardDetached) != 0; }
  // The entry that names the control, or null.
  ControlEntry* findEntry(const Control* control);
  uint32_t countEntries() const;

  // --- Focus ---
  int setFocusTo(BaseObject* object);
  Control* getFocusedControl();
  Control* getControlUnderPointer();

  // --- Broadcasts and per-card states ---
  void broadcastToControlsA(void* argument);
  void broadcastToControlsB(void* argument);
  void collectControlStates(Card* source);
  void remapControls(Stack* stack);

  // --- Lookup ---
  // The control the descriptor names, or null.
  BaseObject* findControl(const ControlDescriptor& descriptor);
  // The same for an ordinal kind without text.
  BaseObject* findControlByOrdinal(int kind, int type, int layer) {
    return findControl(ControlDescriptor{kind, StringRef(), type, layer});
  }
  // Counts the objects of the type in the layer up to the control (all of them without one).
  // True when the control was reached; number is then its 1-based position.
  bool getControlNumber(int type, int layer, BaseObject* control, uint32_t& number, bool useDefaultLayer);
  // Searches the card's fields in number order over all layers (StackSearch.cpp), skipping a
  // card or group excluded from searches; with record the search goes on from gFoundField when
  // it is one of them and a match becomes the found text. True at the first match.
  bool findText(const CardSearch& search, bool record);

  // --- Background messages ---
  int sendBackgroundEnterMessages(int phase, Card* otherCard);
  int sendBackgroundLeaveMessages(Card* otherCard);
  int sendCardGroupEnterMessages(int phase);
  int sendCardGroupLeaveMessages();
  int notifyBackgroundGroups(StringRef message, Card* otherCard);

  // --- Copying and drawing ---
  // A new card copied from this one, owned by the default stack (see Card.cpp).
  Card* duplicate(bool attach, bool copyControls);
  void drawBorder(DrawContext* context, const Rect& clip);
  void setSize(uint16_t width, uint16_t height);
  Rect getContentRect();

  ControlEntry* entries = nullptr;  // ring in layer order: the head is the bottom layer
  ControlEntry* focused = nullptr;
  ControlEntry* lastFocused = nullptr;
  ControlEntry* underPointer = nullptr;
  Button* focusedDefaultButton = nullptr;
  Button* defaultButton = nullptr;
  uint8_t pressed = 0;
  CardData* savedStates = nullptr;

 private:
  bool passesLayerFilter(ControlEntry* entry, int type, int layer);
  int resolveDefaultLayer(int type, int layer);
  BaseObject* findByNumberInLayer(int type, int layer, uint32_t counter);
  BaseObject* findInEntries(const ControlDescriptor& descriptor, int layer, uint32_t controlId, bool byId);
  void adoptFoundControl(BaseObject* found);
  // Runs an engine message to the card itself; answers the send status.
  SendStatus sendOwnMessage(int message, Parameter* parameters);
  int sendGroupCached(BaseObject* group, uint8_t bit, int message);
  // True when the entry's control is a group (background or not, as asked) not on the other card.
  bool isExclusiveGroup(ControlEntry* entry, bool background, Card* otherCard);
  void updateDefaultButtonLook(Control* newlyFocused);
  void forgetEntryReferences(ControlEntry* entry);
  enum class FocusDirection : uint8_t { kNext, kPrevious };
  // focusNext and focusPrevious: the focus moves to the next or previous control that takes it.
  bool moveFocus(FocusDirection direction, bool fromStart);
  // The group that relayering the control to the layer would put it into, found before the
  // control leaves its place; null when it would go onto the card.
  Group* groupTakingRelayered(Control* control, int layer);
  // The entries of the background groups that may take messages, top first, as they stood when the
  // message path last changed (rebuilt when gMessagePathGeneration moved on).
  const std::vector<ControlEntry*>& backgroundTakers();
  // The background-group walk over the entries as they stand, from the entry given downwards;
  // answers the first status that ends the walk, else not handled (anyPassed set on a pass).
  SendStatus walkBackgroundGroups(ControlEntry* from, int kind, StringRef messageName, Parameter* parameters,
                                  bool& anyPassed);
  // What stood when the entries were last purged; an empty mark makes the next purge walk.
  struct PurgeMark {
    uint64_t controlsVersion = 0;
    uint64_t pathGeneration = 0;
    const Stack* stack = nullptr;
    bool operator==(const PurgeMark&) const = default;
  } purged;
  struct BackgroundTakers {
    uint64_t generation = 0;  // 0: never built
    bool anyGroup = false;    // whether the card holds any background group at all
    std::vector<ControlEntry*> entries;
  } takers;
  // --- Pointer helpers (CardPointer.cpp) ---
  static Control* controlOf(ControlEntry* entry);
  // The moved or left message (kMessagePointerMoved, kMessagePointerLeft), in its drag form
  // while a drag is over the program's windows.
  SendStatus sendPointerMessage(int message, int16_t x, int16_t y);
  void dragSelectionRect(int16_t x, int16_t y);
  // Plays the release of a press whose button is already up (see mouseDown).
  void playEarlyRelease(uint16_t button, bool doubleClick);
  bool createControlByTool(int tool);
};

// The selection rectangle of the pointer tool: where its drag started and the rectangle now.
struct SelectionMarquee {
  int16_t startX = 0;
  int16_t startY = 0;
  Rect rect;
};
extern SelectionMarquee gSelectionRect;
// While set, the selection rectangle takes what it touches; else what lies inside it.
extern uint8_t gSelectByIntersection;

// The control under the pointer: that of the current card of the stack under the pointer, or
// the hover control when it lies on that card; null when there is none.
Control* findControlUnderPointer();

// While off, relayering refuses to move controls into or out of groups.
extern uint8_t gRelayerIntoGroups;
