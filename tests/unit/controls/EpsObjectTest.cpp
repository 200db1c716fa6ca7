// EPS objects: reading a document's header, sizing, the properties, the record and the drawing.
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../objects/CardTestSupport.h"
#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "controls/EpsObject.h"
#include "images/Image.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

// A document of three pages with its box in the header.
constexpr char kThreePages[] =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 200\n%%EndComments\n"
    "%%Page: 1 1\nA\n%%Page: 2 2\nBB\n%%Page: 3 3\nCCC\n%%EOF\n";

// A DOS binary header before the PostScript, with a preview section after it.
std::string dosFile(const std::string& postScript, const std::string& preview) {
  // The header is 30 bytes long and starts out zeroed, so the fields that are not filled in below
  // read as 0.
  std::string bytes(30, '\0');
  // Numbers are stored low byte first: 30 becomes 1E 00 00 00. The tests that damage a header
  // depend on this, as byte 8 is the lowest of the length and byte 7 the highest of the offset.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = static_cast<char>(0xC5), bytes[1] = static_cast<char>(0xD0), bytes[2] = static_cast<char>(0xD3),
  bytes[3] = static_cast<char>(0xC6);
  put32(4, 30);
  put32(8, static_cast<uint32_t>(postScript.size()));
  // The preview comes straight after the PostScript, so with 26 bytes of PostScript it starts at
  // 30 + 26 = 56.
  put32(20, static_cast<uint32_t>(30 + postScript.size()));
  put32(24, static_cast<uint32_t>(preview.size()));
  bytes[28] = bytes[29] = static_cast<char>(0xFF);
  return bytes + postScript + preview;
}

// A file that can't be opened gives an empty string and no error, so the caller has to check for
// that.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Captures what the object hands to drawPostScript.
class PageCaptureContext : public CallLogContext {
 public:
  // Both the rectangle and the text are copied, since the page just points to them and they need
  // not outlive the call. Tests therefore read target and shown instead of following the pointers
  // in last. The text is taken by its length because a page in the middle of a document has no
  // zero byte at its end.
  void drawPostScript(const PostScriptPage* page) override {
    ++pages;
    last = *page;
    target = *page->target;
    shown.assign(page->page, page->pageLength);
  }
  int pages = 0;
  PostScriptPage last;
  Rect target;
  std::string shown;
};

// Each test gets an EPS object on a 200 by 150 card. Helpers feed it a document as if from a file,
// read and set its properties as text, and turn it into a record and back, all in memory. Tests
// that need a second object make it locally and pass it to the helpers.
class EpsObjectTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Documents");
    stack->rect = Rect{0, 0, 200, 150};
    card = addCard(stack);
    card->setSize(200, 150);
    eps = addControl<EpsObject>(stack, card);
    card->addControl(eps, false);
  }
  // Loads the bytes as a file of that path.
  bool loadFile(EpsObject& object, const std::string& bytes, const char* path = "/tmp/doc.eps") {
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size())));
    // The document comes from the stream. The path gives the object its name, its last part, as
    // the test of the DOS file checks.
    return object.loadFromFile(path, in.get());
  }
  std::string get(int code) {
    ScriptValue value;
    EXPECT_EQ(eps->getProperty(0, code, value, StringRef(), false), 1) << code;
    value.ensureText();
    return std::string(value.text.view());
  }
  // The result is handed back unchecked, as some tests expect a refusal, while get itself expects
  // success.
  int set(int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return eps->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  // Gives left, bottom, width and height. The inner bounds property has the right and top edges in
  // the last two places instead, so the two texts differ once the box does not start at 0,0.
  static std::string boxOf(const EpsObject& object) {
    return std::to_string(object.boxLeft) + "," + std::to_string(object.boxBottom) + "," +
           std::to_string(object.boxWidth) + "," + std::to_string(object.boxHeight);
  }
  std::string box() const { return boxOf(*eps); }
  // The record as saved, and a fresh object read back from it.
  std::string save(EpsObject& object) {
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    EXPECT_EQ(object.save(out.get(), 0), kStreamOk);
    return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
  }
  int load(EpsObject& object, const std::string& bytes, const char* version = "2.7") {
    const std::string followed = bytes + '\0';  // in a file another record always follows
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(followed.data()),
                                                          static_cast<uint32_t>(followed.size())));
    uint8_t tag = 0;
    // load expects the stream just behind the tag, so the tag is taken off and checked here.
    EXPECT_EQ(readByte(tag, in.get()), kStreamOk);
    EXPECT_EQ(tag, kEpsObjectTag);
    return object.load(in.get(), version);
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  EpsObject* eps = nullptr;
};

