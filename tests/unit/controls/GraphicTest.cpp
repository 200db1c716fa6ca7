// Graphics: the properties scripts set and their errors, the record and its extended block,
// and the geometry that ties the rect to the points.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "controls/FramePicture.h"
#include "controls/Graphic.h"
#include "graphics/Gradient.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/VocabularyCodes.h"
#include "stackfile/FileStream.h"
#include "stackfile/StackFileHeader.h"
#include "values/ScriptValue.h"

namespace {

// Tests one Graphic by itself, without a stack or card. The fixture's set() and get() go through
// the property calls with plain text, and the tests compare either that text or the fields behind
// it. Each test runs with an error list of its own, from which firstError() takes the error number
// of a refused value. The record tests save to memory, load the bytes into a fresh graphic with
// loadRecord and often save that again to compare the bytes. They hold a FormatScope meanwhile,
// because the file format version is a global.
class GraphicTest : public testing::Test {
 protected:
  // The global error list is swapped for an empty one, so errors from elsewhere can't be taken for
  // this test's. The rect is assigned directly, which skips the scaling that setRect does.
  void SetUp() override {
    savedErrors = gRuntimeErrors;
    gRuntimeErrors = new ErrorList();
    graphic.rect = Rect{10, 20, 100, 40};
  }
  // The list made in SetUp is deleted before the saved pointer goes back; the other way round
  // would delete the list that was there before.
  void TearDown() override {
    delete gRuntimeErrors;
    gRuntimeErrors = savedErrors;
  }
  // ensureText comes before the read because a property may hand back a number, which has no text
  // until it is converted.
  std::string get(int code) {
    ScriptValue value;
    EXPECT_EQ(graphic.getProperty(0, code, value, StringRef(), false), 1) << code;
    value.ensureText();
    return std::string(value.text.view());
  }
  // Returns the result instead of checking it, since some tests expect a refusal: 1 means
  // accepted, 0 refused with an error.
  int set(int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return graphic.setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  // The list's text starts with the number of its first error, and stoul stops at the first
  // character that is no digit. An empty list gives 0. Later errors are not seen, so a test that
  // checks several has to clear the list in between.
  uint32_t firstError() {
    const std::string text(gRuntimeErrors->getText().text.view());
    return text.empty() ? 0 : static_cast<uint32_t>(std::stoul(text));
  }

  ErrorList* savedErrors = nullptr;
  Graphic graphic;
};

TEST_F(GraphicTest, NumbersAreReducedIntoTheirRanges) {
  // Angles wrap round: 725 - 720 = 5 and -1 + 360 = 359. The arc angle, the side count and the
  // miter limit stop at their bounds instead, so an arc of 400 becomes 360 and not 40. readCode
  // differs from code where the value is stored under another property.
  struct Case {
    int code;
    const char* style;
    const char* text;
    int readCode;
    const char* expected;
  } cases[] = {
      {kPropertyAngle, "regular", "-1", kPropertyAngle, "359"},
      {kPropertyAngle, "regular", "725", kPropertyAngle, "5"},
      {kPropertyAngle, "oval", "30", kPropertyStartAngle, "30"},  // an oval's rotation is its arc start
      {kPropertyStartAngle, "oval", "-90", kPropertyStartAngle, "270"},
      {kPropertyArcAngle, "oval", "400", kPropertyArcAngle, "360"},
      {kPropertyArcAngle, "oval", "-5", kPropertyArcAngle, "0"},
      {kPropertyPolySides, "regular", "2", kPropertyPolySides, "3"},
      {kPropertyPolySides, "regular", "70000", kPropertyPolySides, "65534"},  // its cache counts n + 1
      {kPropertyRoundRadius, "roundrect", "7", kPropertyRoundRadius, "7"},
      {kPropertyMiterLimit, "polygon", "0.5", kPropertyMiterLimit, "1"},
      {kPropertyMiterLimit, "polygon", "4.5", kPropertyMiterLimit, "4.5"},
  };
  // One graphic runs through the whole table, so the style is set anew for each case; it decides
  // what the angle means.
  for (const Case& c : cases) {
    ASSERT_EQ(set(kPropertyStyle, c.style), 1);
    EXPECT_EQ(set(c.code, c.text), 1) << c.text;
    EXPECT_EQ(get(c.readCode), c.expected) << c.style << " " << c.text;
  }
  // The rotation still comes from the regular polygon's cases. An oval's angle has to go to its
  // arc start and leave this field alone.
  const uint16_t rotation = graphic.rotation;
  ASSERT_EQ(set(kPropertyStyle, "oval"), 1);
  ASSERT_EQ(set(kPropertyAngle, "45"), 1);
  EXPECT_EQ(graphic.rotation, rotation);
}

TEST_F(GraphicTest, DashPatternsKeepOnlyPatternsThatDraw) {
  ASSERT_EQ(set(kPropertyDashes, "4, 2,8"), 1);
  EXPECT_EQ(get(kPropertyDashes), "4,2,8");
  EXPECT_TRUE(graphic.flags & kGraphicHasDashes);
  // A pattern of zeros, an empty one and one with a length of 300 are accepted and remove the
  // dashes. Setting "5,5" first gives each round something to remove.
  for (const char* removing : {"0,0", "", "4,300"}) {
    ASSERT_EQ(set(kPropertyDashes, "5,5"), 1);
    ASSERT_EQ(set(kPropertyDashes, removing), 1) << removing;
    EXPECT_EQ(get(kPropertyDashes), "") << removing;
    EXPECT_FALSE(graphic.flags & kGraphicHasDashes) << removing;
  }
  // Text that is no number is refused, unlike the patterns above: the call returns 0, an error is
  // listed and the old dashes stay.
  ASSERT_EQ(set(kPropertyDashes, "5,5"), 1);
  EXPECT_EQ(set(kPropertyDashes, "3,x"), 0);
  EXPECT_EQ(firstError(), uint32_t{kRuntimeNotAnInteger});
  EXPECT_EQ(get(kPropertyDashes), "5,5");
}

TEST_F(GraphicTest, KeywordSettersRefuseUnknownWordsAndKeepTheValue) {
  // Each good word must read back as it was written, both after it is set and after a bad word was
  // refused.
  struct Case {
    int code;
    const char* good;
    uint32_t error;
  } cases[] = {{kPropertyFillRule, "evenodd", kRuntimeBadFillRule},
               {kPropertyCapStyle, "square", kRuntimeBadLineCap},
               {kPropertyJoinStyle, "bevel", kRuntimeBadLineJoin},
               {kPropertyStartArrow, "true", kRuntimeBadBoolean}};
  for (const Case& c : cases) {
    ASSERT_EQ(set(c.code, c.good), 1);
    EXPECT_EQ(set(c.code, "sideways"), 0);
    EXPECT_EQ(firstError(), c.error);
    EXPECT_EQ(get(c.code), c.good);
    // Without this the next round's firstError() would still report this round's error.
    gRuntimeErrors->clear();
  }
  // The stored encodings the drawing takes.
  EXPECT_EQ(graphic.getFillRule(), 2);
  // These values are left from the good words in the loop, square here and bevel on the next line,
  // so they also show that "sideways" changed nothing in the fields.
  EXPECT_EQ(graphic.getLineCap(), 256);
  EXPECT_EQ(graphic.getLineJoin(), 4096);
  // The word "default" is accepted but reads back as "none".
  ASSERT_EQ(set(kPropertyFillRule, "default"), 1);
  EXPECT_EQ(get(kPropertyFillRule), "none");
}

TEST_F(GraphicTest, StylesAndTheLabelWord) {
  // The word "arc" is a shorthand: it gives an oval with a sweep of 90 degrees, and the style
  // reads back as "oval".
  ASSERT_EQ(set(kPropertyStyle, "arc"), 1);
  EXPECT_EQ(get(kPropertyStyle), "oval");
  EXPECT_EQ(graphic.arcSweep, 90);
  ASSERT_EQ(set(kPropertyStyle, "label"), 1);
  EXPECT_EQ(get(kPropertyStyle), "label");
  EXPECT_EQ(graphic.lineSize, 0);
  ASSERT_EQ(set(kPropertyStyle, "no such style"), 1);  // any other text is a rectangle
  EXPECT_EQ(graphic.getStyle(), uint32_t{kGraphicRectangle});
}

TEST_F(GraphicTest, FillingAPolygonClosesEachOpenSubpath) {
  ASSERT_EQ(set(kPropertyStyle, "polygon"), 1);
  // Filling is switched off before the points go in, so that switching it on afterwards is the
  // step that closes the runs.
  ASSERT_EQ(set(kPropertyFilled, "false"), 1);
  ASSERT_EQ(set(kPropertyPoints, "0,0\n10,0\n10,10\n\n20,20\n30,20\n20,20"), 1);
  ASSERT_EQ(set(kPropertyFilled, "true"), 1);
  // The first run gains its first point; the second was closed already.
  EXPECT_EQ(get(kPropertyPoints), "0,0\n10,0\n10,10\n0,0\n\n20,20\n30,20\n20,20");
}

TEST_F(GraphicTest, PointsSetTheRectAndRelativePointsFollowTheShape) {
  ASSERT_EQ(set(kPropertyStyle, "line"), 1);
  ASSERT_EQ(set(kPropertyLineSize, "9"), 1);
  ASSERT_EQ(set(kPropertyPoints, "100,100\n200,150"), 1);
  // Line size 9 reaches 4 past the points, the rect one more.
  EXPECT_TRUE(sameRect(graphic.rect, Rect{95, 95, 110, 60}));
  // Relative points count from the corner of the shape at (100, 100), not from the rect's corner
  // at (95, 95), which includes the stroke's margin.
  EXPECT_EQ(get(kPropertyRelativePoints), "0,0\n100,50");
  // The new points are laid out from the same corner, so "10,10" becomes 110,110 and the shape
  // shrinks in place.
  ASSERT_EQ(set(kPropertyRelativePoints, "0,0\n10,10"), 1);
  EXPECT_EQ(get(kPropertyPoints), "100,100\n110,110");
  // Line size and arrows change the rect through its margin while the points stay. Here the points
  // span 100 to 110, and 6 on each side gives 94 to 116, a width of 22.
  ASSERT_EQ(set(kPropertyLineSize, "1"), 1);
  ASSERT_EQ(set(kPropertyEndArrow, "true"), 1);
  // Arrow extent of size 3 on width 1: (1 * 11 >> 3) + 3 + 2 = 6.
  EXPECT_TRUE(sameRect(graphic.rect, Rect{94, 94, 22, 22}));
}

TEST_F(GraphicTest, ResizingScalesFromTheFirstShapeWithoutAccumulatingRounding) {
  ASSERT_EQ(set(kPropertyStyle, "line"), 1);
  ASSERT_EQ(set(kPropertyPoints, "50,10\n50,40"), 1);  // vertical: no width of its own
  const Rect start = graphic.rect;
  // The shape is 0 wide, so there is no ratio to scale its x by. The 40 extra pixels must still
  // pull the two points apart.
  graphic.setRect(Rect{start.x, start.y, static_cast<uint16_t>(start.width + 40), start.height});
  EXPECT_NE(graphic.points[0].x, graphic.points[1].x);  // the two points spread
  // Squeezing into 7 by 13 rounds the points coarsely. Going back to the start must still give the
  // exact numbers, which works because each resize scales from the kept first shape and not from
  // the current points.
  graphic.setRect(Rect{start.x, start.y, 7, 13});
  graphic.setRect(start);
  EXPECT_EQ(graphic.points[0].x, 50);
  EXPECT_EQ(graphic.points[0].y, 10);
  EXPECT_EQ(graphic.points[1].y, 40);
  // A move of the same size only shifts; huge rects saturate instead of wrapping.
  graphic.setRect(Rect{32767, 32767, start.width, start.height});
  EXPECT_EQ(graphic.points[1].y, 32767);
  ASSERT_EQ(set(kPropertyPoints, "0,0\n32000,32000"), 1);
  // 65535 is the largest width a rect can hold. It roughly doubles the 32000, which is again
  // beyond the range of a point.
  graphic.setRect(Rect{0, 0, 65535, 65535});
  EXPECT_EQ(graphic.points[1].x, 32767);
  EXPECT_EQ(graphic.points[1].y, 32767);
}

TEST_F(GraphicTest, GradientsFollowTheRectAndFlipsMirrorTheScaleSource) {
  // Lists origin, primary and secondary in the order of the keys from, to and via.
  auto gradientPoints = [&] {
    const Gradient& g = *graphic.fillGradient;
    return std::to_string(g.origin.x) + "," + std::to_string(g.origin.y) + " " + std::to_string(g.primary.x) +
           "," + std::to_string(g.primary.y) + " " + std::to_string(g.secondary.x) + "," +
           std::to_string(g.secondary.y);
  };
  // ASSERT_EQ needs a function without a return value, which this lambda is. On failure it leaves
  // the lambda and not the test, which then goes on to the comparisons.
  auto setKey = [&](const char* key, const char* text) {
    ScriptValue v;
    v.setCString(text);
    ASSERT_EQ(
        graphic.setProperty(0, kPropertyFillGradient, v, StringRef(), StringRef::fromCString(key), false), 1);
  };
  ASSERT_EQ(set(kPropertyStyle, "line"), 1);
  ASSERT_EQ(set(kPropertyLineSize, "0"), 1);  // the shape rect is the rect
  ASSERT_EQ(set(kPropertyPoints, "0,0\n100,50"), 1);
  setKey("from", "0,0");
  setKey("to", "100,50");
  setKey("via", "50,0");
  graphic.setRect(Rect{0, 0, 200, 100});
  EXPECT_EQ(gradientPoints(), "0,0 200,100 100,0");
  // Scaled from the reference each time: an odd size in between leaves no rounding behind.
  graphic.setRect(Rect{0, 0, 33, 17});
  graphic.setRect(Rect{0, 0, 100, 50});
  EXPECT_EQ(gradientPoints(), "0,0 100,50 50,0");
  // The size is unchanged, so the points just shift by 5 and 7: 100,50 becomes 105,57.
  graphic.setRect(Rect{5, 7, 100, 50});
  EXPECT_EQ(gradientPoints(), "5,7 105,57 55,7");
  // A resize that crosses the left edge flips the scale source and the gradient's reference
  // before the rect is set: the shape comes out mirrored.
  graphic.setRect(Rect{5, 7, 50, 50});
  graphic.flipHorizontal();
  // The new width of 60 makes setRect scale from the flipped source. The end that was on the left
  // lands on 5 + 60 = 65 and the other on 5, while the gradient's middle point stays halfway at
  // 35.
  graphic.setRect(Rect{5, 7, 60, 50});
  EXPECT_EQ(get(kPropertyPoints), "65,7\n5,57");
  EXPECT_EQ(gradientPoints(), "65,7 5,57 35,7");
  graphic.flipVertical();
  // The vertical flip adds to the horizontal one: the point at 65,7 goes to the bottom, 7 + 40 =
  // 47, and x stays mirrored.
  graphic.setRect(Rect{5, 7, 60, 40});
  EXPECT_EQ(get(kPropertyPoints), "65,47\n5,7");
  // Setting a point drops the source: the next resize scales what is there.
  ASSERT_EQ(set(kPropertyPoints, "0,0\n10,10"), 1);
  EXPECT_EQ(graphic.scaleSource, nullptr);
}

TEST_F(GraphicTest, TheLabelIsStoredOrRemovedAndCopiesAreIndependent) {
  graphic.setName(StringRef::fromCString("Shape"));
  EXPECT_EQ(get(kPropertyLabel), "");
  ScriptValue effective;
  // The last argument asks for the effective value, which falls back to the name when no label is
  // stored. The plain property stays empty, as checked before.
  ASSERT_EQ(graphic.getProperty(0, kPropertyLabel, effective, StringRef(), true), 1);
  EXPECT_EQ(std::string(effective.text.view()), "Shape");
  // Text and label are two properties for one stored string: this sets the one and reads the
  // other.
  ASSERT_EQ(set(kPropertyText, "Hello"), 1);
  EXPECT_EQ(get(kPropertyLabel), "Hello");
  ASSERT_EQ(set(kPropertyMarkerPoints, "-2,-2\n2,2"), 1);
  // The copy is taken before the label is removed, so it keeps "Hello" only if it has storage of
  // its own. The marker pointers must differ for the same reason.
  Graphic copy(graphic);
  ASSERT_EQ(set(kPropertyLabel, ""), 1);
  EXPECT_FALSE(graphic.flags & kGraphicHasLabel);
  EXPECT_EQ(std::string(copy.getLabel().view()), "Hello");
  EXPECT_EQ(copy.markerCount, 2);
  EXPECT_NE(copy.markers, graphic.markers);
}

TEST_F(GraphicTest, PointSizedTestsHitTheShapeAndLargerOnesTheRect) {
  // With size 1 the test asks for the painted shape at that pixel. A larger size asks whether the
  // two rects meet, so 3 by 3 in the middle of a hollow oval is a hit.
  auto hits = [&](int16_t x, int16_t y, uint16_t size = 1) {
    return graphic.hitTest(Rect{x, y, size, size});
  };
  graphic.rect = Rect{0, 0, 100, 60};
  ASSERT_EQ(set(kPropertyStyle, "oval"), 1);
  ASSERT_EQ(set(kPropertyFilled, "false"), 1);
  ASSERT_EQ(set(kPropertyLineSize, "2"), 1);
  EXPECT_TRUE(hits(1, 31));    // on the band
  EXPECT_FALSE(hits(51, 31));  // the middle of a hollow oval
  EXPECT_FALSE(hits(2, 2));    // the corner, outside the ellipse
  EXPECT_TRUE(hits(50, 30, 3));
  EXPECT_FALSE(hits(200, 30, 3));
  ASSERT_EQ(set(kPropertyFilled, "true"), 1);
  EXPECT_TRUE(hits(51, 31));
  // A band as wide as the oval: the inner radius is 0 or less and the whole oval is hit.
  graphic.rect = Rect{0, 0, 6, 6};
  ASSERT_EQ(set(kPropertyFilled, "false"), 1);
  EXPECT_TRUE(hits(4, 4));

  graphic.rect = Rect{0, 0, 100, 60};
  ASSERT_EQ(set(kPropertyStyle, "rectangle"), 1);
  ASSERT_EQ(set(kPropertyFilled, "false"), 1);
  EXPECT_TRUE(hits(1, 30));
  EXPECT_FALSE(hits(50, 30));
  ASSERT_EQ(set(kPropertyStyle, "line"), 1);
  ASSERT_EQ(set(kPropertyPoints, "10,10\n90,10"), 1);
  // One pixel below a line of size 2 counts as a hit, four pixels below does not.
  EXPECT_TRUE(hits(50, 11));
  EXPECT_FALSE(hits(50, 14));
  ASSERT_EQ(set(kPropertyStyle, "polygon"), 1);
  // At y 20 the triangle spans x 20 to 80, so (50, 20) is far from each side and is hit only once
  // the polygon is filled.
  ASSERT_EQ(set(kPropertyPoints, "10,10\n90,10\n50,50\n10,10"), 1);
  EXPECT_FALSE(hits(50, 20));
  ASSERT_EQ(set(kPropertyFilled, "true"), 1);
  EXPECT_TRUE(hits(50, 20));
  // Size 5 would hit by the rect alone, so this shows that a hidden graphic is never hit, whatever
  // the size.
  graphic.flags &= ~kVisible;
  EXPECT_FALSE(hits(50, 20, 5));
}

// Sets the global file format version for a block and puts the old one back at its end, also when
// a failed ASSERT leaves the test early.
struct FormatScope {
  explicit FormatScope(uint32_t version) : saved(gFileFormatVersion) { gFileFormatVersion = version; }
  ~FormatScope() { gFileFormatVersion = saved; }
  uint32_t saved;
};

// Returns the writer itself, since its bytes can still be read after the save, and the caller owns
// it. The check is an EXPECT because ASSERT can't be used in a function that returns a value.
std::unique_ptr<FileStream> savedRecord(Graphic& g) {
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  EXPECT_EQ(g.save(out.get(), 0), 0);
  return out;
}

// Reads a record (after its tag byte) into the graphic, with the next record's tag behind it
// as in a file; checks that the reading stopped there.
void loadRecord(const FileStream& written, Graphic& into, const char* version) {
  ASSERT_GT(written.size(), 1u);
  // Saving writes the tag byte 18 first, but load starts after it, so the tag is checked here and
  // left out of the copy.
  ASSERT_EQ(written.bytes()[0], 18);
  std::string bytes(reinterpret_cast<const char*>(written.bytes()) + 1, written.size() - 1);
  bytes += '\xFF';
  // The string is declared before the stream and so outlives it, whether or not the stream copies
  // the bytes.
  std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                        static_cast<uint32_t>(bytes.size())));
  ASSERT_EQ(into.load(in.get(), version), 0);
  // The one byte left is the 0xFF behind the record. Reading too far would leave 0, stopping early
  // more than 1.
  EXPECT_EQ(in->remaining(), 1u);
}

