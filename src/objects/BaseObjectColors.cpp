// Colour and pattern slots of objects, the drawing colour a slot gives, borders, the drop
// shadow and the effective text style.
#include <bit>
#include <cstring>

#include "graphics/DrawContext.h"
#include "images/ImageCache.h"
#include "objects/BaseObject.h"
#include "objects/LookColors.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"

namespace {

// A colour whose pixel word has every bit set is unset for drawing.
constexpr uint32_t kUnsetPixel = 0xFFFFFFFFu;

// Returned by insertColorSlot and insertPatternSlot when memory ran out. Callers must test for it
// before using the result as an array index.
constexpr uint16_t kNoIndex = 0xFFFF;

// State bit of an object drawn highlighted.
constexpr uint32_t kHighlightedState = 0x40;

// Turns a slot number into a position in the packed arrays, which hold entries just for slots that
// are set. With bits 0b100101 and n = 5, the mask keeps 0b00101, so the entry sits at position 2.
uint16_t setBitsBelow(uint16_t bits, int n) {
  return static_cast<uint16_t>(std::popcount(static_cast<unsigned>(bits & ((1u << n) - 1))));
}

bool isApplication(const BaseObject* object) { return object == static_cast<BaseObject*>(gApplication); }

// The next object up the owner chain for style lookups: the owner, else the default stack.
BaseObject* styleParent(BaseObject* object) {
  // The default stack ends the chain: when it has no owner, its parent is null, so a style lookup
  // cannot step from it to itself.
  if (object->owner) return object->owner;
  BaseObject* stack = gDefaultStack;
  return stack != object ? stack : nullptr;
}

// Callers run this while openCount is nonzero and pair it with freeSlotColor, so a colour is held
// on the platform just as long as the object is open.
void allocateSlotColor(BaseObject* object, Color& color) {
  if (gPlatform) gPlatform->allocColor(color, object->getType() == kImageType ? 1 : 0);
}

void freeSlotColor(Color& color) {
  if (gPlatform) gPlatform->freeColor(color);
}

void recordError(uint32_t code, StringRef text) {
  if (gRuntimeErrors) gRuntimeErrors->record(code, 0, 0, text);
}

// Grows an array of `count` entries by one, opening a gap at `index`. Null when memory ran out
// (the old array is then kept).
template <class T>
T* growWithGap(T* array, uint16_t count, uint16_t index) {
  T* grown = static_cast<T*>(allocateMemory(static_cast<uint32_t>(count + 1) * sizeof(T)));
  if (!grown) return nullptr;
  // Both copies are skipped when they have nothing to move, because the array may still be null at
  // count 0 and memcpy must not be given a null pointer. With count 3 and index 1, entry 0 stays
  // put, entries 1 and 2 move to 2 and 3, and entry 1 is zeroed.
  if (index) std::memcpy(grown, array, index * sizeof(T));
  if (count > index) std::memcpy(grown + index + 1, array + index, (count - index) * sizeof(T));
  std::memset(static_cast<void*>(grown + index), 0, sizeof(T));
  return grown;
}

// Opens a zeroed entry at `index` in the two parallel arrays of a slot family of `count` entries
// and sets the family's slot bit in the object's mask. False when memory ran out (nothing is
// then changed).
template <class A, class B>
bool openSlotEntry(A*& first, B*& second, uint16_t& count, uint16_t index, uint32_t slotBit,
                   uint16_t& slotMask) {
  // Both arrays are grown before either old one is freed, so a failure of the second allocation
  // can still leave the slot family as it was.
  A* grownFirst = growWithGap(first, count, index);
  B* grownSecond = growWithGap(second, count, index);
  if (!grownFirst || !grownSecond) {
    freeMemory(grownFirst);
    freeMemory(grownSecond);
    return false;
  }
  freeMemory(first);
  freeMemory(second);
  first = grownFirst;
  second = grownSecond;
  // The count and the mask bit change together: positions are computed from the mask, so the count
  // has to equal the number of bits set in the family's byte.
  ++count;
  slotMask = static_cast<uint16_t>(slotMask | slotBit);
  return true;
}

template <class T>
void closeGap(T* array, uint16_t count, uint16_t index) {
  // Entries above the gap move down by one and the allocation keeps its size. With count 4 and
  // index 1, two entries move; removing the last entry moves nothing. The caller lowers the count
  // afterwards.
  if (index + 1 < count) std::memmove(array + index, array + index + 1, (count - index - 1) * sizeof(T));
}

// Sets the context's colour to one of its own defaults, solid.
void useContextColor(DrawContext* context, const Color* color) {
  context->setForeColor(color);
  context->setFillStyle(kFillSolid, nullptr, 0, 0);
}

}  // namespace

