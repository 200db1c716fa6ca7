// Tests of the date library: template reading and writing, normalisation, and the conversions
// between forms under a fixed local zone with daylight saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "script/VocabularyCodes.h"
#include "values/DateConversion.h"
#include "values/DateTemplates.h"
#include "values/LocalTime.h"
#include "values/ScriptValue.h"

namespace {

// Local time is New York's rule written out (no zone files needed): -0500, and -0400 in summer.
class DateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadZone = old != nullptr;
    if (old) oldZone = old;
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
  }
  void TearDown() override {
    if (hadZone) setenv("TZ", oldZone.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    gTimeFormatChoice = 1;
  }
  bool hadZone = false;
  std::string oldZone;
};

struct Parsed {
  bool ok;
  DateRecord record;
  uint32_t flags;
  std::string rest;
};

Parsed parse(const char* tmpl, const char* text, bool lenient = true, int cutoff = 35) {
  Parsed p{};
  const auto* cursor = reinterpret_cast<const uint8_t*>(text);
  uint32_t remaining = static_cast<uint32_t>(std::strlen(text));
  p.ok = parseWithTemplate(lenient, gEnglishDateNames, cutoff, tmpl, cursor, remaining, p.record, p.flags);
  p.rest.assign(reinterpret_cast<const char*>(cursor), remaining);
  return p;
}

// Converts a text between forms; "fails" when the conversion refuses it.
std::string convert(const std::string& text, int from, int secondFrom, int to, int secondTo) {
  ScriptValue value;
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
  if (!convertDateTime(value, from, secondFrom, to, secondTo)) return "fails";
  const StringRef result = value.getText();
  return std::string(reinterpret_cast<const char*>(result.pointer), result.length);
}

TEST_F(DateTest, TemplatesReadYearsHoursAndTheirConsistency) {
  struct Case {
    const char* tmpl;
    const char* text;
    bool ok;
    int year, month, day, hour, minute;
  } cases[] = {
      // Two-character years expand around the cutoff (35); longer ones stay as written.
      {"%m/%d/%y", "1/2/34", true, 2034, 1, 2, 0, 0},
      {"%m/%d/%y", "1/2/35", true, 1935, 1, 2, 0, 0},
      {"%m/%d/%Y", "1/2/34", true, 2034, 1, 2, 0, 0},
      {"%m/%d/%Y", "1/2/99", true, 1999, 1, 2, 0, 0},
      {"%m/%d/%Y", "1/2/0034", true, 34, 1, 2, 0, 0},
      {"%m/%d/%y", "1/2/2026", true, 2026, 1, 2, 0, 0},
      // A day without a month, a year without a month, an hour without minutes: refused.
      {"%d", "12", false, 0, 0, 0, 0, 0},
      {"%Y", "2026", false, 0, 0, 0, 0, 0},
      {"%H", "12", false, 0, 0, 0, 0, 0},
      {"%M:%S", "5:6", false, 0, 0, 0, 0, 0},
      // The twelve-hour clock: 12 is 0 before noon and 12 after it.
      {"%I:%M %p", "12:00 PM", true, 0, 0, 0, 12, 0},
      {"%I:%M %p", "1:15 pm", true, 0, 0, 0, 13, 15},
      {"%I:%M %p", "12:30 AM", true, 0, 0, 0, 0, 30},
      {"%I:%M %p", "12:30 XM", false, 0, 0, 0, 0, 0},
      // Names match without regard to case; %b tries the abbreviation first.
      {"%B %d %Y", "march 3 2026", true, 2026, 3, 3, 0, 0},
      {"%d %b %Y", "3 MAR 2026", true, 2026, 3, 3, 0, 0},
      // Lenient reading skips a weekday that does not match and what the text lacks.
      {"^%A, %B %#d, %Y", "July 4, 2026", true, 2026, 7, 4, 0, 0},
      {"^%a, %b %#d, %Y", "Jul 4 2026", true, 2026, 7, 4, 0, 0},
      {"^%#m/%#d/%y", "9:05", false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.tmpl, c.text);
    EXPECT_EQ(p.ok, c.ok) << c.tmpl << " on " << c.text;
    if (!p.ok || !c.ok) continue;
    // Fields a template does not read stay as they were (0).
    EXPECT_EQ(p.record.year, c.year) << c.text;
    EXPECT_EQ(p.record.month, c.month) << c.text;
    EXPECT_EQ(p.record.day, c.day) << c.text;
    EXPECT_EQ(p.record.hour, c.hour) << c.text;
    EXPECT_EQ(p.record.minute, c.minute) << c.text;
  }
  // %b takes "Mar" of "March" and leaves "ch", which then fails the literal that follows.
  EXPECT_FALSE(parse("!%b %d", "March 3").ok);
  EXPECT_TRUE(parse("!%B %d", "March 3").ok);
  // What a template leaves after white space stays for the caller; other text fails.
  Parsed tail = parse("%m/%d", "1/2  9:05");
  EXPECT_TRUE(tail.ok);
  EXPECT_EQ(tail.rest, "9:05");
  EXPECT_FALSE(parse("%m/%d", "1/2x").ok);
}

