// Embedded PostScript objects: header parsing, sizing, the record, properties and drawing.
#include "controls/EpsObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "objects/PropertyErrors.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

double gPointsPerPixelX = 0.75;
double gPointsPerPixelY = 0.75;

namespace {

// The structuring comments the header is read from.
constexpr std::string_view kBoundingBoxMarker = "%%BoundingBox:";
constexpr std::string_view kAtEndMarker = "(atend)";
constexpr std::string_view kPageMarker = "%%Page: ";
constexpr std::string_view kPreviewBeginMarker = "%%BeginPreview: ";
constexpr std::string_view kPreviewEndMarker = "%%EndPreview";
// The DOS binary header: its first byte and its size.
constexpr uint8_t kDosHeaderByte = 0xC5;
constexpr uint32_t kDosHeaderSize = 30;
// Files before this version text (compared on three characters) store no page table.
constexpr char kPagesVersion[] = "2.0";
// The stored scales are 16.16 fixed-point numbers.
constexpr double kFixedOne = 65536.0;
// The edit-mode states in which only the moving placeholder is drawn: created, moved, resized.
constexpr uint32_t kEpsEditMotion = kNewControl | kMovingWithSelection | kResizingMask;

// A screen that reports no size in pixels or millimetres keeps the previous resolution.
void computeResolution() {
  if (!gPlatform) return;
  const uint16_t width = gPlatform->getScreenWidth(), height = gPlatform->getScreenHeight();
  const uint16_t widthMM = gPlatform->getScreenWidthMM(), heightMM = gPlatform->getScreenHeightMM();
  if (width && widthMM) gPointsPerPixelX = widthMM * 72.0 / (width * 25.4);
  if (height && heightMM) gPointsPerPixelY = heightMM * 72.0 / (height * 25.4);
}

uint32_t readLittleEndian32(const char* bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

char* copyBytes(const char* bytes, uint32_t length) {
  char* copy = static_cast<char*>(allocateMemory(length + 1));
  if (!copy) return nullptr;
  if (length) std::memcpy(copy, bytes, length);
  copy[length] = 0;
  return copy;
}

int32_t toFixed(double value) {
  const double scaled = std::round(value * kFixedOne);
  if (!(scaled > INT32_MIN)) return INT32_MIN;
  return scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
}

SendStatus sendButton(BaseObject* object, EngineMessage message, uint16_t button) {
  return object->sendMessageWithNumber(engineMessageText(message), button);
}

}  // namespace

EpsObject::EpsObject() {
  flags |= kEpsOption;
  computeResolution();
  psText = copyBytes("", 0);
  sizeToBox();
}

EpsObject::EpsObject(const EpsObject& other)
    : Control(other),
      textLength(other.textLength),
      xScale(other.xScale),
      yScale(other.yScale),
      rotation(other.rotation),
      boxLeft(other.boxLeft),
      boxBottom(other.boxBottom),
      boxWidth(other.boxWidth),
      boxHeight(other.boxHeight),
      currentPage(other.currentPage),
      pageCount(other.pageCount) {
  computeResolution();
  psText = copyBytes(other.psText ? other.psText : "", other.psText ? textLength : 0);
  if (!other.psText) textLength = 0;
  if (other.psProlog) psProlog = duplicateCString(other.psProlog);
  if (pageCount && other.pageOffsets) {
    pageOffsets = static_cast<uint32_t*>(allocateMemory(pageCount * uint32_t{sizeof(uint32_t)}));
    if (pageOffsets) std::memcpy(pageOffsets, other.pageOffsets, pageCount * sizeof(uint32_t));
    else pageCount = 0;
  }
  if (other.preview) {
    preview = new (std::nothrow) Image(*other.preview);
    if (preview) preview->owner = this;
  }
}

EpsObject::~EpsObject() {
  freeMemory(psText);
  freeMemory(psProlog);
  freeMemory(pageOffsets);
  delete preview;
}

bool EpsObject::setText(const char* bytes, uint32_t length) {
  char* copy = copyBytes(bytes, length);
  if (!copy) return false;
  freeMemory(psText);
  psText = copy;
  textLength = length;
  return true;
}

// --- Header ---------------------------------------------------------------------------------

bool EpsObject::parseHeader() {
  boxLeft = boxBottom = 0;
  boxWidth = 612;
  boxHeight = 792;
  if (!psText) return false;
  if (textLength > 0 && static_cast<uint8_t>(psText[0]) == kDosHeaderByte) {
    if (textLength < kDosHeaderSize) return false;
    const uint32_t offset = readLittleEndian32(psText + 4), length = readLittleEndian32(psText + 8);
    if (uint64_t{offset} + length > textLength) return false;
    if (!setText(psText + offset, length)) return false;
  }
  std::string_view text(psText, textLength);
  // A preview section is dropped with its comments.
  if (size_t begin = text.find(kPreviewBeginMarker); begin != std::string_view::npos) {
    const size_t end = text.find(kPreviewEndMarker, begin + kPreviewBeginMarker.size());
    if (end != std::string_view::npos) {
      const size_t after = end + kPreviewEndMarker.size();
      std::memmove(psText + begin, psText + after, textLength - after + 1);
      textLength -= static_cast<uint32_t>(after - begin);
      text = std::string_view(psText, textLength);
    }
  }
  // The bounding box; in its at-end form the trailer's comment holds the numbers.
  size_t box = text.find(kBoundingBoxMarker);
  if (box != std::string_view::npos) {
    size_t numbers = box + kBoundingBoxMarker.size();
    while (numbers < text.size() && (text[numbers] == ' ' || text[numbers] == '\t')) ++numbers;
    if (text.substr(numbers, kAtEndMarker.size()) == kAtEndMarker) {
      box = text.find(kBoundingBoxMarker, numbers);
      numbers = box == std::string_view::npos ? box : box + kBoundingBoxMarker.size();
    }
    if (numbers != std::string_view::npos) {
      // Four numbers on the comment's line, each after blanks.
      double values[4];
      const char* at = psText + numbers;
      const char* const end = psText + textLength;
      bool parsed = true;
      for (double& v : values) {
        while (at < end && (*at == ' ' || *at == '\t')) ++at;
        if (at < end && *at == '+') ++at;
        const std::from_chars_result read = std::from_chars(at, end, v);
        if (read.ec != std::errc() || !std::isfinite(v)) {
          parsed = false;
          break;
        }
        at = read.ptr;
      }
      // Numbers beyond the fields' ranges saturate.
      if (parsed) {
        boxLeft = static_cast<int16_t>(std::clamp(values[0], -32768.0, 32767.0));
        boxBottom = static_cast<int16_t>(std::clamp(values[1], -32768.0, 32767.0));
        boxWidth = static_cast<uint16_t>(std::clamp(values[2] - values[0], 0.0, 65535.0));
        boxHeight = static_cast<uint16_t>(std::clamp(values[3] - values[1], 0.0, 65535.0));
      }
    }
  }
  // The pages: the 1-based position of each page comment.
  freeMemory(pageOffsets);
  pageOffsets = nullptr;
  pageCount = 0;
  uint32_t found = 0;
  for (size_t at = text.find(kPageMarker); at != std::string_view::npos; at = text.find(kPageMarker, at + 1))
    if (found < 65535) ++found;
  // Without memory for the offsets the document counts as one page.
  if (found) pageOffsets = static_cast<uint32_t*>(allocateMemory(found * uint32_t{sizeof(uint32_t)}));
  if (pageOffsets) {
    for (size_t at = text.find(kPageMarker); at != std::string_view::npos && pageCount < found;
         at = text.find(kPageMarker, at + 1))
      pageOffsets[pageCount++] = static_cast<uint32_t>(at + 1);
  }
  currentPage = std::clamp<uint16_t>(currentPage, 1, std::max<uint16_t>(pageCount, 1));
  return true;
}

bool EpsObject::loadFromFile(const char* path, FileStream* stream) {
  if (!stream) return false;
  const uint64_t size = stream->size();
  if (size >= UINT32_MAX) return false;
  char* bytes = static_cast<char*>(allocateMemory(static_cast<uint32_t>(size) + 1));
  if (!bytes) return false;
  uint32_t count = static_cast<uint32_t>(size);
  if (count && stream->read(bytes, 1, count) != kStreamOk) {
    freeMemory(bytes);
    return false;
  }
  bytes[count] = 0;
  freeMemory(psText);
  psText = bytes;
  textLength = count;
  if (path) {
    const char* slash = std::strrchr(path, '/');
    setName(StringRef::fromCString(slash ? slash + 1 : path));
  }
  const bool parsed = parseHeader();
  sizeToBox();
  return parsed;
}

// --- Size and scales ------------------------------------------------------------------------

Rect EpsObject::documentRect() const {
  const Rect frame = insetRect(rect, getFocusBorderWidth());
  return flags & kDrawsBorder ? insetRect(frame, lineWidth) : frame;
}

void EpsObject::sizeToBox() {
  double width = boxWidth * xScale / gPointsPerPixelX, height = boxHeight * yScale / gPointsPerPixelY;
  const double borders = 2.0 * getFocusBorderWidth() + (flags & kDrawsBorder ? 2.0 * lineWidth : 0.0);
  width += borders, height += borders;
  rect.width = static_cast<uint16_t>(std::clamp(width, 0.0, 65535.0));
  rect.height = static_cast<uint16_t>(std::clamp(height, 0.0, 65535.0));
}

void EpsObject::fitScaleToRect() {
  if (boxWidth == 0 || boxHeight == 0) return;
  const Rect inner = documentRect();
  const double width = inner.width, height = inner.height;
  if (flags & kEpsSeparateScales) {
    xScale = width * gPointsPerPixelX / boxWidth;
    yScale = height * gPointsPerPixelY / boxHeight;
  } else if (width * boxHeight >= height * boxWidth) {
    xScale = yScale = gPointsPerPixelX * height / boxHeight;
  } else {
    xScale = yScale = gPointsPerPixelX * width / boxWidth;
  }
}

void EpsObject::setRect(const Rect& newRect) {
  const bool resized = newRect.width != rect.width || newRect.height != rect.height;
  rect = newRect;
  if (resized) fitScaleToRect();
}

// --- Record ---------------------------------------------------------------------------------

int EpsObject::save(FileStream* stream, uint32_t options) {
  int r = writeByte(kEpsObjectTag, stream);
  // The flag announces the preview exactly when one follows.
  const uint32_t keptFlags = flags;
  flags = preview ? flags | kEpsHasPreview : flags & ~kEpsHasPreview;
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, true);
  flags = keptFlags;
  if (r == kStreamOk) r = writeU32BigEndian(textLength, stream);
  uint32_t count = textLength;
  if (r == kStreamOk && count) r = stream->write(psText, 1, count);
  if (r == kStreamOk) r = writeLengthPrefixedString(psProlog, stream, 2);
  if (r == kStreamOk) r = writeU32BigEndian(static_cast<uint32_t>(toFixed(xScale)), stream);
  if (r == kStreamOk && (flags & kEpsSeparateScales))
    r = writeU32BigEndian(static_cast<uint32_t>(toFixed(yScale)), stream);
  if (r == kStreamOk) r = writeI16BigEndian(rotation, stream);
  if (r == kStreamOk) r = writeI16BigEndian(boxLeft, stream);
  if (r == kStreamOk) r = writeI16BigEndian(boxBottom, stream);
  if (r == kStreamOk) r = writeU16BigEndian(boxWidth, stream);
  if (r == kStreamOk) r = writeU16BigEndian(boxHeight, stream);
  if (r == kStreamOk && preview) r = preview->save(stream, options);
  if (r == kStreamOk) r = writeU16BigEndian(currentPage, stream);
  if (r == kStreamOk) r = writeU16BigEndian(pageCount, stream);
  for (uint16_t i = 0; r == kStreamOk && i < pageCount; ++i) r = writeU32BigEndian(pageOffsets[i], stream);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  return r;
}

