// Tests of script values: conversions, errors 621 and 622, buffers, appends and line ends.
#include <gtest/gtest.h>

#include <string>

#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

// Each test sets up a ScriptValue, runs one conversion, format or edit on it, and then checks what
// is left in its kind, text, number and buffer. Kind records which forms are present, so a
// successful conversion from text to number, or back, usually moves it to kValueTextAndNumber. The
// text is a view that may lie in the value's own buffer or in memory owned elsewhere, and many
// cases test edits across that border. The fixture points the global gRuntimeErrors at a list of
// its own, so failed conversions can be compared as exact recorded text.
StringRef view(const char* text) { return StringRef::fromCString(text); }
std::string str(StringRef text) { return std::string(text.view()); }

// Collects the run-time errors recorded during a test.
class ScriptValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous pointer has to be kept and put back in TearDown, because the list installed
    // here is a member that dies with the fixture.
    saved = gRuntimeErrors;
    gRuntimeErrors = &errors;
  }
  void TearDown() override { gRuntimeErrors = saved; }
  std::string recorded() const { return errors.accumulated; }

  ErrorList errors;
  ErrorList* saved = nullptr;
};

TEST_F(ScriptValueTest, DefaultSettings) {
  ScriptValue value;
  EXPECT_EQ(value.kind, kValueEmpty);
  EXPECT_EQ(value.numberFormatWidth, 8);
  EXPECT_EQ(value.numberFormatDecimals, 6);
  EXPECT_EQ(value.numberFormatMinDecimals, 0);
  EXPECT_EQ(value.yearPivot, 35);
  EXPECT_EQ(value.itemDelimiter, ',');
  EXPECT_EQ(value.columnDelimiter, '\t');
  EXPECT_EQ(value.lineDelimiter, '\n');
  EXPECT_EQ(value.rowDelimiter, '\n');
  EXPECT_EQ(str(value.getText()), "");
}

TEST_F(ScriptValueTest, NumbersGetTheirTextUnderTheFormatInForce) {
  struct Case {
    double number;
    const char* pattern;  // null: the default format
    const char* expected;
  } cases[] = {
      {7, nullptr, "7"},       {2.5, nullptr, "2.5"},     {1.0 / 3, nullptr, "0.333333"},
      {-0.1, nullptr, "-0.1"}, {7, "0.00", "7.00"},       {3.14159, "0.00", "3.14"},
      {0.5, "00.0", "00.5"},   {1.0 / 8, "0.##", "0.13"}, {7, "0.##", "7"},
  };
  for (const Case& c : cases) {
    ScriptValue value;
    if (c.pattern) {
      value.setCString(c.pattern);
      // The pattern is read from the value's own text, so it is set as text first. setNumber then
      // replaces that text, but the parsed format stays in force: under "0.##", 1/8 = 0.125 rounds
      // to "0.13" and 7 shows no decimals.
      ASSERT_EQ(value.parseNumberFormat(), 1) << c.pattern;
    }
    value.setNumber(c.number);
    EXPECT_EQ(value.kind, kValueNumber);
    EXPECT_EQ(value.ensureText(), 1);
    EXPECT_EQ(value.kind, kValueTextAndNumber);
    EXPECT_EQ(str(value.text), c.expected) << c.number;
  }
  ScriptValue marker;
  // The marker has no text form: both calls return 0 and the kind stays kValueNumber, so a caller
  // has to check the result before using the text.
  marker.setNumber(gNoNumber);
  EXPECT_EQ(marker.formatNumber(), 0);
  EXPECT_EQ(marker.ensureText(), 0);
  EXPECT_EQ(marker.kind, kValueNumber);

  ScriptValue format;
  // Width counts the whole pattern. Five characters with two decimals leave two digits before the
  // point, and a minimum of one decimal makes the first a 0 and the second an optional #, giving
  // "00.0#".
  format.numberFormatWidth = 5;
  format.numberFormatDecimals = 2;
  format.numberFormatMinDecimals = 1;
  ScriptValue out;
  format.getNumberFormat(out);
  EXPECT_EQ(str(out.text), "00.0#");
  out.setCString("bad");
  EXPECT_EQ(out.parseNumberFormat(), 0);
  EXPECT_EQ(out.numberFormatWidth, 8);
}

