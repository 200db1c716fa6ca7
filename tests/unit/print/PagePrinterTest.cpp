// The printer: the layout of card images on pages, the nesting of a job, PDF and PostScript files
// read back with poppler, qpdf and Ghostscript, and CUPS through stand-in lp and lpstat programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ContextTestSupport.h"
#include "PrintTestSupport.h"
#include "graphics/ScaledDrawContext.h"
#include "print/PagePrinter.h"
#include "shell/Allocator.h"

namespace {

using namespace contexttest;
using namespace printtest;
namespace fs = std::filesystem;

// Passes the length along with the pointer, so the text needs no closing zero. The settings test
// relies on this for its cut and extended byte strings.
StringRef textRef(const std::string& text) {
  return StringRef(text.data(), static_cast<uint32_t>(text.size()));
}

// A card's size in points at the default scale of 1: a card 200 wide covers x 72 to 272 on a page
// rendered at 72 dpi. The layout test leaves the colour at 0, since it only computes places.
struct Card {
  uint16_t width, height;
  uint32_t color;  // 0xRRGGBB
};

// Gives each test a folder of its own and a fresh printer. The helpers render, info and
// expectValid read whatever file `target` names, so toFile has to run first, and a job has to
// close before there is a file to read.
class PagePrinterTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // The process id and the test name together keep test programs running at the same time out of
    // each other's folders. Several tests count the folder's entries, so a stray file would fail
    // them.
    folder = fs::temp_directory_path() / ("xk-print-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a folder of the same name, as process ids come
    // round again.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    ContextTest::TearDown();
  }

  // Destination 2 is a file. `target` and the printer's destination change together here, so that
  // the reading helpers look at the file the printer writes.
  void toFile(const std::string& name) {
    target = folder / name;
    printer.setDestination(2, textRef(target.string()));
  }

  // Prints the cards in one job, each filled with its colour; answers the close's text.
  const char* printCards(const std::vector<Card>& cards) {
    // A null answer means success throughout the job calls; a text is the reason for failure. The
    // opening is checked here, while the closing text is left to the caller to judge.
    EXPECT_EQ(printer.openPrinting(false, StringRef::fromCString("cards")), nullptr);
    for (const Card& card : cards) printOne(card);
    return printer.closePrinting();
  }
  void printOne(const Card& card) {
    printer.printPlacedCard(Rect{0, 0, card.width, card.height},
                            [&](DrawContext* context, const Rect& source) {
                              // Shifts bind tighter than `&`, so the middle argument is (color >>
                              // 8) & 255: 0x00FF00 gives 0, 255, 0. The red part needs no mask
                              // because nothing lies above it.
                              Color color = rgb(card.color >> 16, card.color >> 8 & 255, card.color & 255);
                              context->setForeColor(&color);
                              context->fillRect(&source);
                            });
  }

  // Page `number` (from 1) of the target at the resolution.
  Page render(int number, int dpi) {
    // At 72 dpi one pixel is one point, so layout coordinates serve directly as pixel coordinates;
    // at 288 dpi they are multiplied by 4.
    return renderPdf(target.string(), (folder / "page").string(), number, dpi);
  }
  std::string info() { return capture("pdfinfo '" + target.string() + "'"); }
  void expectValid() {
    // The check rests on the sentence qpdf prints for a file it finds well formed; the whole
    // output is shown when that sentence is missing.
    const std::string check = capture("qpdf --check '" + target.string() + "'");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  }

  HeadlessPlatform& layer() { return platform; }
  // GoogleTest builds a new fixture object for each test, so settings don't leak between tests.
  // Within one test they stay from job to job until changed or reset.
  PagePrinter printer;
  fs::path folder, target;
};

// --- Layout -------------------------------------------------------------------------------------

