// The magnifier: its stack, opening and closing it on an image, the enlarged region drawn into
// the view's context, the frame round the region on the card, and the pointer in the view.
#include "images/paint/Magnifier.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "images/paint/MagnifierView.h"
#include "images/paint/PaintState.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"

// Enlarges part of an image in a window of its own and lets the paint tools work through it.
// openMagnifier fixes the region and starts a tick on the image; the tick steps the frame's phase
// and reschedules itself until closeMagnifier cancels it. Redraws of the image pass through
// redrawRect and refreshMagnifier to the view, whose drawing comes back to drawMagnified. The
// pointer handlers work from lastPointerX and lastPointerY in card coordinates, which
// magnifierMouseMove sets, so a press in the view acts where the last move left them.
Image* gMagnifiedImage = nullptr;
MagnifierView* gMagnifierView = nullptr;
Rect gMagnifiedRegion;
uint16_t gZoomFactor = 8;
uint8_t gMagnifierRegionMoving = 0;

namespace {

// The most card pixels the region spans each way when the magnifier opens.
constexpr uint16_t kRegionSide = 32;
// The room between the image's stack window and the magnifier's.
constexpr int kWindowGap = 16;
// The frame round the region: this many one-pixel rings.
constexpr int kFrameRings = 8;

// A factor of 0 counts as 1, since callers divide by the result.
uint16_t zoom() { return gZoomFactor ? gZoomFactor : 1; }

// The tools that end magnifying at the next tick: the creation tools but the image's, the help
// tool, number 23 and numbers of no tool.
bool closesMagnifier(int tool) {
  switch (tool) {
    case kToolButton:
    case kToolField:
    case kToolGraphic:
    case kToolHelp:
    case kToolScrollbar:
    case kToolPlayer:
    case 23: return true;
    default: return tool < kToolBrowse || tool > kToolPaint26;
  }
}

// The program's own magnifier stack: a palette-style main stack (window mode 4) with one card
// that a magnifier view fills. Made in memory, as the program's message box is, so that it is
// there wherever the program runs; a stack of the name that scripts reach comes first.
Stack* makeMagnifierStack() {
  if (!gApplication) return nullptr;
  // Each allocation is tried only when the one before it succeeded, so a null view stands for a
  // failure anywhere in the chain, and deleting the null ones does nothing.
  Stack* stack = new (std::nothrow) Stack();
  Card* card = stack ? new (std::nothrow) Card() : nullptr;
  MagnifierView* view = card ? new (std::nothrow) MagnifierView() : nullptr;
  if (!view) {
    delete card;
    delete stack;
    return nullptr;
  }
  // At the zoom of 8 this is 32 * 8 = 256 pixels each way.
  const uint16_t side = static_cast<uint16_t>(kRegionSide * zoom());
  (void)stack->setName(StringRef::fromCString(kMagnifierStackName));
  stack->flags = (stack->flags & ~kStackStyleMask) | 2;
  stack->rect = Rect{0, 0, side, side};
  card->owner = stack;
  card->id = stack->newObjectId();
  card->rect = Rect{0, 0, side, side};
  card->appendTo(stack->cards);
  stack->currentCard = card;
  view->owner = card;
  view->id = stack->newObjectId();
  view->rect = Rect{0, 0, side, side};
  view->flags &= ~uint32_t{kTakesFocus};
  stack->registerObject(view);
  (void)card->addControl(view, false);
  // The list is read before addStack, so the new stack cannot turn up as its own owner.
  Stack* first = gApplication->getStacks();
  stack->owner = first ? static_cast<BaseObject*>(first) : gApplication;
  gApplication->addStack(stack);
  return stack;
}

// The region in card coordinates.
Rect regionOnCard(const Image& image) {
  // With the image at x 100 and the region at x 20 inside it, the result starts at x 120.
  return Rect{static_cast<int16_t>(image.rect.x + gMagnifiedRegion.x),
              static_cast<int16_t>(image.rect.y + gMagnifiedRegion.y), gMagnifiedRegion.width,
              gMagnifiedRegion.height};
}

// The region and its frame, in card coordinates.
Rect frameArea(const Image& image) {
  // The frame lies wholly outside the region: a region 32 wide at x 120 gives an area 48 wide at x
  // 112.
  const Rect r = regionOnCard(image);
  return Rect{static_cast<int16_t>(r.x - kFrameRings), static_cast<int16_t>(r.y - kFrameRings),
              static_cast<uint16_t>(r.width + 2 * kFrameRings),
              static_cast<uint16_t>(r.height + 2 * kFrameRings)};
}

// Moves the region (image coordinates) to lie inside the part of the image the card shows.
void keepRegionOnCard(Image& image) {
  Card* card = image.getCard(0);
  Rect shown = card ? intersectRect(image.rect, card->rect) : image.rect;
  // An image entirely off its card shows nothing to keep to, so its whole rectangle is used
  // instead.
  if (shown.isEmpty()) shown = image.rect;
  const int left = shown.x - image.rect.x, top = shown.y - image.rect.y;
  // These are the furthest positions of the region's own left and top edges, not of its far edges:
  // 100 shown pixels and a region of 32 leave 0 to 68.
  const int right = left + shown.width - gMagnifiedRegion.width;
  const int bottom = top + shown.height - gMagnifiedRegion.height;
  // The lower bound is applied last, so when the shown part is narrower than the region, and right
  // falls below left, the region lines up with the left edge. The same holds for the top.
  gMagnifiedRegion.x = static_cast<int16_t>(std::max(left, std::min<int>(gMagnifiedRegion.x, right)));
  gMagnifiedRegion.y = static_cast<int16_t>(std::max(top, std::min<int>(gMagnifiedRegion.y, bottom)));
}

// One call asks for one tick; magnifierTick calls this again to go on. closeMagnifier cancels by
// the same message name, so the two must stay in step.
void scheduleTick(Image& image) {
  if (gPlatform) gPlatform->scheduleMessage(&image, engineMessageText(kMessageRepeatTick), kMarqueeInterval);
}

// The corners are covered by two edges each, which does no harm because drawMagnifierFrame fills
// with the copy ink at full opacity. Empty rectangles are left out, as their far edge would fall
// outside them.
void fillFrameRing(DrawContext* context, const Rect& r) {
  if (r.width == 0 || r.height == 0) return;
  const Rect edges[] = {
      Rect{r.x, r.y, r.width, 1}, Rect{r.x, static_cast<int16_t>(r.y + r.height - 1), r.width, 1},
      Rect{r.x, r.y, 1, r.height}, Rect{static_cast<int16_t>(r.x + r.width - 1), r.y, 1, r.height}};
  context->fillRects(edges, 4);
}

}  // namespace

