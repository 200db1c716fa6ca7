// The native-look renderer: draws controls in the look of the desktop when one is usable.
#pragma once
#include <cstdint>

#include "platform/Color.h"
#include "platform/Geometry.h"

class DrawContext;
struct ThemeElement;

// Linux desktops offer no native theme to draw with, so this renderer never reports itself
// usable: start-up frees it and every object keeps the look the system draws itself (gLookCode
// 2, 4 or 5). Its queries give the answers of a renderer that draws nothing, so code holding one
// by mistake draws its own look.
class ThemeRenderer {
 public:
  ThemeRenderer() = default;
  virtual ~ThemeRenderer() = default;

  // Whether the renderer is usable; false here.
  virtual bool initialize();
  // The look code that becomes gLookCode while the renderer is active.
  virtual uint16_t getLookCode();
  // A small number for the kind of renderer (6, 7 and 8 change how objects draw; 0 none).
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