int EpsObject::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  uint32_t length = 0;
  if ((r = readU32BigEndian(length, stream)) != kStreamOk) return r;
  if (length > stream->size() - stream->position()) return kStreamReadFailed;
  char* bytes = static_cast<char*>(allocateMemory(length + 1));
  if (!bytes) return kStreamReadFailed;
  uint32_t count = length;
  if (count && (r = stream->read(bytes, 1, count)) != kStreamOk) {
    freeMemory(bytes);
    return r;
  }
  bytes[length] = 0;
  freeMemory(psText);
  psText = bytes;
  textLength = length;
  freeMemory(psProlog);
  psProlog = nullptr;
  if ((r = readLengthPrefixedString(psProlog, stream, 2)) != kStreamOk) return r;
  uint32_t fixed = 0;
  if ((r = readU32BigEndian(fixed, stream)) != kStreamOk) return r;
  xScale = yScale = static_cast<int32_t>(fixed) / kFixedOne;
  if (flags & kEpsSeparateScales) {
    if ((r = readU32BigEndian(fixed, stream)) != kStreamOk) return r;
    yScale = static_cast<int32_t>(fixed) / kFixedOne;
  }
  if ((r = readI16BigEndian(rotation, stream)) != kStreamOk ||
      (r = readI16BigEndian(boxLeft, stream)) != kStreamOk ||
      (r = readI16BigEndian(boxBottom, stream)) != kStreamOk ||
      (r = readU16BigEndian(boxWidth, stream)) != kStreamOk ||
      (r = readU16BigEndian(boxHeight, stream)) != kStreamOk)
    return r;
  delete preview;
  preview = nullptr;
  if (flags & kEpsHasPreview) {
    // The preview is an image's whole record, its tag first.
    uint8_t tag = 0;
    if ((r = readByte(tag, stream)) != kStreamOk) return r;
    if (tag != kImageTag) return kStreamReadFailed;
    preview = new (std::nothrow) Image();
    if (!preview) return kStreamReadFailed;
    preview->owner = this;
    if ((r = preview->load(stream, versionText)) != kStreamOk) return r;
  }
  currentPage = 1;
  pageCount = 0;
  freeMemory(pageOffsets);
  pageOffsets = nullptr;
  if (versionText && std::strncmp(versionText, kPagesVersion, 3) > 0) {
    uint16_t pages = 0;
    if ((r = readU16BigEndian(currentPage, stream)) != kStreamOk ||
        (r = readU16BigEndian(pages, stream)) != kStreamOk)
      return r;
    if (pages) {
      pageOffsets = static_cast<uint32_t*>(allocateMemory(pages * uint32_t{sizeof(uint32_t)}));
      if (!pageOffsets) return kStreamReadFailed;
      uint32_t previous = 0;
      for (uint16_t i = 0; i < pages; ++i) {
        if ((r = readU32BigEndian(pageOffsets[i], stream)) != kStreamOk) return r;
        // Each page starts inside the text, after the one before it.
        if (pageOffsets[i] <= previous || pageOffsets[i] > textLength) return kStreamReadFailed;
        previous = pageOffsets[i];
        pageCount = static_cast<uint16_t>(i + 1);
      }
    }
    // Page 0 would start the shown page before the text.
    currentPage = std::clamp<uint16_t>(currentPage, 1, std::max<uint16_t>(pageCount, 1));
  }
  return loadCustomPropertySets(stream);
}

