// Script values: text and number forms, buffer management, settings and delimiters.
#include "values/ScriptValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "values/Charset.h"
#include "values/Variant.h"

namespace {

// An existing buffer of this size is reused for a 32-bit integer, whose longest text,
// "-2147483648", takes 11 bytes. A new one is taken larger, so later texts can often reuse it.
constexpr uint32_t kIntegerBufferMinimum = 16;
constexpr uint32_t kIntegerBufferSize = 256;
// Covers the usual formats without a new buffer: fixedNumberBound is 309 + places + 8, which stays
// within 384 for up to 67 places unless the format pads beyond 309 digits.
constexpr uint32_t kFormattedBufferMinimum = 384;
constexpr uint32_t kFormattedBufferSize = 512;

uint8_t separatorByte(int code) {
  switch (code) {
    case kAppendSpace: return ' ';
    case kAppendComma: return ',';
    case kAppendZeroByte: return 0;
    case kAppendLineFeed: return '\n';
    default: return 0;
  }
}

// The first item of a list gets no separator, and neither does a code outside the range from
// kAppendSpace to kAppendLineFeed.
bool hasSeparator(int code, bool first) { return !first && code >= kAppendSpace && code <= kAppendLineFeed; }

}  // namespace

uint64_t gTextLengthLimit = kMaximumTextLength;

// The constant false lets a caller return this result directly after a refused length. The error
// is recorded as out of memory, with no position.
bool refuseTextLength() {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeOutOfMemory, 0, 0);
  return false;
}

// A limit of 0 restores the normal maximum.
void setTextLengthLimitForTesting(uint64_t limit) { gTextLengthLimit = limit ? limit : kMaximumTextLength; }

ScriptValue::ScriptValue() { text = gEmptyText; }

ScriptValue::ScriptValue(BaseObject* target_, Script* script_, Handler* handler_)
    : target(target_), script(script_), handler(handler_) {
  text = gEmptyText;
}

// Takes over the fields but neither the buffer nor the array, since both values would otherwise
// free them. The text view still points at the bytes of the other value, so the copy depends on
// them until makeOwned or a write gives it its own.
ScriptValue::ScriptValue(const ScriptValue& other) {
  assignFields(other);
  array = nullptr;
  ownsArray = 0;
  buffer = nullptr;
  capacity = 0;
}

ScriptValue::~ScriptValue() {
  freeMemory(buffer);
  releaseOwnedArray();
}

// Copies the formats, flags and delimiters alone. Text, number, kind, buffer and the script
// context stay as they are.
void ScriptValue::copySettingsFrom(const ScriptValue& other) {
  numberFormatWidth = other.numberFormatWidth;
  numberFormatDecimals = other.numberFormatDecimals;
  numberFormatMinDecimals = other.numberFormatMinDecimals;
  yearPivot = other.yearPivot;
  numberParseFlags = other.numberParseFlags;
  caseSensitive = other.caseSensitive;
  wholeMatch = other.wholeMatch;
  useSystemDateNames = other.useSystemDateNames;
  twoByteChars = other.twoByteChars;
  itemDelimiter = other.itemDelimiter;
  columnDelimiter = other.columnDelimiter;
  lineDelimiter = other.lineDelimiter;
  rowDelimiter = other.rowDelimiter;
}

// A plain field copy: nothing held before is freed, and afterwards both values name the same
// buffer and array. The caller must detach one side, as the copy constructor does, or the block is
// freed twice.
void ScriptValue::assignFields(const ScriptValue& other) {
  target = other.target;
  sharedScriptUse = other.sharedScriptUse;
  script = other.script;
  handler = other.handler;
  array = other.array;
  buffer = other.buffer;
  capacity = other.capacity;
  text = other.text;
  number = other.number;
  kind = other.kind;
  numberFormatWidth = other.numberFormatWidth;
  numberFormatDecimals = other.numberFormatDecimals;
  numberFormatMinDecimals = other.numberFormatMinDecimals;
  yearPivot = other.yearPivot;
  numberParseFlags = other.numberParseFlags;
  currentLine = other.currentLine;
  caseSensitive = other.caseSensitive;
  wholeMatch = other.wholeMatch;
  useSystemDateNames = other.useSystemDateNames;
  twoByteChars = other.twoByteChars;
  ownsArray = other.ownsArray;
  itemDelimiter = other.itemDelimiter;
  columnDelimiter = other.columnDelimiter;
  lineDelimiter = other.lineDelimiter;
  rowDelimiter = other.rowDelimiter;
}