// --- Header -------------------------------------------------------------------------------

TEST_F(EpsObjectTest, TheBoxComesFromTheFirstCompleteBoundingBoxComment) {
  struct Case {
    const char* text;
    const char* box;
  };
  // Corners become a size: 10 20 110 220 is 100 wide and 200 high. Fractions are dropped after
  // subtracting, so 72.2 - 0.9 = 71.3 gives 71 and 36 + 5.5 = 41.5 gives 41. Values outside the
  // fields' ranges are held at the limits: -40000 becomes -32768 and a width of 130000 becomes
  // 65535. Without four usable numbers the box is 612 by 792.
  const Case cases[] = {
      {"%%BoundingBox: 10 20 110 220\n", "10,20,100,200"},
      {"%%BoundingBox: 0.9 -5.5 72.2 36\n", "0,-5,71,41"},
      {"%%BoundingBox: 10 20 110 x\n", "0,0,612,792"},  // a non-numeric fourth value
      {"%%BoundingBox: 10 20 110\n", "0,0,612,792"},
      {"%%BoundingBox: nan 0 inf 5\n", "0,0,612,792"},
      {"%%BoundingBox: -40000 0 90000 70000\n", "-32768,0,65535,65535"},
      // The at-end form, with or without a blank after the colon, takes the trailer's box.
      {"%%BoundingBox: (atend)\n%%Page: 1 1\n%%Trailer\n%%BoundingBox: 1 2 31 42\n", "1,2,30,40"},
      {"%%BoundingBox:(atend)\n%%Trailer\n%%BoundingBox: 5 5 15 25\n", "5,5,10,20"},
      {"%%BoundingBox: (atend)\n", "0,0,612,792"},  // no trailer
      {"no comments at all", "0,0,612,792"},
  };
  for (const Case& c : cases) {
    // A width that none of the cases expects, so that the default 612 has to be written anew and
    // can't be left over from the case before.
    eps->boxWidth = 1;
    ASSERT_TRUE(eps->setText(c.text, static_cast<uint32_t>(std::strlen(c.text))));
    EXPECT_TRUE(eps->parseHeader()) << c.text;
    EXPECT_EQ(box(), c.box) << c.text;
  }
}

TEST_F(EpsObjectTest, NoReadPassesTheEndOfTheText) {
  // Each text ends inside a comment; the object's copy is exactly as long (with its zero byte),
  // so the sanitizer sees any read beyond.
  for (const char* text : {"%%BoundingBox:", "%%BoundingBox: ", "%%BoundingBox: (ate", "%%BoundingBox: 1 2 3",
                           "%%BeginPreview: 1 1 1 1", "%%Page:", "\xC5\xD0\xD3\xC6", ""}) {
    ASSERT_TRUE(eps->setText(text, static_cast<uint32_t>(std::strlen(text))));
    (void)eps->parseHeader();
    // A comment that is cut short counts as absent: the box is the default one, and a page comment
    // with nothing behind its colon adds no page.
    EXPECT_EQ(box(), "0,0,612,792") << text;
    EXPECT_EQ(eps->pageCount, 0) << text;
  }
}

