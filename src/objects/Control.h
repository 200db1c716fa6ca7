// The base of every object shown on a card: margins, hint, keyboard focus and its border,
// deletion with its messages, undo of moves and deletions, placement and the per-type searches.
#pragma once
#include "objects/BaseObject.h"
#include "platform/ThemeRenderer.h"

class Card;
class Group;
class Scrollbar;

// Bits of the state word that controls use besides the base ones.
inline constexpr uint32_t kKeptOnOpen = 0x2;
inline constexpr uint32_t kNewControl = 0x4;
inline constexpr uint32_t kResizingMask = 0xF00;
inline constexpr uint32_t kScrollbarCapturedMask = 0xC000;
inline constexpr uint32_t kOwnsSharedScript = 0x200000;
inline constexpr uint32_t kDraggedByScript = 0x40000000;

// How placeAfterCreation places a new control: as it is, centred on its card when never placed,
// or offset from the control it duplicates.
enum CreationPlacement : int {
  kPlaceAsItIs = 0,
  kPlaceCentredWhenUnplaced = 3,
  kPlaceOffsetDuplicate = 11,
};

class Control : public BaseObject {
 public:
  // A control never placed: at (-1, -1), 16 by 4 size units, the default margins.
  Control();
  // The base copy with the margins; a focused source whose rectangle holds its focus border
  // gives the rectangle without it, and the copy is never focused.
  Control(const Control& other);
  // Forgets the control as the one under the pointer and stops any motion of it.
  ~Control() override;

  void open() override;
  void close() override;
  // Only for a control that takes the focus; in the focus-border look the rectangle grows by
  // the border. Sends the focus message.
  void receiveFocus() override;
  void loseFocus() override;
  // Space, Return and Enter that no handler used click the control (a release of button 1).
  bool keyDown(const char* text, uint32_t keysym) override;
  bool mouseDoubleDown(uint16_t button) override;
  // Asks the stack to redraw; unless forced nothing for a closed or hidden control.
  void redrawRect(const Rect& area, bool force) override;
  uint16_t getFocusBorderWidth() const override;
  // Hint (339), the margins together (442) and one by one (443-446); other codes go to the base.
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  void select() override;
  void deselect() override;
  // Sends the delete message of the type and takes the control from its owner; the control
  // stays alive. False (kRuntimeCantDelete) without owner, while a handler of it runs, or in a
  // stack that cannot be changed.
  bool deleteObject() override;
  void placePasted() override;
  void applyUndo(UndoRecord* record) override;
  // Stores the rectangle without the focus border.
  int saveCommonRecord(FileStream* stream, bool dropIds, bool extended) override;
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  bool containsObject(BaseObject* object) override { return object == this; }
  BaseObject* clone(bool sendNewMessage, int position) override;
  bool hitTest(const Rect& area) override;
  void remapFontToStack(Stack* fromStack) override;

  // Draws the control clipped to the clip when it is open, visible and meets the clip.
  void drawIfVisible(DrawContext* context, const Rect& clip);
  // Strokes `width` frames inward from the rectangle in the focus-frame colour.
  void drawFocusBorder(DrawContext* context, const Rect& area, uint16_t width);
  // Sends "new" followed by the type name; a group also sends the object-created message.
  void sendNewMessage();
  // Places a new control by a CreationPlacement (any other number keeps its rectangle), gives it
  // an id and puts it into its group or onto its card, then sends the new-object message. A
  // group that its group cannot hold (kMaximumGroupNesting) goes onto that group's card.
  void placeAfterCreation(int mode);
  bool isMovable() const { return (flags & kPositionLocked) == 0; }
  bool showsFocusBorder() const { return (extraFlags & kNoFocusBorder) == 0; }
  // The scrollbar properties (kPropertyHScroll, kPropertyVScroll, the bars kPropertyHScrollbar and
  // kPropertyVScrollbar, their thickness kPropertyScrollbarWidth) of a control with embedded
  // scrollbars; other codes answer true, nothing done.
  // Waiting: embedded scrollbars come with their own work; until then setting one of these
  // codes fails with the unknown-property error.
  bool setScrollbarProperty(int code, StringRef text, int32_t scrollX, int32_t scrollY, int16_t& thickness,
                            Scrollbar*& horizontal, Scrollbar*& vertical, bool& changed);
  // The group the control belongs to, or null when its owner is not a group.
  Group* getOwningGroup() const;
  // The card the control is shown on through its owners, or null.
  Card* getOwningCard();

  // --- Pointer handling and the embedded scrollbars' pointer forwarding ---
  // Waiting: the control pointer operations (pointer messages, hover tracking, edit-mode
  // selecting, moving and resizing) come with their own work; until then none of them takes the
  // event (false) and entering sends nothing.
  bool handleMouseMove(int16_t x, int16_t y) { return (void)x, (void)y, false; }
  bool handleMouseDown(bool fromCreation) { return (void)fromCreation, false; }
  bool finishPointerRelease(uint16_t button) { return (void)button, false; }
  void sendMouseEnter() {}
  bool forwardMouseMoveToScrollbars(int16_t x, int16_t y, Scrollbar* horizontal, Scrollbar* vertical) {
    return (void)x, (void)y, (void)horizontal, (void)vertical, false;
  }
  bool forwardMouseDownToScrollbar(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
    return (void)button, (void)horizontal, (void)vertical, false;
  }
  bool forwardMouseUpToScrollbars(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
    return (void)button, (void)horizontal, (void)vertical, false;
  }
  bool forwardDoubleDownToScrollbar(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
    return (void)button, (void)horizontal, (void)vertical, false;
  }
  bool forwardDoubleUpToScrollbars(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
    return (void)button, (void)horizontal, (void)vertical, false;
  }

  int16_t lastPointerX = 0;
  int16_t lastPointerY = 0;
  int16_t leftMargin;
  int16_t rightMargin;
  int16_t topMargin;
  int16_t bottomMargin;

 protected:
  // Sets the four margins (left, top, right, bottom) and redraws an open control.
  void setMargins(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void setRectAndRedraw(const Rect& newRect);
};

// Engine-wide values of controls.
extern uint16_t gSizeUnit;          // a new control is 16 units wide and 4 high
extern uint16_t gDefaultMargin;     // margins of a new control
extern uint16_t gFocusBorderWidth;  // the focus border in the focus-border look
extern int16_t gPlacementOffset;    // a duplicate's offset from the copied control
extern Control* gHoverControl;      // the control under the pointer
extern uint8_t gForceRedraw;        // the force argument of property changes' redraws