// --- Slot storage ---

bool BaseObject::findColorSlot(int n, uint16_t& index) const {
  // The low byte of slotMask marks the colour slots. The index is filled in even when the slot is
  // not set, and is then the place where insertColorSlot opens the new entry, which keeps the
  // array in slot order.
  index = setBitsBelow(slotMask & 0xFF, n);
  return (slotMask & (1u << n)) != 0;
}

bool BaseObject::findPatternSlot(int n, uint16_t& index) const {
  // Pattern slots use the high byte of slotMask, shifted down here so that positions are counted
  // among patterns alone. Pattern slot 2 is thus bit 10 of the mask.
  index = setBitsBelow(static_cast<uint16_t>(slotMask >> 8), n);
  return (slotMask & (0x100u << n)) != 0;
}

uint16_t BaseObject::insertColorSlot(int n) {
  uint16_t index = 0;
  // A slot that is already set is returned with its contents untouched, so the caller must release
  // the old colour and name before overwriting them.
  if (findColorSlot(n, index)) return index;
  if (!openSlotEntry(colors, colorNames, colorCount, index, 1u << n, slotMask)) return kNoIndex;
  return index;
}

uint16_t BaseObject::insertPatternSlot(int n) {
  uint16_t index = 0;
  if (findPatternSlot(n, index)) return index;
  if (!openSlotEntry(patternIds, patternImages, patternCount, index, 0x100u << n, slotMask)) return kNoIndex;
  return index;
}

// Frees the name but not the platform's colour, which dropColorSlot gives back first while the
// object is open. The index must come from findColorSlot with the mask unchanged since, because
// any insertion or removal of a lower colour slot shifts it.
void BaseObject::removeColorSlot(int n, uint16_t index) {
  if (!(slotMask & (1u << n)) || index >= colorCount) return;
  freeMemory(colorNames[index]);
  closeGap(colors, colorCount, index);
  closeGap(colorNames, colorCount, index);
  --colorCount;
  slotMask = static_cast<uint16_t>(slotMask & ~(1u << n));
}

// Does not release the image held in the entry. dropPatternSlot does that beforehand, since the
// pointer is lost once the gap is closed.
void BaseObject::removePatternSlot(int n, uint16_t index) {
  if (!(slotMask & (0x100u << n)) || index >= patternCount) return;
  closeGap(patternIds, patternCount, index);
  closeGap(patternImages, patternCount, index);
  --patternCount;
  slotMask = static_cast<uint16_t>(slotMask & ~(0x100u << n));
}

bool BaseObject::getPatternSlotId(int n, uint32_t& shownId) const {
  uint16_t index = 0;
  if (!findPatternSlot(n, index)) return false;
  uint32_t stored = patternIds[index];
  // Undoes the shift setPatternSlot applies to small ids: a stored kBuiltInPatternOffset + 5 is
  // shown as 5 when it lies below kLastBuiltInPattern. Both bounds are exclusive, and ids outside
  // them are shown as stored.
  shownId = stored > kBuiltInPatternOffset && stored < kLastBuiltInPattern ? stored - kBuiltInPatternOffset
                                                                           : stored;
  return true;
}

// --- Setting slots from property texts ---

void BaseObject::acquirePatternImage(uint16_t index) {
  // Without an image cache the entry becomes null, and setDrawColor then uses the dimmed fill in
  // place of the pattern.
  Pixmap pixmap = gImageCache ? gImageCache->acquire(patternIds[index], this) : nullptr;
  patternImages[index] = pixmap;
}

