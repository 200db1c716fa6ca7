// The windowless binding's answers, its virtual input, the contexts it hands out, cursors and
// the settings the layer keeps.
#include <gtest/gtest.h>

#include "graphics/DrawContext.h"
#include "platform/HeadlessPlatform.h"
#include "platform/NativeDrawContext.h"
#include "print/PrintSettings.h"
#include "shell/Allocator.h"

namespace {

// Exercises a platform layer with no window system behind it, mostly through the values it returns
// and the out-parameters it fills. Each platform test builds its own instance, so pointer, key,
// cursor and setting state is not carried from one to the next. Contexts, cursors and pixmaps made
// from the instance are handed back to it before it goes out of scope, while the print settings
// are deleted directly. The last test needs no platform: it passes a recording context to the
// drawing callbacks and inspects what they stroked.
StringRef text(const char* s) { return StringRef::fromCString(s); }

TEST(HeadlessPlatformTest, AnswersAsAWindowlessSystem) {
  HeadlessPlatform platform;
  EXPECT_TRUE(platform.isReady());
  for (int code : {0, 1, 2, 3, 5}) EXPECT_FALSE(platform.hasFeature(code)) << code;
  EXPECT_FALSE(platform.checkOtherInstance(text("xk")));
  WindowRequest request;
  request.rect = Rect{10, 10, 200, 100};
  // Creation yields null here, and that null is then passed to the window calls below to show that
  // they tolerate it.
  NativeWindow* window = platform.createWindow(request);
  EXPECT_EQ(window, nullptr);
  platform.showWindow(window);  // every window operation accepts null
  platform.setWindowTitle(window, "title");
  // Starts at 5,5 so that the -1,-1 read back must have been written by the call for the null
  // window.
  Rect rect{5, 5, 20, 20};
  platform.getWindowRect(window, rect);
  EXPECT_EQ(rect.x, -1);
  EXPECT_EQ(rect.y, -1);
  platform.destroyWindow(window);
  // A non-null start value proves that a failed lookup clears the out-parameter instead of leaving
  // it alone.
  NativeWindow* found = reinterpret_cast<NativeWindow*>(1);
  EXPECT_FALSE(platform.findWindowByNumber(1, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(platform.startDrag(1, 3, nullptr, nullptr), 0);
  EXPECT_EQ(platform.createScriptInterpreter(text("shell")), nullptr);
  EXPECT_FALSE(platform.isAbortRequested());
  EXPECT_EQ(platform.ownWindowCount, 0);
}

TEST(HeadlessPlatformTest, FixedVirtualScreen) {
  HeadlessPlatform platform;
  EXPECT_EQ(platform.getScreenWidth(), 1024);
  EXPECT_EQ(platform.getScreenHeight(), 768);
  EXPECT_EQ(platform.getScreenDepth(), 24);
  EXPECT_EQ(platform.getScreens().size(), 1u);
  // The right and bottom edges would lie at 1200 and 800, past the 1024 by 768 screen, so the
  // origin moves back to 824,668.
  Rect offScreen{1000, 700, 200, 100};
  platform.constrainToScreen(offScreen, false, 1);
  EXPECT_EQ(offScreen.x, 1024 - 200);
  EXPECT_EQ(offScreen.y, 768 - 100);
  Rect underTitle{-50, 0, 100, 100};
  platform.constrainToScreen(underTitle, true, 1);
  EXPECT_EQ(underTitle.x, 0);
  EXPECT_GT(underTitle.y, 0);  // room for the title bar
  Color color;
  EXPECT_FALSE(platform.pickPixelColor(nullptr, 1, 1, &color));
  EXPECT_EQ(platform.snapshotScreen(Rect{0, 0, 10, 10}, nullptr), nullptr);
}

TEST(HeadlessPlatformTest, VirtualPointerAndKeysAreSettable) {
  HeadlessPlatform platform;
  // The negative y has to come back unchanged: the virtual pointer is not clamped to the screen.
  platform.setMousePosition(120, -4);
  int16_t x = 0, y = 0;
  platform.getMousePosition(x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, -4);
  // Button n sits at kFirstButtonBit shifted left by n - 1, so a shift of 2 holds button 3. Asking
  // for button 0 is also true then, although button 1 is up.
  platform.setVirtualModifiers(kShiftKeyBit | (kFirstButtonBit << 2));
  EXPECT_EQ(platform.getModifierState(), kShiftKeyBit | (kFirstButtonBit << 2));
  EXPECT_TRUE(platform.isMouseButtonDown(3, nullptr));
  EXPECT_TRUE(platform.isMouseButtonDown(0, nullptr));
  EXPECT_FALSE(platform.isMouseButtonDown(1, nullptr));
  int down = -1;
  platform.setVirtualKey(0xFF0D, true);
  EXPECT_EQ(platform.getKeyState(0xFF0D, down), 1);
  EXPECT_EQ(down, 1);
  platform.setVirtualKey(0xFF0D, false);
  EXPECT_EQ(platform.getKeyState(0xFF0D, down), 0);
  platform.setVirtualClick();
  EXPECT_TRUE(platform.testMouseClick(0, nullptr));
  EXPECT_FALSE(platform.testMouseClick(0, nullptr));  // taken
  bool interrupted = false;
  // The request stays pending while the button query and the wait report it; the first
  // isAbortRequested consumes it. Calling that earlier would make the later checks fail.
  platform.requestAbort();
  platform.isMouseButtonDown(1, &interrupted);
  EXPECT_TRUE(interrupted);
  EXPECT_TRUE(platform.wait(0, 1, 1));  // the wait reports the request
  EXPECT_TRUE(platform.isAbortRequested());
  EXPECT_FALSE(platform.isAbortRequested());  // answering clears it
}

TEST(HeadlessPlatformTest, ContextsDrawIntoTheirPixmaps) {
  HeadlessPlatform platform;
  Pixmap pixmap = platform.createPixmap(8, 8, 32, 0);
  DrawContext* context = platform.createPixmapContext(pixmap, 0, 1);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->getKind(), kScreenContextKind);
  EXPECT_EQ(context->getDepth(), 32);
  EXPECT_EQ(context->getClip()->width, 8);
  // Asking for a pattern fill with a null pattern falls back to solid, yet the origin passed along
  // is still stored.
  context->setFillStyle(kFillPattern, nullptr, 3, 4);  // no pattern: solid
  auto kind = static_cast<FillKind>(0);                // no fill kind: the getter must write one
  // Preset to a live pixmap, so the null expected below can only come from the getter.
  Pixmap pattern = pixmap;
  int16_t px = 0, py = 0;
  context->getFillStyle(&kind, &pattern, &px, &py);
  EXPECT_EQ(kind, kFillSolid);
  EXPECT_EQ(pattern, nullptr);
  EXPECT_EQ(px, 3);
  Color red;
  red.red = 0xFFFF;
  platform.allocColor(red, 0);
  context->setForeColor(&red);
  Rect all{0, 0, 8, 8};
  context->fillRect(&all);
  // The context works directly on the pixmap's own bits, which is why the loop below can read the
  // drawing from the pixmap without copying anything back.
  EXPECT_EQ(context->lockBitmap(), &pixmap->bits);
  // Full 16-bit red becomes 0xFF in the red byte, and the alpha byte is opaque: 0xFFFF0000.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(readBitmapPixel(pixmap->bits, x, y), 0xFFFF0000u);
  // The getter is expected to match the platform's default foreground, not the red that was set
  // and used for the fill.
  EXPECT_EQ(context->getForeColor()->pixel, platform.defaultForeColor.pixel);
  PlatformFont* font = platform.openFont(text("DejaVu Sans"), 12, kPlainTextStyle);
  EXPECT_EQ(context->measureText(font, "Hello", 5, false),
            platform.measureText(font, reinterpret_cast<const uint8_t*>("Hello"), 5, false));
  // The context goes first because it draws into the pixmap, which the test still owns and
  // destroys at the end.
  platform.releaseContext(context);

  DrawContext* offscreen = platform.createOffscreenContext(16, 4, 1, 1);  // frees its own pixmap
  ASSERT_NE(offscreen, nullptr);
  EXPECT_EQ(offscreen->getClip()->width, 16);
  platform.releaseContext(offscreen);
  EXPECT_EQ(platform.createPixmapContext(nullptr, 0, 0), nullptr);
  platform.destroyPixmap(pixmap);
}

TEST(HeadlessPlatformTest, CursorsAreHandles) {
  HeadlessPlatform platform;
  CursorHandle arrow = platform.getStandardCursor(8);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->standardShape, 8);
  EXPECT_EQ(platform.getStandardCursor(16), nullptr);
  platform.releaseCursor(arrow);  // standard cursors stay
  // Getting the same pointer after the release shows that a standard shape has one lasting handle,
  // which callers may release without harm to later users.
  EXPECT_EQ(platform.getStandardCursor(8), arrow);
  Pixmap image = platform.createPixmap(16, 16, 1, 0), mask = platform.createPixmap(16, 16, 1, 0);
  Color colors[2];
  CursorHandle made = platform.createCursor(image, mask, 16, 16, 3, 4, colors, 2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->hotX, 3);
  EXPECT_EQ(made->image->width, 16);
  platform.setCursor(nullptr, made);
  // Released while it is still the cursor last set. The image and mask remain the test's to
  // destroy.
  platform.releaseCursor(made);
  // A missing image is refused even though the mask is valid.
  EXPECT_EQ(platform.createCursor(nullptr, mask, 16, 16, 0, 0, colors, 2), nullptr);
  platform.destroyPixmap(image);
  platform.destroyPixmap(mask);
}

TEST(HeadlessPlatformTest, SettingsAndTextsTheLayerKeeps) {
  HeadlessPlatform platform;
  platform.setSetting(36, 12.5);
  EXPECT_EQ(platform.getSetting(36), 12.5);
  platform.setSetting(40, 1);
  // Setting 40 does not keep what is stored: 1 was written and 0 is read, unlike 36 above.
  EXPECT_EQ(platform.getSetting(40), 0);
  EXPECT_STREQ(platform.getText38(), "");
  EXPECT_TRUE(platform.setText38(text("kept")));
  EXPECT_STREQ(platform.getText38(), "kept");
  // An empty reference clears the text, and the getter then gives an empty string rather than
  // null.
  EXPECT_TRUE(platform.setText38(StringRef()));
  EXPECT_STREQ(platform.getText38(), "");
  EXPECT_TRUE(platform.setText64(text("sixty-four")));
  EXPECT_STREQ(platform.getText64(), "sixty-four");
  platform.setText188(text("one-eighty-eight"));  // freed with the layer (the sanitizer checks)
  // Parsing fills all four fields on success; a minus sign makes the offset itself negative, so y
  // becomes -20.
  Rect rect{1, 2, 3, 4};
  EXPECT_TRUE(platform.parseRectText(text("640x480+10-20"), rect));
  EXPECT_EQ(rect.width, 640);
  EXPECT_EQ(rect.y, -20);
  EXPECT_FALSE(platform.parseRectText(text("640x"), rect));
  // The incomplete text failed after its width had been readable, but the rectangle still holds
  // the values of the earlier parse.
  EXPECT_EQ(rect.width, 640);
}

TEST(HeadlessPlatformTest, PrintSettingsHandedOut) {
  HeadlessPlatform platform;
  PrintSettings* settings = platform.getPrinter();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->destination, 1);
  EXPECT_EQ(settings->leftMargin, 72);
  EXPECT_EQ(settings->getOptionalNumber(), -1);
  settings->setPaperScale(2.0);
  settings->setPaperSize(613, 792);
  settings->setOrientation(2);
  Rect page = settings->printableRect();
  EXPECT_EQ(page.width, 396);   // 792 / 2, landscape exchanges the sides
  EXPECT_EQ(page.height, 307);  // 613 / 2 rounded up
  // The count passed below is in pairs, not numbers: two pairs are four entries, so index 3 is the
  // end of the second range.
  const int32_t pairs[] = {1, 3, 7, 7};
  ASSERT_TRUE(settings->setPageRanges(2, pairs));
  EXPECT_EQ(settings->pageRanges[3], 7);
  settings->setCardScale(-1);
  // A negative scale is not stored; the field ends up at 1.0.
  EXPECT_EQ(settings->cardScale, 1.0);
  settings->setJobTitle(text("job"));
  settings->setExtraText1(text("one"));
  settings->setExtraText1(StringRef());
  // A cleared text field is a null pointer, so code reading the field directly must check it,
  // whereas printerName() gives an empty string.
  EXPECT_EQ(settings->extraText1, nullptr);
  const char* refusal = nullptr;
  EXPECT_FALSE(settings->selectPrinterByName(text("-laser"), refusal));  // never a printer's name
  EXPECT_STREQ(refusal, "no such printer");
  EXPECT_STREQ(settings->printerName(), "");
  // The ranges, title and paper scale were all changed above, so each check below shows a value
  // being put back.
  settings->reset();
  EXPECT_EQ(settings->pageRangeCount, 0);
  EXPECT_EQ(settings->jobTitle, nullptr);
  EXPECT_EQ(settings->paperScale, 1.0);
  // The caller owns the settings object it was handed.
  delete settings;
}

