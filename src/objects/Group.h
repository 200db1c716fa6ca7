// A group of controls, which may be shared by several cards as their background.
#pragma once
#include "objects/Control.h"
#include "stackfile/RecordTags.h"

class Button;
class Scrollbar;
struct ControlDescriptor;

// The deepest nesting of groups: a group inside a group inside ..., each group counted once, so
// a group lying directly on a card is at level 1. A stack file with deeper groups is refused,
// and no group takes a child that would nest deeper. Every walk that follows the nesting
// (lookups, counts, opening, drawing, focus, events, copies, saving, loading, freeing) recurses
// once per level, so this also bounds the machine stack those walks take.
inline constexpr int kMaximumGroupNesting = 256;

// Bits of a group's flags word.
inline constexpr uint32_t kGroupExclusiveChoice = 0x4000;  // its radio buttons act as one family
inline constexpr uint32_t kGroupArrowKeys = 0x8000;        // arrow keys move the focus among the children
inline constexpr uint32_t kGroupDeletionLocked = 0x10000;
inline constexpr uint32_t kGroupSearchExcluded = 0x20000;
inline constexpr uint32_t kGroupShowLabel = 0x40000;  // the title is shown in the frame
inline constexpr uint32_t kGroupMarginsStored = 0x80000;
inline constexpr uint32_t kGroupHasTitle = 0x200000;
inline constexpr uint32_t kGroupHorizontalBar = 0x400000;
inline constexpr uint32_t kGroupVerticalBar = 0x800000;
inline constexpr uint32_t kGroupCardOnly = 0x1000000;     // clear: a background group
inline constexpr uint32_t kGroupFixedBounds = 0x2000000;  // the content bounds are fixed, not the children's
inline constexpr uint32_t kGroupSelectedAsWhole = 0x4000000;
inline constexpr uint32_t kGroupLockPosition = 0x8000000;  // the rectangle stays when the content changes
// Bit of the state word while the group reports its resize.
inline constexpr uint32_t kGroupReportingResize = 0x10000;

// A new control of the class a record tag names, for a reader that then loads its record; null
// for a tag no control has (`known` false) or when the class cannot be read yet or memory ran out
// (`known` true).
Control* newControlForTag(uint8_t tag, bool& known);

class Group : public Control {
 public:
  // Not a background, exclusive choice and focusable, without border, fill, title or children.
  Group();
  // A copy with copies of the children (with keepIds they keep their ids, nested groups too)
  // and of the scrollbars.
  Group(const Group& source, bool keepIds);
  Group(const Group& source) : Group(source, false) {}
  // Frees the title, destroys the children and the scrollbars.
  ~Group() override;
  ObjectType getType() const override { return kGroupType; }
  const char* getTypeName() const override { return "group"; }
  bool acceptVisitor(int order, Visitor& visitor) override;
  // The group record (GroupStorage.cpp): tag 5, common record, title, margins, fixed bounds,
  // property sets, the scrollbars, the children, tag 6. The children are written unscrolled.
  int save(FileStream* stream, uint32_t options) override;
  // Reads the record after its tag; ends at tag 6, or before a tag no group holds. The
  // extended block is the base's: the group adds nothing to it. A child group that would nest
  // deeper than kMaximumGroupNesting fails the read (kStreamReadFailed, the refusal in the
  // result) before it is read.
  int load(FileStream* stream, const char* versionText) override;
  void open() override;
  void close() override;

  // --- Focus and keys (Group.cpp) ---
  void receiveFocus() override;
  bool focusNext(bool fromStart) override;
  bool focusPrevious(bool fromStart) override;
  void loseFocus() override;
  bool keyDown(const char* text, uint32_t keysym) override;
  bool keyUp(const char* text, uint32_t keysym) override;

  // --- Pointer (GroupEvents.cpp): presses, moves and releases go to the child under the
  // pointer, or under the pointer tool to the group as one control ---
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool dragDetected() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;

  // --- Geometry and scrolling (GroupGeometry.cpp) ---
  bool isAreaClear(BaseObject* child, const Rect& area) override;
  bool coversRect(const Rect& area) override;
  void setRect(const Rect& newRect) override;
  // The group's rectangle less its label, scrollbars and border.
  Rect getContentRect();
  void computeChildBounds();
  // Fits the rectangle to the content (or, with lockPosition, the content to the rectangle).
  // True when the rectangle changed.
  bool recomputeGeometry(bool followPointer);
  void shiftChildrenToOrigin();
  void layoutScrollbars() override;
  void updateScrollbars(bool thumbOnly) override;
  void scrollbarsChanged() override;
  int scrollHorizontallyBy(int32_t delta, bool redraw) override;
  int scrollVerticallyBy(int32_t delta, bool redraw) override;

  // --- Properties (GroupProperties.cpp) ---
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  // Gives every child the property with errors suppressed.
  void setPropertyOnChildren(uint32_t cardId, int code, ScriptValue& value);

  // Refused (kRuntimeCantDelete) when deletion is locked or a child runs a handler.
  bool deleteObject() override;
  void afterEdits() override;
  bool resolveSharedScript() override;

  // --- Drawing (GroupDraw.cpp) ---
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  void drawFrameAndTitle(DrawContext* context, const Rect& clip);
  void drawThemedFrame(DrawContext* context, const Rect& clip, bool withTitle);