Stack* magnifierStack(Image& from, bool make) {
  Stack* stack = from.getStack();
  Stack* found = stack ? stack->resolveStackReference(StringRef::fromCString(kMagnifierStackName)) : nullptr;
  if (!found && make && gApplication) found = makeMagnifierStack();
  return found;
}

// The card's entries form a ring, so the walk ends on coming back to the first one as well as on
// null. A stack without a current card is searched on its first card.
MagnifierView* magnifierViewOf(Stack& stack) {
  Card* card = stack.currentCard ? stack.currentCard : stack.cards;
  if (!card) return nullptr;
  for (ControlEntry* entry = card->entries; entry;) {
    Control* control = entry->getControl();
    if (control && control->getType() == kMagnifierViewType) return static_cast<MagnifierView*>(control);
    entry = entry->nextAs<ControlEntry>();
    if (entry == card->entries) break;
  }
  return nullptr;
}

// --- Opening and closing --------------------------------------------------------------------

bool Image::openMagnifier(int16_t x, int16_t y) {
  Stack* magnifier = magnifierStack(*this, true);
  if (!magnifier || !gPlatform) return false;
  // Only one image is magnified at a time. The old one is let go while gMagnifiedRegion still
  // holds its region, because frameArea needs that to erase the old frame. gMagnifiedImage is
  // cleared before the redraw so that it does not go on to the view, and a tick still waiting for
  // the old image then finds it is no longer the magnified one and stops.
  if (gMagnifiedImage && gMagnifiedImage != this) {
    Image* other = gMagnifiedImage;
    other->stateFlags &= ~kImageMagnified;
    gMagnifiedImage = nullptr;
    other->redrawRect(frameArea(*other), false);
  }
  gMagnifiedImage = this;
  stateFlags |= kImageMagnified;
  gMagnifierRegionMoving = 0;

  // The stack's size and its limits, set as a script would.
  const uint32_t z = zoom();
  const auto setSize = [&](int code, uint32_t pixels) {
    (void)magnifier->setPropertyFromText(code, StringRef::fromCString(std::to_string(pixels * z).c_str()));
  };
  // An image 100 pixels wide at zoom 8 gets a largest width of 800 and an opening width of 32 * 8
  // = 256; one only 20 wide opens at 160.
  setSize(kPropertyMaxWidth, rect.width);
  setSize(kPropertyMaxHeight, rect.height);
  setSize(kPropertyWidth, std::min<uint32_t>(rect.width, kRegionSide));
  setSize(kPropertyHeight, std::min<uint32_t>(rect.height, kRegionSide));

  // The region is measured from the size the stack really took, not the one asked for, and rounds
  // down to whole blocks: 260 pixels at zoom 8 still show 32.
  gMagnifiedRegion.width = static_cast<uint16_t>(magnifier->rect.width / z);
  gMagnifiedRegion.height = static_cast<uint16_t>(magnifier->rect.height / z);
  // Centres the region on the point, given in image coordinates: x 50 with a width of 32 starts it
  // at 34. keepRegionOnCard then corrects a region that hangs over an edge.
  gMagnifiedRegion.x = static_cast<int16_t>(x - gMagnifiedRegion.width / 2);
  gMagnifiedRegion.y = static_cast<int16_t>(y - gMagnifiedRegion.height / 2);
  keepRegionOnCard(*this);

  // The view fills the card; the window opens beside the image's stack window.
  if (MagnifierView* view = magnifierViewOf(*magnifier))
    view->rect = Rect{0, 0, magnifier->rect.width, magnifier->rect.height};
  if (magnifier->currentCard) magnifier->currentCard->setSize(magnifier->rect.width, magnifier->rect.height);
  if (Stack* own = getStack()) {
    magnifier->rect.x = static_cast<int16_t>(own->rect.x + own->rect.width + kWindowGap);
    magnifier->rect.y = own->rect.y;
  }
  if (magnifier->openCount) magnifier->updateWindow();
  (void)magnifier->openWindow(magnifier->rect, kWindowModeStyle2, nullptr, 0, 0);
  // This has to follow the opening of the window: the redraw runs on into refreshMagnifier, which
  // ends magnifying when gMagnifierView is null, and it is the view's open that sets it.
  redrawRect(frameArea(*this), false);
  refreshMagnifier(regionOnCard(*this));
  scheduleTick(*this);
  return true;
}