TEST_F(GraphicTest, RecordsOfEachStyleLoadEqualAndSaveAgainIdentically) {
  FormatScope scope(2700);
  // Each style gets every part below, also those its record has no place for, so saving has to
  // pick what belongs to the style.
  for (const char* style : {"rectangle", "roundrect", "polygon", "curve", "oval", "regular", "line"}) {
    Graphic g;
    g.rect = Rect{5, 6, 70, 80};
    ScriptValue v;
    auto put = [&](int code, const char* text) {
      v.setCString(text);
      ASSERT_EQ(g.setProperty(0, code, v, StringRef(), StringRef(), false), 1) << style << " " << code;
    };
    put(kPropertyStyle, style);
    put(kPropertyPoints, "1,2\n30,40\n\n50,60");
    put(kPropertyMarkerPoints, "-1,-1\n1,1");
    put(kPropertyDashes, "3,1");
    put(kPropertyLabel, "tag");
    put(kPropertyRoundRadius, "9");
    put(kPropertyPolySides, "6");
    put(kPropertyArrowSize, "7");
    put(kPropertyArcAngle, "200");
    put(kPropertyMiterLimit, "3");
    // This sets the whole property to nothing; the gradient itself comes from the "type" key that
    // follows.
    put(kPropertyFillGradient, "");
    v.setCString("radial");
    ASSERT_EQ(g.setProperty(0, kPropertyFillGradient, v, StringRef(), StringRef::fromCString("type"), false),
              1);
    ASSERT_NE(g.fillGradient, nullptr);
    g.leftMargin = 9;
    auto first = savedRecord(g);
    Graphic back;
    loadRecord(*first, back, "2.7");
    EXPECT_EQ(back.flags, g.flags) << style;
    // Polygon, curve and line store their points. The other styles load with a count of 0 although
    // the saved graphic had points.
    EXPECT_EQ(back.pointCount,
              g.getStyle() == kGraphicPolygon || g.getStyle() == kGraphicCurve || g.getStyle() == kGraphicLine
                  ? g.pointCount
                  : 0)
        << style;
    EXPECT_EQ(back.miterLimit, 3.0f);
    EXPECT_EQ(back.leftMargin, 9);
    ASSERT_NE(back.fillGradient, nullptr);
    auto second = savedRecord(back);
    // The sizes must match before memcmp, which would otherwise read past the shorter record.
    // Comparing the bytes also catches fields that no check above names.
    ASSERT_EQ(first->size(), second->size()) << style;
    EXPECT_EQ(std::memcmp(first->bytes(), second->bytes(), first->size()), 0) << style;
  }
}