TEST_F(EpsObjectTest, PagesArePositionsOfTheirCommentsAndAPreviewSectionIsDropped) {
  // The preview section goes from its first comment through the word EndPreview. The line break
  // after that word stays, which is why the text kept starts with one.
  const std::string text = std::string("%%BeginPreview: 8 8 1 8\n%ABCD\n%%EndPreview\n") + kThreePages;
  ASSERT_TRUE(eps->setText(text.data(), static_cast<uint32_t>(text.size())));
  ASSERT_TRUE(eps->parseHeader());
  const std::string kept(eps->psText, eps->textLength);
  EXPECT_EQ(kept, std::string("\n") + kThreePages);
  // Cutting out the section shortens the text, so the closing zero byte has to move to the new
  // end.
  EXPECT_EQ(eps->psText[eps->textLength], '\0');
  EXPECT_EQ(box(), "0,0,300,200");
  ASSERT_EQ(eps->pageCount, 3);
  // Page offsets count from 1, so the comment's first character is at the offset less one. This
  // leaves 0 free to be refused as an offset when a record is read.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.compare(eps->pageOffsets[i] - 1, 8, "%%Page: "), 0) << i;
  EXPECT_LT(eps->pageOffsets[0], eps->pageOffsets[1]);
}

TEST_F(EpsObjectTest, ADosFileKeepsOnlyItsPostScript) {
  const std::string postScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\nshowpage\n";
  EpsObject object;
  ASSERT_TRUE(loadFile(object, dosFile(postScript, "II*\0TIFF preview bytes")));
  EXPECT_EQ(std::string(object.psText, object.textLength), postScript);
  EXPECT_EQ(std::string(object.name), "doc.eps");
  EXPECT_EQ(object.boxWidth, 144);
  EXPECT_EQ(object.boxHeight, 72);
  // A newly read document is shown at half size: 144 by 72 points become 72 by 36, which are
  // turned into pixels and widened by the border on both sides. The cast drops the fraction.
  EXPECT_EQ(object.rect.width, static_cast<uint16_t>(144 * 0.5 / gPointsPerPixelX + 2 * object.lineWidth));
  EXPECT_EQ(object.rect.height, static_cast<uint16_t>(72 * 0.5 / gPointsPerPixelY + 2 * object.lineWidth));
}

TEST_F(EpsObjectTest, ADosHeaderThatIsShortOrPointsOutsideTheFileIsRefused) {
  const std::string postScript = "%%BoundingBox: 0 0 144 72\n";
  std::string pastTheEnd = dosFile(postScript, "");
  // The PostScript is 26 bytes long, so writing 27 into the lowest length byte is enough, the
  // other three being 0.
  pastTheEnd[8] = static_cast<char>(postScript.size() + 1);  // the section runs one byte too far
  std::string offsetWraps = dosFile(postScript, "");
  offsetWraps[7] = static_cast<char>(0xFF);  // an offset near 4 GB: offset + length must not wrap
  // The first case keeps 29 bytes, one less than the header needs.
  for (const std::string& bytes : {dosFile(postScript, "").substr(0, 29), pastTheEnd, offsetWraps}) {
    EpsObject object;
    // A refused file must leave the new object with its default box, untouched by numbers from the
    // header.
    EXPECT_FALSE(loadFile(object, bytes));
    EXPECT_EQ(object.boxWidth, 612);
    EXPECT_EQ(object.boxHeight, 792);
  }
}

TEST_F(EpsObjectTest, TheFuzzSeedsReadAsTheirDocumentsSay) {
  // The header fuzz target's seeds, each read as a file and shown page by page under the
  // sanitizers of this build.
  struct Case {
    const char* file;
    const char* box;
    uint16_t pages;
  };
  for (Case c : {Case{"plain.eps", "0,0,144,72", 0},
                 {"pages-atend.eps", "-10,-20,310,420", 3},
                 {"preview.eps", "5,5,32,32", 0},
                 {"dos-tiff.eps", "0,0,144,72", 0}}) {
    const std::string bytes =
        readWholeFile(std::string(XK_SOURCE_DIR "/tests/fixtures/eps_header/") + c.file);
    // Without this check a fixture that can't be opened would be read as an empty document, and
    // the failures below would not say why.
    ASSERT_FALSE(bytes.empty()) << c.file;
    EpsObject object;
    ASSERT_TRUE(loadFile(object, bytes)) << c.file;
    EXPECT_EQ(boxOf(object), c.box) << c.file;
    EXPECT_EQ(object.pageCount, c.pages) << c.file;
    EXPECT_EQ(std::string(object.psText, object.textLength).find("Preview"), std::string::npos) << c.file;
    // A document without page comments still gets one round, as page 1. The page is put straight
    // into the field, without the limits that setting the property applies.
    for (uint16_t page = 1; page <= std::max<uint16_t>(c.pages, 1); ++page) {
      object.currentPage = page;
      PostScriptPage shown;
      object.fillPage(shown);
      // The end of the page may coincide with the end of the text but not lie beyond it.
      EXPECT_LE(shown.page + shown.pageLength, object.psText + object.textLength) << c.file;
    }
  }
}