void ScriptValue::recordError(uint32_t code, uint32_t line, uint32_t column, StringRef source) {
  // Without an error list the error is dropped, and the caller still reports failure through its
  // own result.
  if (gRuntimeErrors) gRuntimeErrors->record(code, line, column, source);
}

// The ownsArray flag is left as it was, so code that goes on using the value resets it, as
// adoptBuffer does.
void ScriptValue::releaseOwnedArray() {
  if (ownsArray && array) {
    delete array;
    array = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

int ScriptValue::ensureText() {
  // Only a pure number needs work here; the other kinds except an array count as having text
  // already. The answer is 0 for an array, and also when the number has no text form or memory
  // runs out.
  if (kind == kValueNumber) return formatNumber();
  return kind == kValueArray ? 0 : 1;
}

// Answers whether number may be read. Pure text is parsed on demand, and a successful parse is
// remembered through the kind, so it happens once.
bool ScriptValue::tryNumber() {
  if (kind == kValueArray) return false;
  if (kind != kValueText) return true;
  return parseNumber();
}

bool ScriptValue::parseNumber() {
  if (kind == kValueArray) return false;
  StringRef current = getText();
  double value = 0;
  // An empty text counts as 0. On a failed parse nothing has been stored yet, so the value stays
  // pure text.
  if (current.length != 0 && !parseNumberText(current, value, numberParseFlags)) return false;
  text = current;
  number = value;
  // Both forms are valid from now on, and the original spelling is kept: "007" stays "007" beside
  // the number 7.
  kind = kValueTextAndNumber;
  return true;
}

int ScriptValue::reportNotANumber(uint32_t line, uint32_t column, uint32_t errorCode) {
  // The general error goes first, then the caller's more specific one if it gave a code. Returning
  // 0 lets the caller pass the failure straight on.
  recordError(kRuntimeNotANumber, line, column, currentText());
  if (errorCode) recordError(errorCode, line, column, currentText());
  return 0;
}

int ScriptValue::toDouble(double& out, uint32_t line, uint32_t column, uint32_t errorCode) {
  // On failure out is not written.
  if (kind == kValueText && !tryNumber()) return reportNotANumber(line, column, errorCode);
  out = number;
  return 1;
}

int ScriptValue::toInt16(int16_t& out, uint32_t line, uint32_t column, uint32_t errorCode) {
  double value = 0;
  if (!toDouble(value, line, column, errorCode)) return 0;
  // Saturates to 32 bits and then keeps the low 16, so values beyond the 16-bit range wrap: 40000
  // gives -25536 and 70000 gives 4464.
  uint32_t bits = static_cast<uint32_t>(saturateToInt32(roundHalfAwayFromZero(value)));
  out = static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFF));
  return 1;
}

int ScriptValue::toInt32(int32_t& out, uint32_t line, uint32_t column, uint32_t errorCode) {
  double value = 0;
  if (!toDouble(value, line, column, errorCode)) return 0;
  out = saturateToInt32(roundHalfAwayFromZero(value));
  return 1;
}

int ScriptValue::toUInt32(uint32_t& out, uint32_t line, uint32_t column, uint32_t errorCode) {
  double value = 0;
  if (!toDouble(value, line, column, errorCode)) return 0;
  // Going through a signed 64-bit value makes negative numbers wrap into the unsigned range: -1
  // gives 4294967295.
  out = static_cast<uint32_t>(static_cast<uint64_t>(saturateToInt64(roundHalfAwayFromZero(value))));
  return 1;
}

// Reads number without a look at the kind, so the caller must have made sure of it first, for
// example through tryNumber.
int32_t ScriptValue::toRoundedInt() const { return saturateToInt32(roundHalfAwayFromZero(number)); }