TEST_F(PagePrinterTest, LayoutPlacesCardsAcrossThenDownAndStartsPages) {
  // Cards start 72 points in and stand 36 apart, so a 200 wide card is followed by one at 72 + 200
  // + 36 = 308. A third would start at 544 and end at 744, past the 612 wide page, so it goes to
  // the next row. Down the page, 744 is still within 792, yet the "down then across" case moves to
  // the next column: the margin below counts as well.
  struct Case {
    const char* what;
    bool rowsFirst;
    int orientation;
    Card card;
    std::vector<Rect> places;  // of four cards in turn
    // The first card is never marked, as it goes on the page already begun. In "tall cards" the
    // second row would start at 508 and end at 908, past 792, so the third card opens a page. In
    // "landscape" the page is 612 high and a second row would end at 708.
    std::vector<bool> pages;   // whether each starts a new page
  } cases[] = {
      {"defaults",
       true,
       0,
       {200, 200, 0},
       {{72, 72, 200, 200}, {308, 72, 200, 200}, {72, 308, 200, 200}, {308, 308, 200, 200}},
       {false, false, false, false}},
      {"tall cards",
       true,
       0,
       {200, 400, 0},
       {{72, 72, 200, 400}, {308, 72, 200, 400}, {72, 72, 200, 400}, {308, 72, 200, 400}},
       {false, false, true, false}},
      {"down then across",
       false,
       0,
       {200, 200, 0},
       {{72, 72, 200, 200}, {72, 308, 200, 200}, {308, 72, 200, 200}, {308, 308, 200, 200}},
       {false, false, false, false}},
      {"landscape",
       true,
       2,
       {300, 300, 0},
       {{72, 72, 300, 300}, {408, 72, 300, 300}, {72, 72, 300, 300}, {408, 72, 300, 300}},
       {false, false, true, false}},
  };
  for (const Case& c : cases) {
    // The reset comes first because it restores the defaults, and would undo the settings made
    // below if it came after them.
    printer.reset();
    printer.setRowsFirst(c.rowsFirst);
    printer.setOrientation(c.orientation);
    // No job is open here, so the test puts the position at the top left corner itself before
    // asking for places.
    printer.currentX = printer.leftMargin;
    printer.currentY = printer.topMargin;
    for (size_t i = 0; i < c.places.size(); ++i) {
      Rect place;
      // Each call also moves the printer's position on, so the four calls depend on their order,
      // and one wrong place shifts those after it.
      const bool page = printer.placeNextCard(Rect{0, 0, c.card.width, c.card.height}, place);
      EXPECT_EQ(page, c.pages[i]) << c.what << " card " << i;
      EXPECT_EQ(place.x, c.places[i].x) << c.what << " card " << i;
      EXPECT_EQ(place.y, c.places[i].y) << c.what << " card " << i;
      EXPECT_EQ(place.width, c.places[i].width) << c.what << " card " << i;
    }
  }
  printer.reset();
  // A negative scale is not taken over: the scale reads 1.0 afterwards.
  printer.setCardScale(-1);
  EXPECT_EQ(printer.cardScale, 1.0);
}

// --- PDF files ----------------------------------------------------------------------------------

