// What the field drawing and scrolling tests share: a card of 320 by 240 pixels with fields in
// DejaVu Sans 12 px that record the areas they ask to redraw and the scroll messages they send.
#pragma once
#include <string>
#include <vector>

#include "../objects/MessageWorld.h"
#include "controls/Scrollbar.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace fielddraw {

// A field that keeps every area it asks to have redrawn.
class RecordingField : public Field {
 public:
  void redrawRect(const Rect& area, bool force) override {
    redrawn.push_back(area);
    Field::redrawRect(area, force);
  }
  std::vector<Rect> redrawn;
};

class FieldWorld : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Fields");
    stack->rect = Rect{0, 0, 320, 240};
    card = addCard(stack);
    card->setSize(320, 240);
  }
  void TearDown() override {
    if (card->openCount) card->close();
    MessageTest::TearDown();
  }
  // A field on the card in DejaVu Sans 12 px with the flags added; the card is opened by the
  // caller once every field is there.
  RecordingField* addField(const Rect& r, uint32_t addFlags = 0) {
    RecordingField* field = new RecordingField();
    field->owner = card;
    field->id = stack->newObjectId();
    field->rect = r;
    field->flags |= kHasOwnFont | addFlags;
    field->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    stack->registerObject(field);
    card->addControl(field, false);
    return field;
  }
  void setText(Field* field, const std::string& text) {
    ASSERT_TRUE(field->setText(0, StringRef(text.data(), static_cast<uint32_t>(text.size())), false));
  }
  // Gives the open field its horizontal or vertical bar, as the bar properties do.
  void showBar(Field* field, int code) {
    bool changed = false;
    ASSERT_TRUE(field->setScrollbarProperty(code, StringRef::fromCString("true"), field->scrollX,
                                            field->scrollY, field->barThickness, field->horizontalBar,
                                            field->verticalBar, changed));
    ASSERT_NE(code == kPropertyHScrollbar ? field->horizontalBar : field->verticalBar, nullptr);
  }
  // Logs each scroll message the field gets as "scroll <offset>".
  void watchScrolls(Field* field) {
    engine.addHandler(field, "scrollbarDrag", [this](BaseObject*, Parameter* parameters) {
      engine.log.push_back("scroll " + parameterTexts(parameters));
      return 1;
    });
    noteMessagePathChanged();
  }
  // Lines "line 1" to "line n".
  static std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

}  // namespace fielddraw
