// Test doubles for card tests: a drawing context that records the calls a card makes, and
// minimal controls that take the focus, answer messages and draw into the record.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "graphics/DrawContext.h"
#include "objects/Group.h"
#include "text/Field.h"

// Records state changes and shapes as short lines ("fill 0,0,100,50").
class CallLogContext : public DrawContext {
 public:
  // The kind only sets what getKind answers, so a test can have a card draw as it would on another
  // kind of context; recording is the same for each kind.
  explicit CallLogContext(int kind = kScreenContextKind) : kind_(kind) {}
  std::vector<std::string> calls;

  // Turns one call into one line of the record. Without a rectangle the line is the bare name, so
  // setClip(nullptr) is logged as "clip" and a real clip as "clip 0,0,100,50". The buffer holds 95
  // characters and snprintf cuts what is longer.
  void note(const char* what, const Rect* r = nullptr) {
    char line[96];
    if (r) std::snprintf(line, sizeof line, "%s %d,%d,%d,%d", what, r->x, r->y, r->width, r->height);
    else std::snprintf(line, sizeof line, "%s", what);
    calls.emplace_back(line);
  }

  // The two forms differ in the record, so a test can tell a forced layer from one asked for with
  // force 0.
  void beginLayer(uint8_t force) override { note(force ? "beginLayer composed" : "beginLayer"); }
  void endLayer() override { note("endLayer"); }
  int getKind() override { return kind_; }
  void setClip(const Rect* clip) override { note("clip", clip); }
  // The clip is logged but not kept. Code that saves the clip and later restores it gets null
  // here, and its restoring call shows up as a bare "clip".
  const Rect* getClip() override { return nullptr; }
  void resetClip() override { note("resetClip"); }
  // Calls with an empty body leave no line, so a test cannot conclude from the record that they
  // did not happen.
  void setOrigin(int16_t, int16_t) override {}
  void setAntialiased(bool) override {}
  // Like the opacity, the ink is logged but not stored: getInk goes on answering kInkCopy and
  // getOpacity 255, whatever was set before.
  void setInk(uint8_t ink) override { calls.push_back("ink " + std::to_string(ink)); }
  uint8_t getInk() override { return kInkCopy; }
  void setOpacity(uint8_t opacity) override { calls.push_back("opacity " + std::to_string(opacity)); }
  uint8_t getOpacity() override { return 255; }
  void setFont(const char*, uint16_t, uint16_t, PlatformFont*) override {}
  // Only the red component is recorded, in decimal: a red of 0xEEEE gives "color 61166". A null
  // colour gives "color -1", which no unsigned component can produce.
  void setForeColor(const Color* color) override {
    calls.push_back("color " + std::to_string(color ? color->red : -1));
  }
  void setBackColor(const Color*) override {}
  void setDashes(uint16_t, const uint8_t*, uint16_t) override {}
  void setFillStyle(FillKind, Pixmap, int16_t, int16_t) override {}
  void getFillStyle(FillKind*, Pixmap*, int16_t*, int16_t*) override {}
  void setLineStyle(uint16_t, LineStyle, LineCap, LineJoin) override {}
  void setMiterLimit(double) override {}
  void setGradient(const Gradient*, const Rect*) override {}
  void drawLine(int16_t, int16_t, int16_t, int16_t) override {}
  void strokePolyline(const Point*, uint16_t, bool) override {}
  void drawSegments(const Segment*, uint16_t) override {}
  void drawText(int16_t, int16_t, const char*, uint16_t, PlatformFont*, bool, bool) override {}
  void strokeRect(const Rect* rect) override { note("stroke", rect); }
  void fillRect(const Rect* rect) override { note("fill", rect); }
  void fillRects(const Rect*, uint16_t) override {}
  void fillPolygon(const Point*, uint16_t) override {}
  void strokeRoundRect(const Rect*, uint16_t) override {}
  void fillRoundRect(const Rect*, uint16_t) override {}
  void strokeArc(const Rect*, uint16_t, uint16_t) override {}
  void strokeSector(const Rect*, uint16_t, uint16_t) override {}
  void fillArc(const Rect*, uint16_t, uint16_t) override {}
  void fillPath(Path*, bool) override {}
  void strokePath(Path*, bool) override {}
  void drawBitmap(const void*, uint32_t, bool, const Rect*, const Rect*) override {}
  void drawPostScript(const PostScriptPage*) override {}
  void drawImage(const Bitmap*, const Bitmap*, Pixmap, Pixmap, int16_t, int16_t, uint16_t, uint16_t, int16_t,
                 int16_t) override {}
  void drawReducedImage(Pixmap, Pixmap, int16_t, int16_t, uint16_t, uint16_t, int16_t, int16_t, uint16_t,
                        uint16_t, uint16_t, uint16_t) override {}
  // Text has no width here, so a layout that depends on measured text collapses to its fixed
  // parts.
  int32_t measureText(PlatformFont*, const char*, uint16_t, bool) override { return 0; }
  void applyAlphaPlane(const Bitmap*, uint16_t, uint16_t) override {}
  void drawThemeElement(int, const ThemeElement*) override {}
  void drawPixmap(Pixmap, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) override {}
  void drawExternalImage(void*, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) override {}
  Bitmap* lockBitmap() override { return nullptr; }
  void unlockBitmap(Bitmap*) override {}
  uintptr_t detachResult() override { return 0; }
  void resetForRedraw() override {}
  uint16_t getDepth() override { return 32; }
  // Foreground, background and disabled colour are one object, so setting any of them logs the
  // same line; the default fill has its own.
  const Color* getForeColor() override { return &fore_; }
  const Color* getBackColor() override { return &fore_; }
  const Color* getDisabledColor() override { return &fore_; }
  const Color* getDefaultFillColor() override { return &fill_; }

 private:
  int kind_;
  Color fore_;
  Color fill_{0, 0xEEEE, 0xEEEE, 0xEEEE, 1};
};

// A button that keeps the focus bit as real controls do and draws its rectangle.
class FocusButton : public Button {
 public:
  // Takes the focus only when a test gives it kTakesFocus.
  FocusButton() { flags &= ~uint32_t{kTakesFocus}; }
  // Used by clone. It does not run the default constructor's clearing of kTakesFocus.
  FocusButton(const FocusButton&) = default;
  // Sets the bit alone: the base class is not called, so the rectangle keeps its size.
  void receiveFocus() override { stateFlags |= kHasFocus; }
  void loseFocus() override { stateFlags &= ~uint32_t{kHasFocus}; }
  // Fills the whole rectangle even when only part of it is to be redrawn, so the logged line
  // depends on the button alone.
  void draw(DrawContext* context, const Rect&, bool) override { context->fillRect(&rect); }
  BaseObject* clone(bool, int) override { return new FocusButton(*this); }
};

// A group that answers messages with a fixed status and logs that it was asked.
class AnsweringGroup : public Group {
 public:
  // The log stays the caller's and must outlive the group; null switches logging off. Several
  // groups may share one log to show the order in which they were asked.
  explicit AnsweringGroup(int answer, std::string* log = nullptr) : answer_(answer), log_(log) {}
  SendStatus handleMessage(int, StringRef, Parameter*, PathReach) override {
    // Names are joined without a separator: groups "a" and "b", asked in turn, give "ab". A group
    // without a name adds "?".
    if (log_) *log_ += name ? name : "?";
    return static_cast<SendStatus>(answer_);
  }
  // Holds even for a group without a script, since the answer comes from handleMessage above.
  bool mayTakeMessages() const override { return true; }

 private:
  int answer_;
  std::string* log_;
};