TEST_F(ScriptValueTest, TextToIntegersRoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"2.5", 3}, {"-2.5", -3}, {"2.4999", 2}, {"", 0}, {" 12 ", 12}, {"1e3", 1000}, {"-0.5", -1},
  };
  for (const Case& c : cases) {
    ScriptValue value;
    value.setCString(c.text);
    // A start value that is in none of the expected results proves that out is written, even for
    // the empty text, which converts to 0.
    int32_t out = -77;
    ASSERT_EQ(value.toInt32(out, 1, 1, 99), 1) << c.text;
    EXPECT_EQ(out, c.expected) << c.text;
    EXPECT_EQ(value.kind, kValueTextAndNumber) << c.text;
  }
  EXPECT_EQ(recorded(), "");

  ScriptValue wide;
  // 70000 is 65536 + 4464, so the 16-bit result keeps the low half, 4464, and reports success
  // instead of an overflow.
  wide.setNumber(70000);
  int16_t low = 0;
  ASSERT_EQ(wide.toInt16(low, 0, 0, 0), 1);
  EXPECT_EQ(low, static_cast<int16_t>(70000 & 0xFFFF));
  ScriptValue negative;
  // A negative number also converts without an error and wraps: -1 becomes the largest 32-bit
  // value.
  negative.setCString("-1");
  uint32_t unsignedOut = 0;
  ASSERT_EQ(negative.toUInt32(unsignedOut, 0, 0, 0), 1);
  EXPECT_EQ(unsignedOut, 0xFFFFFFFFu);
  ScriptValue huge;
  // Past the 32-bit range the result stops at the limit, unlike the 16-bit conversion above, which
  // drops the high bits.
  huge.setNumber(1e30);
  int32_t saturated = 0;
  ASSERT_EQ(huge.toInt32(saturated, 0, 0, 0), 1);
  EXPECT_EQ(saturated, INT32_MAX);
  EXPECT_EQ(huge.toRoundedInt(), INT32_MAX);
  huge.setNumber(-3.5);
  EXPECT_EQ(huge.toRoundedInt(), -4);
  // The value is still -3.5 here; a negative number gives 0, while 3.5 below rounds up to 4.
  EXPECT_EQ(huge.toNonNegativeInt(), 0u);
  huge.setNumber(3.5);
  EXPECT_EQ(huge.toNonNegativeInt(), 4u);
}

TEST_F(ScriptValueTest, TextThatIsNoNumberRecords622ThenTheCallersError) {
  ScriptValue value;
  value.setCString("12a");
  double out = 5;
  // Each recorded line holds the error code, the two position numbers passed by the caller, and
  // the offending text. The general 622 comes before the caller's own 99, and both out and the
  // kind keep what they had.
  EXPECT_EQ(value.toDouble(out, 3, 4, 99), 0);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(recorded(), "622,3,4,12a\n99,3,4,12a");
  EXPECT_EQ(value.kind, kValueText);
  EXPECT_FALSE(value.tryNumber());

  errors.clear();
  int32_t i = 0;
  EXPECT_EQ(value.toInt32(i, 7, 8, 0), 0);  // no caller code: 622 alone
  EXPECT_EQ(recorded(), "622,7,8,12a");

  gRuntimeErrors = nullptr;  // no list (as in tools): nothing is recorded, nothing crashes
  EXPECT_EQ(value.toInt32(i, 7, 8, 5), 0);
}

TEST_F(ScriptValueTest, Booleans) {
  bool out = false;
  ScriptValue value;
  value.setCString("TRUE");
  EXPECT_EQ(value.toBoolean(out, 1, 2, 50), 1);
  EXPECT_TRUE(out);
  value.setNumber(1);  // a number is never a boolean
  EXPECT_EQ(value.toBoolean(out, 1, 2, 50), 0);
  // A failed boolean records the caller's code alone, without a 622 line, and the number appears
  // in its text form.
  EXPECT_EQ(recorded(), "50,1,2,1");
  ScriptValue empty;
  EXPECT_EQ(empty.toBoolean(out, 1, 2, 50), 0);
  EXPECT_EQ(empty.kind, kValueText);
}

