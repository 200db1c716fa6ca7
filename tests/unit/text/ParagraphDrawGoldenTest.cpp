// Paragraphs drawn headless in DejaVu Sans 12 px, compared with golden images: run styles,
// colours, shifts, links, two-byte text, selections, found boxes, composition underlines and
// table-mode tabs; and a recorded drawing that replays to the same pixels.
#include <gtest/gtest.h>

#include "../support/ContextTestSupport.h"
#include "../support/GoldenImage.h"
#include "TextTestSupport.h"
#include "graphics/RecordingDrawContext.h"
#include "shell/ShellGlobals.h"

namespace {

using contexttest::samePixels;

class ParagraphDrawGoldenTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    const char* slots[] = {"0,0,0", "255,255,255", "60,90,200", "200,0,0", "250,250,250", "90,90,90"};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(field.setColorSlot(i, StringRef::fromCString(slots[i]))) << i;
    field.rect.width = 300;
    field.leftMargin = 4;
  }
  void TearDown() override {
    for (DrawContext* context : contexts_) platform.releaseContext(context);
    for (Pixmap pixmap : pixmaps_) deletePixmap(pixmap);
    TextTest::TearDown();
  }
  DrawContext* whiteCanvas(uint16_t w, uint16_t h, Pixmap& pixmap) {
    pixmap = newPixmap(w, h, 24);
    pixmaps_.push_back(pixmap);
    DrawContext* context = platform.createPixmapContext(pixmap, 0, 1);
    contexts_.push_back(context);
    Color white = contexttest::rgb(255, 255, 255);
    context->setForeColor(&white);
    Rect all{0, 0, w, h};
    context->fillRect(&all);
    Color black = contexttest::rgb(0, 0, 0);
    context->setForeColor(&black);
    return context;
  }
  // Draws the paragraph laid out at the field's width, at (x, y).
  void drawAt(DrawContext* context, Paragraph* p, int32_t y, uint16_t foundStart = 0, uint16_t foundEnd = 0,
              uint16_t compStart = 0, uint16_t compEnd = 0, uint16_t clauseStart = 0,
              uint16_t clauseEnd = 0) {
    p->layoutWrapped(font);
    p->draw(context, 4, y, kAlignLeft, 0, 0, foundStart, foundEnd, compStart, compEnd, clauseStart, clauseEnd,
            0, 300, "DejaVu Sans", 12, kPlainTextStyle, font);
  }
  // The styled sample: each word in its own style, colour, shift or link state, and Greek.
  Paragraph* styledSample() {
    const uint16_t greek[] = {0x3B1, 0x3B2, 0x3B3};
    std::string text = "plain bold italic under strike box 3d red back up down link pressed seen ";
    size_t greekAt = text.size();
    text.append(reinterpret_cast<const char*>(greek), sizeof greek);
    Paragraph* p = make(text);
    auto range = [&](const char* word) {
      size_t at = text.find(word);
      return std::pair<uint16_t, uint16_t>(static_cast<uint16_t>(at),
                                           static_cast<uint16_t>(at + strlen(word)));
    };
    auto style = [&](const char* word, uint16_t bits) {
      auto [s, e] = range(word);
      p->setStyleInRange(s, e, kRunPropertyFontStyle, nullptr, 0, bits, nullptr, nullptr, 0, false);
    };
    style("bold", 0x57);
    style("italic", kPlainTextStyle | 0x100);
    style("under", kPlainTextStyle | kStyleUnderline);
    style("strike", kPlainTextStyle | kStyleStrikeout);
    style("box", kPlainTextStyle | kStyleBox);
    style("3d", kPlainTextStyle | kStyle3dBox);
    Color red = contexttest::rgb(220, 0, 0), yellow = contexttest::rgb(255, 230, 80);
    auto [rs, re] = range("red");
    p->setStyleInRange(rs, re, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
    auto [bs, be] = range("back");
    p->setStyleInRange(bs, be, kRunPropertyBackColor, nullptr, 0, 0, &yellow, nullptr, 0, false);
    auto [us, ue] = range("up");
    p->setStyleInRange(us, ue, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, -4, false);
    auto [ds, de] = range("down");
    p->setStyleInRange(ds, de, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, 3, false);
    for (const char* word : {"link", "pressed", "seen"}) {
      auto [s, e] = range(word);
      p->setStyleInRange(s, e, kRunPropertyLinkText, word, 0, 0, nullptr, nullptr, 0, false);
      style(word, kPlainTextStyle | kStyleLink);
    }
    p->runAt(range("pressed").first, false)->setLinkPressed(true);
    auto [ss, se] = range("seen");
    p->setVisited(ss, se, true);
    p->setStyleInRange(static_cast<uint16_t>(greekAt), static_cast<uint16_t>(greekAt + sizeof greek),
                       kRunPropertyFontName, "DejaVu Sans,Greek", 0, 0, nullptr, nullptr, 0, false);
    return p;
  }

  std::vector<Pixmap> pixmaps_;
  std::vector<DrawContext*> contexts_;
};

