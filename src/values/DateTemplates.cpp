// Date records and %-templates: the English table, leap years, normalisation, formatting and
// parsing.
#include "values/DateTemplates.h"

#include <algorithm>
#include <cstring>

#include "values/StringRef.h"

// Writes date records as text and reads them back by walking a %-template, with a names table
// supplying the weekday, month and noon texts by position. Formatting takes the record as it
// stands and derives only the weekday. Parsing collects fields in local variables and touches the
// caller's record, cursor and flags only after the whole template is accepted. It does not check
// ranges, so isValidDateRecord or normalizeDateRecord has to follow before the fields can be
// relied on. Normalisation carries in 64 bits with floor division, so negative or oversized fields
// neither overflow nor round the wrong way.
const DateNames gEnglishDateNames = {{
    "Sunday",
    "Monday",
    "Tuesday",
    "Wednesday",
    "Thursday",
    "Friday",
    "Saturday",
    "Sun",
    "Mon",
    "Tue",
    "Wed",
    "Thu",
    "Fri",
    "Sat",
    "January",
    "February",
    "March",
    "April",
    "May",
    "June",
    "July",
    "August",
    "September",
    "October",
    "November",
    "December",
    "Jan",
    "Feb",
    "Mar",
    "Apr",
    "May",
    "Jun",
    "Jul",
    "Aug",
    "Sep",
    "Oct",
    "Nov",
    "Dec",
    "^%#m/%#d/%y",
    "^%a, %b %#d, %Y",
    "^%A, %B %#d, %Y",
    "%#I:%M %p",
    "%#I:%M:%S %p",
    "%#H:%M",
    "%#H:%M:%S",
    "AM",
    "PM",
}};

// With no mode character this is read leniently when the caller allows it: the weekday name may
// then be missing, but the day, time and zone numbers may not.
const char* const gZoneDateTemplate = "%a, %#d %b %Y %H:%M:%S %z";
// The '!' makes each comma and number compulsory even for a caller that allows lenient reading.
// The weekday at the end must be present but is not used.
const char* const gDateItemsTemplate = "!%#Y,%#m,%#d,%#H,%#M,%#S,%#w";

namespace {

// February has its common-year length here; monthLength supplies the 29.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of 400 Gregorian years: the calendar repeats after them.
constexpr int64_t kDaysPer400Years = 146097;
// The largest magnitude a number in a date text reaches; longer runs of digits saturate.
constexpr int64_t kLargestDateNumber = 2000000000;

int32_t saturate32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Floor division and its remainder in [0, divisor).
int64_t floorDivide(int64_t value, int64_t divisor, int64_t& remainder) {
  // Division truncates towards zero, so a negative remainder is moved up by one divisor. For -1
  // second and divisor 60, quotient 0 and remainder -1 become -1 and 59: the last second of the
  // minute before.
  int64_t quotient = value / divisor;
  remainder = value % divisor;
  if (remainder < 0) {
    remainder += divisor;
    --quotient;
  }
  return quotient;
}

// The first name (of count, in table order) that the text at the cursor starts with, under
// ASCII case folding; its 1-based index, the cursor moved past it. An empty name always fits.
bool matchName(const uint8_t*& cursor, uint32_t& remaining, const char* const* names, int count, int& index) {
  for (int i = 0; i < count; ++i) {
    const size_t length = std::strlen(names[i]);
    // Tested before the comparison so that no byte past the end of the text is read.
    if (length > remaining) continue;
    if (compareNoCase(cursor, reinterpret_cast<const uint8_t*>(names[i]), static_cast<uint32_t>(length)) ==
        0) {
      cursor += length;
      remaining -= static_cast<uint32_t>(length);
      index = i + 1;
      return true;
    }
  }
  return false;
}

// An optional sign and at least one decimal digit; the count of characters read goes to used.
bool readDateNumber(const uint8_t*& cursor, uint32_t& remaining, int64_t& value, uint32_t& used) {
  uint32_t i = 0;
  bool negative = false;
  if (i < remaining && (cursor[i] == '-' || cursor[i] == '+')) negative = cursor[i++] == '-';
  // The cursor has not moved yet, so a sign without a digit stays in the text.
  if (i >= remaining || !isAsciiDigit(cursor[i])) return false;
  int64_t number = 0;
  while (i < remaining && isAsciiDigit(cursor[i])) {
    // Clamping at each digit keeps the product near 20000000009 at most, well inside 64 bits, and
    // the result inside 32 bits.
    number = std::min(number * 10 + (cursor[i] - '0'), kLargestDateNumber);
    ++i;
  }
  value = negative ? -number : number;
  cursor += i;
  remaining -= i;
  // The sign counts too: "+5" gives 2, which the two-character year rule depends on.
  used = i;
  return true;
}

void skipSpaces(const uint8_t*& cursor, uint32_t& remaining) {
  while (remaining && *cursor == ' ') ++cursor, --remaining;
}

}  // namespace

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t monthLength(int64_t year, int32_t month) {
  // The month indexes the table, so it must already be 1-12. February has 28 days in 1900 and 29
  // in 2000.
  return month == 2 && isLeapYear(year) ? 29 : kMonthDays[month - 1];
}