void BaseObject::releasePatternImage(uint16_t index) {
  Pixmap pixmap = static_cast<Pixmap>(patternImages[index]);
  if (gImageCache) gImageCache->release(pixmap);
  patternImages[index] = nullptr;
}

// Removes the pattern slot n when it is set, giving its image back to the cache.
void BaseObject::dropPatternSlot(int n) {
  uint16_t index = 0;
  if (!findPatternSlot(n, index)) return;
  releasePatternImage(index);
  removePatternSlot(n, index);
}

void BaseObject::dropColorSlot(int n) {
  uint16_t index = 0;
  if (!findColorSlot(n, index)) return;
  // The platform colour has to be given back before removeColorSlot closes the gap over its entry.
  if (openCount) freeSlotColor(colors[index]);
  removeColorSlot(n, index);
}

// Empty text clears the slot and counts as success. Other text is parsed by the platform, and the
// colour then replaces any pattern in the slot of the same number.
bool BaseObject::setColorSlot(int n, StringRef text) {
  if (n < 0 || n >= kColorSlots) return false;
  if (text.isEmpty()) {
    dropColorSlot(n);
    return true;
  }
  uint16_t index = 0;
  if (!findColorSlot(n, index)) {
    index = insertColorSlot(n);
    if (index == kNoIndex) return false;
    colors[index] = Color();
    if (openCount) allocateSlotColor(this, colors[index]);
  }
  // The old colour is kept aside because colors[index] is overwritten before the platform gets the
  // old one back.
  Color old = colors[index];
  Color parsed = old;
  char* parsedName = nullptr;
  if (!gPlatform || !gPlatform->parseColor(text, parsed, &parsedName)) {
    recordError(kRuntimeBadColor, text);
    return false;
  }
  freeMemory(colorNames[index]);
  colorNames[index] = parsedName;
  colors[index] = parsed;
  // A slot number holds either a colour or a pattern. Dropping the pattern leaves index valid, as
  // it depends on the colour byte of the mask alone.
  dropPatternSlot(n);
  if (openCount) {
    freeSlotColor(old);
    allocateSlotColor(this, colors[index]);
  }
  return true;
}

bool BaseObject::setAllColors(StringRef text) {
  Color parsed[kColorSlots];
  char* names[kColorSlots] = {};
  // The whole list is parsed before any slot is changed, so a bad text leaves the object's colours
  // and patterns as they were.
  if (!gPlatform || !gPlatform->parseColorList(text, parsed, names, kColorSlots)) {
    recordError(kRuntimeBadColorList, text);
    return false;
  }
  bool complete = true;
  for (int n = 0; n < kColorSlots; ++n) {
    dropPatternSlot(n);
    // An entry with zero flags counts as not given. Its colour slot is removed, and its pattern
    // has already been dropped above, so the list replaces the full set rather than merging with
    // it.
    if (!parsed[n].flags) {
      dropColorSlot(n);
      continue;
    }
    uint16_t index = 0;
    if (findColorSlot(n, index)) {
      if (openCount) freeSlotColor(colors[index]);
      freeMemory(colorNames[index]);
    } else if ((index = insertColorSlot(n)) == kNoIndex) {
      // The name was not handed over to a slot, so it is freed here. The loop goes on with the
      // remaining slots, and the result false then means that the list was applied in part.
      freeMemory(names[n]);
      complete = false;
      continue;
    }
    colors[index] = parsed[n];
    colorNames[index] = names[n];
    if (openCount) allocateSlotColor(this, colors[index]);
  }
  return complete;
}

bool BaseObject::setPatternSlot(int n, StringRef text) {
  if (n < 0 || n >= kPatternSlots) return false;
  if (text.isEmpty()) {
    dropPatternSlot(n);
    return true;
  }
  int32_t value = 0;
  // The number is checked before the slot is looked up, so a bad text leaves an existing pattern
  // and its image in place.
  if (!parseInt32(text, value)) {
    recordError(kRuntimeBadPattern, text);
    return false;
  }
  uint16_t index = 0;
  if (!findPatternSlot(n, index)) {
    index = insertPatternSlot(n);
    if (index == kNoIndex) return false;
    patternImages[index] = nullptr;
  } else {
    // The old image goes back to the cache before the id and image of the entry are replaced. The
    // slot itself stays, so no array has to grow.
    releasePatternImage(index);
  }
  uint32_t id = static_cast<uint32_t>(value);
  // Ids below kBuiltInPatternOffset are shifted into the built-in range, so 5 is stored as
  // kBuiltInPatternOffset + 5. Larger ids are stored unchanged.
  patternIds[index] = value >= 0 && id < kBuiltInPatternOffset ? id + kBuiltInPatternOffset : id;
  // A closed object stores just the id and keeps a null image.
  if (openCount) acquirePatternImage(index);
  dropColorSlot(n);
  return true;
}