// --- Properties ---------------------------------------------------------------------------

TEST_F(EpsObjectTest, TheCurrentPageStaysAmongTheDocumentsPages) {
  EXPECT_EQ(get(kPropertyCurrentPage), "1");
  // The property reports at least one page, even though the pageCount field of a document without
  // page comments is 0.
  EXPECT_EQ(get(kPropertyPageCount), "1");  // no page comments
  // Setting the text reads its header at once, so the three pages count from here on.
  ASSERT_EQ(set(kPropertyPostScript, kThreePages), 1);
  EXPECT_EQ(get(kPropertyPageCount), "3");
  struct Case {
    const char* value;
    uint16_t stored;
  };
  // Numbers outside 1 to 3 are accepted and moved to the nearest page: 5 becomes 3, and 0 and -4
  // become 1. A value that is no number, as below, is refused and the page stays.
  for (Case c : {Case{"2", 2}, {"5", 3}, {"0", 1}, {"-4", 1}, {"3", 3}}) {
    ASSERT_EQ(set(kPropertyCurrentPage, c.value), 1) << c.value;
    EXPECT_EQ(eps->currentPage, c.stored) << c.value;
  }
  EXPECT_EQ(set(kPropertyCurrentPage, "two"), 0);
  EXPECT_NE(runtimeErrors().find("354"), std::string::npos) << runtimeErrors();
  EXPECT_EQ(eps->currentPage, 3);
}

TEST_F(EpsObjectTest, ScalesMustBePositiveNumbers) {
  // One value serves for both directions, as the two scales of a new object are equal.
  const double before = eps->xScale;
  for (int code : {kPropertyScale, kPropertyXScale, kPropertyYScale}) {
    for (const char* bad : {"0", "-0.5", "half", ""}) {
      gRuntimeErrors->clear();
      EXPECT_EQ(set(code, bad), 0) << code << " " << bad;
      EXPECT_NE(runtimeErrors().find("354"), std::string::npos) << runtimeErrors();
    }
  }
  EXPECT_EQ(eps->xScale, before);
  EXPECT_EQ(eps->yScale, before);
  // Setting a horizontal scale can change the box's width and works with separate scales, so a
  // refused value must leave the box and that flag alone too.
  EXPECT_EQ(eps->boxWidth, 612);
  EXPECT_EQ(eps->flags & kEpsSeparateScales, 0u);
}