TEST_F(ScriptValueTest, DelimitersMustBeOneCharacter) {
  using Setter = int (ScriptValue::*)(uint32_t, uint32_t);
  // Pointers to members let the same checks run on all four setters, each paired with the field it
  // must change.
  struct Case {
    Setter set;
    uint8_t ScriptValue::*field;
  } setters[] = {
      {&ScriptValue::setItemDelimiterFromText, &ScriptValue::itemDelimiter},
      {&ScriptValue::setColumnDelimiterFromText, &ScriptValue::columnDelimiter},
      {&ScriptValue::setLineDelimiterFromText, &ScriptValue::lineDelimiter},
      {&ScriptValue::setRowDelimiterFromText, &ScriptValue::rowDelimiter},
  };
  for (const Case& c : setters) {
    ScriptValue value;
    // A rejected text must leave the delimiter as it was, so the default is remembered for
    // comparison.
    uint8_t before = value.*c.field;
    value.setCString("ab");
    EXPECT_EQ((value.*c.set)(9, 2), 0);
    EXPECT_EQ(value.*c.field, before);
    value.setCString("");
    EXPECT_EQ((value.*c.set)(9, 3), 0);
    value.setCString(";");
    EXPECT_EQ((value.*c.set)(9, 4), 1);
    EXPECT_EQ(value.*c.field, ';');
    value.setNumber(5);  // formatted first: "5"
    EXPECT_EQ((value.*c.set)(9, 5), 1);
    EXPECT_EQ(value.*c.field, '5');
  }
  // The list is not cleared between setters, so two failures from each of the four add up to eight
  // lines. The last position number tells them apart: 2 is the text "ab", 3 the empty text, whose
  // line ends without a text field.
  EXPECT_EQ(recorded(), "621,9,2,ab\n621,9,3\n621,9,2,ab\n621,9,3\n621,9,2,ab\n621,9,3\n621,9,2,ab\n621,9,3");
}

TEST_F(ScriptValueTest, AppendTextSeparatorsAndGrowth) {
  struct Case {
    int separator;
    bool first;
    const char* expected;
  } cases[] = {
      {kAppendNoSeparator, false, "ab"}, {kAppendSpace, false, "a b"}, {kAppendComma, false, "a,b"},
      {kAppendLineFeed, false, "a\nb"},  {kAppendComma, true, "ab"},   {99, false, "ab"},
  };
  for (const Case& c : cases) {
    ScriptValue value;
    value.setCString("a");
    value.appendText(view("b"), c.separator, c.first);
    EXPECT_EQ(str(value.text), c.expected);
    EXPECT_EQ(value.kind, kValueText);
  }
  ScriptValue zero;
  zero.setCString("a");
  zero.appendText(view("b"), kAppendZeroByte, false);
  // The length is given because a string built from the literal alone would end at the zero byte.
  EXPECT_EQ(str(zero.text), std::string("a\0b", 3));

  ScriptValue grown;
  grown.setText(std::string(250, 'x').data(), 250);
  EXPECT_EQ(grown.capacity, 256u);
  // The temporary string lives until the end of this statement, so the view is valid during the
  // call, but the value must have copied the bytes by then.
  grown.appendText(view(std::string(50, 'y').c_str()), kAppendNoSeparator, false);
  EXPECT_EQ(grown.text.length, 300u);
  EXPECT_EQ(grown.capacity, 512u);  // (300 + 256) rounded down to 256

  ScriptValue number;
  number.setNumber(1.5);
  // Appending to a number first turns it into text, here "1.5", and the new digits follow the
  // separator.
  number.appendInteger(-3, kAppendComma, false);
  number.appendUnsigned(4000000000u, kAppendSpace, false);
  EXPECT_EQ(str(number.text), "1.5,-3 4000000000");
}

TEST_F(ScriptValueTest, AppendingTheValueToItselfIsSafe) {
  ScriptValue value;
  value.setCString("abc");
  value.appendText(value.text, kAppendComma, false);
  EXPECT_EQ(str(value.text), "abc,abc");
  // The same once the text no longer fits: the source is read before the old buffer goes.
  value.setText(std::string(200, 'q').data(), 200);
  value.appendText(value.text, kAppendNoSeparator, false);
  EXPECT_EQ(str(value.text), std::string(400, 'q'));
  // Bytes of the buffer beyond the text, while the text moves to the buffer's start.
  value.setCString("0123456789");
  value.dropPrefix(2);
  StringRef tail(value.buffer + 6, 4);
  // The text is "23456789" at offset 2 and the source is "6789" at offset 6. Moving the text to
  // the start first would leave "8989" at offset 6, so the source bytes must be secured before the
  // move.
  value.appendText(tail, kAppendNoSeparator, false);
  EXPECT_EQ(str(value.text), "234567896789");
}

