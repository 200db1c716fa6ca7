// Images as cursors, as the brush, eraser and spray stamps, as paint patterns and as the
// backdrop, set through the engine-wide properties.
#include "ImageCacheTestSupport.h"
#include "images/paint/ImageCursors.h"
#include "images/paint/PaintBuffers.h"
#include "script/EngineProperties.h"
#include "script/PropertyRef.h"
#include "values/ScriptValue.h"

namespace {

// Checks what engine-wide properties do when a script gives them an image id. Each test adds
// images to the test world, sets a property by text through `set`, then compares the returned
// error code, the text read back by `get`, and the global cursor, stamps or image cache that the
// setter changed. Those globals outlive a single test, so `SetUp` records the four shape and
// pattern numbers, and `TearDown` puts them back after releasing paint buffers and cursors.
class CursorTest : public ImageWorldTest {
 protected:
  void TearDown() override {
    // The script cursor can be the very object held as the last image cursor, so the pointer is
    // dropped before the cursors are freed and can't dangle into the next test.
    gScriptCursor = nullptr;
    freePaintBuffers(platform);
    freeImageCursors(platform);
    for (uint32_t code : {kPropertyBrush, kPropertyEraser, kPropertySpray, kPropertyBrushPattern})
      gEngineNumbers[code] = saved_[code];
    // Runs last because the frees above still use the fixture's `platform`.
    ImageWorldTest::TearDown();
  }
  // Sets the engine-wide property from a script of the card; the code of the last run-time error
  // recorded (the property's own, after that of the value's conversion), or "".
  std::string set(uint32_t code, const char* text) {
    // Without this, an error left by an earlier call would be returned as the result of a
    // successful set.
    gRuntimeErrors->clear();
    PropertyRef node;
    node.propertyCode = code;
    ScriptValue value(card, nullptr, nullptr);
    value.setCString(text);
    (void)setEngineProperty(node, value);
    const std::string errors = runtimeErrors();
    if (errors.empty()) return "";
    // Starting at the last character but one steps over a newline that ends the text. With
    // "403,1,2\n451,7,0\n" the search finds the newline at 7, the last line starts at 8, and
    // cutting at its first comma gives "451".
    const size_t start = errors.rfind('\n', errors.size() - 2);
    const std::string last = errors.substr(start == std::string::npos ? 0 : start + 1);
    return last.substr(0, last.find(','));
  }
  std::string get(uint32_t code) {
    PropertyRef node;
    node.propertyCode = code;
    ScriptValue value;
    EXPECT_EQ(getEngineProperty(node, value), 1);
    return std::string(value.getText().view());
  }
  // Indexed directly by property code, so it spans the whole code range though only four slots are
  // used.
  uint32_t saved_[kPropertyCodeCount] = {};
  void SetUp() override {
    ImageWorldTest::SetUp();
    for (uint32_t code : {kPropertyBrush, kPropertyEraser, kPropertySpray, kPropertyBrushPattern})
      saved_[code] = gEngineNumbers[code];
  }
};

// Gives each pixel of an image up to four wide its own grey, so a shifted or swapped copy shows:
// (3, 1) is 7, or 0x707070. In wider images values repeat, as at (4, 0) and (0, 1).
uint32_t grey(int x, int y) { return static_cast<uint32_t>((x + 4 * y) * 0x101010); }

TEST_F(CursorTest, TheCursorTakesAnImagesPictureAndHotSpot) {
  Image* image = addImage(2000, 4, 3, grey, {"####", "#..#", "####"});
  image->hotSpotX = 2;
  image->hotSpotY = 3;
  EXPECT_EQ(set(kPropertyCursor, "2000"), "");
  ASSERT_NE(gScriptCursor, nullptr);
  EXPECT_EQ(gScriptCursor->width, 4);
  EXPECT_EQ(gScriptCursor->height, 3);
  EXPECT_EQ(gScriptCursor->hotX, 1) << "the window system counts from 0";
  EXPECT_EQ(gScriptCursor->hotY, 2);
  ASSERT_NE(gScriptCursor->image, nullptr);
  EXPECT_EQ(readBitmapPixel(*gScriptCursor->image, 3, 1) & 0xFFFFFF, grey(3, 1));
  ASSERT_NE(gScriptCursor->mask, nullptr);
  // Pixel (1, 1) is a '.' in the mask's middle row "#..#", hence clear.
  EXPECT_EQ(readBitmapPixel(*gScriptCursor->mask, 1, 1), 0u);
  EXPECT_EQ(get(kPropertyCursor), "2000");

  // The next image cursor replaces it; ids of no image fail, except 29.
  addImage(2001, 2, 2, grey);
  EXPECT_EQ(set(kPropertyCursor, "2001"), "");
  EXPECT_EQ(gScriptCursor, gLastImageCursor);
  EXPECT_EQ(gScriptCursor->width, 2);
  EXPECT_EQ(set(kPropertyCursor, "29"), "");
  EXPECT_EQ(gScriptCursor, cursorFromTable(1));
  EXPECT_EQ(set(kPropertyCursor, "3000"), "451");
  EXPECT_EQ(set(kPropertyDefaultCursor, "3000"), "451");
  EXPECT_EQ(set(kPropertyDefaultCursor, "2000"), "");
  EXPECT_EQ(get(kPropertyDefaultCursor), "2000");
}

TEST_F(CursorTest, ShapePropertiesMakeTheStampOfTheImagesMask) {
  Image* image = addImage(2000, 3, 2, grey, {"#.#", ".#."});
  image->hotSpotX = 2;
  EXPECT_EQ(set(kPropertyBrush, "2000"), "");
  EXPECT_EQ(get(kPropertyBrush), "2000");
  ASSERT_NE(gBrushStamp.bits, nullptr);
  EXPECT_EQ(gBrushStamp.width, 3);
  EXPECT_EQ(gBrushStamp.height, 2);
  // Pixels run from the high bit down: "#.#" is 101, or 0xA0, and ".#." is 010, or 0x40. The 0xE0
  // keeps just the three columns of the shape and ignores the row's padding.
  EXPECT_EQ(gBrushStamp.bits[0] & 0xE0, 0xA0);
  EXPECT_EQ(gBrushStamp.bits[gBrushStamp.bytesPerRow] & 0xE0, 0x40);
  EXPECT_EQ(gBrushStamp.hotX, 2) << "stamps keep the 1-based hot spot";
  ASSERT_NE(shapeCursor(2), nullptr);
  EXPECT_EQ(cursorFromTable(2), shapeCursor(2)) << "the brush tool shows the shape";

  // Ids below 136 are the built-in shapes; an image without a mask stamps with every pixel.
  EXPECT_EQ(set(kPropertyEraser, "2"), "");
  EXPECT_EQ(get(kPropertyEraser), "2");
  EXPECT_EQ(gEraserStamp.width, 16);
  EXPECT_EQ(gEraserStamp.bits[0], 0xFF);
  addImage(2002, 2, 2, grey);
  EXPECT_EQ(set(kPropertySpray, "2002"), "");
  EXPECT_EQ(gSprayStamp.bits[0] & 0xC0, 0xC0);
  EXPECT_EQ(cursorFromTable(3), shapeCursor(3));

  // Text that is no number and a number that names no image fail with different codes.
  EXPECT_EQ(set(kPropertyBrush, "round"), "444");
  EXPECT_EQ(set(kPropertyBrush, "5000"), "445");
  EXPECT_EQ(get(kPropertyBrush), "2000") << "a failed set keeps the shape";
  EXPECT_EQ(gBrushStamp.width, 3);
}

TEST_F(CursorTest, StartUpStampsComeFromTheShapesTheSettingsName) {
  EXPECT_EQ(get(kPropertyBrush), "8");
  EXPECT_EQ(get(kPropertyEraser), "2");
  EXPECT_EQ(get(kPropertySpray), "31");
  EXPECT_EQ(loadBuiltInCursors(nullptr), 3);
  EXPECT_EQ(gBrushStamp.width, 8);  // 108, a circle of 8
  // 0x3C is 00111100: the circle's top row covers only the middle four of its eight pixels.
  EXPECT_EQ(gBrushStamp.bits[0], 0x3C);
  EXPECT_EQ(gEraserStamp.width, 16);  // 102, a square of 16
  EXPECT_EQ(gSprayStamp.width, 16);   // 131, the spray
  EXPECT_EQ(gSprayStamp.hotX, 9);
  // An image of a stack with one of those ids comes first.
  addImage(108, 2, 2, grey);
  EXPECT_EQ(loadBuiltInCursors(nullptr), 3);
  EXPECT_EQ(gBrushStamp.width, 2);
}

TEST_F(CursorTest, PaintPatternsAreBorrowedFromTheCacheUntilAColourReplacesThem) {
  addImage(2000, 8, 8, grey);
  EXPECT_EQ(set(kPropertyBrushPattern, "x"), "446");
  EXPECT_EQ(set(kPropertyBrushPattern, "5000"), "447");
  EXPECT_EQ(set(kPropertyPenPattern, "5000"), "459");
  EXPECT_EQ(set(kPropertyBrushPattern, "2000"), "");
  // Only the pattern in use is held; the failed sets above left no entry behind.
  EXPECT_EQ(gImageCache->size(), 1u);
  EXPECT_EQ(set(kPropertyBrushPattern, "1"), "");  // 137, built-in black
  EXPECT_EQ(get(kPropertyBrushPattern), "1");
  EXPECT_EQ(gImageCache->size(), 1u) << "the previous pattern was given back";
  EXPECT_EQ(set(kPropertyBrushColor, "red"), "");
  EXPECT_EQ(gBrushPattern, nullptr);
  // Setting a colour clears the pattern and gives its image back, which empties the cache.
  EXPECT_EQ(gImageCache->size(), 0u);
}

TEST_F(CursorTest, ABackdropNumberNamesAPatternImage) {
  addImage(2000, 8, 8, grey);
  EXPECT_EQ(set(kPropertyBackdrop, "2000"), "");
  EXPECT_EQ(gImageCache->size(), 1u);
  EXPECT_EQ(set(kPropertyBackdrop, "3"), "");  // 139, the built-in grey
  EXPECT_EQ(gImageCache->size(), 1u) << "the previous image was given back";
  EXPECT_EQ(get(kPropertyBackdrop), "3");
  EXPECT_EQ(set(kPropertyBackdrop, "255,0,0"), "");
  EXPECT_EQ(gImageCache->size(), 0u);
  // The colour has already emptied the cache, so this shows only that "none" is accepted and loads
  // no image.
  EXPECT_EQ(set(kPropertyBackdrop, "none"), "");
  EXPECT_EQ(gImageCache->size(), 0u);
}

}  // namespace