int32_t weekdayOf(const DateRecord& record) {
  const int64_t m = record.month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  const int64_t y = m < 3 ? int64_t{record.year} - 1 : record.year;
  const int64_t c = m > 2 ? m : m + 12;
  int64_t remainder = 0;
  // For 26 December 2026 the sum is 7 + 26 + 5 + 24 + 506 + 2026 - 20 + 1 = 2575, which leaves 6
  // modulo 7; adding 1 gives 7, Saturday.
  floorDivide((6 * c + 6) / 10 + record.day + y / 400 + 2 * c + y / 4 + y - y / 100 + 1, 7, remainder);
  return static_cast<int32_t>(remainder) + 1;
}

void formatDateNumber(std::string& out, int64_t value, int width, bool forcedSign) {
  // The sign is not counted in the width: -5 with width 2 becomes "-05".
  if (value < 0) out.push_back('-');
  else if (forcedSign) out.push_back('+');
  const std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

void normalizeDateRecord(DateRecord& r) {
  int64_t rest = 0;
  // Each unit passes its floor quotient to the next, so the order must run from seconds up to
  // days.
  int64_t minutes = int64_t{r.minute} + floorDivide(r.second, 60, rest);
  r.second = static_cast<int32_t>(rest);
  int64_t hours = int64_t{r.hour} + floorDivide(minutes, 60, rest);
  r.minute = static_cast<int32_t>(rest);
  int64_t day = int64_t{r.day} + floorDivide(hours, 24, rest);
  r.hour = static_cast<int32_t>(rest);
  // The month is settled before the days because month lengths depend on it and on the year. It is
  // taken from zero for the division: month 13 becomes January of the next year, month 0 December
  // of the year before.
  int64_t year = int64_t{r.year} + floorDivide(int64_t{r.month} - 1, 12, rest);
  int32_t month = static_cast<int32_t>(rest) + 1;
  // Whole 400-year cycles first, so that a huge day count takes few steps.
  if (day > kDaysPer400Years || day < -kDaysPer400Years) {
    int64_t cycles = floorDivide(day, kDaysPer400Years, rest);
    year += 400 * cycles;
    // The remainder can be 0, which the next loop turns into the last day of the month before.
    day = rest;
  }
  // Steps back first, then adds the length of the month reached: day 0 of March 2024 becomes 29
  // February.
  while (day <= 0) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    day += monthLength(year, month);
  }
  while (day > monthLength(year, month)) {
    day -= monthLength(year, month);
    if (++month == 13) {
      month = 1;
      ++year;
    }
  }
  // Saturated only now, so that the leap year tests above use the true year.
  r.year = saturate32(year);
  r.month = month;
  r.day = static_cast<int32_t>(day);
}

bool isValidDateRecord(const DateRecord& r) {
  // The month is tested first because monthLength indexes its table with it.
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= monthLength(r.year, r.month) &&
         r.hour >= 0 && r.hour <= 23 && r.minute >= 0 && r.minute <= 59 && r.second >= 0 && r.second <= 59;
}