// The state is cleared before the stack is asked to close, so when that closes the view, its own
// call back here finds no magnified image. The view passes false, as its stack needs no second
// close. gMagnifiedRegion is left alone because the last redraw still needs it to find the frame.
void Image::closeMagnifier(bool closeStack) {
  if (gMagnifiedImage == this || (stateFlags & kImageMagnified)) {
    stateFlags &= ~kImageMagnified;
    gMagnifierRegionMoving = 0;
    if (gMagnifiedImage == this) gMagnifiedImage = nullptr;
    if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageRepeatTick));
    if (openCount) Control::redrawRect(frameArea(*this), false);
  }
  if (!closeStack) return;
  if (Stack* magnifier = magnifierStack(*this, false)) magnifier->close();
}

void Image::magnifierTick() {
  // A tick that arrives after magnifying ended, or moved to another image, stops here and is not
  // scheduled again.
  if (gMagnifiedImage != this || !(stateFlags & kImageMagnified)) return;
  const int tool = toolInForce(this);
  if (closesMagnifier(tool)) {
    closeMagnifier(true);
    return;
  }
  // A floating selection steps the phase with its own marquee.
  if (!(stateFlags & kImageHasSelection)) gMarqueePhase = static_cast<uint8_t>((gMarqueePhase + 1) % 8);
  // Calls the base redraw directly: only the frame on the card has changed, and Image::redrawRect
  // would redraw the enlarged view at every tick as well.
  Control::redrawRect(frameArea(*this), false);
  scheduleTick(*this);
}