TEST_F(PagePrinterTest, CardsLieAtTheirPlacesOnThePage) {
  toFile("three.pdf");
  EXPECT_EQ(printCards({{200, 200, 0xFF0000}, {200, 200, 0x00FF00}, {200, 200, 0x0000FF}}), nullptr);
  ASSERT_TRUE(fs::exists(target));
  expectValid();
  const std::string pdf = info();
  // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the text searched
  // for.
  EXPECT_NE(pdf.find("Pages:           1"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("612 x 792 pts"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Title:           cards"), std::string::npos) << pdf;
  const Page page = render(1, 72);
  ASSERT_EQ(page.width, 612);
  // x 72-272 and 308-508 (the edge pixels as the renderer rounds them), the third row at 308.
  EXPECT_TRUE(near(page.at(72, 72), 0xFF0000));
  EXPECT_TRUE(near(page.at(271, 271), 0xFF0000));
  // The white samples lie a pixel or two outside the card's edge, and the colours are compared
  // with `near`, so that rounding at the edges doesn't decide the result.
  EXPECT_TRUE(near(page.at(273, 100), 0xFFFFFF));
  EXPECT_TRUE(near(page.at(70, 100), 0xFFFFFF));
  EXPECT_TRUE(near(page.at(308, 72), 0x00FF00));
  EXPECT_TRUE(near(page.at(507, 271), 0x00FF00));
  EXPECT_TRUE(near(page.at(306, 100), 0xFFFFFF));
  EXPECT_TRUE(near(page.at(72, 308), 0x0000FF));
  EXPECT_TRUE(near(page.at(72, 306), 0xFFFFFF));
  // The fourth place stays white, as only three cards were printed.
  EXPECT_TRUE(near(page.at(308, 400), 0xFFFFFF));
}

TEST_F(PagePrinterTest, PageRangesPrintOnlyTheirPages) {
  toFile("ranges.pdf");
  // One pair, first and last page, both included: pages 2 and 3 of the job.
  const int32_t pairs[] = {2, 3};
  ASSERT_TRUE(printer.setPageRanges(1, pairs));
  std::vector<Card> cards;
  // Cards 120 wide lie at x 72, 228 and 384; a fourth would start at 540 and end at 660, off the
  // page, and a second row of 400 doesn't fit. Twelve cards thus fill four pages, and card i has
  // the grey i * 0x101010, which tells the pages apart.
  for (uint32_t i = 0; i < 12; ++i) cards.push_back({120, 400, i * 0x101010});  // three a page
  EXPECT_EQ(printCards(cards), nullptr);
  expectValid();
  EXPECT_NE(info().find("Pages:           2"), std::string::npos) << info();
  // The file numbers its pages afresh: its page 1 is the job's page 2, starting with card 3, and
  // its page 2 is the job's page 3, starting with card 6.
  EXPECT_TRUE(near(render(1, 72).at(80, 80), 3 * 0x101010));  // the first card of page 2
  EXPECT_TRUE(near(render(2, 72).at(80, 80), 6 * 0x101010));
}

TEST_F(PagePrinterTest, PaperAndOrientationSizeThePages) {
  toFile("landscape.pdf");
  printer.setOrientation(2);
  // Two cards of 300 fill the landscape page, so the third, in a darker grey, must open page 2.
  EXPECT_EQ(printCards({{300, 300, 0x808080}, {300, 300, 0x808080}, {300, 300, 0x101010}}), nullptr);
  std::string pdf = info();
  EXPECT_NE(pdf.find("792 x 612 pts"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Pages:           2"), std::string::npos) << pdf;
  EXPECT_TRUE(near(render(2, 72).at(73, 73), 0x101010));
  expectValid();

  toFile("a4.pdf");
  // The orientation survives the closed job, so it is set back; otherwise the A4 page would not
  // come out as 595 x 842.
  printer.setOrientation(0);
  printer.setPaperSize(595, 842);
  EXPECT_EQ(printCards({{100, 100, 0}}), nullptr);
  pdf = info();
  EXPECT_NE(pdf.find("595 x 842 pts (A4)"), std::string::npos) << pdf;
  expectValid();
}

TEST_F(PagePrinterTest, BordersFrameEachCardInOnePixel) {
  toFile("borders.pdf");
  printer.setCardBorders(true);
  EXPECT_EQ(printCards({{100, 100, 0xFFFFFF}}), nullptr);
  const Page page = render(1, 288);  // four pixels a point
  // The card itself is white, so black can only be the border. The left border covers one point,
  // pixels 288 to 291: 289 must be black and 293 white again. The right one covers the card's last
  // point, pixels 684 to 687, and 686 is sampled.
  EXPECT_EQ(page.at(72 * 4 + 1, 100 * 4), 0x000000u);
  EXPECT_EQ(page.at(72 * 4 + 5, 100 * 4), 0xFFFFFFu);
  EXPECT_EQ(page.at(171 * 4 + 2, 100 * 4), 0x000000u);
  EXPECT_EQ(page.at(100 * 4, 72 * 4 + 2), 0x000000u);
  expectValid();
}

// A card of graphics, text and an image, printed at 288 dpi, equals the card drawn through the
// scaled context at factor 4; the PostScript form rendered by Ghostscript too.
TEST_F(PagePrinterTest, PrintedCardEqualsTheCardDrawnMagnified) {
  PlatformFont* font = dejaVu(14);
  Pixmap image = rampImage(40, 30);
  // One function draws both the expected picture and the printed card, so any difference comes
  // from the way to the page and not from the drawing.
  auto drawCard = [&](DrawContext* context, const Rect& source) {
    Color back = rgb(240, 230, 200), ink = rgb(20, 40, 160);
    context->setForeColor(&back);
    context->fillRect(&source);
    context->setForeColor(&ink);
    Rect box{10, 10, 60, 30};
    context->fillRect(&box);
    context->setLineStyle(2, kLineSolid, kCapButt, kJoinMiter);
    context->drawLine(10, 60, 110, 90);
    context->setFont("DejaVu Sans", 14, kPlainTextStyle, font);
    context->drawText(20, 120, "Print me", 8, font, false, false);
    context->drawPixmap(image, 80, 20, 0, 0, 40, 30);
  };
  const Rect card{0, 0, 150, 140};
  // The 150 x 140 card at factor 4 gives 600 x 560 pixels, the same scale as a page rendered at
  // 288 dpi (4 * 72).
  Pixmap expected = canvas(600, 560, 32);
  DrawContext* direct = contextOn(expected);
  {
    ScaledDrawContext scaled(direct, 4);
    drawCard(&scaled, card);
  }
  for (const char* name : {"card.pdf", "card.ps"}) {
    toFile(name);
    ASSERT_EQ(printer.openPrinting(false, StringRef()), nullptr);
    printer.printPlacedCard(card, drawCard);
    ASSERT_EQ(printer.closePrinting(), nullptr);
    Page page;
    if (std::string(name) == "card.pdf") {
      page = render(1, 288);
      expectValid();
    } else {
      const fs::path out = folder / "gs.ppm";
      // Ghostscript renders at the same 288 dpi as the PDF branch, so both pages can be compared
      // pixel for pixel at the same offset.
      capture("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=ppmraw -r288 -o '" + out.string() + "' '" +
              target.string() + "'");
      page = readPpm(out);
    }
    ASSERT_EQ(page.width, 612 * 4) << name;
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < 560; ++y)
      for (int x = 0; x < 600; ++x) {
        // The card's corner lies 72 points into the page, pixel 288 both ways. The mask drops the
        // top byte of the 32 bit pixel, which holds no colour.
        const uint32_t a = page.at(288 + x, 288 + y), b = pixelAt(expected, x, y) & 0xFFFFFF;
        // Compares blue, green and red separately and keeps the largest difference. Only a
        // strictly larger one replaces it, so the reported place is the first, row by row, where
        // the worst value occurs.
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)) > worst) {
            worst = std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255));
            worstX = x;
            worstY = y;
          }
      }
    // Each colour channel may differ by up to 2 of 255, which leaves room for rounding in the
    // renderers.
    EXPECT_LE(worst, 2) << name << " first at " << worstX << ", " << worstY;
  }
}

