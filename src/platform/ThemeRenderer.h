// The native-look renderer: draws controls in the look of the desktop when one is usable.
#pragma once
#include <cstdint>

#include "platform/Color.h"
#include "platform/Geometry.h"

class DrawContext;
struct ThemeElement;

// Look codes (gLookCode): the look objects draw themselves in. The start-up look is kLookPlain;
// the look property chooses kLookClassic, kLookFlat or kLookPlain. kLook1 has no word of its own;
// kLookNoBevels draws no bevelled borders.
enum LookCode : uint16_t {
  kLook1 = 1,
  kLookPlain = 2,
  kLookNoBevels = 3,
  kLookFlat = 4,
  kLookClassic = 5,
};

// Renderer kinds (ThemeRenderer::getKind). kThemeKindFlat widens the card border of popup
// windows as look kLookFlat does; kThemeKindMenus draws its own popup frame and skips the 3-D
// border of cards and popups; kThemeKind7 keeps focus borders and field frames from being inset;
// kThemeKind8 keeps the look property from making a new renderer, as 6 and 7 do.
enum ThemeKind : int {
  kThemeKindNone = 0,
  kThemeKindFlat = 4,
  kThemeKindMenus = 6,
  kThemeKind7 = 7,
  kThemeKind8 = 8,
};

// Linux desktops offer no native theme to draw with, so this renderer never reports itself
// usable: start-up frees it and every object keeps the look the system draws itself (gLookCode
// kLookPlain, kLookFlat or kLookClassic). Its queries give the answers of a renderer that draws
// nothing, so code holding one by mistake draws its own look.
class ThemeRenderer {
 public:
  ThemeRenderer() = default;
  virtual ~ThemeRenderer() = default;

  // Whether the renderer is usable; false here.
  virtual bool initialize();
  // The look code that becomes gLookCode while the renderer is active.
  virtual uint16_t getLookCode();
  // The kind of renderer (ThemeKind; kThemeKindNone for none).
  virtual int getKind();
  // Whether a theme is active, and its version.
  virtual bool isThemeActive(int* version);
  virtual bool drawsMenus();
  // Whether the renderer draws that element itself.
  virtual bool drawsElement(int elementKind);
  virtual bool wantsPointerMoves(int flag);
  virtual bool supportsPart(int part);
  virtual bool hasFeature(int code);
  // A size of the look (tabs, scrollbars, option arrows); 0 when it has none.
  virtual uint16_t getMetric(int which);
  // The four menu colours of part 60 (stroke, highlight, fill, frame); false when it has none.
  virtual bool getMenuColors(Color colors[4]);
  // The look property's value while the renderer is active.
  virtual const char* getName();
  // The part of an element's area of one kind (out); false when it has none.
  virtual bool getContentRect(const ThemeElement* element, int area, const Rect& rect, Rect& out);
  virtual void drawPart(DrawContext* context, const ThemeElement* element, const Rect& rect);
  // The part under a point: 2 line back, 3 line forward, 4 page back, 5 page forward; 0 none.
  virtual int hitPart(const ThemeElement* element, int x, int y, const Rect& rect);
  // A handle of the menu theme, non-null when native menu parts can be drawn.
  virtual void* getMenuTheme();
};