// --- Pointer --------------------------------------------------------------------------------

bool EpsObject::mouseDown(uint16_t button) {
  if (stateFlags & kPressed) return false;
  stateFlags |= kPressed;
  if (button == 2 || button == 3) {
    (void)sendButton(this, kMessagePointerPressed, button);  // a notice
    return true;
  }
  if (button != 1) return false;
  const int tool = toolInForce(this);
  if (tool == kToolBrowse) {
    (void)sendButton(this, kMessagePointerPressed, 1);  // a notice
    return true;
  }
  if (tool == kToolHelp) return true;
  if (tool == kToolPointer) return handleMouseDown(true);
  return false;
}

bool EpsObject::mouseUp(uint16_t button) {
  if (!(stateFlags & kPressed)) return false;
  stateFlags &= ~uint32_t{kPressed};
  const bool inside = rectContains(rect, lastPointerX, lastPointerY);
  if (button == 2 || button == 3) {
    if (inside) (void)sendButton(this, kMessagePointerReleased, button);  // a notice
    return true;
  }
  if (button != 1) return false;
  const int tool = toolInForce(this);
  if (tool == kToolBrowse) {
    if (inside) (void)sendButton(this, kMessagePointerReleased, 1);  // a notice
    return true;
  }
  if (tool == kToolHelp) {
    (void)sendHelpMessage();  // a notice
    return true;
  }
  if (tool == kToolPointer) return finishPointerRelease();
  return false;
}