// Takes one line per slot, in slot order. An empty or missing line clears its slot: "5\n\n7" sets
// slots 0 and 2 and clears the others. Lines beyond the last slot are ignored. A bad line stops
// the work, with the slots before it already changed.
bool BaseObject::setAllPatterns(StringRef text) {
  const uint8_t* p = text.pointer;
  uint32_t left = text.length;
  for (int n = 0; n < kPatternSlots; ++n) {
    StringRef line;
    if (p) {
      const uint8_t* end = left ? static_cast<const uint8_t*>(std::memchr(p, '\n', left)) : nullptr;
      uint32_t length = end ? static_cast<uint32_t>(end - p) : left;
      line = StringRef(p, length);
      if (end) {
        p = end + 1;
        left -= length + 1;
      } else {
        // A null pointer marks the end of the text, so the slots that follow get an empty line and
        // are cleared.
        p = nullptr;
      }
    }
    if (!setPatternSlot(n, line)) return false;
  }
  return true;
}

// --- Drawing colours ---

bool BaseObject::findInheritedColor(int slot, bool highlighted, bool startAtOwnerWhenOpaque, Color& color,
                                    PatternImageHandle& pattern, int16_t& patternX, int16_t& patternY,
                                    DrawContext* context, BaseObject* requester) {
  pattern = nullptr;
  patternX = patternY = 0;
  // At a depth of one the owner chain is skipped, so no slot colour or pattern applies and the
  // answer comes from the defaults in the switch, which return true.
  if (context->getDepth() > 1) {
    bool first = true;
    for (BaseObject* object = this; object && !isApplication(object); object = object->owner) {
      uint16_t index = 0;
      // A slot whose pixel is unset does not end the search: the object's pattern and then its
      // owners are still tried.
      if (object->findColorSlot(slot, index) && object->colors[index].pixel != kUnsetPixel) {
        color = object->colors[index];
        return true;
      }
      // False tells the caller to fill with the pattern, which may be null. The origin is the
      // corner of the object that owns the pattern, so children that inherit it line up with it;
      // for a stack it stays at 0, 0.
      if (object->findPatternSlot(slot, index)) {
        pattern = object->patternImages[index];
        if (object->getType() != kStackType) {
          patternX = object->rect.x;
          patternY = object->rect.y;
        }
        return false;
      }
      // Tested after the object's own slots, so an explicit stroke colour wins over the disabled
      // one. A disabled owner reached on the way up greys its children too.
      if (slot == kStrokeSlot && (object->flags & kDisabled)) {
        color = *context->getDisabledColor();
        return true;
      }
      // Applies to the starting object alone, and after its own slots have been tried: fills take
      // the context's back colour, other slots are answered from the owner on.
      if (first && startAtOwnerWhenOpaque && gLookCode != kLookPlain && (object->flags & kFillsBackground) &&
          !(object->flags & kDisabled)) {
        if (slot == kFillSlot) {
          color = *context->getBackColor();
          return true;
        }
        // The owner's answer, pattern or colour, stands for this object.
        if (object->owner && !isApplication(object->owner))
          return object->owner->findInheritedColor(slot, highlighted, false, color, pattern, patternX,
                                                   patternY, context, requester);
        // With no owner left to ask, the context defaults below decide.
        break;
      }
      first = false;
    }
  }
  switch (slot) {
    case kStrokeSlot:
    case kBevelBSlot: color = highlighted ? *context->getBackColor() : *context->getForeColor(); break;
    case kBevelASlot: color = highlighted ? *context->getForeColor() : *context->getBackColor(); break;
    case kFillSlot: color = *context->getDefaultFillColor(); break;
    case kHighlightSlot: {
      // After the step to the owner, this is no longer the object being drawn. The requester keeps
      // the button test on the object that asked first.
      const BaseObject* asker = requester ? requester : this;
      color = asker->getType() == kButtonType ? gButtonHiliteColor : gHiliteColor;
      break;
    }
    case kFocusSlot: {
      const Color* system = gPlatform ? gPlatform->getSystemColors() : nullptr;
      color = system ? system[kSystemFocusColorIndex] : gButtonHiliteColor;
      break;
    }
    default:  // frame and shadow
      color = *context->getForeColor();
      break;
  }
  return true;
}

