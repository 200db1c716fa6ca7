// Scrollbars, sliders and progress bars: a number within a range, shown and edited.
#pragma once
#include "objects/Control.h"

struct PlatformFont;

// Bits of the flags word a scrollbar uses besides the base ones.
inline constexpr uint32_t kScrollbarHorizontal = 0x1;  // in the style bits: recomputed from the rect
inline constexpr uint32_t kScrollbarValuesStored = 0x4000;
inline constexpr uint32_t kScrollbarSlider = 0x8000;
inline constexpr uint32_t kScrollbarRangeStored = 0x10000;
inline constexpr uint32_t kScrollbarShowsValue = 0x20000;
inline constexpr uint32_t kScrollbarProgress = 0x40000;
// The state word's bit while the thumb is dragged.
inline constexpr uint32_t kScrollbarDragging = 0x2000;

// The scale of the values in the record, also the end of the default range.
inline constexpr double kScrollbarScale = 65535;
inline constexpr double kDefaultThumbSize = 8192;
inline constexpr double kDefaultLineIncrement = 512;
// A new thumb size sets the line increment to this fraction of it.
inline constexpr double kLineIncrementFraction = 1.0 / 16;

// The part of a bar a press holds.
enum ScrollbarPart : uint8_t {
  kPartNone = 0,
  kPartToStart = 1,
  kPartToEnd = 2,
  kPartLineBack = 3,
  kPartLineForward = 4,
  kPartPageBack = 5,
  kPartPageForward = 6,
};

class Scrollbar : public Control {
 public:
  // Horizontal, takes the focus, 20 by 20, the default values.
  Scrollbar();
  // Copies the values, the range with its texts and the number format.
  Scrollbar(const Scrollbar& other);
  ~Scrollbar() override;
  Scrollbar& operator=(const Scrollbar&) = delete;
  ObjectType getType() const override { return kScrollbarType; }
  const char* getTypeName() const override { return "scrollbar"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // Writes tag 15, the common record, the values (scaled to the record's 0-65535, clamped) and
  // the range with its number format. Answers 0 or the first stream error.
  int save(FileStream* stream, uint32_t options) override;
  // Reads the record after its tag and scales the stored values back onto the range.
  int load(FileStream* stream, const char* versionText) override;
  void open() override;
  // Home, End, the arrows and the page keys move the value when no handler used the key.
  bool keyDown(const char* text, uint32_t keysym) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The repeat of a held arrow or page click; other messages go to the base.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  void setRect(const Rect& newRect) override;
  // numberFormat (16), style (412) and the codes 495-502; others go to Control. Sets record
  // 354 for a number and 352 for a boolean that does not parse, the bar unchanged.
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;

  // --- What fields and groups use ---
  double getThumbPosition() const { return thumbPosition; }
  // Stores the position as it is (no clamping, no message) and redraws the thumb.
  void setThumbPosition(double position);
  // Sets the range and the thumb in one step: position, thumb size (also the page step), line
  // step, end; the start becomes 0. No redraw, no message.
  void configure(double position, double thumb, double line, double end);
  // Stores the border width and widens the bar across by twice the change.
  void setBorderWidth(uint8_t width);
  // Whether the bar is one of its owner's embedded bars.
  bool isEmbedded() const;

  // --- The value ---
  // Clamps the value to the range, stores it, redraws and sends the message with its text
  // (then scrollValueChanged when that went unhandled). Answers whether the value changed.
  bool setValue(double value, int message);
  bool isHorizontal() const { return rect.height < rect.width; }
  bool isSlider() const { return (flags & kScrollbarSlider) != 0; }
  bool isProgress() const { return (flags & kScrollbarProgress) != 0; }
  // Disabled, or outside look 2 a plain bar whose thumb covers the whole range.
  bool isInactive() const;

  // --- Geometry ---
  void layout();
  Rect getBarRect() const;
  // The thumb for a value; empty when the bar shows none.
  Rect getThumbRect(double value) const;

  double thumbPosition = 0;
  double thumbSize = kDefaultThumbSize;
  double lineIncrement = kDefaultLineIncrement;
  double pageIncrement = kDefaultThumbSize;
  uint16_t trackThickness = 0;
  uint16_t formatWidth = 0;
  uint16_t formatDecimals = 0;
  uint16_t formatMinDecimals = 0;
  char* startText = nullptr;
  char* endText = nullptr;
  double startValue = 0;
  double endValue = kScrollbarScale;
  uint8_t hotPart = 0;

 private:
  // The thickness of the bar across and its length along.
  int32_t thickness() const;
  int32_t length() const;
  // The part of the bar under the last pointer point (a ScrollbarPart), or 7 for the thumb.
  int partAtPointer(bool shift) const;
  void step(int part);
  // The value with the format, into the buffer; answers its length.
  uint32_t formatValue(double value, char* out, uint32_t room) const;
  // Sets a range end from the text: empty resets the range.
  int setRangeEnd(bool isStart, ScriptValue& value);
  void endDrag();
  void drawThumb(DrawContext* context, const Rect& bar, bool inactive);
  void drawTicks(DrawContext* context, const Rect& bar, const Rect& knob);
  void drawLabel(DrawContext* context, const Rect& knob);
};

// Engine-wide settings of scrollbars.
extern uint8_t gProportionalThumbs;    // thumbs sized by the visible span
extern uint16_t gRepeatDelay;          // ms before a held click first repeats
extern uint16_t gRepeatInterval;       // ms between repeats
extern uint16_t gStillDownInterval;    // ms the event loop runs at each repeat
extern uint8_t gPressedScrollbarPart;  // the ScrollbarPart a press holds
extern double gDragStartValue;         // the value when the thumb drag began