// --- Properties -----------------------------------------------------------------------------

int EpsObject::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  switch (code) {
    case kPropertySize: value.setUnsigned(textLength); return 1;
    case kPropertyInnerBounds: {
      char text[48];
      const int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d", boxLeft, boxBottom, boxLeft + boxWidth,
                                  boxBottom + boxHeight);
      value.setText(text, static_cast<uint32_t>(n));
      return 1;
    }
    case kPropertyPostScript: value.setText(psText ? psText : "", psText ? textLength : 0); return 1;
    case kPropertyAngle: value.setInteger(rotation); return 1;
    case kPropertyProlog: value.setCString(psProlog ? psProlog : ""); return 1;
    case kPropertyRetainImage: value.setText(booleanText(flags & kEpsHasPreview)); return 1;
    case kPropertyScale:
    case kPropertyXScale: value.setNumber(xScale); return 1;
    case kPropertyScaleIndependently: value.setText(booleanText(flags & kEpsSeparateScales)); return 1;
    case kPropertyYScale: value.setNumber(yScale); return 1;
    case kPropertyXOffset: value.setInteger(boxLeft); return 1;
    case kPropertyYOffset: value.setInteger(boxBottom); return 1;
    case kPropertyXExtent: value.setInteger(boxWidth); return 1;
    case kPropertyYExtent: value.setInteger(boxHeight); return 1;
    case kPropertyCurrentPage: value.setInteger(std::max<uint16_t>(currentPage, 1)); return 1;
    case kPropertyPageCount: value.setInteger(std::max<uint16_t>(pageCount, 1)); return 1;
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

