// Conversions of dates and times between forms, the current date and time in a form, and the
// lists of month and weekday names: the date library's operations on values.
#pragma once
#include <cstdint>

#include "values/DateTemplates.h"

class ScriptValue;

// Forms are the date form codes of the vocabulary: 0 detect (reading only), 4 and 15 the zone
// form, 5 seconds, 6 date items, 7-9 the short time, 10 the long time, 11 and 12 the short
// date, 13 the abbreviated date, 14 the long date. 1000 added asks for the English names and
// templates, 2000 for the system's; a plain form takes the system's when the value's
// system-date-names setting is on.

// The largest number of seconds that detection reads as seconds: the last second of the year
// 9999 in universal time.
inline constexpr double kLargestDetectedSeconds = 253402300799.0;

// The time-format choice (engine property twelveTime): set, the first pair of time templates
// (twelve-hour); clear, the second (24-hour). Set at start.
extern uint8_t gTimeFormatChoice;

// The template and names table of a form (6, 4 and 15 use the English table whatever the
// source). isTime is set for the time forms 7-10, which read through every time template.
// False for a form without a template (detect, seconds, or no form).
bool templateOfForm(const ScriptValue& value, int form, const char*& tmpl, const DateNames*& names,
                    bool& isTime);
// Reads a time with the English time templates first (when the table is another), then the
// table's long and short twelve-hour and 24-hour templates, leniently; as parseWithTemplate.
bool parseAnyTime(const DateNames& names, int cutoff, const uint8_t*& cursor, uint32_t& remaining,
                  DateRecord& record, uint32_t& flags);
// Converts the value's text from a form (a date followed by a time, or the reverse, with a
// second form; 0 for none) to a form and an optional second form, in place. The whole text must
// be read. A local form's missing date is today's, a missing time midnight. False, the value
// unchanged, when the text does not read as the form or gives no valid date; false with the
// value empty when the system cannot place the date.
bool convertDateTime(ScriptValue& value, int from, int secondFrom, int to, int secondTo);

// The current date (forms 1-3 short, abbreviated and long, 4 the zone form; others the short)
// or time (3 long, 4 the zone form, others short) into the value, with the name source of the
// form (above 2000 the system's, 1001-2000 the English, else by the value's setting).
void formatCurrentDate(int form, ScriptValue& value);
void formatCurrentTime(int form, ScriptValue& value);
// Twelve or seven lines, January or Sunday first: form 1 the numbers, 2 the abbreviated names,
// others (and 0) the full names.
void listMonthNames(int form, ScriptValue& value);
void listWeekdayNames(int form, ScriptValue& value);
// The date template of form 1-3 (others 1) without its leading mode character: the English one
// for 1000-1999, else the system's.
void getDateTimeFormat(int form, ScriptValue& value);
