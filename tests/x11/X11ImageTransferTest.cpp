// Images on the X11 clipboard under Xvfb: a copied or cut image reads back with xclip as PNG and
// as a BMP file beside its object form, pictures that xclip offers paste as new images, and a
// masked image shapes its stack's window.
#include "../unit/support/EditableStack.h"
#include "../unit/support/PlainPictures.h"
#include "images/Image.h"
#include "images/codecs/PngDecoder.h"
#include "images/paint/PaintState.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/ObjectTransfer.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

// The binding's headers, with Xlib, after the layer's own.
#include "X11MessageWorld.h"
#include "X11TestSupport.h"

#include <X11/extensions/shape.h>

namespace x11test {
namespace {

// The tests count on this picture being 32 x 32: the size of its BMP form and the width of its
// pasted image are checked against that.
const std::string kPngPath = XK_SOURCE_DIR "/tests/fixtures/images/png/basn0g08.png";

// A BMP file of 2 x 1 pixels, red then blue, 24 bits, as the program writes one.
std::string twoPixelBmp() {
  // The explicit lengths keep the zero bytes, which would end a plain C string. 0x3E is the whole
  // size, 14 + 40 + 8 = 62, and 0x36 is 54, where the pixels begin.
  std::string b("BM\x3E\0\0\0\0\0\0\0\x36\0\0\0", 14);
  b += std::string("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0", 16);
  b += std::string("\0\0\0\0\x08\0\0\0", 8) + std::string(16, '\0');
  // Pixels are stored blue, green, red, so 00 00 FF is red and FF 00 00 is blue. The last two
  // zeros fill the row from 6 bytes to 8, as BMP rows are multiples of four.
  b += std::string("\0\0\xFF\xFF\0\0\0\0", 8);
  return b;
}

// Each test gets an application, an editable default stack and a clipboard of its own, reached by
// the program through globals. Copy tests make the program the clipboard's owner and let xclip ask
// it for a form; paste tests turn this round, with a child xclip as owner and the program asking.
class X11ImageTransferTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that call, so it has to be
    // checked before the platform is used.
    if (IsSkipped() || HasFatalFailure()) return;
    gResultVariable = new Variable(StringRef());
    gApplication = new Application();
    stack = makeEditableStack("Pictures");
    gDefaultStack = stack;
    gPlatform = platform;
    gClipboard = &clipboard;
  }
  void TearDown() override {
    // gApplication is still null when SetUp stopped early, and then only the base has something to
    // take down.
    if (gApplication) {
      // The global points at a member of the fixture, so it is cleared before the fixture goes.
      gClipboard = nullptr;
      gPlatform = nullptr;
      gObjectSelection = nullptr;
      // A cut image waits in this list. Each node leaves the list before it is deleted, so the
      // loop always reads a live head and ends when the list is empty.
      while (ListNode* node = gDeferredDeletions) {
        node->removeFrom(gDeferredDeletions);
        delete static_cast<BaseObject*>(node);
      }
      delete gApplication;
      gApplication = nullptr;
      gDefaultStack = nullptr;
      gResultVariable->destroy(1);
      gResultVariable = nullptr;
    }
    X11Test::TearDown();
  }
  // The image has its id and owner before it is registered and joins the card. If the bytes are
  // refused, the expectation fails but the image is still returned.
  Image* addImage(const std::string& picture) {
    Image* image = new Image();
    image->id = stack->newObjectId();
    image->owner = stack->currentCard;
    stack->registerObject(image);
    stack->currentCard->addControl(image, false);
    EXPECT_TRUE(image->setStoredBytes(StringRef(picture.data(), static_cast<uint32_t>(picture.size()))));
    return image;
  }
  // Runs xclip offering the file as the target until the program has pasted; answers the paste.
  BaseObject* pasteOffered(const std::string& bytes, const char* target) {
    // A writable array, because mkstemp puts the chosen name over the six X's.
    char path[] = "/tmp/xk-picture-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    pid_t child = fork();
    if (child == 0) {
      // With -quiet xclip stays in the foreground, so the forked process itself owns the selection
      // and can be ended by its pid.
      execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", path, nullptr);
      // Reached only if xclip could not be started; _exit keeps the child from running the rest of
      // the tests as a second copy.
      _exit(127);
    }
    Display* other = XOpenDisplay(displayName.c_str());
    Atom atom = XInternAtom(other, "CLIPBOARD", False);
    // The child needs time to claim the clipboard. A connection of its own asks for the owner
    // every 10 ms, for about 2 seconds at most, and then the paste is tried in either case.
    for (int i = 0; i < 200 && XGetSelectionOwner(other, atom) == None; ++i) usleep(10000);
    XCloseDisplay(other);
    const uint16_t tool = gCurrentTool;
    gCurrentTool = kToolPointer;
    BaseObject* pasted = nullptr;
    EXPECT_TRUE(gApplication->paste(pasted, false)) << target;
    gCurrentTool = tool;
    // The server drops a selection's owner when its client disconnects, so ending this xclip lets
    // a later call wait for its own. waitpid then collects the child.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    unlink(path);
    return pasted;
  }