TEST_F(GraphicTest, APicturesDataSurvivesASaveAndACopy) {
  FormatScope scope(2700);
  ASSERT_EQ(set(kPropertyStyle, "picture"), 1);
  // The data holds zero bytes, so its length of 12 is given: 6 for "GIF89a" and 6 after it. Read
  // as a C string it would end after 7, which is also why set() can't be used here.
  const std::string data("GIF89a\x01\x00\x01\x00\x00\xFF", 12);
  ScriptValue v;
  v.setText(data.data(), static_cast<uint32_t>(data.size()));
  ASSERT_EQ(graphic.setProperty(0, kPropertyText, v, StringRef(), StringRef(), false), 1);
  ASSERT_NE(graphic.picture, nullptr);
  EXPECT_EQ(get(kPropertyFrameCount), "0");  // the frames wait for the image import
  auto first = savedRecord(graphic);
  Graphic back;
  loadRecord(*first, back, "2.7");
  ASSERT_NE(back.picture, nullptr);
  EXPECT_EQ(std::string(back.picture->getData().view()), data);
  auto second = savedRecord(back);
  ASSERT_EQ(first->size(), second->size());
  EXPECT_EQ(std::memcmp(first->bytes(), second->bytes(), first->size()), 0);
  Graphic copy(graphic);
  ASSERT_NE(copy.picture, nullptr);
  EXPECT_NE(copy.picture, graphic.picture);
  EXPECT_EQ(std::string(copy.picture->getData().view()), data);
  // Removing the picture comes last, as the comparisons with the copy and the saved record still
  // need it.
  ASSERT_EQ(set(kPropertyText, ""), 1);
  EXPECT_EQ(graphic.picture, nullptr);
}