TEST_F(EpsObjectTest, TheScaleKeepsTheRectangleAndANewRectangleRefitsTheScale) {
  // Without a border the whole rectangle is there for the box, so the sums below need no line
  // width taken off.
  eps->flags &= ~uint32_t{kDrawsBorder};
  eps->boxWidth = 200, eps->boxHeight = 100;
  eps->rect = Rect{10, 10, 100, 80};
  ASSERT_EQ(set(kPropertyScale, "2"), 1);
  EXPECT_EQ(eps->rect.width, 100);
  EXPECT_EQ(eps->rect.height, 80);
  EXPECT_EQ(get(kPropertyYScale), "2");

  // One scale: the box fits the narrower way, its aspect kept.
  ASSERT_EQ(set(kPropertyRectangle, "10,10,110,110"), 1);  // 100 wide, 100 high: the width limits
  // The 200 by 100 box would fit 100 / 200 = 0.5 across and 100 / 100 = 1 down. The smaller one is
  // used both ways, so nothing sticks out.
  EXPECT_DOUBLE_EQ(eps->xScale, gPointsPerPixelX * 100 / 200);
  EXPECT_DOUBLE_EQ(eps->yScale, eps->xScale);
  ASSERT_EQ(set(kPropertyRectangle, "10,10,410,60"), 1);  // 400 by 50: the height limits
  // Here 400 / 200 = 2 across and 50 / 100 = 0.5 down, so the height decides.
  EXPECT_DOUBLE_EQ(eps->xScale, gPointsPerPixelX * 50 / 100);
  // Moving without a new size keeps the scale.
  eps->xScale = eps->yScale = 3;
  // The rectangle is still 400 by 50, just 10 further right and down. The scale of 3, which would
  // not fit it, shows that no refit took place.
  ASSERT_EQ(set(kPropertyRectangle, "20,20,420,70"), 1);
  EXPECT_EQ(eps->xScale, 3);

  // Separate scales fill the rectangle each way.
  ASSERT_EQ(set(kPropertyScaleIndependently, "true"), 1);
  // Turning the property on refits at once, without a new rectangle: 400 / 200 across and 50 / 100
  // down, each times its own points per pixel.
  EXPECT_DOUBLE_EQ(eps->xScale, 400 * gPointsPerPixelX / 200);
  EXPECT_DOUBLE_EQ(eps->yScale, 50 * gPointsPerPixelY / 100);
  // A horizontal scale sets the box's width that shows at it.
  ASSERT_EQ(set(kPropertyXScale, "0.5"), 1);
  // The rectangle stays and the box gives way. At one point per pixel, 400 pixels at a scale of
  // 0.5 would show 800 points. Adding 0.5 before the cast rounds to the nearest point.
  EXPECT_EQ(eps->boxWidth, static_cast<uint16_t>(400 * gPointsPerPixelX / 0.5 + 0.5));
  EXPECT_EQ(eps->rect.width, 400);
}

TEST_F(EpsObjectTest, TheBoxReadsAsARectangleAndSetsWithAtLeastOnePoint) {
  EXPECT_EQ(get(kPropertyInnerBounds), "0,0,612,792");
  // The right edge lies left of the left one, which would make the width -5, and the equal bottom
  // and top would make the height 0. Both are raised to 1, so later divisions by the box's size
  // have no zero to meet.
  ASSERT_EQ(set(kPropertyInnerBounds, "10,20,5,20"), 1);
  EXPECT_EQ(box(), "10,20,1,1");
  ASSERT_EQ(set(kPropertyInnerBounds, "-10,-20,90,180"), 1);
  EXPECT_EQ(get(kPropertyInnerBounds), "-10,-20,90,180");
  EXPECT_EQ(set(kPropertyInnerBounds, "1,2,3"), 0);
  EXPECT_NE(runtimeErrors().find("356"), std::string::npos) << runtimeErrors();
  ASSERT_EQ(set(kPropertyXExtent, "50"), 1);
  EXPECT_EQ(get(kPropertyXExtent), "50");
  ASSERT_EQ(set(kPropertyYOffset, "-7"), 1);
  EXPECT_EQ(get(kPropertyYOffset), "-7");
  // The document's text: its size, and a new text read for its box.
  ASSERT_EQ(set(kPropertyPostScript, "%%BoundingBox: 0 0 10 10\n"), 1);
  // The size is the number of bytes in the text, here 25 with the line break.
  EXPECT_EQ(get(kPropertySize), "25");
  EXPECT_EQ(box(), "0,0,10,10");
}

// --- Record -------------------------------------------------------------------------------