TEST_F(ScriptValueTest, FilledBytesAndTermination) {
  ScriptValue value;
  value.setCString("ab");
  // The returned pointer addresses the first filled byte, just after the existing "ab", so a
  // caller can overwrite the filler in place.
  uint8_t* filled = value.appendFilled('-', 3);
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled, value.buffer + 2);
  value.insertFilled(1, '+', 2);
  EXPECT_EQ(str(value.text), "a++b---");
  value.insertFilled(100, '!', 1);  // past the end: appended
  EXPECT_EQ(str(value.text), "a++b---!");
  EXPECT_STREQ(value.terminateText(), "a++b---!");
  // The terminating zero lies after the text and is not counted in its length.
  EXPECT_EQ(value.text.length, 8u);
}

TEST_F(ScriptValueTest, ReplaceRange) {
  ScriptValue value;
  value.setCString("hello world");
  // The end of the range is exclusive: 6 to 11 covers the five letters of "world".
  value.replaceRange(view("there"), 6, 11);
  EXPECT_EQ(str(value.text), "hello there");
  value.replaceRange(view("X"), 100, 200);  // clamped to the end
  EXPECT_EQ(str(value.text), "hello thereX");

  // The inserted text comes from the value's own buffer: the result goes to a new buffer.
  value.setCString("abcdef");
  uint8_t* before = value.buffer;
  // "def" replaces only the "a", so the result grows from six to eight bytes. Writing it in place
  // would shift or overwrite the source bytes while they are still needed.
  value.replaceRange(StringRef(value.buffer + 3, 3), 0, 1);
  EXPECT_EQ(str(value.text), "defbcdef");
  EXPECT_NE(value.buffer, before);

  // A borrowed text is rebuilt into the buffer.
  const char outside[] = "borrowed";
  value.text = view(outside);
  value.kind = kValueText;
  value.replaceRange(view("B"), 0, 1);
  EXPECT_EQ(str(value.text), "Borrowed");
  EXPECT_TRUE(value.isTextInBuffer());
}

TEST_F(ScriptValueTest, LineEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\nb"},
      {"a\r", "a\n"},
      {"\r\r\n", "\n\n"},
      {std::string("a\0b", 3), "a b"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    ScriptValue value;
    value.text = StringRef(c.in.data(), static_cast<uint32_t>(c.in.size()));  // borrowed
    value.kind = kValueText;
    // A carriage return directly before a line feed counts with it as one line end, any other as
    // one by itself, so "\r\r\n" gives two. The borrowed input is const, so the result cannot be
    // written over it.
    value.normalizeLineEnds();
    EXPECT_EQ(str(value.text), c.out);
  }

  ScriptValue expanded;
  expanded.setCString("a\nb\n");
  expanded.expandLineEnds();
  EXPECT_EQ(str(expanded.text), "a\r\nb\r\n");
  // The new buffer is sized exactly: four bytes of text plus one added carriage return for each of
  // the two line feeds.
  EXPECT_EQ(expanded.capacity, 6u);

  ScriptValue unchanged;
  unchanged.setCString("12");
  ASSERT_TRUE(unchanged.tryNumber());
  uint8_t* buffer = unchanged.buffer;
  // Without a line feed there is nothing to expand, so the buffer and the number already worked
  // out are both kept.
  unchanged.expandLineEnds();
  EXPECT_EQ(unchanged.kind, kValueTextAndNumber);
  EXPECT_EQ(unchanged.buffer, buffer);
}

TEST_F(ScriptValueTest, CopiesOwnNothing) {
  ScriptValue original;
  original.setCString("hello");
  {
    ScriptValue copy(original);
    EXPECT_EQ(copy.buffer, nullptr);
    EXPECT_EQ(copy.capacity, 0u);
    // The copy views the original's bytes, so its text is good only while the original keeps that
    // buffer.
    EXPECT_EQ(copy.text.pointer, original.text.pointer);
    copy.setCString("other");  // gets its own buffer
    EXPECT_NE(copy.buffer, original.buffer);
  }
  EXPECT_EQ(str(original.text), "hello");  // nothing of the original was freed
}

TEST_F(ScriptValueTest, OwningTexts) {
  const char outside[] = "borrowed text";
  ScriptValue value;
  value.text = view(outside);
  value.kind = kValueText;
  EXPECT_FALSE(value.isTextInBuffer());
  value.makeTextOwned();
  EXPECT_TRUE(value.isTextInBuffer());
  EXPECT_EQ(value.text.pointer, value.buffer);
  EXPECT_EQ(str(value.text), "borrowed text");

  value.setSubrange(9, 13);  // a view inside the buffer, moved to its start with overlap
  EXPECT_EQ(str(value.text), "text");
  value.makeTextOwned();
  EXPECT_EQ(value.text.pointer, value.buffer);
  EXPECT_EQ(str(value.text), "text");

  value.setTextFromBuffer();
  EXPECT_EQ(value.kind, kValueText);
  value.setSubrange(3, 1);  // reversed bounds give the empty text
  EXPECT_EQ(value.text.length, 0u);

  uint8_t* block = static_cast<uint8_t*>(allocateMemory(3));
  std::memcpy(block, "xyz", 3);
  // The value takes over the block itself, without copying, so the test does not free it.
  value.adoptBuffer(block, 3);
  EXPECT_EQ(value.buffer, block);
  EXPECT_EQ(str(value.text), "xyz");
}

