// The working value of scripts: a value with its text and number forms, plus the running context.
#pragma once
#include <cstdint>

#include "values/NumberText.h"
#include "values/StringRef.h"
#include "values/ValueKind.h"

class BaseObject;
class Handler;
class Script;
class SharedScriptUse;
class Variant;

// Separator codes of ScriptValue::appendText.
enum AppendSeparator : int {
  kAppendNoSeparator = 0,
  kAppendSpace = 1,
  kAppendComma = 2,
  kAppendZeroByte = 3,
  kAppendLineFeed = 4,
};

// The longest text a value holds: text lengths are 32-bit.
inline constexpr uint64_t kMaximumTextLength = UINT32_MAX;
// The longest length textLengthFits accepts: kMaximumTextLength, or a test's lower limit.
extern uint64_t gTextLengthLimit;
// Records kRuntimeOutOfMemory for a text too long to be made; answers false.
bool refuseTextLength();
// Whether a text of that many bytes can be made. When it cannot, kRuntimeOutOfMemory is
// recorded and the answer is false: an operation whose result would be longer fails
// with that error and never cuts or drops its text.
inline bool textLengthFits(uint64_t length) { return length <= gTextLengthLimit || refuseTextLength(); }
// Test seam: the longest length textLengthFits accepts (0 restores kMaximumTextLength).
void setTextLengthLimitForTesting(uint64_t limit);

// Every expression evaluates into a ScriptValue and every statement runs against one. Besides
// the value (text, number, both, or an array) it carries the running context: the target
// object, script and handler, the current line, and the settings in force for the handler
// (number format, two-digit-year pivot, comparison flags, the four chunk delimiters).
//
// Ownership: `buffer` is always owned. `text` is borrowed unless it points into `buffer`.
// `array` is owned only while `ownsArray` is set; a borrowed array belongs to a variable or an
// array element and must not outlive it. An owned array stays alive until clear(), setArray(),
// adoptBuffer() or destruction, so a text borrowed from one of its elements stays valid while
// the value changes kind.
//
// Allocation failures follow the allocator (kRuntimeOutOfMemory is recorded there); an operation
// that cannot get its buffer leaves the value holding the empty text.
class ScriptValue {
 public:
  ScriptValue();
  ScriptValue(BaseObject* target, Script* script, Handler* handler);
  // Copies every field but owns nothing: no buffer, no array. The text view still points at
  // the other value's bytes, so the copy must not outlive them.
  ScriptValue(const ScriptValue& other);
  ScriptValue& operator=(const ScriptValue&) = delete;
  ~ScriptValue();

  // Memberwise copy of every field; pointers are shared and nothing is duplicated, so exactly
  // one of the two values may keep ownership afterwards.
  void assignFields(const ScriptValue& other);
  // Takes the handler settings of the other value: number format, year pivot, comparison, date and
  // two-byte flags, and the four delimiters.
  void copySettingsFrom(const ScriptValue& other);

  // --- Reading ---
  // 1 when a text form is available (a number-only value is formatted: the answer of
  // formatNumber), 0 for an array.
  int ensureText();
  // The text form; a number-only value is formatted first.
  StringRef getText() {
    if (kind == kValueNumber) formatNumber();
    return currentText();
  }
  // A text-only value is parsed (an empty text is 0) and becomes text and number; false when
  // the text is no number. Empty and number kinds answer true, arrays false.
  bool tryNumber();
  // Parses the text as a number whatever the kind; text and number on success.
  bool parseNumber();
  // Typed conversions. A text-only value is parsed as tryNumber does; when that fails,
  // kRuntimeNotANumber and then errorCode (when non-zero) are recorded with the line, column
  // and the text, and the answer is 0. Other kinds use `number` as it is. Integer forms round
  // half away from zero and saturate at the ends of the 32-bit (toUInt32: 64-bit) range;
  // toInt16 keeps the low 16 bits of the 32-bit result, toUInt32 the low 32 bits of the
  // 64-bit one.
  int toDouble(double& out, uint32_t line, uint32_t column, uint32_t errorCode);
  int toInt16(int16_t& out, uint32_t line, uint32_t column, uint32_t errorCode);
  int toInt32(int32_t& out, uint32_t line, uint32_t column, uint32_t errorCode);
  int toUInt32(uint32_t& out, uint32_t line, uint32_t column, uint32_t errorCode);
  // `number` rounded half away from zero (saturating).
  int32_t toRoundedInt() const;
  // `number` rounded half away from zero, 0 for negative numbers (saturating).
  uint32_t toNonNegativeInt() const;
  // Text, text-and-number and array kinds are read as the true or false word (answer 1).
  // Otherwise errorCode is recorded with the text (an empty value first becomes the empty
  // text, a number is formatted) and the answer is 0.
  int toBoolean(bool& out, uint32_t line, uint32_t column, uint32_t errorCode);
  // Whether `text` starts inside `buffer`.
  bool isTextInBuffer() const;