bool grabMagnifierFrame(Image& image) {
  if (gMagnifiedImage != &image || !(image.stateFlags & kImageMagnified)) return false;
  const int16_t x = image.lastPointerX, y = image.lastPointerY;
  // For a region 32 wide at card x 120, the columns 112 to 119 and 152 to 159 are frame; a press
  // inside the region stays a paint press.
  if (rectContains(regionOnCard(image), x, y) || !rectContains(frameArea(image), x, y)) return false;
  gMagnifierRegionMoving = 1;
  image.stateFlags |= kImagePaintTracking;
  return true;
}

void dragMagnifierFrame(Image& image) {
  // Taken before the region moves, so that the redraw below can erase the frame where it was.
  const Rect before = frameArea(image);
  const Rect region = gMagnifiedRegion;
  gMagnifiedRegion.x = static_cast<int16_t>(gMagnifiedRegion.x + image.lastPointerX - gPaintAnchor.x);
  gMagnifiedRegion.y = static_cast<int16_t>(gMagnifiedRegion.y + image.lastPointerY - gPaintAnchor.y);
  keepRegionOnCard(image);
  // The anchor advances by what the region really moved, not by what the pointer did. If the
  // pointer goes from 50 to 60 but only 4 pixels are left, the anchor becomes 54, and the region
  // stays at the edge until the pointer comes back past 54.
  gPaintAnchor.x = static_cast<int16_t>(gPaintAnchor.x + gMagnifiedRegion.x - region.x);
  gPaintAnchor.y = static_cast<int16_t>(gPaintAnchor.y + gMagnifiedRegion.y - region.y);
  if (gMagnifiedRegion.x != region.x || gMagnifiedRegion.y != region.y)
    image.redrawRect(unionRect(before, frameArea(image)), false);
}

// --- Drawing --------------------------------------------------------------------------------

void Image::redrawRect(const Rect& area, bool force) {
  // Since every redraw asked for through this method also reaches the view, paint code need not
  // know about the magnifier.
  Control::redrawRect(area, force);
  if (gMagnifiedImage == this) refreshMagnifier(area);
}

void Image::refreshMagnifier(const Rect& area) {
  if (gMagnifiedImage != this) return;
  if (!gMagnifierView) {
    closeMagnifier(false);
    return;
  }
  // Converts card coordinates to the view's. With the image at x 100, the region at 20 and zoom 8,
  // a change at card x 125, 2 pixels wide, becomes view x (125 - 100 - 20) * 8 = 40, 16 wide.
  const Rect shown = intersectRect(area, regionOnCard(*this));
  if (shown.isEmpty()) return;
  const int z = zoom();
  const Rect view = gMagnifierView->rect;
  gMagnifierView->redrawRect(
      Rect{static_cast<int16_t>(view.x + (shown.x - rect.x - gMagnifiedRegion.x) * z),
           static_cast<int16_t>(view.y + (shown.y - rect.y - gMagnifiedRegion.y) * z),
           static_cast<uint16_t>(shown.width * z), static_cast<uint16_t>(shown.height * z)},
      false);
}