void formatWithTemplate(std::string& out, const DateRecord& r, const DateNames& names, const char* t) {
  if (*t == '!' || *t == '^') ++t;
  // A record holding only a time has month 0, which would index before the names; such a record is
  // written with Sunday and January instead.
  const bool validDate = r.month >= 1 && r.month <= 12;
  const int32_t weekday = validDate ? weekdayOf(r) : 1;
  const int32_t month = validDate ? r.month : 1;
  while (*t) {
    if (*t != '%') {
      out.push_back(*t++);
      continue;
    }
    ++t;
    const bool padded = *t != '#';
    if (!padded) ++t;
    const char letter = *t;
    // A template ending in '%' or '%#' stops here, before t could pass the terminator.
    if (!letter) break;
    ++t;
    const int two = padded ? 2 : 0;
    switch (letter) {
      case 'a': out += names.text[kAbbreviatedWeekdayNames + weekday - 1]; break;
      case 'A': out += names.text[kFullWeekdayNames + weekday - 1]; break;
      case 'b': out += names.text[kAbbreviatedMonthNames + month - 1]; break;
      case 'B': out += names.text[kFullMonthNames + month - 1]; break;
      case 'd': formatDateNumber(out, r.day, two, false); break;
      case 'm': formatDateNumber(out, r.month, two, false); break;
      // The second modulo keeps negative years in 0-99: -1 gives 99.
      case 'y': formatDateNumber(out, (r.year % 100 + 100) % 100, two, false); break;
      case 'Y': formatDateNumber(out, r.year, padded ? 4 : 0, false); break;
      case 'H': formatDateNumber(out, r.hour, two, false); break;
      // Hours 0 and 12 are both written as 12, and 13 as 1; J below writes 0 for both.
      case 'I': formatDateNumber(out, r.hour % 12 == 0 ? 12 : r.hour % 12, two, false); break;
      case 'J': formatDateNumber(out, r.hour % 12, two, false); break;
      case 'M': formatDateNumber(out, r.minute, two, false); break;
      case 'S': formatDateNumber(out, r.second, two, false); break;
      case 'p': out += names.text[r.hour >= 12 ? kAfternoonText : kMorningText]; break;
      case 'w': formatDateNumber(out, weekday, 0, false); break;
      case 'z':
        // Turns minutes into hhmm by adding 40 for each whole hour: 90 becomes 130, written
        // "+0130". Truncation towards zero makes -90 come out as "-0130".
        formatDateNumber(out, int64_t{r.zone} + int64_t{r.zone} / 60 * 40, padded ? 4 : 0, true);
        break;
      case '%': out.push_back('%'); break;
      default: break;
    }
  }
}

