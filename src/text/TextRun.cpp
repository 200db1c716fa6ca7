// Text runs: attributes, the run record, opening and the character queries.
#include "text/TextRun.h"

#include <cstring>
#include <new>

#include "objects/Stack.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/CharacterClasses.h"
#include "values/Charset.h"

namespace {

// Keeps one run of a paragraph's text: its byte range, its optional attributes and the flags that
// say which attributes count. The text itself stays in the paragraph's buffer, so range changes
// and character queries work on offsets into it. open resolves the font and allocates colours, and
// the last close releases the colours. The two-byte flag follows from the font and decides how the
// character methods step through the text. Changes that affect measuring set width to 0, which
// drops the measured value.
char* copyText(const char* text) { return text ? duplicateCString(text) : nullptr; }

// The old text is freed before the copy is made, so text must not point into the slot. Empty text
// is stored as null, which lets callers test the slot to set their flag.
void replaceText(char*& slot, const char* text) {
  freeMemory(slot);
  slot = text && *text ? duplicateCString(text) : nullptr;
}

bool sameComponents(const Color& a, const Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Copied bytewise because a two-byte run may start at an odd offset, where a direct 16-bit read
// could be misaligned.
uint16_t unitAt(const char* text, uint32_t position) {
  uint16_t unit;
  std::memcpy(&unit, text + position, 2);
  return unit;
}

}  // namespace

// a is the character before the possible break and b the one after; a negative code means there is
// none. A space in a allows the break whatever b is. Otherwise one of the two must allow breaks
// anywhere, and neither may be barred from its side of the break.
bool isLineBreakBetween(int32_t a, int32_t b) {
  if (a >= 0 && a < 256 && isWideSpace(windows1252ToUnicode(static_cast<uint8_t>(a)))) return true;
  bool anywhere = (a >= 0xE01 && allowsBreakAnywhere(static_cast<uint32_t>(a))) ||
                  (b >= 0xE01 && allowsBreakAnywhere(static_cast<uint32_t>(b)));
  if (!anywhere) return false;
  if (a >= 0 && (lineBreakRestrictions(static_cast<uint32_t>(a)) & kNoLineEnd)) return false;
  if (b >= 0 && (lineBreakRestrictions(static_cast<uint32_t>(b)) & kNoLineStart)) return false;
  return true;
}

int32_t hostCharCode(uint8_t byte) { return static_cast<int32_t>(codePointOfHostChar(byte)); }

bool cStringsEqual(const char* p, const char* q) {
  if (p == q) return true;
  if (!p || !q) return false;
  return std::strcmp(p, q) == 0;
}

// --- Lifecycle --------------------------------------------------------------------------------

TextRun::TextRun(const TextRun& other)
    : ListNode(),
      paragraph(other.paragraph),
      flags(other.flags),
      font(other.font),
      start(other.start),
      length(other.length) {
  // The copy starts outside any list, with no links of its own. If its attributes cannot be
  // allocated, the attribute flags are dropped too, so that no flag promises a value that is not
  // there.
  if (!other.attributes) return;
  attributes = new (std::nothrow) RunAttributes(*other.attributes);
  if (!attributes) {
    flags &= ~kRunAttributeFlags;
    return;
  }
  // The record was copied with its pointers, so each owned text needs its own duplicate, or both
  // runs would free the same memory. fontName stays shared: freeAttributes does not free it
  // either.
  attributes->textColorName = copyText(other.attributes->textColorName);
  attributes->backColorName = copyText(other.attributes->backColorName);
  attributes->linkText = copyText(other.attributes->linkText);
  attributes->imageRef = copyText(other.attributes->imageRef);
  attributes->image = nullptr;
}

// Closing comes first because close reads the colours to release from the attributes.
TextRun::~TextRun() {
  while (openCount) close();
  freeAttributes();
}

RunAttributes* TextRun::ensureAttributes() {
  if (!attributes) attributes = new (std::nothrow) RunAttributes();
  return attributes;
}

void TextRun::freeAttributes() {
  if (attributes) {
    freeMemory(attributes->textColorName);
    freeMemory(attributes->backColorName);
    freeMemory(attributes->linkText);
    freeMemory(attributes->imageRef);
    delete attributes;
    attributes = nullptr;
  }
  flags &= ~kRunAttributeFlags;
}

// Waiting: inline images come with the image control. Until then a reference finds no image,
// so an image run measures and draws as its text.
void TextRun::open() {
  // Opens nest: only the first one resolves anything, and later ones just count.
  if (openCount++) return;
  Stack* stack = paragraph ? paragraph->getStack() : nullptr;
  // load sets only the font index, so the table entry has to supply the handle here. Without a
  // stack the handle is null, and resolveFont then falls back to the default font.
  if ((flags & kRunOwnFont) && attributes) {
    PlatformFont* handle = nullptr;
    if (stack) {
      handle = stack->getFontEntry(attributes->fontIndex, attributes->fontName, attributes->fontSize,
                                   attributes->fontStyle);
    }
    font = handle;
  }
  // Has to follow the font lookup, since the flag is read from the font just set.
  deriveTwoByteFlag();
  if (gPlatform && attributes) {
    if (flags & kRunTextColor) gPlatform->allocColor(attributes->textColor, 0);
    if (flags & kRunBackColor) gPlatform->allocColor(attributes->backColor, 0);
  }
  width = 0;
}

void TextRun::close() {
  // A close without an open is ignored, and the colours go only when the count reaches 0.
  if (!openCount || --openCount) return;
  if (gPlatform && attributes) {
    if (flags & kRunTextColor) gPlatform->freeColor(attributes->textColor);
    if (flags & kRunBackColor) gPlatform->freeColor(attributes->backColor);
  }
  if (attributes) attributes->image = nullptr;
}

// A run flagged with its own font but holding no handle counts as one-byte; the field's font is
// not consulted for it.
void TextRun::deriveTwoByteFlag() {
  PlatformFont* effective = (flags & kRunOwnFont) ? font : (paragraph ? paragraph->fieldFont() : nullptr);
  if (effective && effective->twoByte) flags |= kRunTwoByte;
  else flags &= ~kRunTwoByte;
}

// --- Record -----------------------------------------------------------------------------------

int TextRun::save(FileStream* stream) const {
  // The flags go first because they decide which fields follow, and load must read in this same
  // order. A run with none of the optional fields takes 9 bytes: tag 1, flags 4, start 2, length
  // 2. An own font adds 2 bytes and each colour 6. The visited mark is left out of the record.
  int r = writeByte(kTextRunTag, stream);
  if (r == kStreamOk) r = writeU32BigEndian(flags & ~kRunVisited, stream);
  // Stands in when a flag is set but the attributes are absent, so the record still has the shape
  // its flags announce.
  const RunAttributes empty;
  const RunAttributes& a = attributes ? *attributes : empty;
  auto writeColor = [&](const Color& color) {
    if (r == kStreamOk) r = writeU16BigEndian(color.red, stream);
    if (r == kStreamOk) r = writeU16BigEndian(color.green, stream);
    if (r == kStreamOk) r = writeU16BigEndian(color.blue, stream);
  };
  auto writeText = [&](const char* text) {
    if (r == kStreamOk) r = writeLengthPrefixedString(text, stream, 2);
  };
  if ((flags & kRunOwnFont) && r == kStreamOk) r = writeU16BigEndian(a.fontIndex, stream);
  if (flags & kRunTextColor) {
    writeColor(a.textColor);
    if (flags & kRunTextColorName) writeText(a.textColorName);
  }
  if (flags & kRunBackColor) {
    writeColor(a.backColor);
    if (flags & kRunBackColorName) writeText(a.backColorName);
  }
  if ((flags & kRunShift) && r == kStreamOk) r = writeI16BigEndian(a.shift, stream);
  if (flags & kRunLink) writeText(a.linkText);
  if (flags & kRunImage) writeText(a.imageRef);
  if (r == kStreamOk) r = writeU16BigEndian(start, stream);
  if (r == kStreamOk) r = writeU16BigEndian(length, stream);
  return r;
}

// Begins at the flags, so the caller must already have read the tag that save writes. After an
// error the remaining reads are skipped and the run keeps what it had received.
int TextRun::load(FileStream* stream, const char* versionText) {
  int r = readU32BigEndian(flags, stream);
  if (r != kStreamOk) return r;
  // Allocated before any field is read, because the branches below write through attributes
  // without testing it.
  if ((flags & kRunAttributeFlags) && !ensureAttributes()) return kStreamReadFailed;
  auto readColor = [&](Color& color) {
    if (r == kStreamOk) r = readU16BigEndian(color.red, stream);
    if (r == kStreamOk) r = readU16BigEndian(color.green, stream);
    if (r == kStreamOk) r = readU16BigEndian(color.blue, stream);
    // Pixels are not part of the record; open allocates them.
    color.pixel = kUnallocatedPixel;
  };
  auto readText = [&](char*& text) {
    if (r == kStreamOk) r = readLengthPrefixedString(text, stream, 2);
  };
  if (flags & kRunOwnFont) {
    if (compareVersionText(versionText, kRunFontIndexVersion) <= 0) {
      // Old files name the font; it is entered in the stack's table.
      char* name = nullptr;
      uint16_t size = 0, style = 0;
      readText(name);
      if (r == kStreamOk) r = readU16BigEndian(size, stream);
      if (r == kStreamOk) r = readU16BigEndian(style, stream);
      Stack* stack = paragraph ? paragraph->getStack() : nullptr;
      if (r == kStreamOk && stack) attributes->fontIndex = stack->findOrAddFont(name, size, style);
      freeMemory(name);
    } else if (r == kStreamOk) {
      r = readU16BigEndian(attributes->fontIndex, stream);
    }
  }
  if (flags & kRunTextColor) {
    readColor(attributes->textColor);
    if (flags & kRunTextColorName) readText(attributes->textColorName);
  }
  if (flags & kRunBackColor) {
    readColor(attributes->backColor);
    // Before this version the name is in the record whether or not the flag is set, so it must be
    // read to stay in step with the stream. The flag is then derived from the text found.
    if (compareVersionText(versionText, kRunBackColorNameVersion) < 0) {
      readText(attributes->backColorName);
      if (attributes->backColorName && *attributes->backColorName) flags |= kRunBackColorName;
      else flags &= ~kRunBackColorName;
    } else if (flags & kRunBackColorName) {
      readText(attributes->backColorName);
    }
  }
  if ((flags & kRunShift) && r == kStreamOk) r = readI16BigEndian(attributes->shift, stream);
  if (flags & kRunLink) readText(attributes->linkText);
  if (flags & kRunImage) readText(attributes->imageRef);
  if (r == kStreamOk) r = readU16BigEndian(start, stream);
  if (r == kStreamOk) r = readU16BigEndian(length, stream);
  width = 0;
  return r;
}

// --- Range ------------------------------------------------------------------------------------

void TextRun::deriveTabFlag(const char* text) {
  flags &= ~kRunHasTab;
  if (!text || !length) return;
  if (!(flags & kRunTwoByte)) {
    if (std::memchr(text + start, 9, length)) flags |= kRunHasTab;
    return;
  }
  // Whole units are compared, because a byte of 9 can be half of another character: the unit
  // 0x0941 contains one but is no tab. An odd last byte is not examined.
  for (uint32_t i = 0; i < length; i += charSize()) {
    bool tab =
        (flags & kRunTwoByte) ? (i + 1 < length && unitAt(text, start + i) == 9) : text[start + i] == 9;
    if (tab) {
      flags |= kRunHasTab;
      return;
    }
  }
}

// Null text clears the tab flag, which suits a caller that knows the range has no tab. An image
// run that shrinks to nothing loses all its attributes, not just the image.
void TextRun::setRange(const char* text, uint16_t newStart, uint16_t newLength) {
  start = newStart;
  length = newLength;
  width = 0;
  deriveTabFlag(text);
  if (!length && (flags & kRunImage)) freeAttributes();
}

// The text given must be the buffer the new range refers to. With only a start change the run
// covers the same characters at another offset, so width and tab flag are kept. The sums are cut
// to 16 bits, so the caller must keep them in range.
void TextRun::moveRange(const char* text, int32_t startDelta, int32_t lengthDelta) {
  start = static_cast<uint16_t>(start + startDelta);
  length = static_cast<uint16_t>(length + lengthDelta);
  if (lengthDelta) {
    width = 0;
    deriveTabFlag(text);
    if (!length && (flags & kRunImage)) freeAttributes();
  }
}

// position must lie from start to end, or the lengths wrap. A run at 10 with length 20, split at
// 16, keeps 10 with length 6, and the new run gets 16 with length 14. Null when memory ran out,
// with this run unchanged.
TextRun* TextRun::splitAt(uint16_t position) {
  TextRun* rest = new (std::nothrow) TextRun(*this);
  if (!rest) return nullptr;
  const char* text = paragraph ? paragraph->text : nullptr;
  // Read before setRange below shortens this run.
  uint16_t oldEnd = end();
  bool tabs = (flags & kRunHasTab) != 0;
  // A run without tabs cannot yield a part with one, so null text saves the search in both halves.
  rest->setRange(tabs ? text : nullptr, position, static_cast<uint16_t>(oldEnd - position));
  if (openCount) rest->open();
  setRange(tabs ? text : nullptr, start, static_cast<uint16_t>(position - start));
  insertAfter(rest);
  return rest;
}

// Image runs never match, not even each other. The flags must agree as a whole, including tab,
// two-byte and link state. Colours are compared by components and their names are not compared.
bool TextRun::sameAttributes(const TextRun& other) const {
  if ((flags & kRunImage) || (other.flags & kRunImage)) return false;
  if (!cStringsEqual(getLinkText(), other.getLinkText())) return false;
  if (flags != other.flags) return false;
  if (!(flags & kRunAttributeFlags)) return true;
  const RunAttributes empty;
  const RunAttributes& a = attributes ? *attributes : empty;
  const RunAttributes& b = other.attributes ? *other.attributes : empty;
  if (a.fontIndex != b.fontIndex) return false;
  if (!sameComponents(a.textColor, b.textColor) || !sameComponents(a.backColor, b.backColor)) return false;
  if ((flags & kRunShift) && a.shift != b.shift) return false;
  return true;
}

// --- Attributes -------------------------------------------------------------------------------

void TextRun::setTextProperty(int code, const char* text, uint16_t size, uint16_t style) {
  if (code == kRunPropertyLinkText || code == kRunPropertyImageRef) {
    uint32_t bit = code == kRunPropertyLinkText ? kRunLink : kRunImage;
    bool empty = !text || !*text;
    // Clearing something that was never set must not create an attribute record.
    if (empty && !attributes) return;
    if (!ensureAttributes()) return;
    char*& slot = code == kRunPropertyLinkText ? attributes->linkText : attributes->imageRef;
    if (bit == kRunImage) attributes->image = nullptr;
    replaceText(slot, text);
    if (slot) flags |= bit;
    else flags &= ~bit;
    if (bit == kRunImage && slot) {
      // An image run keeps no colour names.
      flags &= ~(kRunTextColorName | kRunBackColorName);
      replaceText(attributes->textColorName, nullptr);
      replaceText(attributes->backColorName, nullptr);
    }
    width = 0;
    return;
  }
  // An empty font name hands the run back to the field's font. The record keeps its old font
  // values, but without the flag they no longer count.
  if (code == kRunPropertyFontName && (!text || !*text)) {
    flags &= ~kRunOwnFont;
    width = 0;
    deriveTwoByteFlag();
    return;
  }
  if (!ensureAttributes()) return;
  const char* fieldName = nullptr;
  uint16_t fieldSize = 0, fieldStyle = kPlainTextStyle;
  PlatformFont* fieldHandle = nullptr;
  Field* owner = paragraph ? paragraph->field : nullptr;
  if (owner) owner->getEffectiveTextStyle(fieldName, fieldSize, fieldStyle, fieldHandle);
  else fieldHandle = paragraph ? paragraph->fieldFont() : nullptr;
  font = fieldHandle;
  // A first font change starts from the field's name, size and style, so that setting only the
  // size leaves the other two as they looked.
  if (!(flags & kRunOwnFont)) {
    attributes->fontName = fieldName;
    attributes->fontSize = fieldSize;
    attributes->fontStyle = fieldStyle;
    flags |= kRunOwnFont;
  }
  const char* name = attributes->fontName;
  if (code == kRunPropertyFontName) name = text;
  // Zero means the field's value: with a field size of 12, a run at 18 given size 0 goes to 12.
  // Style works the same way.
  if (code == kRunPropertyFontSize) attributes->fontSize = size ? size : fieldSize;
  if (code == kRunPropertyFontStyle) attributes->fontStyle = style ? style : fieldStyle;
  Stack* stack = paragraph ? paragraph->getStack() : nullptr;
  if (stack) {
    // The new name goes to the table rather than into the attributes, since the run does not own
    // fontName; the lookup that follows supplies it.
    attributes->fontIndex = stack->findOrAddFont(name, attributes->fontSize, attributes->fontStyle);
    PlatformFont* handle = stack->getFontEntry(attributes->fontIndex, attributes->fontName,
                                               attributes->fontSize, attributes->fontStyle);
    if (openCount) font = handle;
  }
  width = 0;
  // A closed run has no handle of its own to ask, so it counts as one-byte until open derives the
  // flag. The tab search comes last because its step depends on that flag.
  if (code == kRunPropertyFontName) {
    if (openCount) deriveTwoByteFlag();
    else flags &= ~kRunTwoByte;
    deriveTabFlag(paragraph ? paragraph->text : nullptr);
  }
}

// Null removes the colour. A name is kept only if it is not empty and the run is no image,
// matching what setTextProperty does when an image is set. When no attribute flag is left, the
// record is freed.
void TextRun::setTextColor(const Color* color, const char* name) {
  if (!color) {
    if (attributes) replaceText(attributes->textColorName, nullptr);
    flags &= ~(kRunTextColor | kRunTextColorName);
  } else if (ensureAttributes()) {
    attributes->textColor = *color;
    flags |= kRunTextColor;
    bool keepName = name && *name && !(flags & kRunImage);
    replaceText(attributes->textColorName, keepName ? name : nullptr);
    if (keepName) flags |= kRunTextColorName;
    else flags &= ~kRunTextColorName;
  }
  if (attributes && !(flags & kRunAttributeFlags)) freeAttributes();
}

// Follows the same rules as setTextColor, with the background's own flags and name.
void TextRun::setBackColor(const Color* color, const char* name) {
  if (!color) {
    if (attributes) replaceText(attributes->backColorName, nullptr);
    flags &= ~(kRunBackColor | kRunBackColorName);
  } else if (ensureAttributes()) {
    attributes->backColor = *color;
    flags |= kRunBackColor;
    bool keepName = name && *name && !(flags & kRunImage);
    replaceText(attributes->backColorName, keepName ? name : nullptr);
    if (keepName) flags |= kRunBackColorName;
    else flags &= ~kRunBackColorName;
  }
  if (attributes && !(flags & kRunAttributeFlags)) freeAttributes();
}

// Zero means no shift, so it clears the flag and may free the record; negative values are stored
// like positive ones.
void TextRun::setShift(int16_t newShift) {
  if (!newShift) {
    flags &= ~kRunShift;
    if (attributes) attributes->shift = 0;
    if (attributes && !(flags & kRunAttributeFlags)) freeAttributes();
  } else if (ensureAttributes()) {
    attributes->shift = newShift;
    flags |= kRunShift;
  }
  width = 0;
}

// On false the outputs are untouched, so a caller can fill in defaults beforehand. The name is the
// run's own pointer, not a copy.
bool TextRun::getFontAttributes(const char*& name, uint16_t& size, uint16_t& style) const {
  if (!(flags & kRunOwnFont) || !attributes) return false;
  name = attributes->fontName;
  size = attributes->fontSize;
  style = attributes->fontStyle;
  return true;
}

bool TextRun::getShift(int16_t& out) const {
  if (!(flags & kRunShift) || !attributes) return false;
  out = attributes->shift;
  return true;
}

bool TextRun::getTextColor(Color& out) const {
  if (!(flags & kRunTextColor) || !attributes) return false;
  out = attributes->textColor;
  return true;
}

bool TextRun::getBackColor(Color& out) const {
  if (!(flags & kRunBackColor) || !attributes) return false;
  out = attributes->backColor;
  return true;
}

void TextRun::setLinkPressed(bool on) {
  if (on) flags |= kRunLinkPressed;
  else flags &= ~kRunLinkPressed;
}

void TextRun::clearLinkAndImage() {
  if (!attributes) return;
  replaceText(attributes->linkText, nullptr);
  replaceText(attributes->imageRef, nullptr);
  attributes->image = nullptr;
  flags &= ~(kRunLink | kRunImage);
  if (!(flags & kRunAttributeFlags)) freeAttributes();
}

// The default is stored in font as well, so a handle there does not show that the run has its own
// font; only the flag does.
PlatformFont* TextRun::resolveFont(PlatformFont* defaultFont) {
  if (!(flags & kRunOwnFont) || !font) font = defaultFont;
  return font;
}

// 1 for a two-byte font, 2 for a one-byte font with a script, and 0 for the rest, including a
// closed run or one without a font. The two-byte test comes first, so a two-byte font with a
// script still gives 1.
int TextRun::getEncodingKind(PlatformFont* given) const {
  if (!openCount) return 0;
  PlatformFont* f =
      given ? given : ((flags & kRunOwnFont) ? font : (paragraph ? paragraph->fieldFont() : nullptr));
  if (!f) return 0;
  if (f->twoByte) return 1;
  return f->script ? 2 : 0;
}

int TextRun::getScript(PlatformFont* given) const {
  if (!openCount) return 0;
  PlatformFont* f =
      given ? given : ((flags & kRunOwnFont) ? font : (paragraph ? paragraph->fieldFont() : nullptr));
  return f ? f->script : 0;
}

uint16_t TextRun::styleOr(uint16_t defaultStyle) const {
  return (flags & kRunOwnFont) && attributes ? attributes->fontStyle : defaultStyle;
}

// --- Characters -------------------------------------------------------------------------------

uint16_t TextRun::alignToChar(uint16_t position, bool forward) const {
  if (!(flags & kRunTwoByte) || position < start || ((position - start) & 1) == 0) return position;
  return forward ? static_cast<uint16_t>(position + 1) : static_cast<uint16_t>(position - 1);
}

bool TextRun::isSpaceAt(const char* pointer) const {
  if (!length || !pointer) return false;
  if (flags & kRunTwoByte) return isWideSpace(unitAt(pointer, 0));
  return isHostSpace(static_cast<uint8_t>(*pointer));
}

// The apostrophe, code 39, is excluded in both encodings. In a two-byte run the pointer must have
// two readable bytes, and codes up to 254 go through the one-byte table.
bool TextRun::isPunctuationAt(const char* pointer) const {
  if (!length || !pointer) return false;
  if (flags & kRunTwoByte) {
    uint16_t code = unitAt(pointer, 0);
    if (code == 39) return false;
    return code > 254 ? isWidePunctuation(code) : isHostPunctuation(static_cast<uint8_t>(code));
  }
  uint8_t byte = static_cast<uint8_t>(*pointer);
  if (byte == 39 || byte == 212 || byte == 213) return false;
  return isHostPunctuation(byte);
}

int32_t TextRun::codeAt(const char* text, uint16_t position) const {
  if (flags & kRunTwoByte) {
    // A lone last byte is answered by itself, so the read does not cross the run's end. In a
    // two-byte run from 0 to 5, position 4 gives one byte.
    if (position + 1 >= end()) return static_cast<uint8_t>(text[position]);
    return unitAt(text, position);
  }
  return hostCharCode(static_cast<uint8_t>(text[position]));
}

// Searches from this run, so nearby positions are found in few steps. Answers -1 when there is no
// text or no run holds the position.
int32_t TextRun::charAt(uint16_t position) const {
  const char* text = paragraph ? paragraph->text : nullptr;
  if (!text || !paragraph->runs) return -1;
  const TextRun* run = this;
  const TextRun* first = paragraph->runs;
  // Forwards, then backwards, to the run holding the byte.
  while (position >= run->end()) {
    run = run->nextAs<TextRun>();
    if (run == first) return -1;
  }
  while (position < run->start) {
    if (run == first) return -1;
    run = run->prevAs<TextRun>();
  }
  // Still needed after both walks: the backward one can stop at a run that ends before the
  // position if the runs leave a gap.
  if (position >= run->end()) return -1;
  return run->codeAt(text, position);
}

// Steps back by this run's character size and stops at 0. A run with text answers itself even when
// the position has left it: in a one-byte run starting at 4, position 4 becomes 3 and this run is
// still the answer. Only an empty run looks for an earlier one with text, and null means there is
// none.
TextRun* TextRun::previousPosition(uint16_t& position) {
  uint16_t step = charSize();
  position = position >= step ? static_cast<uint16_t>(position - step) : 0;
  if ((position >= start && position < end()) || length) return this;
  TextRun* first = paragraph ? paragraph->runs : this;
  TextRun* run = this;
  while (run != first) {
    run = run->prevAs<TextRun>();
    if (run->length && run->start <= position) return run;
  }
  return nullptr;
}

TextRun* TextRun::nextPosition(uint16_t& position) {
  // Two bytes only when both lie inside the run; with an end of 10, position 8 goes to 10, and so
  // does 9.
  uint16_t step = (flags & kRunTwoByte) && position + 2 <= end() ? 2 : 1;
  position = static_cast<uint16_t>(position + step);
  // As in previousPosition, a run with text answers itself even past its end, so the caller has to
  // compare the position with the range.
  if ((position >= start && position < end()) || length) return this;
  TextRun* last = paragraph ? paragraph->runs->prevAs<TextRun>() : this;
  TextRun* run = this;
  while (run != last) {
    run = run->nextAs<TextRun>();
    if (run->length && run->end() > position) return run;
  }
  return nullptr;
}

bool TextRun::isLastRun() const { return !paragraph || !paragraph->runs || next == paragraph->runs; }

// -1 when no run follows and -2 when the next run is empty. Both are negative, which
// isLineBreakBetween takes as no character.
int32_t TextRun::followingChar() const {
  if (isLastRun()) return -1;
  const TextRun* after = nextAs<TextRun>();
  if (!after->length) return -2;
  return after->codeAt(paragraph->text, after->start);
}