void Image::drawMagnified(DrawContext* context, const Rect& area) {
  if (!gMagnifierView) {
    closeMagnifier(false);
    return;
  }
  Card* card = getCard(0);
  const Rect region = regionOnCard(*this);
  if (!card || !gPlatform || region.isEmpty()) return;
  // The card as it shows over the region, everything on it and not only the image.
  DrawContext* picture = gPlatform->createOffscreenContext(region.width, region.height, 1, 1);
  if (!picture) return;
  // With the origin at the region's corner, the card can draw in its own coordinates and the
  // region lands at the bitmap's top left.
  picture->setOrigin(region.x, region.y);
  picture->setClip(&region);
  card->draw(picture, region, false);
  Bitmap* pixels = picture->lockBitmap();
  const int z = zoom();
  // The strip is one row of blocks, 256 by 8 for a region 32 wide at zoom 8, and is filled again
  // for each row, so no enlarged copy of the whole region is held.
  Pixmap strip = pixels ? gPlatform->createPixmap(static_cast<uint16_t>(region.width * z),
                                                  static_cast<uint16_t>(z), 32, 0)
                        : nullptr;
  if (strip) {
    const Rect view = gMagnifierView->rect;
    // Only rows touching the area are drawn, the first rounded down and the last up. An area at y
    // 20, 10 high, at zoom 8 with the view at 0 gives top 2 and bottom 4, so rows 2 and 3, which
    // cover 16 to 31.
    const int top = std::max(0, (area.y - view.y) / z);
    const int bottom = std::min<int>(region.height, (area.y + area.height - view.y + z - 1) / z);
    Bitmap& rows = strip->bits;
    const uint8_t keptInk = context->getInk(), keptOpacity = context->getOpacity();
    context->setInk(kRasterOpCopy);
    context->setOpacity(255);
    for (int y = top; y < bottom; ++y) {
      // Each pixel zoom times across the first row, that row copied to the others.
      for (int x = 0; x < region.width; ++x) {
        const uint32_t pixel = readBitmapPixel(*pixels, x, y);
        for (int i = 0; i < z; ++i) writeBitmapPixel(rows, x * z + i, 0, pixel);
      }
      for (int i = 1; i < z; ++i)
        std::memcpy(rows.data + static_cast<size_t>(i) * rows.bytesPerRow, rows.data, rows.bytesPerRow);
      context->drawPixmap(strip, view.x, static_cast<int16_t>(view.y + y * z), 0, 0, rows.width, rows.height);
    }
    context->setInk(keptInk);
    context->setOpacity(keptOpacity);
    gPlatform->destroyPixmap(strip);
  }
  // Stands outside the strip's test because the bitmap is locked even when no strip could be made;
  // it is unlocked before its context goes.
  if (pixels) picture->unlockBitmap(pixels);
  gPlatform->releaseContext(picture);
}

void Image::drawMagnifierFrame(DrawContext* context) {
  const uint8_t keptInk = context->getInk(), keptOpacity = context->getOpacity();
  context->setInk(kRasterOpCopy);
  context->setOpacity(255);
  context->setFillStyle(kFillSolid, nullptr, 0, 0);
  Color black, white;
  white.red = white.green = white.blue = 0xFFFF;
  white.pixel = 0xFFFFFF;
  const Rect region = regionOnCard(*this);
  // Ring n (8 nearest the region, 1 outermost) is black when (n + phase - 1) & 2 is set.
  for (int grow = 1; grow <= kFrameRings; ++grow) {
    // At phase 0, rings 1 and 2 are white, 3 and 4 black, 5 and 6 white, 7 and 8 black. At phase 1
    // the black pairs are 2, 3 and 6, 7, so the bands travel outward. The pattern repeats every 4
    // phases, so the wrap from 7 to 0 does not show.
    const int n = kFrameRings + 1 - grow;
    context->setForeColor(((n + gMarqueePhase - 1) & 2) ? &black : &white);
    fillFrameRing(context, Rect{static_cast<int16_t>(region.x - grow), static_cast<int16_t>(region.y - grow),
                                static_cast<uint16_t>(region.width + 2 * grow),
                                static_cast<uint16_t>(region.height + 2 * grow)});
  }
  context->setInk(keptInk);
  context->setOpacity(keptOpacity);
}

// --- The pointer in the view ----------------------------------------------------------------

bool Image::magnifierMouseMove(int16_t x, int16_t y) {
  // x and y are relative to the view's corner. At zoom 8, x 45 is block 5, so with the image at
  // 100 and the region at 20 the pointer is at card x 125. All 8 positions across a block give the
  // same card pixel.
  const int z = zoom();
  lastPointerX = static_cast<int16_t>(x / z + rect.x + gMagnifiedRegion.x);
  lastPointerY = static_cast<int16_t>(y / z + rect.y + gMagnifiedRegion.y);
  if (stateFlags & (kImagePaintTracking | kImageMovingSelection)) paintMouseStillDown();
  if (gMagnifierView && !gMagnifierView->cursorSet) {
    if (Stack* stack = gMagnifierView->getStack()) stack->setWindowCursor(stack->getToolCursor(), true);
    gMagnifierView->cursorSet = 1;
  }
  return true;
}

