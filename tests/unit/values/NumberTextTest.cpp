// Tests of number formatting and parsing, number formats, typed values and text search.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "shell/Allocator.h"
#include "values/NumberText.h"

namespace {

// Pins down the edge results of turning numbers into text and back, mostly through tables of input
// and expected output. A number format travels as three counts, width, decimals and minDecimals,
// which the pattern functions read and write and the formatter obeys. Parsers answer true or false
// and deliver the value through a reference, and several tests check that a refusal leaves that
// value alone. The last test compares whole numbers with writeFixedNumber and the standard library
// instead of a table. The tests share only small helpers and keep no state between them.
StringRef view(const char* text) { return StringRef::fromCString(text); }

// Formats into a buffer that does not exist yet: null with capacity 0 makes formatNumberText
// allocate one, which the caller then owns and frees. The default arguments are the counts of
// "0.######".
std::string format(double number, uint16_t width = 8, uint16_t decimals = 6, uint16_t minDecimals = 0) {
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t length = formatNumberText(buffer, capacity, number, width, decimals, minDecimals);
  std::string text(reinterpret_cast<char*>(buffer), length);
  // The length leaves out the terminator, so the capacity must exceed it by at least one.
  EXPECT_EQ(buffer[length], 0) << "terminated";
  EXPECT_EQ(capacity % 256, 0u);
  freeMemory(buffer);
  return text;
}

// The width counts the whole pattern, point and places included, and is a minimum. "00.00" has
// width 5 and 2 decimals, which leaves 5 - 2 - 1 = 2 integer digits, so 7.5 becomes "07.50". A
// minus sign comes on top: -3 at width 4 gives the five characters "-3.00".
TEST(NumberTextTest, FormatsUnderTheNumberFormat) {
  struct Case {
    double number;
    uint16_t width, decimals, minDecimals;
    const char* expected;
  } cases[] = {
      // Default format "0.######": whole numbers have no decimals, others up to 6 places.
      {7, 8, 6, 0, "7"},
      {-7, 8, 6, 0, "-7"},
      {0, 8, 6, 0, "0"},
      {-0.0, 8, 6, 0, "0"},
      {0.5, 8, 6, 0, "0.5"},
      {1.0 / 3, 8, 6, 0, "0.333333"},
      {2.0 / 3, 8, 6, 0, "0.666667"},
      {3.14159265, 8, 6, 0, "3.141593"},
      {99.9999999, 8, 6, 0, "100"},
      {2.5e-7, 8, 6, 0, "0"},
      {-2.5e-7, 8, 6, 0, "0"},  // rounds to zero: no minus sign
      {123456789012.0, 8, 6, 0, "123456789012"},
      {1e21, 8, 6, 0, "1e+21"},
      // Exact ties round half away from zero; near-ties follow the exact binary value.
      {0.125, 4, 2, 0, "0.13"},
      {-0.125, 4, 2, 0, "-0.13"},
      {2.675, 4, 2, 0, "2.67"},  // 2.67499999...
      {1.005, 4, 2, 0, "1"},     // 1.00499999...
      {2.5 + 0.25, 3, 1, 0, "2.8"},
      {9.5, 1, 0, 0, "10"},
      {-0.5, 1, 0, 0, "-1"},
      // Zero padding and kept places ("00.00", "0.00", "0.##").
      {7.5, 5, 2, 2, "07.50"},
      {7, 5, 2, 2, "07.00"},  // a whole number keeps the places the format keeps
      {-3, 4, 2, 2, "-3.00"},
      {3, 4, 2, 1, "3.0"},
      {1e16, 4, 2, 2, "10000000000000000.00"},
      {0.001, 4, 2, 2, "0.00"},
      {0.001, 4, 2, 0, "0"},
      {1.2, 4, 2, 1, "1.2"},
      {std::numeric_limits<double>::infinity(), 8, 6, 0, "inf"},
      {-std::numeric_limits<double>::infinity(), 8, 6, 0, "-inf"},
      {std::nan(""), 8, 6, 0, "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format(c.number, c.width, c.decimals, c.minDecimals), c.expected)
        << c.number << " w" << c.width << " d" << c.decimals << " m" << c.minDecimals;
  }
}

TEST(NumberTextTest, WideFormatsNeverOverflowTheBuffer) {
  // Every place of a double and a wide zero padding: the sanitizer checks the writes.
  std::string third = format(1.0 / 3, 2000, 1000, 1000);
  EXPECT_EQ(third.size(), 1000u + 1000u);  // 999 integer digits, the point, 1000 places
  EXPECT_EQ(third.substr(999, 12), ".33333333333");
  // 65535 is the largest width a uint16_t can carry; 42 gets 65533 zeros in front.
  std::string padded = format(42, 65535, 0, 0);
  EXPECT_EQ(padded.size(), 65535u);
  EXPECT_EQ(padded.substr(65530), "00042");

  char out[512];
  // writeFixedNumber is not told the size of its buffer, so the bound has to be compared with it
  // before the call.
  ASSERT_GE(sizeof out, fixedNumberBound(0, 2));
  uint32_t length = writeFixedNumber(out, 1e300, 0, 2);
  // 1e300 has 301 integer digits; the point and two places make 304.
  EXPECT_EQ(length, 301u + 3u);
  EXPECT_EQ(std::string(out + 301), ".00");
}

// A caller can keep one buffer for many numbers: when the text fits, both the pointer and the
// capacity stay as they were.
TEST(NumberTextTest, FormatReusesALargeEnoughBuffer) {
  uint8_t* buffer = static_cast<uint8_t*>(allocateMemory(256));
  uint32_t capacity = 256;
  uint8_t* before = buffer;
  formatNumberText(buffer, capacity, 12.25, 8, 6, 0);
  EXPECT_EQ(buffer, before);
  EXPECT_EQ(capacity, 256u);
  freeMemory(buffer);
}

// Trimming works in place and returns the new length. It takes zeros off the end until minDecimals
// places remain, so "1.500" with a minimum of 2 becomes "1.50". When no place is left the point
// goes too, and with no decimals the zeros of "100" are not touched.
TEST(NumberTextTest, TrimDecimalZeros) {
  struct Case {
    const char* text;
    uint16_t decimals, minDecimals;
    const char* expected;
  } cases[] = {
      {"1.500", 3, 0, "1.5"}, {"1.500", 3, 2, "1.50"}, {"2.000", 3, 0, "2"},
      {"100", 0, 0, "100"},   {"10.0", 1, 0, "10"},    {"-0.010", 3, 1, "-0.01"},
  };
  for (const Case& c : cases) {
    char text[32];
    // The trim writes into its text, so the literal is copied to an array first.
    std::strcpy(text, c.text);
    uint32_t length = trimDecimalZeros(text, c.decimals, c.minDecimals);
    EXPECT_STREQ(text, c.expected);
    EXPECT_EQ(length, std::strlen(c.expected));
  }
}

TEST(NumberTextTest, ParsesNumbersWithoutTheLocale) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12", true, 12},
      {" 12 ", true, 12},
      {"-3.5", true, -3.5},
      {"+4", true, 4},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1E-2", true, 0.01},
      {"\t7\r\n", true, 7},
      {"007", true, 7},
      {"", false, 0},
      {"  ", false, 0},
      {"1 2", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"e5", false, 0},
      {"1e", false, 0},
      {"--1", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"0x10", false, 0},
      {"1,5", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"\xA0"
       "1",
       false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -99, so finding it afterwards shows that a refused text did not write the
    // value.
    double value = -99;
    EXPECT_EQ(parseNumberText(view(c.text), value, 0), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : -99) << '"' << c.text << '"';
  }
  double value;
  // Hexadecimal is read only with this flag; the table above refuses "0x10" without it. The sign
  // stands before the prefix, as in "-0X10".
  ASSERT_TRUE(parseNumberText(view("0x1F"), value, kParseHexNumbers));
  EXPECT_EQ(value, 31);
  ASSERT_TRUE(parseNumberText(view("-0X10"), value, kParseHexNumbers));
  EXPECT_EQ(value, -16);
  EXPECT_FALSE(parseNumberText(view("0xG"), value, kParseHexNumbers));
  EXPECT_FALSE(parseNumberText(StringRef(), value, 0));
}

// A magnitude too large or too small for a double is still accepted, as a signed infinity or as 0.
// The word "inf" is refused, yet "1e999" gives infinity, so a true answer does not promise a
// finite value.
TEST(NumberTextTest, OutOfRangeMagnitudes) {
  double value;
  ASSERT_TRUE(parseNumberText(view("1e999"), value, 0));
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
  ASSERT_TRUE(parseNumberText(view("-1e999"), value, 0));
  EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
  ASSERT_TRUE(parseNumberText(view("1e-999"), value, 0));
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(parseNumberText(view("0.000001e-400"), value, 0));
  EXPECT_EQ(value, 0);
}

// The marker is finite and equal to itself, so unlike a NaN it can be tested with ==. It also
// differs from the lowest double, which a text can spell out.
TEST(NumberTextTest, NoNumberMarkerIsNotAnOrdinaryResult) {
  EXPECT_TRUE(std::isfinite(gNoNumber));
  EXPECT_EQ(gNoNumber, gNoNumber);
  EXPECT_NE(gNoNumber, -std::numeric_limits<double>::max());
  double parsed;
  ASSERT_TRUE(parseNumberText(view("-1.7976931348623157e308"), parsed, 0));
  EXPECT_NE(parsed, gNoNumber);
}

// Places are counted up to the last 0 after the point for minDecimals, so "0.#0" keeps 2 and is
// written back as "0.00". A leading # is not counted in the width: "#.##" gives 3, and the writer
// still puts a 0 before the point.
TEST(NumberTextTest, NumberPatternsRoundTrip) {
  struct Case {
    const char* pattern;
    uint16_t width, decimals, minDecimals;
    const char* formatted;
  } cases[] = {
      {"0.######", 8, 6, 0, "0.######"}, {"0.00", 4, 2, 2, "0.00"}, {"00", 2, 0, 0, "00"},
      {"#.##", 3, 2, 0, "0.##"},         {"0.0#", 4, 2, 1, "0.0#"}, {"0.#0", 4, 2, 2, "0.00"},
      {"000.0", 5, 1, 1, "000.0"},       {"0", 1, 0, 0, "0"},
  };
  for (const Case& c : cases) {
    uint16_t width = 0, decimals = 0, minDecimals = 0;
    ASSERT_TRUE(parseNumberPattern(view(c.pattern), width, decimals, minDecimals)) << c.pattern;
    EXPECT_EQ(width, c.width) << c.pattern;
    EXPECT_EQ(decimals, c.decimals) << c.pattern;
    EXPECT_EQ(minDecimals, c.minDecimals) << c.pattern;
    char out[32];
    uint32_t length = formatNumberPattern(width, decimals, minDecimals, out, sizeof out);
    EXPECT_STREQ(out, c.formatted);
    EXPECT_EQ(length, std::strlen(c.formatted));
  }
  for (const char* bad : {"", "abc", "0.0.0", ".", "1.00", "0,00"}) {
    uint16_t width = 9, decimals = 9, minDecimals = 9;
    EXPECT_FALSE(parseNumberPattern(view(bad), width, decimals, minDecimals)) << bad;
    EXPECT_EQ(width + decimals + minDecimals, 27) << "unchanged for " << bad;
  }
  char small[4];
  // The pattern needs 8 characters and the array holds 3 and a terminator. The text is cut, and a
  // returned length not below the size tells the caller so.
  EXPECT_EQ(formatNumberPattern(8, 6, 0, small, sizeof small), 8u);  // full length answered
  EXPECT_STREQ(small, "0.#");
}

// Adding 0.5 and taking the floor would fail two of these cases. The double just below 0.5 would
// reach 1, and 4503599627370497, where doubles are 1 apart, would move to the next even number.
TEST(NumberTextTest, RoundingIsHalfAwayFromZeroAndExact) {
  struct Case {
    double in, out;
  } cases[] = {
      {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497.0},
  };
  for (const Case& c : cases) EXPECT_EQ(roundHalfAwayFromZero(c.in), c.out) << c.in;
  EXPECT_EQ(saturateToInt32(1e12), INT32_MAX);
  EXPECT_EQ(saturateToInt32(-1e12), INT32_MIN);
  // Converting a NaN or an out-of-range double to an integer directly is undefined in C++, so the
  // function must choose a result itself.
  EXPECT_EQ(saturateToInt32(std::nan("")), 0);
}

TEST(NumberTextTest, TypedValues) {
  int16_t i16 = 0;
  uint16_t u16 = 0;
  int32_t i32 = 0;
  // Rounding comes before the range check: "32767.4" becomes 32767 and fits, while "32767.5"
  // becomes 32768 and is refused. In the same way "-0.4" is a valid unsigned 0.
  EXPECT_TRUE(parseInt16(view("3.5"), i16));
  EXPECT_EQ(i16, 4);
  EXPECT_TRUE(parseInt16(view("-2.5"), i16));
  EXPECT_EQ(i16, -3);
  EXPECT_TRUE(parseInt16(view("32767.4"), i16));
  EXPECT_FALSE(parseInt16(view("32767.5"), i16));
  EXPECT_TRUE(parseInt16(view("-32768"), i16));
  EXPECT_FALSE(parseInt16(view("x"), i16));
  EXPECT_TRUE(parseUInt16(view("-0.4"), u16));
  EXPECT_EQ(u16, 0);
  EXPECT_FALSE(parseUInt16(view("-1"), u16));
  EXPECT_TRUE(parseUInt16(view("65535"), u16));
  EXPECT_FALSE(parseUInt16(view("65536"), u16));
  uint32_t u32 = 0;
  EXPECT_TRUE(parseUInt32(view("65536.4"), u32));
  EXPECT_EQ(u32, 65536u);
  EXPECT_TRUE(parseUInt32(view("4294967295"), u32));
  EXPECT_EQ(u32, 4294967295u);
  EXPECT_FALSE(parseUInt32(view("4294967295.5"), u32));
  EXPECT_FALSE(parseUInt32(view("-1"), u32));
  EXPECT_TRUE(parseInt32(view("2147483647"), i32));
  EXPECT_FALSE(parseInt32(view("2147483648"), i32));
  EXPECT_TRUE(parseInteger(view("1e3"), i32));
  EXPECT_EQ(i32, 1000);
  // Unlike the sized parsers above, parseInteger refuses a fraction instead of rounding it.
  EXPECT_FALSE(parseInteger(view("12.5"), i32));

  int16_t x = 0, y = 0, a = 0, b = 0, c = 0, d = 0;
  EXPECT_TRUE(parsePoint(view(" 10 , 20 "), x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_TRUE(parsePoint(view("1.6,-1.5"), x, y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, -2);
  for (const char* bad : {"10", "10,20,30", "10,", ",10", "40000,0", "a,b"}) {
    EXPECT_FALSE(parsePoint(view(bad), x, y)) << bad;
  }
  EXPECT_TRUE(parseRect(view("1,2,3,4"), a, b, c, d));
  // Each number gets its own decimal digit, so a swapped pair would change the sum.
  EXPECT_EQ(a + b * 10 + c * 100 + d * 1000, 4321);
  EXPECT_FALSE(parseRect(view("1,2,3"), a, b, c, d));
  EXPECT_FALSE(parseRect(view("1,2,3,4,5"), a, b, c, d));

  bool flag = false;
  EXPECT_TRUE(parseBoolean(view("TRUE"), flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(parseBoolean(view("False"), flag));
  EXPECT_FALSE(flag);
  EXPECT_FALSE(parseBoolean(view("yes"), flag));
  EXPECT_FALSE(parseBoolean(view(""), flag));

  uint32_t flags = 0x10;
  bool changed = false;
  // The bit 0x4 joins 0x10 to make 0x14. Setting it again succeeds but reports no change.
  EXPECT_TRUE(parseBooleanFlag(view("true"), flags, 0x4, changed));
  EXPECT_EQ(flags, 0x14u);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(parseBooleanFlag(view("true"), flags, 0x4, changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(parseBooleanFlag(view("maybe"), flags, 0x10, changed));
  EXPECT_EQ(flags, 0x14u);
}

TEST(NumberTextTest, CaseCopiesAndTextSearch) {
  // The characters next to the letter ranges, and the bytes C0 and E0, must pass through: these
  // copies change A to Z only, whereas lowerCase1252 also maps accented letters.
  const char source[] = "AbZ[`@\xC0\xE0z";
  uint8_t out[sizeof source];
  copyFolded(out, view(source));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof source - 1), "abz[`@\xC0\xE0z");
  copyUpperCase(out, view(source));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof source - 1), "ABZ[`@\xC0\xE0Z");

  StringRef text = view("The Card and the card");
  StringRef found;
  ASSERT_TRUE(findText(&found, text, view("card"), true));
  // With case respected the search passes over "Card" at 4 and finds "card" at 17; without it the
  // first one wins.
  EXPECT_EQ(found.pointer - text.pointer, 17);
  ASSERT_TRUE(findText(&found, text, view("CARD"), false));
  EXPECT_EQ(found.pointer - text.pointer, 4);
  EXPECT_EQ(found.length, 4u);
  EXPECT_FALSE(findText(nullptr, text, view("CARD"), true));
  EXPECT_FALSE(findText(nullptr, view("ab"), view("abc"), false));
  ASSERT_TRUE(findText(&found, text, StringRef(), true));
  EXPECT_EQ(found.pointer, text.pointer);
}

TEST(NumberTextTest, GrowArrayKeepsEntriesAndZeroFills) {
  int32_t* array = nullptr;
  ASSERT_TRUE(growArray(array, 0, 2));
  array[0] = 5;
  array[1] = 6;
  // The old count tells the function which entries to keep and where the zero fill begins.
  ASSERT_TRUE(growArray(array, 2, 1000));
  EXPECT_EQ(array[0], 5);
  EXPECT_EQ(array[1], 6);
  EXPECT_EQ(array[999], 0);
  // 0x40000000 entries of 4 bytes are 2^32 bytes, one more than 32 bits can hold. The old entries
  // are lost with the failure, so nothing remains to be freed here.
  EXPECT_FALSE(growArray(array, 1000, 0x40000000u, 8));  // size overflows: freed, null
  EXPECT_EQ(array, nullptr);
}

}  // namespace

// Whole numbers are written and read on a short road; it must give what the general one gives:
// the fixed form with no places (zero-padded to the width) and the correctly rounded parse.
TEST(NumberTextTest, WholeNumbersAsTheGeneralRoadGivesThem) {
  // The fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937_64 random(21);
  std::vector<double> numbers = {
      0, -0.0, 1, -1, 9, 10, 999999999999999, -999999999999999, 1e15, 1e15 + 2, 123456789012345678.0};
  for (int i = 0; i < 2000; ++i) {
    // The modulus runs from 2^0 to 2^53, which spreads the numbers over many digit counts while
    // each one is still exact in a double.
    const double magnitude = static_cast<double>(random() % (uint64_t{1} << (i % 54)));
    numbers.push_back(i % 2 ? -magnitude : magnitude);
  }
  char expected[400];
  for (double number : numbers)
    for (uint16_t width : {0, 1, 5, 17, 30}) {
      writeFixedNumber(expected, number, width, 0);
      EXPECT_EQ(format(number, width, 0, 0), expected) << number << " width " << width;
    }
  for (double number : numbers) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 0);
    // to_chars writes no terminator, so the text ends at the returned pointer.
    const std::string plain(text, written.ptr);
    const bool negative = plain[0] == '-';
    // Zeros have to go between the sign and the digits, so the sign is taken off and written anew:
    // "-7" becomes " -007" and a tab.
    std::string padded = negative ? " -00" : " +00";
    padded += plain.substr(negative ? 1 : 0);
    padded += "\t";
    for (const std::string& form : {plain, padded}) {
      double general = 0;
      // The reference is read from the plain form both times, because from_chars accepts neither
      // leading white space nor a plus sign.
      std::from_chars(plain.data(), plain.data() + plain.size(), general);
      double value = -1;
      ASSERT_TRUE(parseNumberText(view(form.c_str()), value, 0)) << form;
      EXPECT_EQ(value, general) << form;
      // Negative zero equals zero, so only the sign bit shows whether "-0" kept its sign.
      EXPECT_EQ(std::signbit(value), std::signbit(general)) << form;
    }
  }
}