TEST_F(EpsObjectTest, TheRecordLoadsEqualAndSavesAgainIdentically) {
  ASSERT_EQ(set(kPropertyPostScript, kThreePages), 1);
  ASSERT_EQ(set(kPropertyProlog, "/inch {72 mul} def"), 1);
  ASSERT_EQ(set(kPropertyAngle, "-90"), 1);
  ASSERT_EQ(set(kPropertyCurrentPage, "2"), 1);
  // The two scales differ, so a record that mixed them up would show. Both 0.25 and 0.75 are exact
  // in binary, which lets them be compared for equality after loading.
  ASSERT_EQ(set(kPropertyYScale, "0.25"), 1);
  ASSERT_EQ(set(kPropertyXScale, "0.75"), 1);
  eps->setName(StringRef::fromCString("figure"));
  const std::string bytes = save(*eps);
  ASSERT_EQ(static_cast<uint8_t>(bytes[0]), kEpsObjectTag);

  EpsObject loaded;
  ASSERT_EQ(load(loaded, bytes), kStreamOk);
  EXPECT_EQ(std::string(loaded.name), "figure");
  EXPECT_EQ(std::string(loaded.psText, loaded.textLength), kThreePages);
  EXPECT_STREQ(loaded.psProlog, "/inch {72 mul} def");
  EXPECT_EQ(loaded.rotation, -90);
  EXPECT_EQ(loaded.xScale, 0.75);
  EXPECT_EQ(loaded.yScale, 0.25);
  // The box is compared with the object's own, not with 612 by 792, because setting the scales may
  // have changed it.
  EXPECT_EQ(loaded.boxWidth, eps->boxWidth);
  EXPECT_EQ(loaded.boxHeight, eps->boxHeight);
  EXPECT_EQ(loaded.currentPage, 2);
  ASSERT_EQ(loaded.pageCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.pageOffsets[i], eps->pageOffsets[i]);
  EXPECT_EQ(save(loaded), bytes);

  // Before pages were stored the record ends after the box.
  auto commonRecord = [&](uint32_t format) {
    // The format is a global, so it is put back before returning, or the later saves would use the
    // old one. The check in between is an EXPECT, which does not leave early and skip that step.
    const uint32_t kept = gFileFormatVersion;
    gFileFormatVersion = format;
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    EXPECT_EQ(eps->saveCommonRecord(out.get(), false, true), kStreamOk);
    gFileFormatVersion = kept;
    return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
  };
  const size_t common = commonRecord(gFileFormatVersion).size();
  // The older record is put together from three pieces: the tag byte, the common part written in
  // format 2000, and the object's own part without its last 16 bytes. Those are two 16-bit numbers
  // and three 32-bit page offsets. The middle piece is cut by the size of the current common part,
  // as the old one may differ in length.
  const std::string withoutPages = bytes.substr(0, 1) + commonRecord(2000) +
                                   bytes.substr(1 + common, bytes.size() - 1 - common - (2 + 2 + 3 * 4));
  EpsObject older;
  ASSERT_EQ(load(older, withoutPages, "2.0"), kStreamOk);
  EXPECT_EQ(older.rotation, -90);
  // With no page table in the record the object keeps no pages and starts on page 1, while the
  // fields before it, such as the rotation, are still read.
  EXPECT_EQ(older.pageCount, 0);
  EXPECT_EQ(older.currentPage, 1);
}

TEST_F(EpsObjectTest, ARecordWithPagesOutsideTheTextIsRefused) {
  ASSERT_EQ(set(kPropertyPostScript, kThreePages), 1);
  const std::string bytes = save(*eps);
  // The record ends in the last page's offset (the object has no property sets).
  for (uint32_t bad : {eps->textLength + 1, eps->pageOffsets[1], 0u}) {
    std::string broken = bytes;
    const size_t at = broken.size() - 4;
    // Records hold their numbers high byte first, the other way round from the DOS header above.
    for (int i = 0; i < 4; ++i) broken[at + i] = static_cast<char>(bad >> (24 - 8 * i));
    EpsObject object;
    EXPECT_NE(load(object, broken), kStreamOk) << bad;
  }
}