void BaseObject::setDrawColor(DrawContext* context, int slot, DrawColorMode mode) {
  const bool highlighted = mode & kColorHighlighted;
  const bool startAtOwnerWhenOpaque = mode & kColorFromOwnerWhenOpaque;
  if (highlighted) {
    // Highlighting is expressed by exchanging slots: the fill becomes the highlight, and the two
    // bevel slots trade places. The lookup below therefore passes false for highlighted, as true
    // would swap the bevel defaults back again.
    if (slot == kFillSlot) slot = kHighlightSlot;
    else if (slot == kBevelASlot) slot = kBevelBSlot;
    else if (slot == kBevelBSlot) slot = kBevelASlot;
  }
  Color color;
  PatternImageHandle pattern = nullptr;
  int16_t patternX = 0, patternY = 0;
  if (!findInheritedColor(slot, false, startAtOwnerWhenOpaque, color, pattern, patternX, patternY, context,
                          this)) {
    // A pattern slot without an image, for instance when the cache gave none, falls back to the
    // dimmed fill.
    if (pattern) context->setFillStyle(kFillPattern, static_cast<Pixmap>(pattern), patternX, patternY);
    else context->setFillStyle(kFillDimmed, nullptr, 0, 0);
    return;
  }
  // The fill is exempt because it is itself the background. For other slots, a colour of pixel 1
  // over a background of pixel 1 is flipped to 0.
  if (context->getDepth() == 1 && slot != kFillSlot) {
    // On one bit per pixel the colour would vanish into the same pixel behind it.
    int behindSlot =
        (stateFlags & kHighlightedState) && (flags & kFillsBackground) ? kHighlightSlot : kFillSlot;
    Color behind;
    if (findInheritedColor(behindSlot, false, startAtOwnerWhenOpaque, behind, pattern, patternX, patternY,
                           context, this) &&
        behind.pixel == color.pixel)
      color.pixel ^= 1u;
  }
  useContextColor(context, &color);
}

// --- Borders and the drop shadow ---

void BaseObject::drawPlainBorder(DrawContext* context, const Rect& area, uint16_t width) {
  setDrawColor(context, kFrameSlot, kColorPlain);
  Rect frame = area;
  for (uint16_t i = 0; i < width && frame.width > 0 && frame.height > 0; ++i) {
    context->strokeRect(&frame);
    frame.x = static_cast<int16_t>(frame.x + 1);
    frame.y = static_cast<int16_t>(frame.y + 1);
    // Each ring is two pixels smaller in both directions, and the test keeps the unsigned size
    // from wrapping. A frame 5 wide draws rings of 5, 3 and 1, then reaches 0 and the loop ends,
    // whatever width was asked for.
    frame.width = static_cast<uint16_t>(frame.width > 2 ? frame.width - 2 : 0);
    frame.height = static_cast<uint16_t>(frame.height > 2 ? frame.height - 2 : 0);
  }
}