  // --- Writing text ---
  // Makes `buffer` hold at least n bytes; a smaller buffer is freed without copying and a new
  // one of the growth-rule size taken. Answers the buffer (null when memory ran out).
  uint8_t* reserve(uint32_t n);
  // Copies the bytes into `buffer` (which may hold them already); kind 1.
  void setText(const void* bytes, uint32_t length);
  void setText(StringRef text) { setText(text.pointer, text.length); }
  // A copy of a zero-terminated text (null is the empty text); kind 1.
  void setCString(const char* text);
  // `text` = the zero-terminated contents of `buffer` (bounded by its capacity); kind 1.
  void setTextFromBuffer();
  // Takes a block from allocateMemory as `buffer` (capacity = length) and as the text; the old
  // buffer and an owned array are freed; kind 1.
  void adoptBuffer(uint8_t* block, uint32_t length);
  // `text` becomes bytes start..end of itself (clamped to the text); kind 1.
  void setSubrange(uint32_t start, uint32_t end);
  // `text` loses its first n bytes (at most all of them); kind 1.
  void dropPrefix(uint32_t n);
  // Formats a number-only value, then moves the text to the start of `buffer`.
  void makeTextOwned();
  // Arrays: ownArray; texts: as makeTextOwned; number-only values: nothing.
  void makeOwned();
  // A borrowed array is replaced by a deep copy that the value owns.
  void ownArray();
  // Appends a text after the current one, preceded (unless first) by the separator of the
  // code; kind 1. The appended text may lie in the value's own buffer. False when the result
  // would be too long (kRuntimeOutOfMemory, the value unchanged) or memory ran out.
  bool appendText(StringRef text, int separator, bool first);
  void appendInteger(int32_t number, int separator, bool first);
  void appendUnsigned(uint32_t number, int separator, bool first);
  // Appends count copies of a byte; answers where they start (null when the result would be
  // too long, with kRuntimeOutOfMemory, or memory ran out).
  uint8_t* appendFilled(uint8_t byte, uint32_t count);
  // Inserts count copies of a byte at an offset of the text (clamped to its length). False when
  // the result would be too long (kRuntimeOutOfMemory, the text unchanged) or memory ran out.
  bool insertFilled(uint32_t offset, uint8_t byte, uint64_t count);
  // Terminates the text in `buffer` with a zero byte that the length does not count.
  const char* terminateText();
  // Replaces bytes start..end of the text (clamped) by another text, which may lie anywhere,
  // even in the value's own buffer; kind 1. False when the result would be too long
  // (kRuntimeOutOfMemory, the text unchanged) or memory ran out.
  bool replaceRange(StringRef text, uint32_t start, uint32_t end);
  // Owned text with CR LF and a lone CR made LF and zero bytes made spaces.
  void normalizeLineEnds();
  // Every LF written as CR LF into a buffer of exactly the needed size; kind 1. A text without
  // LF is left as it is.
  void expandLineEnds();
  // The text copied into `buffer` with every Windows-1252 capital made small (or every small
  // letter made capital; lowerCase1252, upperCase1252); kind 1.
  void toLowerCase();
  void toUpperCase();
  // Converts the text between single-byte (Windows-1252) and two-byte (UTF-16, host order)
  // characters; direction non-zero converts to two-byte. Both families use the program's own
  // tables. The kind becomes text. False, with the value unchanged, for an array, a result too
  // long for a text (kRuntimeOutOfMemory) or when memory ran out.
  bool convertEncoding(int family, int direction);