uint32_t ScriptValue::toNonNegativeInt() const {
  // Written as a negated comparison so that NaN lands here too, together with zero and negative
  // numbers.
  if (!(number > 0)) return 0;
  double rounded = roundHalfAwayFromZero(number);
  // Large values stop at the maximum instead of reaching a cast that could not represent them.
  return rounded >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

int ScriptValue::toBoolean(bool& out, uint32_t line, uint32_t column, uint32_t errorCode) {
  if (kind == kValueText || kind == kValueTextAndNumber || kind == kValueArray) {
    if (parseBoolean(currentText(), out)) return 1;
  } else if (kind == kValueEmpty) {
    clear();
  } else {
    // A pure number is no boolean, not even 0 or 1. It is formatted so that the error below can
    // show its text.
    formatNumber();
  }
  // With error code 0 the failure is silent, which lets a caller merely try the conversion.
  if (errorCode) recordError(errorCode, line, column, currentText());
  return 0;
}

bool ScriptValue::isTextInBuffer() const {
  if (!buffer || !text.pointer) return false;
  // The addresses are compared as integers, because the order of pointers into unrelated blocks is
  // not defined.
  auto start = reinterpret_cast<uintptr_t>(buffer);
  auto at = reinterpret_cast<uintptr_t>(text.pointer);
  return at == start || (at > start && at < start + capacity);
}

// ---------------------------------------------------------------------------------------------
// Writing text

uint8_t* ScriptValue::reserve(uint32_t n) {
  // A buffer that is large enough is handed out with its bytes and the text view unchanged.
  if (capacity >= n && buffer) return buffer;
  // Has to be asked before the buffer is freed. A larger buffer does not keep the old bytes, so a
  // view into it becomes empty instead of dangling; text stored elsewhere keeps its view.
  bool textWasInBuffer = isTextInBuffer();
  freeMemory(buffer);
  uint32_t size = grownCapacity(n);
  buffer = size ? static_cast<uint8_t*>(allocateMemory(size)) : nullptr;
  capacity = buffer ? size : 0;
  if (textWasInBuffer) text = buffer ? StringRef(buffer, 0) : gEmptyText;
  return buffer;
}

// Brings the text to the start of the own buffer with room for at least the given number of bytes;
// the appending and inserting methods build on this.
bool ScriptValue::moveTextToBuffer(uint64_t room) {
  StringRef current = currentText();
  if (room < current.length) room = current.length;
  // With nothing to store no buffer is taken, yet the answer is true. Callers that write
  // afterwards therefore test buffer as well.
  if (room == 0 && !buffer) {
    text = gEmptyText;
    return true;
  }
  if (buffer && capacity >= room) {
    // The text may be a view further inside this same buffer, left by setSubrange or dropPrefix,
    // so source and destination can overlap.
    if (current.pointer != buffer) moveBytes(buffer, current.pointer, current.length);
    text = StringRef(buffer, current.length);
    return true;
  }
  if (room > UINT32_MAX) {  // no buffer is that large: the value stays as it is
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeOutOfMemory, 0, 0);
    return false;
  }
  uint32_t size = grownCapacity(room);
  uint8_t* fresh = size ? static_cast<uint8_t*>(allocateMemory(size)) : nullptr;
  // Running out of memory costs the old text as well: the value ends up empty, without a buffer.
  if (!fresh) {
    freeMemory(buffer);
    buffer = nullptr;
    capacity = 0;
    text = gEmptyText;
    return false;
  }
  // Copied before the old buffer is freed, because the current text may lie in it.
  copyBytes(fresh, current.pointer, current.length);
  freeMemory(buffer);
  buffer = fresh;
  capacity = size;
  text = StringRef(buffer, current.length);
  return true;
}

void ScriptValue::setText(const void* bytes, uint32_t length) {
  const uint8_t* source = static_cast<const uint8_t*>(bytes);
  if (length == 0) {
    text = buffer ? StringRef(buffer, 0) : gEmptyText;
  } else if (buffer && capacity >= length) {
    // The source may be part of this buffer, so the copy has to allow overlap.
    moveBytes(buffer, source, length);
    text = StringRef(buffer, length);
  } else {
    uint32_t size = grownCapacity(length);
    uint8_t* fresh = size ? static_cast<uint8_t*>(allocateMemory(size)) : nullptr;
    if (fresh) copyBytes(fresh, source, length);  // before the old buffer goes: it may hold them
    freeMemory(buffer);
    buffer = fresh;
    capacity = fresh ? size : 0;
    text = fresh ? StringRef(fresh, length) : gEmptyText;
  }
  kind = kValueText;
}

void ScriptValue::setCString(const char* cText) {
  // A null pointer gives an empty text.
  setText(cText, cText ? static_cast<uint32_t>(std::strlen(cText)) : 0);
}

