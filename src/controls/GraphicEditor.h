// The edit handles a script attaches to a graphic: the vertex editor drags its points, the
// gradient editor the origin and the two points of one of its gradients.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

class DrawContext;
class Graphic;
struct Gradient;

// What GraphicEditor::getKind answers.
inline constexpr int kGradientEditorKind = 0;
inline constexpr int kVertexEditorKind = 1;

// An editor belongs to its graphic, which frees it. Handles are squares of side gGrabberSize
// centred on their points; a drag runs from a press that hits a handle to the release.
class GraphicEditor {
 public:
  explicit GraphicEditor(Graphic& graphic) : graphic(graphic) {}
  virtual ~GraphicEditor() = default;
  GraphicEditor(const GraphicEditor&) = delete;
  GraphicEditor& operator=(const GraphicEditor&) = delete;

  // A press at (x, y): whether it hit a handle, which then follows the pointer.
  virtual bool mouseDown(int16_t x, int16_t y) = 0;
  // Moves the dragged handle's point; false without a drag.
  virtual bool mouseMove(int16_t x, int16_t y) = 0;
  // Ends the drag; false when there was none.
  bool mouseUp();
  // The handles, under the graphic's anti-aliasing, in the handle colour.
  virtual void draw(DrawContext* context) = 0;
  // The handle under the point, or -1.
  virtual int hitHandle(int16_t x, int16_t y) = 0;
  // The union of every handle square (empty without handles).
  virtual Rect getHandleBounds() = 0;
  // The geometry the editor adds to the graphic's bounds; false when it adds none.
  virtual bool getShapeBounds(Rect& bounds) = 0;
  virtual int getKind() const = 0;

 protected:
  // The square of side gGrabberSize centred on the point.
  static Rect handleAt(Point p);
  void beginHandles(DrawContext* context);
  void endHandles(DrawContext* context);

  Graphic& graphic;
  int active = -1;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
};

// Drags the graphic's points. A press on the first point of a closed sub-path takes its closing
// point, and the first point follows it.
class VertexEditor : public GraphicEditor {
 public:
  using GraphicEditor::GraphicEditor;
  bool mouseDown(int16_t x, int16_t y) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void draw(DrawContext* context) override;
  int hitHandle(int16_t x, int16_t y) override;
  Rect getHandleBounds() override;
  bool getShapeBounds(Rect&) override { return false; }
  int getKind() const override { return kVertexEditorKind; }

 private:
  // A separator has an empty handle.
  Rect handleOf(uint16_t index) const;
  int partner = -1;
};

// Drags a gradient's origin (handle 0, with the two points unless Shift is held), its primary
// point (handle 1, turning and scaling the secondary with it unless Shift is held) and its
// secondary point (handle 2). Without a gradient it shows nothing and takes nothing.
class GradientEditor : public GraphicEditor {
 public:
  GradientEditor(Graphic& graphic, Gradient* gradient) : GraphicEditor(graphic), gradient(gradient) {}
  bool mouseDown(int16_t x, int16_t y) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void draw(DrawContext* context) override;
  int hitHandle(int16_t x, int16_t y) override;
  Rect getHandleBounds() override;
  bool getShapeBounds(Rect& bounds) override;
  int getKind() const override { return kGradientEditorKind; }
  const Gradient* getGradient() const { return gradient; }

 private:
  // The square of handle 0-2, held inside the graphic's rect.
  Rect handleOf(int handle) const;
  Point* pointOf(int handle) const;
  Gradient* gradient;
  Point startPrimary;
  Point startSecondary;
};