  // --- Numbers ---
  void setNumber(double value) {  // number only, kind 2
    number = value;
    kind = kValueNumber;
    text = buffer ? StringRef(buffer, 0) : gEmptyText;
  }
  void setInteger(int32_t value);          // decimal text and number, kind 3
  void setUnsigned(uint32_t value);        // the same for an unsigned value
  void setUnsignedNumber(uint32_t value);  // number only, kind 2
  // Writes the number in fixed notation with the width and places, then trims trailing zeros
  // down to minDecimals; kind 3. The buffer is sized from the width and places.
  void setFormattedNumber(double value, uint16_t width, uint16_t decimals, uint16_t minDecimals);
  // Formats `number` under the value's number format; kind 3, answer 1. A number equal to
  // gNoNumber is left alone (answer 0).
  int formatNumber();
  // Reads the text as a number format into the three format fields; 0 (fields unchanged) for
  // a text that is no format.
  int parseNumberFormat();
  // Writes this value's number format as its pattern text into out.
  void getNumberFormat(ScriptValue& out) const;

  // --- Settings ---
  // The value's text must be exactly one byte, which becomes the delimiter (answer 1);
  // otherwise kRuntimeBadDelimiter is recorded with the line, column and text, the delimiter is
  // unchanged and the answer is 0.
  int setItemDelimiterFromText(uint32_t line, uint32_t column);
  int setColumnDelimiterFromText(uint32_t line, uint32_t column);
  int setLineDelimiterFromText(uint32_t line, uint32_t column);
  int setRowDelimiterFromText(uint32_t line, uint32_t column);

  // --- Arrays ---
  // Clears the value, then holds the variant as its array (owned or borrowed); kind 4.
  void setArray(Variant* variant, bool owned);
  // The empty text in `buffer` (kept), kind 1; an owned array is released and freed.
  void clear() {
    text = buffer ? StringRef(buffer, 0) : gEmptyText;
    kind = kValueText;
    if (ownsArray) releaseOwnedArray();
  }
  // The array when the kind is 4 (may be null), else null.
  Variant* getArray() const { return kind == kValueArray ? array : nullptr; }

  // Records a run-time error in gRuntimeErrors when that list exists.
  static void recordError(uint32_t code, uint32_t line, uint32_t column, StringRef source);

  BaseObject* target = nullptr;
  SharedScriptUse* sharedScriptUse = nullptr;
  Script* script = nullptr;
  Handler* handler = nullptr;
  Variant* array = nullptr;
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  StringRef text;
  double number = 0;
  ValueKind kind = kValueEmpty;
  uint16_t numberFormatWidth = kDefaultNumberFormatWidth;
  uint16_t numberFormatDecimals = kDefaultNumberFormatDecimals;
  uint16_t numberFormatMinDecimals = kDefaultNumberFormatMinDecimals;
  int16_t yearPivot = 35;
  uint32_t currentLine = 0;
  uint8_t numberParseFlags = 0;
  uint8_t caseSensitive = 0;
  uint8_t wholeMatch = 0;
  uint8_t useSystemDateNames = 0;
  uint8_t twoByteChars = 0;
  uint8_t ownsArray = 0;
  uint8_t itemDelimiter = ',';
  uint8_t columnDelimiter = '\t';
  uint8_t lineDelimiter = '\n';
  uint8_t rowDelimiter = '\n';

 private:
  template <typename Whole>
  void setWholeNumber(Whole value);
  // The current text, or the empty text for the empty and array kinds.
  StringRef currentText() const { return kind == kValueEmpty || kind == kValueArray ? gEmptyText : text; }
  // Rewrites the text through a byte map into the own buffer (the case conversions).
  void mapCase(uint8_t (*map)(uint8_t));
  // Makes the text start at `buffer` with room for at least `room` bytes; answers false when
  // memory runs out (the value then holds the empty text) or no buffer can be that large
  // (kRuntimeOutOfMemory, the value unchanged).
  bool moveTextToBuffer(uint64_t room);
  // Releases and frees an owned array; `array` becomes null.
  void releaseOwnedArray();
  int setDelimiterFromText(uint8_t& delimiter, uint32_t line, uint32_t column);
  int reportNotANumber(uint32_t line, uint32_t column, uint32_t errorCode);
};

// A zero-terminated copy of a value's text (a number-only value is formatted first), for
// callees that need a terminated text. Holds null when memory ran out or the value is an array.
class CStringHolder {
 public:
  explicit CStringHolder(ScriptValue& value);
  CStringHolder(const CStringHolder&) = delete;
  CStringHolder& operator=(const CStringHolder&) = delete;
  ~CStringHolder();
  const char* get() const { return text; }

 private:
  char* text = nullptr;
};
