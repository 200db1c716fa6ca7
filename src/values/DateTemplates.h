// Date records, the tables of month and weekday names with their templates, and reading and
// writing dates through %-templates.
#pragma once
#include <cstdint>
#include <string>

// A date and time: the full year, month 1-12, day 1 to the month's length, hour 0-23, minute
// and second 0-59 (after validation; normalisation brings other values into range), and the
// zone as minutes east of universal time (+0200 is 120).
struct DateRecord {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t zone = 0;
};

// Indexes of a names table.
enum DateNameIndex : int {
  kFullWeekdayNames = 0,          // 7 names, Sunday first
  kAbbreviatedWeekdayNames = 7,   // 7
  kFullMonthNames = 14,           // 12, January first
  kAbbreviatedMonthNames = 26,    // 12
  kShortDateTemplate = 38,        // date templates: short, abbreviated, long
  kAbbreviatedDateTemplate = 39,  //
  kLongDateTemplate = 40,         //
  kFirstShortTimeTemplate = 41,   // the first pair of time templates (twelve-hour), short and long
  kFirstLongTimeTemplate = 42,    //
  kSecondShortTimeTemplate = 43,  // the second pair (24-hour)
  kSecondLongTimeTemplate = 44,   //
  kMorningText = 45,              // times before noon
  kAfternoonText = 46,            // times from noon on
  kDateNameCount = 47,
};

// A table of names and templates: zero-terminated texts in the order of DateNameIndex. A
// template may begin with '!' (always parsed strictly) or '^' (lenient, tolerating a tail).
struct DateNames {
  const char* text[kDateNameCount];
};

// The built-in English table.
extern const DateNames gEnglishDateNames;
// The zone form ("Sat, 26 Dec 2026 21:05:00 +0100") and the date items form
// ("2026,12,26,21,5,0,7": year, month, day, hour, minute, second, weekday 1-7 from Sunday).
extern const char* const gZoneDateTemplate;
extern const char* const gDateItemsTemplate;

// Parse flags: which fields a template parse read.
enum DateFieldFlag : uint32_t {
  kDateHasYear = 1,
  kDateHasMonth = 2,
  kDateHasDay = 4,
  kDateHasHour = 8,
  kDateHasMinute = 16,
  kDateHasSecond = 32,
};

bool isLeapYear(int64_t year);
// Days of a month (1-12) of a year.
int32_t monthLength(int64_t year, int32_t month);
// 1-7, 1 for Sunday, of the record's year, month and day (a valid date).
int32_t weekdayOf(const DateRecord& record);

// Appends the decimal digits of the absolute value, left-padded with '0' to width (0: none),
// after '-' for negative values or '+' for others when the sign is forced.
void formatDateNumber(std::string& out, int64_t value, int width, bool forcedSign);

// Brings every field into range: seconds into minutes, minutes into hours, hours into days,
// months into years, then days into months (day 0 is the last day of the month before). The
// zone stays. A year that would leave the 32-bit range saturates.
void normalizeDateRecord(DateRecord& record);
// Month 1-12, day within the month, hour 0-23, minute and second 0-59; the year is free.
bool isValidDateRecord(const DateRecord& record);

// Writes the record through a template: '%' and an optional '#' (no padding) start a
// conversion: a A b B weekday and month names, d m y Y H I J M S numbers, p the morning or
// afternoon text, w the weekday number, z the zone as +hhmm, %% a percent sign; other letters
// write nothing. A leading '!' or '^' is skipped; other characters are copied.
void formatWithTemplate(std::string& out, const DateRecord& record, const DateNames& names, const char* tmpl);

// Reads a date or time through a template from the text at cursor (remaining bytes); never
// reads beyond them. Strict parsing needs every literal and conversion; lenient parsing (when
// allowed and the template has no '!') abandons a field that does not match and goes on at the
// template's next conversion. Two-character years are expanded with the century cutoff (below
// it 20xx, else 19xx). At the end the rest of the text must be empty or begin with white space,
// which is skipped. The parse fails on a year without a month, a month without a day or the
// reverse, seconds without minutes, and hours without minutes or the reverse. On success the
// fields read are stored into the record (the zone always, 0 when not read, and the afternoon
// text adds 12 hours), the cursor and remaining move past what was read and the fields' flags
// are OR-ed into flags; on failure nothing changes.
bool parseWithTemplate(bool lenientAllowed, const DateNames& names, int cutoff, const char* tmpl,
                       const uint8_t*& cursor, uint32_t& remaining, DateRecord& record, uint32_t& flags);