void BaseObject::draw3dBorder(DrawContext* context, const Rect& area, int kind, uint16_t width) {
  // Keeps the top and bottom edges from crossing: an area 5 high allows a border of at most 2. An
  // area less than 2 high gets no border.
  if (width > area.height / 2) width = static_cast<uint16_t>(area.height / 2);
  if (width == 0) return;
  if (gLookCode == kLookNoBevels || gLookCode < kLook1 || gLookCode > kLookClassic) return;
  // Relies on the order of the bevel kinds: kBevelSunken and every value above it count as
  // pressed.
  const bool pressed = kind >= kBevelSunken;
  const int left = area.x, top = area.y;
  const int right = area.x + area.width - 1, bottom = area.y + area.height - 1;
  auto point = [](int x, int y) { return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
  if (width == 2 && gLookCode != kLookPlain) {
    // Two-pixel bevels are four open polylines, two per side. In a 10 by 10 area at 0, 0 the outer
    // top-left line runs (0,8), (0,0), (8,0) and the outer bottom-right one (0,9), (9,9), (9,0),
    // so both shared corners belong to the bottom-right line.
    const Point outerTopLeft[3] = {point(left, bottom - 1), point(left, top), point(right - 1, top)};
    const Point innerTopLeft[3] = {point(left + 1, bottom - 2), point(left + 1, top + 1),
                                   point(right - 2, top + 1)};
    const Point innerBottomRight[3] = {point(left + 1, bottom - 1), point(right - 1, bottom - 1),
                                       point(right - 1, top + 1)};
    const Point outerBottomRight[3] = {point(left, bottom), point(right, bottom), point(right, top)};
    if (kind == kBevelRaised || kind == kBevelSunken)
      setDrawColor(context, kBevelASlot, kind == kBevelSunken ? kColorHighlighted : kColorPlain);
    else if (kind == kBevelSunkenInset) useContextColor(context, context->getForeColor());
    else if (flags & kFillsBackground) useContextColor(context, context->getDisabledColor());
    else setDrawColor(context, kFillSlot, kColorPlain);
    context->strokePolyline(outerTopLeft, 3, false);
    if (kind == kBevelRaisedInset || kind == kBevelSunkenInset)
      setDrawColor(context, kBevelASlot, kind == kBevelSunkenInset ? kColorHighlighted : kColorPlain);
    else if (kind == kBevelRaised) setDrawColor(context, kFillSlot, kColorPlain);
    else useContextColor(context, context->getForeColor());
    context->strokePolyline(innerTopLeft, 3, false);
    if (!pressed) {
      setDrawColor(context, kBevelBSlot, kColorPlain);
    } else if (!(kind == kBevelSunken && (gLookCode == kLook1 || gLookCode == kLookFlat))) {
      // A field takes the fill of its owner, so this inner line blends into what surrounds the
      // field rather than into the field's own fill.
      BaseObject* filler = getType() == kFieldType && owner ? owner : this;
      filler->setDrawColor(context, kFillSlot, kColorPlain);
    }
    // For kBevelSunken in the looks excluded above, no colour was chosen, so this line keeps the
    // foreground colour set for the inner top-left line. Moving the polylines or colour calls
    // around would change that.
    context->strokePolyline(innerBottomRight, 3, false);
    if (pressed) setDrawColor(context, kBevelASlot, kColorPlain);
    else useContextColor(context, context->getForeColor());
    context->strokePolyline(outerBottomRight, 3, false);
    return;
  }
  // One pair of segments per pixel of width on each side; borders up to two pixels wide need
  // no allocation.
  Segment fixed[8];
  Segment* topLeft = fixed;
  Segment* bottomRight = fixed + 4;
  Segment* allocated = nullptr;
  if (width > 2) {
    // Each side needs 2 * width segments, so a width of 3 takes 12, the first 6 for the top left.
    // If memory runs out, the border is left undrawn.
    allocated = static_cast<Segment*>(allocateMemory(4u * width * sizeof(Segment)));
    if (!allocated) return;
    topLeft = allocated;
    bottomRight = allocated + 2 * width;
  }
  auto segment = [](int x1, int y1, int x2, int y2) {
    return Segment{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2)};
  };
  for (int i = 0; i < width; ++i) {
    // Ring i lies i pixels inside the area. The bottom-right segments start one pixel in, so the
    // bottom-left and top-right corners go to the top-left colour, unlike in the two-pixel bevel.
    topLeft[2 * i] = segment(left + i, bottom - i, left + i, top + i);
    topLeft[2 * i + 1] = segment(left + i, top + i, right - i, top + i);
    bottomRight[2 * i] = segment(left + i + 1, bottom - i, right - i, bottom - i);
    bottomRight[2 * i + 1] = segment(right - i, bottom - i, right - i, top + i + 1);
  }
  const uint16_t count = static_cast<uint16_t>(2 * width);
  // When pressed, the highlighted mode makes setDrawColor trade the two bevel slots, which
  // reverses the light and dark sides without other geometry.
  setDrawColor(context, kBevelBSlot, pressed ? kColorHighlighted : kColorPlain);
  context->drawSegments(bottomRight, count);
  setDrawColor(context, kBevelASlot, pressed ? kColorHighlighted : kColorPlain);
  context->drawSegments(topLeft, count);
  freeMemory(allocated);
}