// Records the rectangles stroked into it.
class StrokeRecorder : public NativeDrawContext {
 public:
  StrokeRecorder() : NativeDrawContext(nullptr, nullptr, nullptr, false) {}
  // Stores a copy, so the caller may shrink and reuse one rectangle for every ring.
  void strokeRect(const Rect* rect) override { strokes.push_back(*rect); }
  std::vector<Rect> strokes;
};

TEST(DrawContextCallbacksTest, BorderGrowsInwardAndContentRectOfKind10IsEmpty) {
  StrokeRecorder recorder;
  ThemeElement element;
  Rect rect{10, 20, 30, 5};
  // Each ring moves in by one and loses two from both sides: 30x5 at 10,20, then 28x3 at 11,21,
  // then 26x1 at 12,22.
  drawBorderCallback(&recorder, &element, &rect, 4);
  ASSERT_EQ(recorder.strokes.size(), 3u);  // the fourth ring would be empty: 5 - 2 * 3 < 0
  EXPECT_EQ(recorder.strokes[1].x, 11);
  EXPECT_EQ(recorder.strokes[1].width, 28);
  EXPECT_EQ(recorder.strokes[2].height, 1);

  // The nines show which fields get written: kind 10 zeroes the size but leaves x at 9, while kind
  // 9 copies the input rectangle.
  Rect in{1, 2, 3, 4}, out{9, 9, 9, 9};
  elementContentRectCallback(0, 10, &in, &out);
  EXPECT_EQ(out.x, 9);
  EXPECT_EQ(out.width, 0);
  EXPECT_EQ(out.height, 0);
  elementContentRectCallback(0, 9, &in, &out);
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(out.height, 4);
}

}  // namespace