TEST_F(GraphicTest, OlderFormatsDropTheAntialiasedFlagInTheFileOnly) {
  ASSERT_TRUE(graphic.flags & kGraphicAntialiased);
  std::unique_ptr<FileStream> old;
  {
    // The block keeps the old version in force for the save alone. The flag is then checked on the
    // graphic, to show that saving left it out of the record and not out of the object.
    FormatScope scope(2600);
    old = savedRecord(graphic);
  }
  EXPECT_TRUE(graphic.flags & kGraphicAntialiased);
  Graphic back;
  loadRecord(*old, back, "2.6");
  EXPECT_FALSE(back.flags & kGraphicAntialiased);
  // With the missing bit put back the flags are equal, so no other flag was lost on the way.
  EXPECT_EQ(back.flags | kGraphicAntialiased, graphic.flags);
}

TEST_F(GraphicTest, OlderPointRecordsCarryDashesUnflaggedAndTheirArrowSizeIsReplaced) {
  FormatScope scope(2600);
  ASSERT_EQ(set(kPropertyStyle, "line"), 1);
  ASSERT_EQ(set(kPropertyPoints, "0,0\n5,5"), 1);
  ASSERT_EQ(set(kPropertyArrowSize, "9"), 1);
  ASSERT_EQ(set(kPropertyDashes, "2,2"), 1);
  auto out = savedRecord(graphic);
  // A file of an older kind stores the dash part whatever the flag says: clear the flag in the
  // record's flags word (after the tag, the id and the empty name).
  std::unique_ptr<FileStream> unflagged(FileStream::openMemoryWriter());
  std::string bytes(reinterpret_cast<const char*>(out->bytes()), out->size());
  // Makes sure that byte 8 really carries the dash flag as its 0x10 bit. If the record's layout
  // changed, the next line would otherwise clear some other bit.
  ASSERT_EQ(static_cast<uint8_t>(bytes[8]) & 0x10, 0x10);
  bytes[8] = static_cast<char>(bytes[8] & ~0x10);
  ASSERT_EQ(unflagged->write(bytes.data(), 1, static_cast<uint32_t>(bytes.size())), 0);
  Graphic back;
  loadRecord(*unflagged, back, "2.0");
  // The record says there are no dashes but contains them. Loading it as version 2.0 reads the
  // part anyway, sets the flag again and replaces the saved arrow size 9 by 3.
  EXPECT_TRUE(back.flags & kGraphicHasDashes);
  EXPECT_EQ(back.dashCount, 2);
  EXPECT_EQ(back.arrowSize, 3);
}

TEST_F(GraphicTest, TruncatedRecordsFailWithoutReadingPastTheirEnd) {
  FormatScope scope(2700);
  ASSERT_EQ(set(kPropertyStyle, "polygon"), 1);
  ASSERT_EQ(set(kPropertyPoints, "0,0\n5,5\n9,1"), 1);
  auto out = savedRecord(graphic);
  // The first round offers a single byte after the tag, and later rounds 3 more each. At least the
  // record's last byte is always missing, so each load must report an error; the half-loaded
  // graphic is then destroyed as well.
  for (size_t cut = 2; cut < out->size(); cut += 3) {
    std::unique_ptr<FileStream> in(FileStream::openMemory(out->bytes() + 1, static_cast<uint32_t>(cut - 1)));
    Graphic back;
    EXPECT_NE(back.load(in.get(), "2.7"), 0) << cut;
  }
}

}  // namespace