TEST_F(DateTest, NormalisationCarriesAndBorrowsWholeMonths) {
  struct Case {
    DateRecord in;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {{2024, 3, 0, 0, 0, 0, 0}, 2024, 2, 29, 0, 0, 0},  // day 0 of March: leap year
      {{2026, 3, 0, 0, 0, 0, 0}, 2026, 2, 28, 0, 0, 0},  // and common year
      {{2000, 3, 0, 0, 0, 0, 0}, 2000, 2, 29, 0, 0, 0},
      {{1900, 3, 0, 0, 0, 0, 0}, 1900, 2, 28, 0, 0, 0},
      {{2026, 12, 31, 23, 59, 60, 0}, 2027, 1, 1, 0, 0, 0},
      {{2026, 13, 1, 0, 0, 0, 0}, 2027, 1, 1, 0, 0, 0},
      {{2026, 1, 1, 0, 0, -1, 0}, 2025, 12, 31, 23, 59, 59},
      {{2026, 1, 1 + 146097 * 3, 0, 0, 0, 0}, 3226, 1, 1, 0, 0, 0},
      {{2026, 1, -365, 0, 0, 0, 0}, 2024, 12, 31, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DateRecord r = c.in;
    normalizeDateRecord(r);
    EXPECT_EQ(r.year, c.year) << c.in.year << "-" << c.in.month << "-" << c.in.day;
    EXPECT_EQ(r.month, c.month) << c.in.day;
    EXPECT_EQ(r.day, c.day) << c.in.day;
    EXPECT_EQ(r.hour, c.hour);
    EXPECT_EQ(r.minute, c.minute);
    EXPECT_EQ(r.second, c.second);
    EXPECT_TRUE(isValidDateRecord(r));
  }
  EXPECT_FALSE(isValidDateRecord({2026, 2, 29, 0, 0, 0, 0}));
  EXPECT_TRUE(isValidDateRecord({2024, 2, 29, 0, 0, 0, 0}));
}

TEST_F(DateTest, TemplatesWriteEveryConversion) {
  const DateRecord r{2026, 7, 4, 14, 5, 9, -300};
  struct Case {
    const char* tmpl;
    const char* expected;
  } cases[] = {
      {"%a %A %b %B", "Sat Saturday Jul July"},
      {"%d %m %y %Y %H %I %J %M %S", "04 07 26 2026 14 02 02 05 09"},
      {"%#d %#m %#y %#H %#I %#M %#S %w %p %%", "4 7 26 14 2 5 9 7 PM %"},
      {"%z", "-0500"},
      {"!%q|", "|"},
  };
  for (const Case& c : cases) {
    std::string out;
    formatWithTemplate(out, r, gEnglishDateNames, c.tmpl);
    EXPECT_EQ(out, c.expected) << c.tmpl;
  }
  for (auto [zone, text] : {std::pair{0, "+0000"}, {-300, "-0500"}, {330, "+0530"}, {-570, "-0930"}}) {
    std::string out;
    formatWithTemplate(out, {2026, 1, 1, 0, 0, 0, zone}, gEnglishDateNames, "%z");
    EXPECT_EQ(out, text);
    DateRecord back;
    uint32_t flags = 0;
    const auto* cursor = reinterpret_cast<const uint8_t*>(out.data());
    uint32_t remaining = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(parseWithTemplate(false, gEnglishDateNames, 35, "%z", cursor, remaining, back, flags));
    EXPECT_EQ(back.zone, zone);
  }
}

// Each form's text of one instant, Saturday 4 July 2026 14:30:15 in New York (-0400), and of
// its midnight, which the date-only forms keep.
constexpr int kLongDateAndTime = -1;  // the long date followed by the long time
struct Form {
  int form;
  const char* text;
  const char* midnight;
  bool keepsDate, keepsTime;
};
const Form kForms[] = {
    {kDateFormSeconds, "1783189815", "1783137600", true, true},
    {kDateFormDateItems, "2026,7,4,14,30,15,7", "2026,7,4,0,0,0,7", true, true},
    {kDateFormTime, "2:30 PM", "12:00 AM", false, true},
    {kDateFormTime + kDateFormLong, "2:30:15 PM", "12:00:00 AM", false, true},
    {kDateFormDate, "7/4/26", "7/4/26", true, false},
    {kDateFormDate + kDateFormAbbreviated, "Sat, Jul 4, 2026", "Sat, Jul 4, 2026", true, false},
    {kDateFormDate + kDateFormLong, "Saturday, July 4, 2026", "Saturday, July 4, 2026", true, false},
    {kDateFormDate + kDateFormInternet, "Sat, 4 Jul 2026 14:30:15 -0400", "Sat, 4 Jul 2026 00:00:00 -0400",
     true, true},
    {kLongDateAndTime, "Saturday, July 4, 2026 2:30:15 PM", "Saturday, July 4, 2026 12:00:00 AM", true, true},
};

std::string convertForms(const std::string& text, int from, int to) {
  auto first = [](int form) { return form == kLongDateAndTime ? kDateFormDate + kDateFormLong : form; };
  auto second = [](int form) { return form == kLongDateAndTime ? kDateFormTime + kDateFormLong : 0; };
  return convert(text, first(from), second(from), first(to), second(to));
}

TEST_F(DateTest, EveryFormConvertsToEveryOther) {
  for (const Form& from : kForms) {
    for (const Form& to : kForms) {
      const std::string got = convertForms(from.text, from.form, to.form);
      if (!from.keepsDate) {
        // A time alone is today's: only the time it gives is fixed, and the short time drops
        // the seconds.
        ASSERT_NE(got, "fails") << from.text << " to form " << to.form;
        if (to.keepsDate) continue;
        const bool seconds = from.form == kDateFormTime + kDateFormLong;
        const std::string expected = seconds || to.form == kDateFormTime ? to.text : "2:30:00 PM";
        EXPECT_EQ(got, expected) << from.text << " to form " << to.form;
        continue;
      }
      EXPECT_EQ(got, from.keepsTime ? to.text : to.midnight) << from.text << " to form " << to.form;
      // Back again where both keep the same fields.
      if (from.keepsDate == to.keepsDate && from.keepsTime == to.keepsTime) {
        EXPECT_EQ(convertForms(got, to.form, from.form), from.text) << got;
      }
    }
  }
}

TEST_F(DateTest, ZonesAndDaylightSaving) {
  // Winter is -0500, summer -0400; the zone form gives its own zone, whatever the local one.
  EXPECT_EQ(convert("1768496400", kDateFormSeconds, 0, kDateFormDate + kDateFormInternet, 0),
            "Thu, 15 Jan 2026 12:00:00 -0500");
  EXPECT_EQ(convert("Thu, 15 Jan 2026 17:00:00 +0000", kDateFormInternet, 0, kDateFormSeconds, 0),
            "1768496400");
  EXPECT_EQ(convert("Thu, 15 Jan 2026 18:30:00 +0130", kDateFormInternet, 0, kDateFormSeconds, 0),
            "1768496400");
  EXPECT_EQ(convert("0", kDateFormSeconds, 0, kDateFormDateItems, 0), "1969,12,31,19,0,0,4");
  // Date items normalise what is out of range: day 0 of March is the last day of February.
  EXPECT_EQ(convert("2024,3,0,12,0,0,1", kDateFormDateItems, 0, kDateFormDate + kDateFormLong, 0),
            "Thursday, February 29, 2024");
  EXPECT_EQ(convert("2026,3,0,12,0,0,1", kDateFormDateItems, 0, kDateFormDate, 0), "2/28/26");
  // The 24-hour templates when the twelve-hour choice is off.
  gTimeFormatChoice = 0;
  EXPECT_EQ(convert("1783189815", kDateFormSeconds, 0, kDateFormTime + kDateFormLong, 0), "14:30:15");
  EXPECT_EQ(convert("1783189815", kDateFormSeconds, 0, kDateFormTime, 0), "14:30");
}

TEST_F(DateTest, DetectionRecognisesEveryFormAndNothingElse) {
  struct Case {
    const char* text;
    const char* seconds;  // "fails" when refused; null when only success is checked
  } cases[] = {
      {"0", "0"},
      {"1783189815", "1783189815"},
      {"-1", "fails"},
      {"253402300800", "fails"},  // beyond the largest number of seconds taken
      {"2026,7,4,14,30,15,7", "1783189815"},
      {"Sat, 4 Jul 2026 14:30:15 -0400", "1783189815"},
      {"7/4/26 2:30:15 PM", "1783189815"},
      {"2:30:15 PM 7/4/26", "1783189815"},
      {"Saturday, July 4, 2026 14:30:15", "1783189815"},
      {"14:30:15 Sat, Jul 4, 2026", "1783189815"},
      {"July 4, 2026", "1783137600"},
      {"7/4/26", "1783137600"},
      {"2:30 PM", nullptr},
      {"14:30", nullptr},
      {"7/4/26 hello", "fails"},
      {"7/4/26 2:30 PM 3:00 PM", "fails"},
      {"hello", "fails"},
      {"2/30/26", "fails"},
      {"25:00", "fails"},
      {"", "fails"},
  };
  for (const Case& c : cases) {
    const std::string got = convert(c.text, 0, 0, kDateFormSeconds, 0);
    if (c.seconds) EXPECT_EQ(got, c.seconds) << c.text;
    else EXPECT_NE(got, "fails") << c.text;
  }
  // A refused text leaves the value as it was.
  ScriptValue value;
  value.setCString("7/4/26 hello");
  EXPECT_FALSE(convertDateTime(value, 0, 0, kDateFormSeconds, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.text.pointer), value.text.length),
            "7/4/26 hello");
}