  // Whether a child contains the object (it then becomes the last focused child).
  bool containsObject(BaseObject* object) override;
  BaseObject* clone(bool sendNewMessage, int position) override;
  BaseObject* cloneInto(bool sendNewMessage, int position, bool keepIds);

  // --- Lookup (GroupLookup.cpp); every search descends into nested groups ---
  // The group itself counts first for groups and any control, then each child in layer order.
  BaseObject* findByNumber(int type, uint32_t& counter) override;
  BaseObject* findByName(int type, StringRef key) override;
  // The children are searched only with alsoAlternate or for images.
  BaseObject* findById(int type, uint32_t key, bool alsoAlternate) override;
  // For cards: the number of cards carrying the group up to the target, always true. Otherwise
  // the group counts itself for groups and any control, then the children count on; true once
  // the target is reached.
  bool countUpTo(int type, BaseObject* target, uint32_t& counter) override;
  // The group or the control of that id anywhere inside it, or null.
  BaseObject* findByIdDeep(int type, uint32_t key);
  // The child a control clause names (ordinal kind, text and type; layers do not apply inside a
  // group), searched in nested groups; null when none matches.
  BaseObject* findChildByReference(const ControlDescriptor& descriptor);
  bool hitTest(const Rect& area) override;

  // --- Forwarding to the children ---
  void stackBroadcastA(void* argument) override;
  void stackBroadcastB(void* argument) override;
  void* takeCardState(uint32_t cardId, bool copy) override;
  void restoreCardState(void* states, uint32_t cardId) override;
  void groupForwardedOperation() override;
  void remapFontToStack(Stack* fromStack) override;

  // --- Children ---
  // Appends the child on top, opened as often as the group. False (nothing changes) when the
  // child is a group that would nest deeper than kMaximumGroupNesting here.
  bool addChild(Control* child);
  // The group's level: the groups from this one up to its card or stack, this one included;
  // on the card of a group edited in place, the edited group's level is added.
  int nestingLevel() const;
  // The levels of groups this one holds, itself included: 1 without groups inside.
  int nestedLevels() const;
  // Whether the control may become a child (or a deeper descendant) of this group without the
  // groups nesting deeper than kMaximumGroupNesting.
  bool canHold(const Control* control) const;
  // Unlinks the child (closed, owned by the stack); answers whether the geometry changed.
  bool removeChild(Control* child, bool forget);
  void adoptChildren(Control* ring, BaseObject* newOwner);
  // Makes the ring the group's children, each owned by the group.
  void setChildren(Control* ring);
  // Clears every reference to the child, passing a lost focus up to the card.
  void forgetChildReferences(Control* child);
  // The children's ring (bottom first); records the group's layer on the current card.
  Control* getChildrenForLayer();
  Control* getFocusedChild() const { return focusedChild; }
  Control* getChildUnderPointer() const { return childUnderPointer; }

  // --- Radio families (GroupRadio.cpp) ---
  void unhiliteOtherRadioButtons(uint32_t cardId, Control* button);
  uint32_t getChosenButtonIndex(uint32_t cardId);
  Button* getChosenButton(uint32_t cardId);
  uint32_t getChosenButtonId(uint32_t cardId);
  StringRef getChosenButtonName(uint32_t cardId);
  void chooseButtonByIndex(uint32_t cardId, uint32_t number);
  void chooseButtonById(uint32_t cardId, uint32_t buttonId);
  void chooseButtonByName(uint32_t cardId, StringRef buttonName);

  // The enter (phase 0 entering, 1 entered) and leave messages of the nested groups, depth
  // first; 0 at the first failed send.
  int sendNestedEnterMessages(int phase);
  int sendNestedLeaveMessages();

  bool isBackground() const { return (flags & kGroupCardOnly) == 0; }
  StringRef getTitle() const { return StringRef(title, titleLength); }

  Control* children = nullptr;
  Control* focusedChild = nullptr;
  Control* lastFocusedChild = nullptr;
  Control* busyChild = nullptr;
  Control* childUnderPointer = nullptr;
  Scrollbar* verticalBar = nullptr;
  Scrollbar* horizontalBar = nullptr;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int16_t barThickness;
  uint16_t titleLength = 0;
  char* title = nullptr;
  Rect contentBounds;
  int32_t placeLayer = -1;  // its layer on its card when placed; -1 (a new group): the top
  uint8_t pressed = 0;

 private:
  // Whether the event goes to the children: any tool but the pointer, or the pointer tool when
  // grouped controls are selectable in this group.
  bool childrenGetEvents(int tool) const;
  int effectiveTool();
  bool holdsFocus() const { return (stateFlags & kHasFocus) != 0; }
  // The two shared steps of the focus walks (Group.cpp).
  void focusMovedTo(Control* child);
  bool focusLeftTheEnd();
  bool isShown() const;
  // Moves every child and the content bounds by (dx, dy).
  void moveChildren(int32_t dx, int32_t dy);
  // The border width with drawsBorder, else 0.
  int32_t borderInset() const;
  void fontMetrics(int32_t& ascent, int32_t& descent);
  int setBooleanFlag(ScriptValue& value, uint32_t mask, bool inverted);
  void redrawChangedGeometry(const Rect& old);
};

// While set, edit-mode events reach the controls inside groups.
extern uint8_t gSelectGroupedControls;
// Default thickness of scrollbars.
extern int16_t gDefaultScrollbarWidth;