void ScriptValue::setTextFromBuffer() {
  if (buffer) {
    // For bytes that were written straight into the buffer: the text ends at the first zero byte,
    // or at the capacity when there is none.
    const void* zero = std::memchr(buffer, 0, capacity);
    uint32_t length = zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - buffer) : capacity;
    text = StringRef(buffer, length);
  } else {
    text = gEmptyText;
  }
  kind = kValueText;
}

// Takes ownership of the block, which is later released with freeMemory and so must come from the
// matching allocator. Capacity becomes exactly length, with no spare byte for a terminator.
void ScriptValue::adoptBuffer(uint8_t* block, uint32_t length) {
  // The block may be the buffer already held; freeing it then would destroy the text being
  // adopted.
  if (block != buffer) freeMemory(buffer);
  releaseOwnedArray();
  ownsArray = 0;
  buffer = block;
  capacity = block ? length : 0;
  text = block ? StringRef(block, length) : gEmptyText;
  kind = kValueText;
}

void ScriptValue::setSubrange(uint32_t start, uint32_t end) {
  StringRef current = getText();
  // The end is limited first and then the start to the end, so the length cannot go negative. On
  // "hello", 1 to 3 gives "el", and 7 to 9 gives an empty text at the end.
  end = std::min(end, current.length);
  start = std::min(start, end);
  // Only the view changes; no bytes move. The text may now begin in the middle of the buffer,
  // which is why other methods compare its pointer with buffer before they work in place.
  text = StringRef(current.pointer + start, end - start);
  kind = kValueText;
}

void ScriptValue::dropPrefix(uint32_t n) {
  StringRef current = getText();
  n = std::min(n, current.length);
  // As in setSubrange the view moves and the bytes stay, so cutting a long text piece by piece
  // costs no copying.
  text = StringRef(current.pointer + n, current.length - n);
  kind = kValueText;
}

void ScriptValue::makeTextOwned() {
  if (kind == kValueNumber) formatNumber();
  if (kind == kValueArray || kind == kValueEmpty) return;
  // Ownership here means that the text begins exactly at the buffer. A view further inside it is
  // moved to the front.
  if (text.pointer == buffer && buffer) return;
  moveTextToBuffer(text.length);
}

// Cuts the dependence on memory held elsewhere. Unlike makeTextOwned it does not format a pure
// number, which refers to no outside bytes.
void ScriptValue::makeOwned() {
  switch (kind) {
    case kValueArray: ownArray(); break;
    case kValueText:
    case kValueTextAndNumber:
      if (!(buffer && text.pointer == buffer)) moveTextToBuffer(text.length);
      break;
    default: break;
  }
}

void ScriptValue::ownArray() {
  if (ownsArray || !array) return;
  // The original is not deleted, since this value did not own it. If the copy cannot be made,
  // array becomes null and nothing is owned.
  Variant* copy = new (std::nothrow) Variant(*array);
  array = copy;
  ownsArray = copy ? 1 : 0;
}

bool ScriptValue::appendText(StringRef add, int separator, bool first) {
  if (kind == kValueNumber) formatNumber();
  StringRef current = currentText();
  uint32_t separatorLength = hasSeparator(separator, first) ? 1 : 0;
  // Summed in 64 bits and checked before the text is touched, so a refused append leaves it as it
  // was.
  uint64_t total = uint64_t{current.length} + separatorLength + add.length;
  if (!textLengthFits(total)) return false;
  // The appended bytes may lie in the buffer; building in place must not overwrite them.
  bool addInBuffer = viewOverlaps(add, buffer, capacity);
  // Appending in place is possible when the added bytes lie inside the current text and that text
  // starts at the buffer, as when a value is appended to itself: writing begins behind them.
  // Elsewhere in the buffer they could be overwritten before they are copied, so a new block is
  // used.
  bool addBeforeEnd =
      addInBuffer && current.pointer == buffer && add.pointer + add.length <= buffer + current.length;
  uint8_t* target = nullptr;
  uint8_t* oldBuffer = nullptr;
  if (buffer && capacity >= total && (!addInBuffer || addBeforeEnd)) {
    // Closes up a text that lies outside the buffer or further inside it, so that the new bytes
    // can follow directly.
    if (current.pointer != buffer) moveBytes(buffer, current.pointer, current.length);
    target = buffer;
  } else {
    uint32_t size = grownCapacity(total);
    target = size ? static_cast<uint8_t*>(allocateMemory(size)) : nullptr;
    if (!target) {
      freeMemory(buffer);
      buffer = nullptr;
      capacity = 0;
      text = gEmptyText;
      kind = kValueText;
      return false;
    }
    copyBytes(target, current.pointer, current.length);
    // The old buffer is kept until the added bytes have been copied, since they may lie in it; it
    // is freed after that move.
    oldBuffer = buffer;
    buffer = target;
    capacity = size;
  }
  // "ab" plus a comma and "cd" has a total of 2 + 1 + 2 = 5: the comma goes to offset 2 and the
  // new bytes to offset 3.
  uint8_t* end = target + current.length;
  if (separatorLength) *end++ = separatorByte(separator);
  moveBytes(end, add.pointer, add.length);
  freeMemory(oldBuffer);
  text = StringRef(buffer, static_cast<uint32_t>(total));
  kind = kValueText;
  return true;
}

