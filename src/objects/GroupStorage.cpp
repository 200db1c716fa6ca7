// The group's record in a stack file: its own fields, its scrollbars and its children.
#include <cstring>
#include <new>

#include "controls/Button.h"
#include "controls/ColorPalette.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "images/Image.h"
#include "images/paint/MagnifierView.h"
#include "media/Player.h"
#include "objects/Group.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "values/Variable.h"

namespace {

// The version text of files whose groups were stored with a border and fill they never showed.
constexpr char kOlderGroupsVersion[] = "1.0";

// Left in the result when a file's groups nest deeper than kMaximumGroupNesting.
constexpr char kNestedTooDeepText[] = "can't read the stack: its groups are nested more than 256 deep";
// The text spells the number out, so changing the bound without the text stops the build.
static_assert(kMaximumGroupNesting == 256, "the refusal names the bound");

// Calls the function on each child in ring order and answers the first result other than
// kStreamOk; an empty list answers kStreamOk. The successor is read after the call, so the
// function must leave the child in its ring.
template <typename Function>
int forEachChildUntilError(Control* children, Function&& function) {
  if (!children) return kStreamOk;
  Control* child = children;
  do {
    int r = function(child);
    if (r != kStreamOk) return r;
    child = child->nextAs<Control>();
  } while (child != children);
  return kStreamOk;
}

}  // namespace

// Answers null in two cases that known tells apart: false for a tag that names no control, true
// when the allocation failed. Group::load ends the group on the first and fails on the second. The
// caller owns the new control.
Control* newControlForTag(uint8_t tag, bool& known) {
  known = true;
  switch (tag) {
    case kGroupTag: return new (std::nothrow) Group();
    case kButtonTag: return new (std::nothrow) Button();
    case kFieldTag: return new (std::nothrow) Field();
    case kImageTag: return new (std::nothrow) Image();
    case kScrollbarTag: return new (std::nothrow) Scrollbar();
    case kGraphicTag: return new (std::nothrow) Graphic();
    case kEpsObjectTag: return new (std::nothrow) EpsObject();
    case kPlayerTag: return new (std::nothrow) Player();
    case kColorPaletteTag: return new (std::nothrow) ColorPalette();
    case kMagnifierTag: return new (std::nothrow) MagnifierView();
    default: known = false; return nullptr;
  }
}

