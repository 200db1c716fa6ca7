// The base of every object shown on a card: margins, hint, keyboard focus and its border,
// deletion with its messages, undo of moves and deletions, placement and the per-type searches.
#pragma once
#include <new>

#include "objects/BaseObject.h"
#include "platform/ThemeRenderer.h"

class Card;
class Group;
class Scrollbar;

// Bits of the state word that controls use besides the base ones.
inline constexpr uint32_t kKeptOnOpen = 0x2;
inline constexpr uint32_t kNewControl = 0x4;
inline constexpr uint32_t kResizingMask = 0xF00;  // the edges an edit-mode resize drags:
inline constexpr uint32_t kResizeLeft = 0x100;
inline constexpr uint32_t kResizeRight = 0x200;
inline constexpr uint32_t kResizeTop = 0x400;
inline constexpr uint32_t kResizeBottom = 0x800;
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
  // Whether the control is written with its stack and listed by its card's record: false for one
  // that lasts only while it plays.
  virtual bool isSaved() const { return true; }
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
  // Sets a scrollbar property of a control with embedded scrollbars: the scroll (kPropertyHScroll,
  // kPropertyVScroll: false without an error of its own for a value that is not a number), the
  // bars (kPropertyHScrollbar, kPropertyVScrollbar: kRuntimeBadBoolean) and their thickness
  // (kPropertyScrollbarWidth: kRuntimeBadScrollbarWidth). `changed` says whether a bar or the
  // thickness changed. Other codes answer true, nothing done. False after an error, the bars
  // unchanged.
  bool setScrollbarProperty(int code, StringRef text, int32_t scrollX, int32_t scrollY, int16_t& thickness,
                            Scrollbar*& horizontal, Scrollbar*& vertical, bool& changed);
  // The group the control belongs to, or null when its owner is not a group.
  Group* getOwningGroup() const;
  // The card the control is shown on through its owners, or null.
  Card* getOwningCard();

  // --- Pointer handling and edit-mode dragging (ControlPointer.cpp) ---
  // The pointer operations of a control whose class has none of its own yet: moves and leaving
  // through handleMouseMove and handleMouseLeave; in the browse tool a press sends the press
  // message and a release the release message; in the edit tools button 1 selects, moves and
  // resizes. Waiting: each class (buttons, fields, scrollbars, graphics, images, players)
  // builds its own on the operations below when its work comes.
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The idle tick drives the pointer-inside and still-pressed messages; others go to the base.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;

  // The pointer entered the control: the previous hover control leaves, the entered message
  // (or its drag form) is sent, the idle tick is scheduled when only the inside message needs
  // it, and the control becomes gHoverControl.
  void sendMouseEnter();
  // The left message (or its drag form) to gHoverControl, which is then cleared.
  static void sendMouseLeave();
  // Leaving: a pressed hover control is released outside, an unpressed one leaves; the last
  // pointer point then lies just outside the rectangle.
  void handleMouseLeave();
  // Whether the control wants the move; drags by script, with the selection and by grabbers
  // follow the pointer here.
  bool handleMouseMove(int16_t x, int16_t y);
  // The edit-tool press of button 1: the press message first (a handler that takes it stops
  // the edit), then selection and the start of a move or a resize (only with allowDrag). True.
  bool handleMouseDown(bool allowDrag);
  // A new control's first drag: a square of gSizeUnit at the snapped point, resized by its
  // bottom-right grabber as the pointer moves.
  void beginCreationDrag(int16_t x, int16_t y);
  // The browse-tool release: ends a drag by script, redraws and sends the release message.
  SendStatus handleMouseUp(uint16_t button);
  // The edit-tool release: ends the move, resize or creation with its message, then sends the
  // release message with 1. True.
  bool finishPointerRelease();
  bool handleMouseDoubleUp(uint16_t button);
  // A command that drags the control starts here: the offset of the pointer from the corner.
  void rememberDragOffset();
  // The eight grabber squares (see ControlPointer.cpp); answers 8.
  int getGrabberRects(Rect out[8]) const;
  void drawGrabbers(DrawContext* context);
  // The edges (kResizingMask bits) of the highest grabber under the last pointer point, with
  // the grab offsets set; 0 for none and for a control whose position is locked.
  uint32_t grabberAt();
  // Resizes by the grabbed edges to the pointer, flipping the control when an edge crosses
  // the opposite one.
  void resizeByGrabber(int16_t x, int16_t y);
  // Mirror the control's content when a resize drags an edge across the opposite one; nothing
  // for a control whose content has no direction.
  virtual void flipHorizontal() {}
  virtual void flipVertical() {}
  // What the native look needs of the pointer: 1 disabled, 2 pressed with the pointer inside
  // (not selected), else 0.
  int getPointerState() const;

  // --- Embedded scrollbars (ControlScrollbars.cpp) ---
  // The owner (a group or a field) implements these; the base does nothing.
  virtual void scrollbarsChanged() {}
  virtual void layoutScrollbars() {}
  virtual void updateScrollbars(bool thumbOnly) { (void)thumbOnly; }
  // Each answers true when a bar took the event.
  bool forwardMouseMoveToScrollbars(int16_t x, int16_t y, Scrollbar* horizontal, Scrollbar* vertical);
  bool forwardMouseDownToScrollbar(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical);
  bool forwardMouseUpToScrollbars(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical);
  bool forwardDoubleDownToScrollbar(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical);
  bool forwardDoubleUpToScrollbars(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical);
  // A square scroll button of side `size` at (x, y) with its arrow (ScrollDirection), framed
  // or not, pressed or not.
  void drawBevel(DrawContext* context, int16_t x, int16_t y, uint16_t size, int direction, bool withFrame,
                 bool pressed);

  int16_t lastPointerX = 0;
  int16_t lastPointerY = 0;
  int16_t leftMargin;
  int16_t rightMargin;
  int16_t topMargin;
  int16_t bottomMargin;
  // Whether all four margins are the default margin (records then leave them out).
  bool hasDefaultMargins() const;

 protected:
  // Sets the four margins (left, top, right, bottom) and redraws an open control.
  void setMargins(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void setRectAndRedraw(const Rect& newRect);

 private:
  Scrollbar* captureBarAtPointer(Scrollbar* horizontal, Scrollbar* vertical);
  Scrollbar* releaseCapturedBar(Scrollbar* horizontal, Scrollbar* vertical);
};