void ScriptValue::appendInteger(int32_t value, int separator, bool first) {
  // Enough for the 11 characters of the smallest 32-bit integer. No terminator is needed, because
  // the length is passed along.
  char digits[16];
  auto written = std::to_chars(digits, digits + sizeof digits, value);
  appendText(StringRef(digits, static_cast<uint32_t>(written.ptr - digits)), separator, first);
}

void ScriptValue::appendUnsigned(uint32_t value, int separator, bool first) {
  char digits[16];
  auto written = std::to_chars(digits, digits + sizeof digits, value);
  appendText(StringRef(digits, static_cast<uint32_t>(written.ptr - digits)), separator, first);
}

// Answers the start of the new bytes so that the caller can overwrite them; the pointer holds
// until the buffer is next replaced or its text moved. Null means refused, out of memory or
// nothing to hold.
uint8_t* ScriptValue::appendFilled(uint8_t byte, uint32_t count) {
  if (kind == kValueNumber) formatNumber();
  uint32_t length = currentText().length;
  uint64_t total = uint64_t{length} + count;
  if (!textLengthFits(total) || !moveTextToBuffer(total)) {
    kind = kValueText;
    return nullptr;
  }
  if (!buffer) {  // nothing to hold and nothing appended
    kind = kValueText;
    return nullptr;
  }
  uint8_t* start = buffer + length;
  std::memset(start, byte, count);
  text = StringRef(buffer, static_cast<uint32_t>(total));
  kind = kValueText;
  return start;
}

bool ScriptValue::insertFilled(uint32_t offset, uint8_t byte, uint64_t count) {
  if (kind == kValueNumber) formatNumber();
  uint32_t length = currentText().length;
  // Limits the count before the sum, which could otherwise wrap around 64 bits and look small.
  if (count > kMaximumTextLength) count = kMaximumTextLength + 1;  // too long either way
  uint64_t total = uint64_t{length} + count;
  if (!textLengthFits(total)) return false;
  kind = kValueText;
  // Without a buffer only an insertion of zero bytes counts as done.
  if (!moveTextToBuffer(total) || !buffer) return count == 0;
  // An offset beyond the end appends.
  offset = std::min(offset, length);
  // The tail moves before the gap is filled, or it would be overwritten: with "abcd", offset 1 and
  // count 2, "bcd" goes to offset 3 and bytes 1 and 2 are filled.
  moveBytes(buffer + offset + count, buffer + offset, length - offset);
  std::memset(buffer + offset, byte, count);
  text = StringRef(buffer, static_cast<uint32_t>(total));
  return true;
}

const char* ScriptValue::terminateText() {
  if (kind == kValueNumber) formatNumber();
  uint32_t length = currentText().length;
  // One byte more than the text is asked for. The zero byte lies behind the text and is not
  // counted in its length, so the value itself reads the same. The pointer holds until the buffer
  // changes.
  if (!moveTextToBuffer(uint64_t{length} + 1) || !buffer) return "";
  buffer[length] = 0;
  return reinterpret_cast<const char*>(buffer);
}