// --- The job ------------------------------------------------------------------------------------

TEST_F(PagePrinterTest, NestedOpensMakeOneJobAndResetDropsIt) {
  toFile("nested.pdf");
  EXPECT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  EXPECT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  printOne({100, 100, 0});
  // The inner close only takes back one level of nesting; the file appears with the close that
  // matches the first open.
  EXPECT_EQ(printer.closePrinting(), nullptr);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(printer.closePrinting(), nullptr);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(printer.closePrinting(), nullptr);  // nothing open

  toFile("reset.pdf");
  EXPECT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  printOne({100, 100, 0});
  // Drops the job whole, with its open level and its drawn card, and sets the destination back to
  // 1. That is why toFile is called again before the next job.
  EXPECT_EQ(printer.resetAll(), nullptr);
  EXPECT_FALSE(printer.isOpen());
  EXPECT_EQ(printer.destination, 1);
  EXPECT_FALSE(fs::exists(target));
  // Counting the folder's entries also shows that the dropped job left no working file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // nested.pdf

  toFile("empty.pdf");
  EXPECT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  EXPECT_EQ(printer.printBreak(StringRef()), nullptr);
  EXPECT_EQ(printer.closePrinting(), nullptr);
  EXPECT_FALSE(fs::exists(target));  // nothing drawn, nothing written
}

