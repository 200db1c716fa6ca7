// A card of a graphic, a field's text and an image printed at 288 dpi equals the card drawn
// headless through the scaled context at factor 4.
#include <gtest/gtest.h>

#include <filesystem>

#include "../objects/MessageWorld.h"
#include "PrintTestSupport.h"
#include "controls/Graphic.h"
#include "graphics/ScaledDrawContext.h"
#include "images/Image.h"
#include "print/PagePrinter.h"
#include "shell/Allocator.h"
#include "text/Field.h"

namespace {

using namespace printtest;
namespace fs = std::filesystem;

// Builds one small card, draws it magnified into an offscreen context, prints it to a PDF through
// PagePrinter and compares the two results pixel by pixel. Both sides go through the same
// card->draw with the same area, so a difference comes from the printing path or from reading the
// page back. The card has to be open before either drawing, and the PDF has to be closed before it
// is rendered.
class PrintedCardTest : public MessageTest {
 protected:
  // A failed ASSERT leaves the test body at once, so the card is closed here, ahead of the base
  // class's own teardown.
  void TearDown() override {
    if (card && card->openCount) card->close();
    MessageTest::TearDown();
  }
  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(PrintedCardTest, PageEqualsTheCardDrawnMagnified) {
  stack = addMainStack("Printed");
  stack->rect = Rect{0, 0, 160, 120};
  card = addCard(stack);
  card->setSize(160, 120);
  ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("250,240,210")));
  Graphic* oval = addControl<Graphic>(stack, card);
  oval->setRect(Rect{10, 10, 60, 40});
  ASSERT_TRUE(oval->setColorSlot(kFillSlot, StringRef::fromCString("120,170,230")));
  ScriptValue value;
  value.setCString("oval");
  ASSERT_EQ(oval->setProperty(0, kPropertyStyle, value, StringRef(), StringRef(), false), 1);
  value.setCString("true");
  ASSERT_EQ(oval->setProperty(0, kPropertyFilled, value, StringRef(), StringRef(), false), 1);
  // A recording keeps no smoothing (it replays smoothed only gradient fills), so a smoothed
  // graphic prints with hard edges: this card's graphic is drawn unsmoothed on both sides.
  oval->flags &= ~kGraphicAntialiased;
  card->addControl(oval, false);
  Field* field = addControl<Field>(stack, card);
  field->rect = Rect{10, 60, 140, 50};
  field->flags |= kHasOwnFont;
  field->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
  card->addControl(field, false);
  Image* image = addControl<Image>(stack, card);
  image->rect = Rect{100, 10, 24, 24};
  image->flags |= kImageTrueColor;
  image->pixelWidth = image->pixelHeight = 24;
  Bitmap* words = newBitmap(32, 24, 24);
  // Red rises by 10 per column and blue by 10 per row, up to 230, so a shifted, mirrored or
  // resampled image changes pixel values.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      writeBitmapPixel(*words, x, y, 0xFF000000u | static_cast<uint32_t>(x * 10) << 16 | (y * 10));
  ASSERT_TRUE(image->compress(*words, false, false));
  deleteBitmap(words);
  card->addControl(image, false);
  card->open();
  const std::string text = "Printed text";
  ASSERT_TRUE(field->setText(0, StringRef(text.data(), static_cast<uint32_t>(text.size())), false));

  const Rect area = card->rect;
  // 640 by 480 is the card's 160 by 120 times the factor 4.
  DrawContext* direct = gPlatform->createOffscreenContext(640, 480, 1, 1);
  ASSERT_NE(direct, nullptr);
  {
    // The block ends the wrapper's life before the context under it is locked and released.
    ScaledDrawContext scaled(direct, 4);
    card->draw(&scaled, area, false);
  }
  // The process id keeps test processes running at once out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("xk-printed-card-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string pdf = (folder / "card.pdf").string();
  PagePrinter printer;
  printer.setDestination(2, StringRef(pdf.data(), static_cast<uint32_t>(pdf.size())));
  ASSERT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  printer.printPlacedCard(
      area, [&](DrawContext* context, const Rect& source) { card->draw(context, source, false); });
  ASSERT_EQ(printer.closePrinting(), nullptr);
  const Page page = renderPdf(pdf, (folder / "page").string(), 1, 288);
  fs::remove_all(folder);
  // A page is 612 points wide and 288 dpi gives 4 pixels per point. A failed rendering reads back
  // with width 0 and stops here, before at() would index an empty vector.
  ASSERT_EQ(page.width, 612 * 4);
  Bitmap* drawn = direct->lockBitmap();
  ASSERT_NE(drawn, nullptr);
  // Differences are counted so that a mismatch gives one failure, not up to 307,200.
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t wanted = reinterpret_cast<const uint32_t*>(drawn->data + y * drawn->bytesPerRow)[x];
      // The card's corner lies 72 points into the page, and 72 * 4 = 288 pixels.
      if (!near(page.at(288 + x, 288 + y), wanted & 0xFFFFFF)) ++differing;
    }
  direct->unlockBitmap(drawn);
  gPlatform->releaseContext(direct);
  EXPECT_EQ(differing, 0);
}

}  // namespace