bool ScriptValue::replaceRange(StringRef insert, uint32_t start, uint32_t end) {
  if (kind == kValueNumber) formatNumber();
  StringRef current = currentText();
  end = std::min(end, current.length);
  start = std::min(start, end);
  // Replacing 1 to 3 of "hello" by "XYZ" gives 5 - 2 + 3 = 6 bytes, "hXYZlo", with a tail of 2.
  uint64_t newLength = uint64_t{current.length} - (end - start) + insert.length;
  if (!textLengthFits(newLength)) return false;
  uint32_t tail = current.length - end;
  bool insertInBuffer = viewOverlaps(insert, buffer, capacity);
  kind = kValueText;
  if (buffer && capacity >= newLength && !insertInBuffer && current.pointer == buffer) {
    // The tail moves first, because a longer insert would run over it; the head is already in
    // place.
    moveBytes(buffer + start + insert.length, buffer + end, tail);
    copyBytes(buffer + start, insert.pointer, insert.length);
  } else if (buffer && capacity >= newLength && !insertInBuffer &&
             !viewOverlaps(current, buffer, static_cast<size_t>(newLength))) {
    // Here the old text lies clear of the bytes to be written, so head, insert and tail can be
    // copied into the buffer in turn.
    copyBytes(buffer, current.pointer, start);
    copyBytes(buffer + start, insert.pointer, insert.length);
    copyBytes(buffer + start + insert.length, current.pointer + end, tail);
  } else {
    // Used when the buffer is too small, and also when the insert or the old text lies where the
    // result would be written. Both sources stay intact until the old buffer is freed.
    uint32_t size = grownCapacity(newLength);
    uint8_t* fresh = size ? static_cast<uint8_t*>(allocateMemory(size)) : nullptr;
    if (!fresh) {
      freeMemory(buffer);
      buffer = nullptr;
      capacity = 0;
      text = gEmptyText;
      return false;
    }
    copyBytes(fresh, current.pointer, start);
    copyBytes(fresh + start, insert.pointer, insert.length);
    copyBytes(fresh + start + insert.length, current.pointer + end, tail);
    freeMemory(buffer);
    buffer = fresh;
    capacity = size;
  }
  text = newLength ? StringRef(buffer, static_cast<uint32_t>(newLength))
                   : (buffer ? StringRef(buffer, 0) : gEmptyText);
  return true;
}

void ScriptValue::normalizeLineEnds() {
  makeTextOwned();
  // Stops when there is nothing in the own buffer to edit: an array, an empty value or a failed
  // allocation.
  if (!buffer || text.pointer != buffer) return;
  uint32_t length = text.length;
  uint32_t out = 0;
  bool changed = false;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t c = buffer[i];
    if (c == '\r') {
      c = '\n';
      changed = true;
      // A carriage return and line feed pair becomes one line feed, a lone carriage return becomes
      // one too: "a\r\nb\rc" turns into "a\nb\nc".
      if (i + 1 < length && buffer[i + 1] == '\n') ++i;
    } else if (c == 0) {
      c = ' ';
      changed = true;
    }
    // The write position never passes the read position, so the text can be rewritten in place.
    buffer[out++] = c;
  }
  text = StringRef(buffer, out);
  // A text without any change keeps its kind, and with it a number already parsed.
  if (changed) kind = kValueText;
}

void ScriptValue::expandLineEnds() {
  if (kind == kValueNumber) formatNumber();
  StringRef current = currentText();
  uint32_t lineFeeds = static_cast<uint32_t>(
      current.length ? std::count(current.pointer, current.pointer + current.length, '\n') : 0);
  if (lineFeeds == 0) return;
  // Each line feed grows by one byte. One that already follows a carriage return gets another, so
  // the text should hold bare line feeds, as normalizeLineEnds leaves them.
  uint64_t size = uint64_t{current.length} + lineFeeds;
  if (size > UINT32_MAX) return;
  uint8_t* fresh = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(size)));
  // Without memory the text stays as it was, unlike in the methods that replace their buffer.
  if (!fresh) return;
  uint8_t* out = fresh;
  for (uint32_t i = 0; i < current.length; ++i) {
    if (current.pointer[i] == '\n') *out++ = '\r';
    *out++ = current.pointer[i];
  }
  freeMemory(buffer);
  buffer = fresh;
  // The block has exactly the needed size, without a spare byte, so terminating the text later
  // takes a new buffer.
  capacity = static_cast<uint32_t>(size);
  text = StringRef(buffer, capacity);
  kind = kValueText;
}