TEST_F(ScriptValueTest, CaseAndEncoding) {
  ScriptValue value;
  value.setCString("AbC[\xC9]z");
  value.toLowerCase();  // Windows-1252 capitals too, not only A-Z
  EXPECT_EQ(str(value.text), "abc[\xE9]z");
  value.toUpperCase();
  EXPECT_EQ(str(value.text), "ABC[\xC9]Z");

  value.setCString("A\x80\xE9");
  // Going from one byte to two per character doubles three bytes to six. Byte 0x80 is the euro
  // sign in Windows-1252 and becomes 0x20AC, while 0x41 and 0xE9 keep their numbers.
  EXPECT_TRUE(value.convertEncoding(0, 1));
  ASSERT_EQ(value.text.length, 6u);
  uint16_t units[3];
  // The text is a byte pointer with no promise of 16-bit alignment, so the units are copied out
  // instead of read through a cast.
  std::memcpy(units, value.text.pointer, 6);
  EXPECT_EQ(units[0], 0x41);
  EXPECT_EQ(units[1], 0x20AC);
  EXPECT_EQ(units[2], 0xE9);
  EXPECT_TRUE(value.convertEncoding(1, 0));
  EXPECT_EQ(str(value.text), "A\x80\xE9");
}

TEST_F(ScriptValueTest, NumberSetters) {
  ScriptValue value;
  value.setInteger(-42);
  EXPECT_EQ(value.kind, kValueTextAndNumber);
  EXPECT_EQ(str(value.text), "-42");
  EXPECT_GE(value.capacity, 16u);
  value.setUnsigned(4294967295u);
  EXPECT_EQ(str(value.text), "4294967295");
  EXPECT_EQ(value.number, 4294967295.0);
  // Unlike setUnsigned, this stores the number alone and leaves the text to be made when it is
  // asked for.
  value.setUnsignedNumber(9);
  EXPECT_EQ(value.kind, kValueNumber);

  // Three decimals give "2.500", and trailing zeros are dropped down to the minimum of one, which
  // leaves "2.5".
  value.setFormattedNumber(2.5, 0, 3, 1);
  EXPECT_EQ(str(value.text), "2.5");
  EXPECT_GE(value.capacity, 384u);
  value.setFormattedNumber(2.0, 0, 3, 0);  // "2.000" trimmed, point included
  EXPECT_EQ(str(value.text), "2");
  value.setFormattedNumber(1.0 / 3, 3000, 2000, 2000);  // wide: the buffer is sized to fit
  EXPECT_EQ(value.text.length, 3000u);
  EXPECT_EQ(value.kind, kValueTextAndNumber);
  value.setFormattedNumber(-1e300, 0, 0, 0);
  // 1e300 has 301 digits before the point; with the minus sign and no decimals that makes 302.
  EXPECT_EQ(value.text.length, 302u);

  CStringHolder holder(value);
  ASSERT_NE(holder.get(), nullptr);
  EXPECT_EQ(std::strlen(holder.get()), 302u);
  ScriptValue number;
  number.setNumber(0.25);
  CStringHolder formatted(number);
  EXPECT_STREQ(formatted.get(), "0.25");
}

TEST_F(ScriptValueTest, ArraysHaveNoText) {
  Variant* array = new Variant;
  array->makeArray();
  ScriptValue value;
  // This earlier text must not show through once the value holds an array, which is why getText
  // below has to be empty.
  value.setCString("left behind");
  // Passing true hands the array to the value, so the test must not delete it.
  value.setArray(array, true);
  EXPECT_EQ(value.kind, kValueArray);
  EXPECT_EQ(value.ensureText(), 0);
  EXPECT_FALSE(value.tryNumber());
  EXPECT_EQ(value.getText().length, 0u);
  value.clear();  // frees the owned array
  EXPECT_EQ(value.array, nullptr);
  EXPECT_EQ(value.kind, kValueText);
}

}  // namespace