  Stack* stack = nullptr;
  DataTransfer clipboard{DataTransfer::kClipboard};
};

TEST_F(X11ImageTransferTest, ACopiedImageReadsBackAsPngAndAsABmpFile) {
  const std::string png = readFixtureFile(kPngPath);
  ASSERT_FALSE(png.empty());
  Image* image = addImage(png);
  ASSERT_TRUE(putObjectsOnClipboard({{image, 0}}));
  // The program owns the clipboard here, so it must go on handling events while xclip waits for
  // the answer.
  const std::string targets = runPumping("xclip -o -selection clipboard -t TARGETS");
  for (const char* target : {"image/png", "image/bmp", "application/x-xk-pickle"})
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
  // An image stored as PNG goes out byte for byte, not encoded again. Comparing inside EXPECT_TRUE
  // keeps the binary data out of a failure's message.
  EXPECT_TRUE(runPumping("xclip -o -selection clipboard -t image/png") == png);
  std::string bmp;
  ASSERT_TRUE(image->makeClipboardBmp(bmp));
  // File header, info header and three bytes a pixel: 14 + 40 + 3072 = 3126. A row of 32 pixels
  // takes 96 bytes, already a multiple of four, so no padding is added.
  EXPECT_EQ(bmp.size(), 14u + 40 + 32 * 32 * 3);
  EXPECT_TRUE(runPumping("xclip -o -selection clipboard -t image/bmp") == bmp);

  // A picture stored otherwise goes out as its pixels encoded as PNG.
  Image* pixels = addImage(twoPixelBmp());
  ASSERT_TRUE(putObjectsOnClipboard({{pixels, 0}}));
  const std::string encoded = runPumping("xclip -o -selection clipboard -t image/png");
  DecodedBlock decoded;
  ASSERT_TRUE(decodePng(reinterpret_cast<const uint8_t*>(encoded.data()),
                        static_cast<uint32_t>(encoded.size()), 2.2, decoded));
  EXPECT_EQ(decoded.pixels->width, 2);
  // The mask drops the top byte, so only red, green and blue are compared.
  EXPECT_EQ(readBitmapPixel(*decoded.pixels, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(readBitmapPixel(*decoded.pixels, 1, 0) & 0xFFFFFF, 0x0000FFu);
  deleteBitmap(decoded.pixels);
  deleteBitmap(decoded.mask);
  deleteBitmap(decoded.alpha);
}

TEST_F(X11ImageTransferTest, ACopiedPaintSelectionReadsBackAsAPngOfTheSelectionsSize) {
  const std::string png = readFixtureFile(kPngPath);
  ASSERT_FALSE(png.empty());
  Image* image = addImage(png);
  image->open();
  image->selectAll();
  // Narrows the selection from the whole 32 x 32 picture to 10 x 7. The sides differ from each
  // other and from the picture's, so swapped sides or a copy of everything would fail.
  gPaintSelection = Rect{4, 6, 10, 7};
  ASSERT_TRUE(image->copySelection());
  const std::string encoded = runPumping("xclip -selection clipboard -t image/png -o");
  DecodedBlock decoded;
  ASSERT_TRUE(decodePng(reinterpret_cast<const uint8_t*>(encoded.data()),
                        static_cast<uint32_t>(encoded.size()), 2.2, decoded));
  EXPECT_EQ(decoded.pixels->width, 10);
  EXPECT_EQ(decoded.pixels->height, 7);
  deleteBitmap(decoded.pixels);
  deleteBitmap(decoded.mask);
  deleteBitmap(decoded.alpha);
  image->dropSelection();
  image->close();
  // The tool is a global that outlives this test, so it goes back to browse.
  gCurrentTool = kToolBrowse;
}

TEST_F(X11ImageTransferTest, CuttingAnImageInEditModeGivesTheObjectAndTheImageForms) {
  Image* image = addImage(twoPixelBmp());
  stack->stateFlags |= kStackUnlocked;
  Selection selection;
  gObjectSelection = &selection;
  selection.add(image);
  ASSERT_TRUE(selection.cutToClipboard());
  // The cut image heads the list of deferred deletions: it has been taken from its card but not
  // yet deleted, and TearDown deletes it.
  EXPECT_EQ(gDeferredDeletions, image) << "the cut took the image";
  const std::string targets = runPumping("xclip -o -selection clipboard -t TARGETS");
  EXPECT_NE(targets.find("application/x-xk-pickle"), std::string::npos) << targets;
  // The picture can still be read after the cut, and the BMP the program writes equals the
  // hand-made file in every byte.
  EXPECT_TRUE(runPumping("xclip -o -selection clipboard -t image/bmp") == twoPixelBmp());
  selection.clear(0);
}

TEST_F(X11ImageTransferTest, PicturesOfferedByXclipPasteAsNewImages) {
  BaseObject* pasted = pasteOffered(twoPixelBmp(), "image/bmp");
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(pasted->getType(), kImageType);
  Image* image = static_cast<Image*>(pasted);
  EXPECT_EQ(image->owner, stack->currentCard);
  std::string bmp;
  ASSERT_TRUE(image->makeClipboardBmp(bmp));
  EXPECT_TRUE(bmp == twoPixelBmp()) << "the pasted picture's pixels";

  pasted = pasteOffered(readFixtureFile(kPngPath), "image/png");
  ASSERT_NE(pasted, nullptr);
  image = static_cast<Image*>(pasted);
  // The storage bits of the flags show that a pasted PNG is kept as PNG.
  EXPECT_EQ(image->flags & kImageStorageMask, kImagePng);
  EXPECT_EQ(image->rect.width, 32);
}

// A stack window shaped by an image of the stack.
class X11ImageShapeTest : public X11MessageTest {};

TEST_F(X11ImageShapeTest, AMaskedImageShapesItsStacksWindow) {
  if (!ready()) return;
  Stack* stack = addMainStack("Shaped");
  stack->rect = Rect{60, 60, 40, 20};
  Card* card = addCard(stack);
  card->setSize(40, 20);
  // A 4 x 2 picture whose right half is transparent, decoded.
  Image* image = addControl<Image>(stack, card);
  image->rect = Rect{0, 0, 4, 2};
  image->pixelWidth = 4, image->pixelHeight = 2;
  image->imagePixmap = x11->createPixmap(4, 2, 0, 0);
  // One bit a pixel, where 1 means shown. The loops set x = 0 and 1 in both rows, which leaves a 2
  // x 2 square on the left.
  image->maskBitmap = x11->createBitmap(1, 4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) writeBitmapPixel(*image->maskBitmap, x, y, 1);
  image->maskPixmap = x11->createPixmap(4, 2, 1, 0);
  ASSERT_TRUE(x11->putBitmap(image->maskPixmap, image->maskBitmap, 0, 0, 0, 0, 4, 2));
  // Named before the window opens, so that opening it already has a shape to apply.
  stack->windowShapeId = image->id;
  ASSERT_EQ(stack->openWindow(stack->rect, 16, nullptr, 0, 0), 1);
  auto* window = static_cast<NativeWindow*>(stack->window);
  ASSERT_NE(window, nullptr);
  pump(0.2);
  // A second connection reads the shape that the server holds, not what the program believes it
  // set.
  Display* other = XOpenDisplay(std::getenv("XK_TEST_DISPLAY"));
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(other, window->number, ShapeBounding, &count, &ordering);
  // A window without a shape also answers one rectangle, its full 40 x 20, so it is the 2 x 2 size
  // below that proves the mask was used.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(rects[0].x, 0);
  EXPECT_EQ(rects[0].width, 2);
  EXPECT_EQ(rects[0].height, 2);
  XFree(rects);
  XCloseDisplay(other);
  stack->close();
}

}  // namespace
}  // namespace x11test