// Writes the tag, the common record, the parts the flags call for, the property sets, the
// scrollbars, the children and the end tag. Group::load reads in this same order, except that the
// leading tag is consumed before it is called, as its own loop does for a nested group. A change
// here needs its counterpart there.
int Group::save(FileStream* stream, uint32_t options) {
  int r = writeByte(kGroupTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  if (r == kStreamOk && (flags & kGroupHasTitle))
    r = writeLengthPrefixedBytes(reinterpret_cast<const uint8_t*>(title), titleLength, stream, false, 2);
  if (r == kStreamOk && (flags & kGroupMarginsStored)) {
    r = writeI16BigEndian(leftMargin, stream);
    if (r == kStreamOk) r = writeI16BigEndian(rightMargin, stream);
    if (r == kStreamOk) r = writeI16BigEndian(topMargin, stream);
    if (r == kStreamOk) r = writeI16BigEndian(bottomMargin, stream);
  }
  // Nothing has been scrolled yet, so this return has nothing to restore.
  if (r != kStreamOk) return r;
  // The children are written where they stand unscrolled; the offsets come back afterwards,
  // whether the writing succeeded or not.
  const bool messagesWereOff = (stateFlags & kNoMessages) != 0;
  setFlags2(true, kNoMessages);
  const int32_t savedX = scrollX, savedY = scrollY;
  scrollHorizontallyBy(-scrollX, false);
  scrollVerticallyBy(-scrollY, false);
  if (flags & kGroupFixedBounds) {
    r = writeI16BigEndian(contentBounds.x, stream);
    if (r == kStreamOk) r = writeI16BigEndian(contentBounds.y, stream);
    if (r == kStreamOk) r = writeU16BigEndian(contentBounds.width, stream);
    if (r == kStreamOk) r = writeU16BigEndian(contentBounds.height, stream);
  }
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  // The bars go out before the children, vertical first, because load tells them from scrollbar
  // children only by their place: the first scrollbar records fill the bars the flags announce.
  if (r == kStreamOk && verticalBar) r = verticalBar->save(stream, options);
  if (r == kStreamOk && horizontalBar) r = horizontalBar->save(stream, options);
  if (r == kStreamOk)
    r = forEachChildUntilError(children, [&](Control* child) { return child->save(stream, options); });
  if (r == kStreamOk) r = writeByte(kGroupEndTag, stream);
  // The distance is taken from the offset as it now stands: saved 30 and current 0 scroll by 30.
  scrollHorizontallyBy(savedX - scrollX, false);
  scrollVerticallyBy(savedY - scrollY, false);
  if (!messagesWereOff) setFlags2(false, kNoMessages);
  return r;
}

int Group::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  if (flags & kGroupHasTitle) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if ((r = readLengthPrefixedBytes(bytes, length, stream, false, 2)) != kStreamOk) return r;
    // The old title goes only after the read succeeded, so a failed read leaves it in place.
    freeMemory(title);
    title = reinterpret_cast<char*>(bytes);
    titleLength = static_cast<uint16_t>(length);
  }
  if (flags & kGroupMarginsStored) {
    r = readI16BigEndian(leftMargin, stream);
    if (r == kStreamOk) r = readI16BigEndian(rightMargin, stream);
    if (r == kStreamOk) r = readI16BigEndian(topMargin, stream);
    if (r == kStreamOk) r = readI16BigEndian(bottomMargin, stream);
    if (r != kStreamOk) return r;
    // Default margins lose the flag, so a later save leaves them out while it stays clear.
    if (hasDefaultMargins()) flags &= ~uint32_t{kGroupMarginsStored};
  }
  if (flags & kGroupFixedBounds) {
    r = readI16BigEndian(contentBounds.x, stream);
    if (r == kStreamOk) r = readI16BigEndian(contentBounds.y, stream);
    if (r == kStreamOk) r = readU16BigEndian(contentBounds.width, stream);
    if (r == kStreamOk) r = readU16BigEndian(contentBounds.height, stream);
    if (r != kStreamOk) return r;
  }
  if ((r = loadCustomPropertySets(stream)) != kStreamOk) return r;
  for (;;) {
    uint8_t tag = 0;
    if ((r = readByte(tag, stream)) != kStreamOk) return r;
    if (tag == kGroupEndTag) break;
    // A group at level 256 refuses a nested group before making it; other controls are still read
    // at that level.
    if (tag == kGroupTag && nestingLevel() >= kMaximumGroupNesting) {
      // Reading stops before the nesting passes the bound, and with it the machine stack this
      // reader and every later walk over the groups would take.
      if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(kNestedTooDeepText));
      return kStreamReadFailed;
    }
    bool known = false;
    Control* child = newControlForTag(tag, known);
    if (!known) {
      // A record no group holds ends the group; it belongs to whoever reads on.
      stream->seek(-1, FileStream::kFromCurrent);
      return kStreamOk;
    }
    if (!child) return kStreamReadFailed;
    child->owner = this;
    if ((r = child->load(stream, versionText)) != kStreamOk) {
      // The child is in no list of this group yet, so deleting it leaves no dangling link;
      // children read earlier stay.
      delete child;
      return r;
    }
    // With both flags set and no bars yet, the first scrollbar record becomes the vertical bar,
    // the second the horizontal one, and a third an ordinary child.
    if (tag == kScrollbarTag && (flags & kGroupVerticalBar) && !verticalBar) {
      verticalBar = static_cast<Scrollbar*>(child);
      verticalBar->setMessagesEnabled(false);
      barThickness = static_cast<int16_t>(verticalBar->rect.width);
    } else if (tag == kScrollbarTag && (flags & kGroupHorizontalBar) && !horizontalBar) {
      horizontalBar = static_cast<Scrollbar*>(child);
      horizontalBar->setMessagesEnabled(false);
    } else {
      // Appending keeps the order of the records, which is the order save walks.
      child->appendTo(children);
    }
  }
  // Only the first three characters count, so 1.0.2 matches as well; a null version skips the
  // step.
  if (versionText && std::strncmp(versionText, kOlderGroupsVersion, 3) == 0) {
    computeChildBounds();
    if (sameRect(contentBounds, rect)) flags &= ~uint32_t{kDrawsBorder | kFillsBackground};
  }
  return kStreamOk;
}