TEST_F(DateTest, CurrentDateTimeAndNameLists) {
  ScriptValue value;
  listMonthNames(0, value);
  const std::string months(reinterpret_cast<const char*>(value.text.pointer), value.text.length);
  EXPECT_EQ(months.substr(0, 17), "January\nFebruary\n");
  EXPECT_EQ(std::count(months.begin(), months.end(), '\n'), 11);
  listWeekdayNames(kDateFormAbbreviated + kDateFormEnglish, value);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.text.pointer), value.text.length),
            "Sun\nMon\nTue\nWed\nThu\nFri\nSat");
  listMonthNames(kDateFormShort, value);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.text.pointer), value.text.length).substr(0, 8),
            "1\n2\n3\n4\n");
  getDateTimeFormat(kDateFormLong + kDateFormEnglish, value);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.text.pointer), value.text.length),
            "%A, %B %#d, %Y");
  // Today's long date reads back as today's date in every other form.
  formatCurrentDate(kDateFormLong, value);
  const std::string longDate(reinterpret_cast<const char*>(value.text.pointer), value.text.length);
  formatCurrentDate(kDateFormShort, value);
  const std::string shortDate(reinterpret_cast<const char*>(value.text.pointer), value.text.length);
  EXPECT_EQ(convert(longDate, kDateFormDate + kDateFormLong, 0, kDateFormDate, 0), shortDate);
  formatCurrentTime(kDateFormInternet, value);
  EXPECT_NE(convert(std::string(reinterpret_cast<const char*>(value.text.pointer), value.text.length), 0, 0,
                    kDateFormSeconds, 0),
            "fails");
}

}  // namespace