bool parseWithTemplate(bool lenientAllowed, const DateNames& names, int cutoff, const char* t,
                       const uint8_t*& cursorOut, uint32_t& remainingOut, DateRecord& record,
                       uint32_t& flagsOut) {
  enum Mode { kStrict, kLenient, kLenientWithTail } mode = lenientAllowed ? kLenient : kStrict;
  if (*t == '!') {
    mode = kStrict;
    ++t;
  } else if (*t == '^' && lenientAllowed) {
    mode = kLenientWithTail;
    ++t;
  }
  // Work goes on in copies, so that each early return leaves the caller's position unchanged.
  const uint8_t* cursor = cursorOut;
  uint32_t remaining = remainingOut;
  int64_t field[6] = {};  // year, month, day, hour, minute, second
  int64_t zone = 0;
  uint32_t flags = 0;
  bool afternoon = false;
  // Gives up the rest of the current literal: the template moves to its next conversion and the
  // text past its white space.
  auto abandon = [&]() {
    while (*t && *t != '%') ++t;
    skipWhiteSpace(cursor, remaining);
  };
  while (*t) {
    if (*t != '%') {
      if (remaining && *cursor == static_cast<uint8_t>(*t)) {
        ++cursor, --remaining, ++t;
        continue;
      }
      if (remaining) ++cursor, --remaining;  // the mismatched character goes in every mode
      if (mode == kStrict) return false;
      if (mode == kLenientWithTail) {
        // Tolerated only near the end: no conversion follows, or the next one ends the template
        // within two characters.
        const char* next = std::strchr(t, '%');
        // With "^%#m/%#d/%y", "12/26" passes because only "y" follows the last '%', while
        // "12-26-26" fails at the first '-', where "#d/%y" is still to come.
        if (next && std::strlen(next + 1) > 2) return false;
      }
      abandon();
      continue;
    }
    ++t;
    if (*t == '#') ++t;
    const char letter = *t;
    if (!letter) return false;
    ++t;
    // Done in strict mode too, so extra spaces before a field never fail the parse.
    skipSpaces(cursor, remaining);
    int64_t number = 0;
    uint32_t used = 0;
    int index = 0;
    switch (letter) {
      case 'A':
      case 'a': {
        const int first = letter == 'A' ? kFullWeekdayNames : kAbbreviatedWeekdayNames;
        const int second = letter == 'A' ? kAbbreviatedWeekdayNames : kFullWeekdayNames;
        if (matchName(cursor, remaining, names.text + first, 7, index)) break;
        if (mode != kStrict && matchName(cursor, remaining, names.text + second, 7, index)) break;
        if (mode == kStrict) return false;
        // A weekday may be left out in lenient reading: "Dec 26, 2026" against "^%a, %b %#d, %Y"
        // goes straight on to the month. A name that is found is only stepped over, not checked
        // against the date.
        abandon();
        break;
      }
      case 'B':
      case 'b': {
        const int first = letter == 'B' ? kFullMonthNames : kAbbreviatedMonthNames;
        const int second = letter == 'B' ? kAbbreviatedMonthNames : kFullMonthNames;
        // The month is required in each mode; leniency only admits the other length of name.
        if (!matchName(cursor, remaining, names.text + first, 12, index) &&
            (mode == kStrict || !matchName(cursor, remaining, names.text + second, 12, index)))
          return false;
        field[1] = index;
        flags |= kDateHasMonth;
        break;
      }
      case 'Y':
      case 'y':
        if (!readDateNumber(cursor, remaining, number, used)) {
          if (mode == kStrict) return false;
          abandon();
          break;
        }
        // With a cutoff of 35, "26" becomes 2026 and "70" becomes 1970. "026" has three characters
        // and stays the year 26.
        if (number >= 0 && number < 100 && used <= 2) number += (number < cutoff ? 100 : 0) + 1900;
        field[0] = number;
        flags |= kDateHasYear;
        break;
      case 'p': {
        const char* later = names.text[kAfternoonText];
        const char* earlier = names.text[kMorningText];
        const uint8_t* p = cursor;
        uint32_t n = remaining;
        // An empty afternoon text would match anything: it never marks the afternoon.
        if (*later && matchName(p, n, &later, 1, index)) {
          // Only noted here; the 12 hours are added at the end, since the template may place this
          // text before the hour.
          afternoon = true;
        } else if (*earlier && !matchName(p, n, &earlier, 1, index)) {
          return false;
        }
        cursor = p;
        remaining = n;
        break;
      }
      case 'd':
      case 'm':
      case 'H':
      case 'I':
      case 'J':
      case 'M':
      case 'S':
      case 'w':
      case 'z': {
        // These numbers are required even in lenient mode, so "21:05" does not read through a
        // template with seconds.
        if (!readDateNumber(cursor, remaining, number, used)) return false;
        switch (letter) {
          case 'd': field[2] = number, flags |= kDateHasDay; break;
          case 'm': field[1] = number, flags |= kDateHasMonth; break;
          // 12 counts as 0 so that the afternoon's 12 hours fit: "12:05 PM" gives 12 and "12:05
          // AM" gives 0.
          case 'I': field[3] = number == 12 ? 0 : number, flags |= kDateHasHour; break;
          case 'H':
          case 'J': field[3] = number, flags |= kDateHasHour; break;
          case 'M': field[4] = number, flags |= kDateHasMinute; break;
          case 'S': field[5] = number, flags |= kDateHasSecond; break;
          // The reverse of the formatting: 130 becomes 90 minutes, and -130 becomes -90.
          case 'z': zone = number - number / 100 * 40; break;
          default: break;  // the weekday is not used
        }
        break;
      }
      default: return false;
    }
  }
  // Refuses a partly read word or number, such as "2026x", but lets a second part follow after a
  // space.
  if (remaining && !isAsciiSpace(*cursor)) return false;
  skipWhiteSpace(cursor, remaining);
  const bool year = flags & kDateHasYear, month = flags & kDateHasMonth, day = flags & kDateHasDay;
  const bool hour = flags & kDateHasHour, minute = flags & kDateHasMinute, second = flags & kDateHasSecond;
  if ((year && !month) || month != day || (second && !minute) || hour != minute) return false;
  // Fields that were not read keep the record's earlier values, so a date and a time can be parsed
  // into one record in turn. The zone is the exception: each successful parse overwrites it.
  if (year) record.year = saturate32(field[0]);
  if (month) record.month = saturate32(field[1]);
  if (day) record.day = saturate32(field[2]);
  if (hour) record.hour = saturate32(field[3] + (afternoon ? 12 : 0));
  if (minute) record.minute = saturate32(field[4]);
  if (second) record.second = saturate32(field[5]);
  record.zone = saturate32(zone);
  cursorOut = cursor;
  remainingOut = remaining;
  flagsOut |= flags;
  return true;
}