TEST_F(EpsObjectTest, APreviewImageIsSavedAndReadWithTheRecordAndCopied) {
  ASSERT_EQ(set(kPropertyPostScript, kThreePages), 1);
  // The flag alone announces nothing: only an object with a preview saves one.
  const std::string plain = save(*eps);
  eps->flags |= kEpsHasPreview;
  EXPECT_EQ(save(*eps), plain);
  eps->flags &= ~uint32_t{kEpsHasPreview};

  // The flag was cleared above and is not set again here: the preview itself decides whether it is
  // saved.
  eps->preview = new Image();
  eps->preview->owner = eps;
  eps->preview->setName(StringRef::fromCString("thumbnail"));
  eps->preview->rect = Rect{0, 0, 16, 12};
  const std::string bytes = save(*eps);
  EpsObject loaded;
  ASSERT_EQ(load(loaded, bytes), kStreamOk);
  ASSERT_NE(loaded.preview, nullptr);
  EXPECT_EQ(loaded.preview->owner, &loaded);
  EXPECT_EQ(std::string(loaded.preview->name), "thumbnail");
  EXPECT_EQ(loaded.pageCount, 3);  // the page table follows the preview
  EXPECT_EQ(save(loaded), bytes);
  EpsObject copy(loaded);
  ASSERT_NE(copy.preview, nullptr);
  // The copy has an image of its own that names the copy as its owner, so the two objects do not
  // share one.
  EXPECT_NE(copy.preview, loaded.preview);
  EXPECT_EQ(copy.preview->owner, &copy);

  // A preview that is not an image's record is refused.
  std::string broken = bytes;
  // The preview is written just before the page table. Its tag therefore stands where the table's
  // 16 bytes begin in the record without a preview.
  const size_t imageTag = plain.size() - (2 + 2 + 3 * 4);
  ASSERT_EQ(static_cast<uint8_t>(broken[imageTag]), kImageTag);
  broken[imageTag] = static_cast<char>(kGraphicTag);
  EpsObject refused;
  EXPECT_NE(load(refused, broken), kStreamOk);
}

// --- Drawing ------------------------------------------------------------------------------

TEST_F(EpsObjectTest, DrawingHandsOverTheCurrentPageOrTheWholeText) {
  eps->rect = Rect{10, 20, 100, 60};
  ASSERT_EQ(set(kPropertyPostScript, "%%BoundingBox: 0 0 8 8\n%%Page: 1 1\nonly\n"), 1);
  PageCaptureContext context;
  eps->draw(&context, eps->rect, false);
  ASSERT_EQ(context.pages, 1);
  // A document with a single page is not split, so the text before the page comment is part of
  // what is shown and no separate header is announced.
  EXPECT_EQ(context.shown, std::string(eps->psText, eps->textLength));  // one page: the whole text
  EXPECT_EQ(context.last.headerLength, 0u);
  EXPECT_EQ(context.target.x, 10 + eps->lineWidth);
  // The vertical position is handed over in points and with its sign turned, measured inside the
  // border.
  EXPECT_DOUBLE_EQ(context.last.negatedY, -(20 + eps->lineWidth) * gPointsPerPixelY);

  ASSERT_EQ(set(kPropertyPostScript, kThreePages), 1);
  // A page runs from its own comment up to the next one, and the last runs to the end of the text,
  // taking the closing comment with it.
  const std::string pages[] = {"%%Page: 1 1\nA\n", "%%Page: 2 2\nBB\n", "%%Page: 3 3\nCCC\n%%EOF\n"};
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(set(kPropertyCurrentPage, std::to_string(n).c_str()), 1);
    eps->draw(&context, eps->rect, false);
    EXPECT_EQ(context.shown, pages[n - 1]) << n;
    EXPECT_EQ(context.last.pageNumber, n);
    EXPECT_EQ(context.last.pageCount, 3);
    EXPECT_EQ(context.last.headerLength, eps->pageOffsets[0]);
  }

  // While it is moved only the dashed diagonals show: no page.
  context.pages = 0;
  eps->stateFlags |= kMovingWithSelection;
  eps->draw(&context, eps->rect, false);
  EXPECT_EQ(context.pages, 0);
  eps->stateFlags &= ~uint32_t{kMovingWithSelection};
}

TEST_F(EpsObjectTest, ThePlaceholderShowsTheFrameCrossBoxSizeAndPage) {
  ASSERT_EQ(set(kPropertyPostScript, kThreePages), 1);
  // Page 2 of 3 is chosen so that the page shown differs from both the first page and the page
  // count.
  ASSERT_EQ(set(kPropertyCurrentPage, "2"), 1);
  eps->rect = Rect{20, 15, 160, 120};
  card->open();
  EXPECT_TRUE(cardMatchesGolden(stack, "eps-placeholder"));
  card->close();
}

}  // namespace