// Maps byte by byte, so the length stays the same. The result starts at the own buffer even if the
// source was a view elsewhere, and a parsed number no longer counts.
void ScriptValue::mapCase(uint8_t (*map)(uint8_t)) {
  if (kind == kValueNumber) formatNumber();
  StringRef current = currentText();
  kind = kValueText;
  if (buffer && capacity >= current.length) {
    // The destination never lies after the source inside the buffer, so a forward copy is safe.
    for (uint32_t i = 0; i < current.length; ++i) buffer[i] = map(current.pointer[i]);
  } else if (current.length) {
    uint32_t size = grownCapacity(current.length);
    uint8_t* fresh = size ? static_cast<uint8_t*>(allocateMemory(size)) : nullptr;
    if (fresh)
      for (uint32_t i = 0; i < current.length; ++i) fresh[i] = map(current.pointer[i]);
    // Freed after the mapping, because the source may be a view into the old buffer.
    freeMemory(buffer);
    buffer = fresh;
    capacity = fresh ? size : 0;
    if (!fresh) {
      text = gEmptyText;
      return;
    }
  }
  text = buffer ? StringRef(buffer, current.length) : gEmptyText;
}

void ScriptValue::toLowerCase() { mapCase(lowerCase1252); }

void ScriptValue::toUpperCase() { mapCase(upperCase1252); }