bool Image::magnifierMouseDown(uint16_t button) {
  // While one button is held, a press of another is turned away.
  if (stateFlags & kPressed) return false;
  const int tool = toolInForce(this);
  const int z = zoom();
  if (tool == kToolDropper) {
    // The colour the view shows at the pointer's block.
    Stack* viewStack = gMagnifierView ? gMagnifierView->getStack() : nullptr;
    Card* card = getCard(0);
    const Rect view = gMagnifierView ? gMagnifierView->rect : Rect{};
    // Turns the card position back into the corner of its block in the view, the reverse of
    // magnifierMouseMove: card x 125 gives 40 again.
    if (card)
      (void)card->pickColorAt(
          viewStack ? static_cast<NativeWindow*>(viewStack->window) : nullptr,
          static_cast<int16_t>(view.x + z * (lastPointerX - rect.x - gMagnifiedRegion.x)),
          static_cast<int16_t>(view.y + z * (lastPointerY - rect.y - gMagnifiedRegion.y)));
    return true;
  }
  // A press with the control key closes the magnifier instead of painting, and leaves before
  // kPressed is set.
  if (gModifierKeys & kControlKeyBit) {
    gEraseMode = 0;
    closeMagnifier(true);
    return false;
  }
  stateFlags |= kPressed;
  if (button == 2) return false;
  if (stateFlags & kImagePolygonDrawn) {
    // A press on the polygon's first point closes it by adding that point again. The match is
    // exact, but one card pixel is a whole block in the view, so it is easy to hit.
    const Point first = gPointList.empty() ? Point{} : gPointList.front();
    if (lastPointerX == first.x && lastPointerY == first.y) {
      gPointList.push_back(first);
      paintMouseUp();
      gEraseMode = 0;
    } else if (gPointList.size() + 1 < paintPointLimit()) {
      addPolygonVertex();
    }
    return true;
  }
  // A stroke already under way is not started a second time.
  if (stateFlags & kImagePaintTracking) return true;
  // Button 3 erases for this stroke; the code that ends the stroke sets the mode back to 0.
  if (button == 3) gEraseMode = 1;
  if (!(stateFlags & kImagePixmapBorrowed)) paintMouseDown();
  // A polygon goes on after the button is released, so the view's window captures the pointer for
  // the moves between its corners.
  if (tool == kToolPolygon && gMagnifierView && gPlatform)
    if (Stack* viewStack = gMagnifierView->getStack(); viewStack && viewStack->window)
      gPlatform->capturePointer(static_cast<NativeWindow*>(viewStack->window));
  return true;
}

bool Image::magnifierMouseUp() {
  // Cleared before any return, since magnifierMouseDown refuses presses while it is set. A release
  // ends other strokes but not a polygon, which waits for a press on its first point or a double
  // click.
  stateFlags &= ~uint32_t{kPressed};
  if (!(stateFlags & (kImagePaintTracking | kImageMovingSelection))) return false;
  if (toolInForce(this) != kToolPolygon && !(stateFlags & kImagePolygonDrawn)) {
    paintMouseUp();
    gEraseMode = 0;
  }
  return true;
}

// Only claims the double click, when it uses the button stored for the polygon; magnifierDoubleUp
// repeats the test and does the finishing.
bool Image::magnifierDoubleDown(uint16_t button) {
  return (stateFlags & kImagePolygonDrawn) && button == gPolygonButton && toolInForce(this) == kToolPolygon;
}

bool Image::magnifierDoubleUp(uint16_t button) {
  if (!magnifierDoubleDown(button)) return false;
  stateFlags &= ~uint32_t{kPressed};
  paintMouseUp();
  gEraseMode = 0;
  return true;
}