int EpsObject::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                           bool raw) {
  // Arrays go to the base before the text below would empty them.
  if (takesArrayValue(code)) return Control::setProperty(cardId, code, value, name, key, raw);
  const StringRef text = propertyText(value);
  // A scale divides the box's size into the rectangle's, so only a positive one is taken.
  auto readScale = [&](double& out) {
    if (parseNumberText(text, out, 0) && out > 0 && std::isfinite(out)) return true;
    failPropertyWithText(kRuntimeBadInteger, value);
    return false;
  };
  auto readInt16 = [&](int16_t& out) {
    if (parseInt16(text, out)) return true;
    failPropertyWithText(kRuntimeBadInteger, value);
    return false;
  };
  auto readUInt16 = [&](uint16_t& out) {
    if (parseUInt16(text, out)) return true;
    failPropertyWithText(kRuntimeBadInteger, value);
    return false;
  };
  auto readFlag = [&](uint32_t mask, bool& changed) {
    changed = false;
    if (parseBooleanFlag(text, flags, mask, changed)) return true;
    failPropertyWithText(kRuntimeBadBoolean, value);
    return false;
  };
  // The box's size in points that shows `pixels` at the scale.
  auto boxExtent = [](uint16_t pixels, double pointsPerPixel, double scale) {
    return static_cast<uint16_t>(std::clamp(pixels * pointsPerPixel / scale + 0.5, 0.0, 65535.0));
  };
  switch (code) {
    case kPropertyShowBorder:
    case kPropertyTraversalOn:
      if (!Control::setProperty(cardId, code, value, name, key, raw)) return 0;
      fitScaleToRect();
      break;
    case kPropertyInnerBounds: {
      int16_t left = 0, top = 0, right = 0, bottom = 0;
      if (!parseRect(text, left, top, right, bottom)) return failPropertyWithText(kRuntimeBadRect, value);
      const uint16_t width = static_cast<uint16_t>(std::clamp(right - left, 1, 65535));
      const uint16_t height = static_cast<uint16_t>(std::clamp(bottom - top, 1, 65535));
      if (left == boxLeft && top == boxBottom && width == boxWidth && height == boxHeight) return 1;
      boxLeft = left, boxBottom = top, boxWidth = width, boxHeight = height;
      fitScaleToRect();
      break;
    }
    case kPropertyPostScript:
      if (!setText(text.chars(), text.length)) return failProperty(kRuntimeOutOfMemory);
      (void)parseHeader();  // a refused header leaves the default box
      fitScaleToRect();
      break;
    case kPropertyAngle:
      if (!readInt16(rotation)) return 0;
      break;
    case kPropertyProlog: {
      char* copy = copyBytes(text.chars(), text.length);
      if (!copy) return failProperty(kRuntimeOutOfMemory);
      freeMemory(psProlog);
      psProlog = copy;
      break;
    }
    case kPropertyRetainImage:
    case kPropertyScaleIndependently: {
      bool changed = false;
      if (!readFlag(code == kPropertyRetainImage ? kEpsHasPreview : kEpsSeparateScales, changed)) return 0;
      if (changed && code == kPropertyScaleIndependently) fitScaleToRect();
      break;
    }
    case kPropertyScale: {
      double scale = 0;
      if (!readScale(scale)) return 0;
      xScale = yScale = scale;
      break;
    }
    case kPropertyXScale:
    case kPropertyYScale: {
      double scale = 0;
      if (!readScale(scale)) return 0;
      flags |= kEpsSeparateScales;
      if (code == kPropertyXScale) xScale = scale, boxWidth = boxExtent(rect.width, gPointsPerPixelX, scale);
      else yScale = scale, boxHeight = boxExtent(rect.height, gPointsPerPixelY, scale);
      break;
    }
    case kPropertyXOffset:
      if (!readInt16(boxLeft)) return 0;
      break;
    case kPropertyYOffset:
      if (!readInt16(boxBottom)) return 0;
      break;
    case kPropertyXExtent:
    case kPropertyYExtent:
      if (!readUInt16(code == kPropertyXExtent ? boxWidth : boxHeight)) return 0;
      fitScaleToRect();
      break;
    case kPropertyCurrentPage: {
      int16_t page = 0;
      if (!readInt16(page)) return 0;
      // Page 0 would make the shown page start before the text.
      currentPage = static_cast<uint16_t>(std::clamp<int32_t>(page, 1, std::max<uint16_t>(pageCount, 1)));
      break;
    }
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
  if (openCount) redrawRect(rect, false);
  return 1;
}

// --- Drawing --------------------------------------------------------------------------------

void EpsObject::fillPage(PostScriptPage& page) const {
  page.rotation = rotation;
  page.scaleX = xScale;
  page.scaleY = yScale;
  page.boxLeft = boxLeft;
  page.boxBottom = boxBottom;
  page.boxWidth = boxWidth;
  page.boxHeight = boxHeight;
  page.prolog = psProlog;
  page.text = psText;
  page.pageCount = std::max<uint16_t>(pageCount, 1);
  page.pageNumber = static_cast<uint16_t>(std::clamp<uint16_t>(currentPage, 1, page.pageCount));
  if (pageCount < 2 || !pageOffsets || !psText) {
    page.headerLength = 0;
    page.page = psText;
    page.pageLength = psText ? textLength : 0;
    return;
  }
  // Offsets are 1-based, ascending and inside the text (parseHeader and load see to it).
  const uint32_t start = pageOffsets[page.pageNumber - 1] - 1;
  const uint32_t end = page.pageNumber < pageCount ? pageOffsets[page.pageNumber] - 1 : textLength;
  page.headerLength = pageOffsets[0];
  page.page = psText + start;
  page.pageLength = end - start;
}

void EpsObject::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  (void)clip;
  (void)inLayer;
  const uint16_t focusWidth = getFocusBorderWidth();
  const Rect frame = insetRect(rect, focusWidth);
  Rect inner = documentRect();
  if (flags & kFillsBackground) {
    setDrawColor(context, kFillSlot, kColorPlain);
    context->fillRect(&inner);
  }
  if (stateFlags & kEpsEditMotion) {
    // While moved or resized only the diagonals show where the document goes.
    static constexpr uint8_t kDashes[] = {2, 2};
    context->setDashes(0, kDashes, 2);
    context->setLineStyle(0, kLineDoubleDashed, kCapButt, kJoinBevel);
    const int16_t right = static_cast<int16_t>(inner.x + inner.width - 1);
    const int16_t bottom = static_cast<int16_t>(inner.y + inner.height - 1);
    context->drawLine(inner.x, inner.y, right, bottom);
    context->drawLine(inner.x, bottom, right, inner.y);
    context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
  } else {
    setDrawColor(context, kStrokeSlot, kColorPlain);
    PostScriptPage page;
    page.x = inner.x * gPointsPerPixelX;
    page.negatedY = -inner.y * gPointsPerPixelY;
    fillPage(page);
    (void)getEffectiveTextStyle(page.fontName, page.fontSize, page.fontStyle, page.font);
    page.target = &inner;
    context->drawPostScript(&page);
  }
  if (flags & kDrawsBorder) {
    if (flags & kBevelled) draw3dBorder(context, frame, kBevelSunken, lineWidth);
    else drawPlainBorder(context, frame, lineWidth);
  }
  if (focusWidth) drawFocusBorder(context, rect, focusWidth);
  if (stateFlags & kSelected) drawGrabbers(context);
}