TEST_F(ParagraphDrawGoldenTest, StylesSelectionsFoundTextCompositionAndTabs) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(310, 170, pixmap);
  Paragraph* styled = styledSample();
  drawAt(context, styled, 4);
  int32_t y = 4 + styled->getHeight(0) + 6;

  // A selection over the break between two lines.
  Paragraph* selected = make("the selection starts on this line and goes on into the next one");
  selected->layoutWrapped(font);
  selected->setSelection(34, 58, false, false);
  drawAt(context, selected, y);
  y += selected->getHeight(0) + 6;

  // Found text over two lines: its box stays open where it goes on.
  Paragraph* found = make("found text that runs over the end of its line onto the following one");
  drawAt(context, found, y, 30, 60);
  y += found->getHeight(0) + 6;

  // Text being composed, its active clause thicker.
  Paragraph* composing = make("composing a clause here");
  drawAt(context, composing, y, 0, 0, 10, 23, 2, 8);
  y += composing->getHeight(0) + 6;

  // Table-mode tabs: each piece is cut at its cell.
  field.flags |= kFieldColumnLines;
  field.tabStops = {60, 120, 180};
  Paragraph* table = make("a long first cell\tsecond\ta third cell too\tlast");
  drawAt(context, table, y);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "paragraph-styles"));
}

TEST_F(ParagraphDrawGoldenTest, ARecordedParagraphReplaysPixelIdentical) {
  Paragraph* styled = styledSample();
  styled->setSelection(10, 30, false, false);
  Pixmap direct;
  DrawContext* context = whiteCanvas(310, 60, direct);
  drawAt(context, styled, 4, 40, 50);

  Pixmap replayed;
  DrawContext* target = whiteCanvas(310, 60, replayed);
  Rect area{0, 0, 310, 60};
  RecordingDrawContext recording(&area);
  Color black = contexttest::rgb(0, 0, 0);
  recording.setForeColor(&black);
  drawAt(&recording, styled, 4, 40, 50);
  recording.replay(target);
  EXPECT_TRUE(samePixels(direct, replayed));
}

// Selected text is drawn in the field's fill colour (white on the blue highlight), except under
// look 4, where it keeps its text colour unless the highlight follows the pointer.
TEST_F(ParagraphDrawGoldenTest, SelectedTextColourByLook) {
  auto darkPixels = [&]() {
    Pixmap pixmap;
    DrawContext* context = whiteCanvas(60, 24, pixmap);
    Paragraph* p = make("MMM");
    p->setSelection(0, 3, false, false);
    drawAt(context, p, 2);
    int dark = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 60; ++x) {
        uint32_t pixel = contexttest::pixelAt(pixmap, x, y);
        if (((pixel >> 16) & 0xFF) < 40 && ((pixel >> 8) & 0xFF) < 40 && (pixel & 0xFF) < 40) ++dark;
      }
    return dark;
  };
  uint16_t savedLook = gLookCode;
  EXPECT_EQ(darkPixels(), 0);
  gLookCode = 4;
  EXPECT_GT(darkPixels(), 10);
  field.flags |= kFieldHiliteFollowsPointer;
  EXPECT_EQ(darkPixels(), 0);
  gLookCode = savedLook;
}

}  // namespace