bool ScriptValue::convertEncoding(int /*family*/, int direction) {
  if (kind == kValueNumber) formatNumber();
  if (kind == kValueArray) return false;
  StringRef current = currentText();
  // Towards two-byte text the result is bounded in advance by twice the length plus 256, so an
  // oversized one is refused before any conversion.
  if (direction && !textLengthFits(uint64_t{current.length} * 2 + 256)) return false;
  // The first call has no destination and only measures; the second one below writes into a block
  // of that size.
  uint32_t size = direction ? convertToTwoByte(current.pointer, current.length, nullptr)
                            : convertFromTwoByte(current.pointer, current.length, nullptr);
  kind = kValueText;
  if (size == 0) {
    text = buffer ? StringRef(buffer, 0) : gEmptyText;
    return true;
  }
  uint32_t room = grownCapacity(size);
  uint8_t* fresh = room ? static_cast<uint8_t*>(allocateMemory(room)) : nullptr;
  // The old buffer and text are still in place after this failure, though the value now counts as
  // pure text.
  if (!fresh) return false;
  if (direction) convertToTwoByte(current.pointer, current.length, fresh);
  else convertFromTwoByte(current.pointer, current.length, fresh);
  freeMemory(buffer);
  buffer = fresh;
  capacity = room;
  text = StringRef(buffer, size);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers

// Decimal text in the own buffer (kept when it is large enough) and the number, kind 3; number
// only when no buffer can be had.
template <typename Whole>
void ScriptValue::setWholeNumber(Whole value) {
  // The old text is not needed any more, so a buffer that is too small is freed without a copy.
  if (!buffer || capacity < kIntegerBufferMinimum) {
    freeMemory(buffer);
    buffer = static_cast<uint8_t*>(allocateMemory(kIntegerBufferSize));
    capacity = buffer ? kIntegerBufferSize : 0;
  }
  // Every 32-bit integer is exact in a double, so number and text agree.
  number = value;
  kind = kValueTextAndNumber;
  if (!buffer) {
    text = gEmptyText;
    kind = kValueNumber;
    return;
  }
  auto written =
      std::to_chars(reinterpret_cast<char*>(buffer), reinterpret_cast<char*>(buffer) + capacity, value);
  text = StringRef(buffer, static_cast<uint32_t>(written.ptr - reinterpret_cast<char*>(buffer)));
}

void ScriptValue::setInteger(int32_t value) { setWholeNumber(value); }

void ScriptValue::setUnsigned(uint32_t value) { setWholeNumber(value); }

// Stores the number alone; its text is made later by ensureText under the number format of this
// value, whereas setUnsigned writes the digits at once.
void ScriptValue::setUnsignedNumber(uint32_t value) { setNumber(value); }

void ScriptValue::setFormattedNumber(double value, uint16_t width, uint16_t decimals, uint16_t minDecimals) {
  // Wide formats can need more than the usual minimum, and writeFixedNumber relies on having its
  // full bound.
  uint32_t needed = std::max(kFormattedBufferMinimum, fixedNumberBound(width, decimals));
  if (!buffer || capacity < needed) {
    freeMemory(buffer);
    uint32_t size = std::max(kFormattedBufferSize, grownCapacity(needed));
    buffer = static_cast<uint8_t*>(allocateMemory(size));
    capacity = buffer ? size : 0;
  }
  // The number is kept unrounded; only the text follows the given format, which is used in place
  // of the value's own settings.
  number = value;
  if (!buffer) {
    text = gEmptyText;
    kind = kValueNumber;
    return;
  }
  char* out = reinterpret_cast<char*>(buffer);
  writeFixedNumber(out, value, width, decimals);
  // 2.5 with width 4, 2 places and none kept is written as "2.50" and trimmed to "2.5".
  text = StringRef(buffer, trimDecimalZeros(out, decimals, minDecimals));
  kind = kValueTextAndNumber;
}

int ScriptValue::formatNumber() {
  // The marker for a missing number has no text form, so the value is left unchanged and the
  // answer is 0.
  if (number == gNoNumber) return 0;
  // Buffer and capacity go by reference and may be replaced, so an earlier view into the buffer no
  // longer holds.
  uint32_t length = formatNumberText(buffer, capacity, number, numberFormatWidth, numberFormatDecimals,
                                     numberFormatMinDecimals);
  // The kind stays a pure number, so the number is not lost and a later call can try again.
  if (!buffer) {
    text = gEmptyText;
    return 0;
  }
  text = StringRef(buffer, length);
  kind = kValueTextAndNumber;
  return 1;
}

int ScriptValue::parseNumberFormat() {
  // A malformed pattern leaves the current format in force.
  return parseNumberPattern(getText(), numberFormatWidth, numberFormatDecimals, numberFormatMinDecimals) ? 1
                                                                                                         : 0;
}

void ScriptValue::getNumberFormat(ScriptValue& out) const {
  // With no room the call only measures; the second call writes into a buffer that also has space
  // for the terminator.
  uint32_t length =
      formatNumberPattern(numberFormatWidth, numberFormatDecimals, numberFormatMinDecimals, nullptr, 0);
  uint8_t* room = out.reserve(length + 1);
  if (!room) {
    out.clear();
    return;
  }
  formatNumberPattern(numberFormatWidth, numberFormatDecimals, numberFormatMinDecimals,
                      reinterpret_cast<char*>(room), length + 1);
  out.text = StringRef(room, length);
  out.kind = kValueText;
}

// ---------------------------------------------------------------------------------------------
// Settings

int ScriptValue::setDelimiterFromText(uint8_t& delimiter, uint32_t line, uint32_t column) {
  // A delimiter is exactly one byte. A number is turned into text first, so 5 gives the delimiter
  // "5".
  if (ensureText() == 1 && text.length == 1) {
    delimiter = text.pointer[0];
    return 1;
  }
  // A text that is empty or longer than one byte is reported, and the old delimiter stays.
  recordError(kRuntimeBadDelimiter, line, column, currentText());
  return 0;
}

int ScriptValue::setItemDelimiterFromText(uint32_t line, uint32_t column) {
  return setDelimiterFromText(itemDelimiter, line, column);
}
int ScriptValue::setColumnDelimiterFromText(uint32_t line, uint32_t column) {
  return setDelimiterFromText(columnDelimiter, line, column);
}
int ScriptValue::setLineDelimiterFromText(uint32_t line, uint32_t column) {
  return setDelimiterFromText(lineDelimiter, line, column);
}
int ScriptValue::setRowDelimiterFromText(uint32_t line, uint32_t column) {
  return setDelimiterFromText(rowDelimiter, line, column);
}

// ---------------------------------------------------------------------------------------------
// Arrays

void ScriptValue::setArray(Variant* variant, bool owned) {
  if (variant && variant == array && ownsArray) {
    // Already held and owned: keep it (clearing would free it).
    text = buffer ? StringRef(buffer, 0) : gEmptyText;
    kind = kValueArray;
    return;
  }
  // Whatever was held before is let go first. With owned set, this value later deletes the
  // variant, so it must come from new and have no other owner.
  clear();
  array = variant;
  ownsArray = owned ? 1 : 0;
  kind = kValueArray;
}

// ---------------------------------------------------------------------------------------------

CStringHolder::CStringHolder(ScriptValue& value) {
  // The C string belongs to the holder and is freed by its destructor, so pointers to it must not
  // be used beyond the holder's life. A value without a text form makes no string.
  if (value.ensureText() == 1) text = value.getText().toCString();
}

CStringHolder::~CStringHolder() { freeMemory(text); }