TEST_F(PagePrinterTest, BreaksLeaveNoEmptyPages) {
  toFile("breaks.pdf");
  EXPECT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  printOne({100, 100, 0});
  EXPECT_EQ(printer.printBreak(StringRef()), nullptr);
  // A second break on a page that is still empty adds nothing, and neither does the one before the
  // close, so two cards make two pages.
  EXPECT_EQ(printer.printBreak(StringRef()), nullptr);
  printOne({100, 100, 0});
  EXPECT_EQ(printer.printBreak(StringRef()), nullptr);
  EXPECT_EQ(printer.closePrinting(), nullptr);
  EXPECT_NE(info().find("Pages:           2"), std::string::npos) << info();
}

TEST_F(PagePrinterTest, FailedAndCancelledJobsLeaveOlderFiles) {
  // The parent folder doesn't exist, so the job fails on opening. Drawing into the failed job is
  // still allowed, and the close gives the error again.
  target = folder / "missing" / "x.pdf";
  printer.setDestination(2, textRef(target.string()));
  EXPECT_STREQ(printer.openPrinting(false, StringRef()), PrintSettings::kJobErrorText);
  printOne({100, 100, 0});
  EXPECT_STREQ(printer.closePrinting(), PrintSettings::kJobErrorText);
  // The close ends the failure too: the state is back to running, so the next job starts afresh.
  EXPECT_EQ(printer.state, kPrintRunning);

  toFile("old.pdf");
  { std::ofstream(target) << "older bytes"; }
  EXPECT_EQ(printer.openPrinting(false, StringRef()), nullptr);
  printOne({100, 100, 0});
  // Cancelling holds for the rest of the job: later cards are accepted, but the close answers the
  // cancel text and the older file keeps its bytes.
  EXPECT_STREQ(printer.abortPrinting(), PrintSettings::kCancelText);
  printOne({100, 100, 0});
  EXPECT_STREQ(printer.closePrinting(), PrintSettings::kCancelText);
  EXPECT_EQ(fileBytes(target), "older bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no leftovers

  // Opening with true answers the cancel text at once, and the job behaves like one cancelled
  // halfway.
  EXPECT_STREQ(printer.openPrinting(true, StringRef()), PrintSettings::kCancelText);
  printOne({100, 100, 0});
  EXPECT_STREQ(printer.closePrinting(), PrintSettings::kCancelText);
  EXPECT_EQ(fileBytes(target), "older bytes");
}

// --- Printers, settings and dialogs ---------------------------------------------------------------

class StandInCups : public PagePrinterTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because it makes the folder the log path points into.
    PagePrinterTest::SetUp();
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    setenv("PATH", (std::string(XK_SOURCE_DIR) + "/tests/print-tools:" + savedPath).c_str(), 1);
    setenv("XK_LP_LOG", (folder / "lp.log").c_str(), 1);
    setenv("XK_LPSTAT_PRINTERS", "office lab", 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("XK_LP_LOG");
    unsetenv("XK_LPSTAT_PRINTERS");
    PagePrinterTest::TearDown();
  }
  std::string savedPath;
};