// Draws two strips inside the area, so the caller's area must include room for the shadow. For 100
// by 50 at 0, 0 and distance 4, they are 96 by 4 at (4,46) and 4 by 46 at (96,4). A negative
// distance puts them along the top and left edges.
void BaseObject::drawShadow(DrawContext* context, const Rect& area, int16_t distance) {
  setDrawColor(context, kShadowSlot, kColorPlain);
  const int x = area.x, y = area.y, w = area.width, h = area.height;
  auto fill = [context](int fx, int fy, int fw, int fh) {
    // Drops strips that vanish, as at distance 0 or when the distance exceeds the area; a negative
    // size would otherwise wrap to a huge unsigned one.
    if (fw <= 0 || fh <= 0) return;
    Rect r{static_cast<int16_t>(fx), static_cast<int16_t>(fy), static_cast<uint16_t>(fw),
           static_cast<uint16_t>(fh)};
    context->fillRect(&r);
  };
  if (distance >= 0) {
    const int d = distance;
    fill(x + d, y + h - d, w - d, d);
    fill(x + w - d, y + d, d, h - d);
  } else {
    const int d = -distance;
    fill(x, y, w - d, d);
    fill(x, y + d, d, h - 2 * d);
  }
}

// --- Text style ---

namespace {

// The font handle of a font-table entry, opened on first use.
PlatformFont* fontOfEntry(Stack* stack, uint16_t index) {
  if (!stack || index >= stack->fontCount) return nullptr;
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  return stack->getFontEntry(index, name, size, style);
}

PlatformFont* defaultFont() {
  return gPlatform ? gPlatform->openFont(StringRef::fromCString(kApplicationFontName), kApplicationFontSize,
                                         kPlainTextStyle)
                   : nullptr;
}

}  // namespace

PlatformFont* BaseObject::getEffectiveFont() {
  for (BaseObject* object = this; object; object = styleParent(object)) {
    // The application has to be stopped at explicitly, since styleParent would send an ownerless
    // application on to the default stack.
    if (isApplication(object)) break;
    // The font index refers to the font table of the stack that holds this object, so it is
    // resolved there and not in the stack of the object that asked.
    if (object->flags & kHasOwnFont) return fontOfEntry(object->getStack(), object->fontIndex);
  }
  return defaultFont();
}

uint16_t BaseObject::getEffectiveTextStyle(const char*& fontName, uint16_t& size, uint16_t& style,
                                           PlatformFont*& font) {
  BaseObject* parent = styleParent(this);
  if ((flags & kHasOwnFont) && !isApplication(this)) {
    Stack* stack = getStack();
    // The defaults are set first, so the outputs hold usable values even when there is no stack to
    // ask.
    fontName = kApplicationFontName;
    size = kApplicationFontSize;
    style = kPlainTextStyle;
    if (stack) stack->getFontSpec(fontIndex, fontName, size, style);
    if (!fontName) fontName = kApplicationFontName;
    font = fontOfEntry(stack, fontIndex);
  } else if (isApplication(this) || !parent) {
    fontName = kApplicationFontName;
    size = kApplicationFontSize;
    style = kPlainTextStyle;
    font = defaultFont();
  } else {
    // The font comes from the nearest ancestor that decides it, but the line height returned by
    // that call is dropped: each object uses its own lineHeight or derives one from the size.
    parent->getEffectiveTextStyle(fontName, size, style, font);
  }
  // A lineHeight of 0 means automatic, four thirds of the text size rounded down: size 12 gives 16
  // and size 14 gives 18.
  return lineHeight ? lineHeight : static_cast<uint16_t>(size * 4 / 3);
}