// The clone of a control class T: a copy through T's copy constructor, placed and announced by
// placeAfterCreation(position) when sendNewMessage is set, else left unplaced without an id.
// Null when memory ran out.
template <class T>
BaseObject* cloneControl(const T& source, bool sendNewMessage, int position) {
  T* copy = new (std::nothrow) T(source);
  if (copy && sendNewMessage) copy->placeAfterCreation(position);
  return copy;
}

// Engine-wide values of controls.
extern uint16_t gSizeUnit;          // a new control is 16 units wide and 4 high
extern uint16_t gDefaultMargin;     // margins of a new control
extern uint16_t gFocusBorderWidth;  // the focus border in the focus-border look
extern int16_t gPlacementOffset;    // a duplicate's offset from the copied control
extern Control* gHoverControl;      // the control under the pointer
extern uint8_t gForceRedraw;        // the force argument of property changes' redraws
extern uint16_t gGrabberSize;       // side of a grabber square
extern int16_t gGrabOffsetX;        // pointer to grabbed edge (or to the corner in a drag by script)
extern int16_t gGrabOffsetY;
extern double gResizeAspect;      // height / width when a resize began
extern uint8_t gCentredDrawing;   // resizing grows and shrinks about the centre
extern uint8_t gScriptedPointer;  // a command drives the pointer: no grabbers are drawn
extern Color gGrabberColor;
extern uint8_t gSnapToGrid;  // positions snap to multiples of gGridSize
extern uint32_t gGridSize;

// Scroll arrow directions of drawBevel.
enum ScrollDirection : int { kArrowUp = 0, kArrowDown = 1, kArrowLeft = 2, kArrowRight = 3 };

// The value rounded to the grid while gSnapToGrid is on, else the value itself.
int16_t snapToGrid(int32_t value);