TEST_F(StandInCups, PrinterNamesAreCheckedAndJobsGoToLp) {
  const char* refusal = nullptr;
  // "-x" looks like an option, "nowhere" is not in the list, and "offic" is only the start of a
  // known name, so a name has to match whole.
  for (const char* name : {"-x", "nowhere", "offic"}) {
    EXPECT_FALSE(printer.selectPrinterByName(StringRef::fromCString(name), refusal)) << name;
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(std::strlen(refusal), 15u);
  }
  ASSERT_TRUE(printer.selectPrinterByName(StringRef::fromCString("office"), refusal));
  EXPECT_STREQ(printer.printerName(), "office");
  EXPECT_EQ(printer.printerFeatures, 3u);  // collate and copies

  // The title holds characters a shell would act on; it must reach lp as one unchanged argument.
  // It also takes precedence over the "cards" title that printCards gives on opening.
  printer.setJobTitle(StringRef::fromCString("a; rm x"));
  printer.setCopies(2);
  EXPECT_EQ(printCards({{100, 100, 0}}), nullptr);
  std::vector<std::string> args;
  std::istringstream log(fileBytes(folder / "lp.log"));
  // The log has one argument a line, and reading stops at an empty line or the end of the file.
  for (std::string line; std::getline(log, line) && !line.empty();) args.push_back(line);
  ASSERT_EQ(args.size(), 8u) << fileBytes(folder / "lp.log");
  EXPECT_EQ(args[0], "-d");
  EXPECT_EQ(args[1], "office");
  EXPECT_EQ(args[2], "-n");
  EXPECT_EQ(args[3], "2");
  EXPECT_EQ(args[4], "-t");
  EXPECT_EQ(args[5], "a; rm x");
  // Ends the options, so that the file name after it can't be read as one.
  EXPECT_EQ(args[6], "--");
  EXPECT_FALSE(fs::exists(args[7]));  // the spooled file is removed after lp

  printer.setDestination(2, textRef((folder / "f.pdf").string()));
  // Choosing a file destination clears the features that the selected printer had brought.
  EXPECT_EQ(printer.printerFeatures, 0u);
}

TEST_F(StandInCups, WithoutCupsPrintersAreRefusedAndJobsFail) {
  unsetenv("XK_LPSTAT_PRINTERS");
  const char* refusal = nullptr;
  EXPECT_FALSE(printer.selectPrinterByName(StringRef::fromCString("office"), refusal));
  // With no printers the job fails already on opening, and the missing log shows that lp was never
  // run.
  EXPECT_STREQ(printer.openPrinting(false, StringRef()), PrintSettings::kJobErrorText);
  EXPECT_STREQ(printer.closePrinting(), PrintSettings::kJobErrorText);
  EXPECT_FALSE(fs::exists(folder / "lp.log"));
}

TEST_F(StandInCups, SettingsBytesRoundTripAndBadOnesAreRefused) {
  const char* refusal = nullptr;
  ASSERT_TRUE(printer.selectPrinterByName(StringRef::fromCString("lab"), refusal));
  printer.setPaperSize(595, 842);
  printer.setOrientation(2);
  printer.setCopies(3);
  uint32_t length = 0;
  uint8_t* bytes = printer.settingsData(length);
  ASSERT_NE(bytes, nullptr);
  // The bytes are copied before they are released, as the caller has to free what settingsData
  // gives.
  const std::string saved(reinterpret_cast<char*>(bytes), length);
  freeMemory(bytes);
  printer.reset();
  EXPECT_STREQ(printer.printerName(), "");
  ASSERT_TRUE(printer.restorePrinterSettings(textRef(saved), refusal));
  EXPECT_STREQ(printer.printerName(), "lab");
  EXPECT_EQ(printer.paperHeight, 842);
  EXPECT_EQ(printer.orientation, 2);
  EXPECT_EQ(printer.copies, 3);
  // Four ways to be refused: bytes without the header, a line of an unknown kind after good
  // settings, settings short of their last byte, and a well-formed printer line naming a printer
  // that isn't in the list.
  for (std::string bad : {std::string("junk"), saved + "colour 1\n", saved.substr(0, saved.size() - 1),
                          std::string(PagePrinter::kSettingsHeader) + "printer gone\n"}) {
    EXPECT_FALSE(printer.restorePrinterSettings(textRef(bad), refusal)) << bad;
    EXPECT_EQ(std::strlen(refusal), 15u);
  }
  EXPECT_TRUE(printer.restorePrinterSettings(StringRef(), refusal));  // the default printer
  EXPECT_STREQ(printer.printerName(), "");
}

TEST_F(PagePrinterTest, DialogsGiveTheirFixedText) {
  EXPECT_STREQ(printer.runPrintDialog(0, true), PrintSettings::kNoDialogText);
  EXPECT_STREQ(printer.runSetupDialog(0, false), PrintSettings::kNoDialogText);
}

}  // namespace
