// Date and time conversions between forms, the current date and time, and the name lists.
#include "values/DateConversion.h"

#include <string>

#include "script/VocabularyCodes.h"
#include "values/LocalTime.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

// Converts dates and times between forms by way of a DateRecord in universal time. convertDateTime
// has readForms parse the text, by the given forms or by detection, and then writes the record as
// seconds or, once it is a display record, through templates with appendForm. A form may carry an
// offset that picks the English or the system name table; without one, conversions follow the
// value's own setting. The current date and time and the name lists use the same tables but read
// no input text. This variable decides which pair of time templates output uses, through
// timeTemplate.
uint8_t gTimeFormatChoice = 1;

namespace {

constexpr int kEnglishOffset = kDateFormEnglish;
constexpr int kSystemOffset = kDateFormSystem;
// Most forms are a kind plus a style. By the sums noted here kDateFormTime is 7 and kDateFormDate
// is 11, so a long style of 3 gives 10 for a time and 14 for a date.
constexpr int kFormZone = kDateFormInternet;                                // 4
constexpr int kFormSeconds = kDateFormSeconds;                              // 5
constexpr int kFormItems = kDateFormDateItems;                              // 6
constexpr int kFormLongTime = kDateFormTime + kDateFormLong;                // 10
constexpr int kFormShortDate = kDateFormDate + kDateFormShort;              // 12
constexpr int kFormAbbreviatedDate = kDateFormDate + kDateFormAbbreviated;  // 13
constexpr int kFormLongDate = kDateFormDate + kDateFormLong;                // 14
constexpr int kFormZoneDate = kDateFormDate + kDateFormInternet;            // 15

const DateNames& namesBySetting(const ScriptValue& value) {
  return value.useSystemDateNames ? systemDateNames() : gEnglishDateNames;
}

// The name source of the current-date operations: the table, and the form without its offset.
const DateNames& currentSource(const ScriptValue& value, int& form) {
  // The system offset is tested first, because a form above it also passes the English test. form
  // is changed in place, so callers can compare it with the plain styles afterwards.
  if (form > kSystemOffset) {
    form -= kSystemOffset;
    return systemDateNames();
  }
  if (form > kEnglishOffset) {
    form -= kEnglishOffset;
    return gEnglishDateNames;
  }
  return namesBySetting(value);
}

int timeTemplate(bool isLong) {
  // Any nonzero choice takes the first pair. This governs output only, since parseAnyTime tries
  // both pairs.
  if (gTimeFormatChoice) return isLong ? kFirstLongTimeTemplate : kFirstShortTimeTemplate;
  return isLong ? kSecondLongTimeTemplate : kSecondShortTimeTemplate;
}

void setText(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

// Reads the whole text strictly with one of the fixed templates (English names).
bool parseWhole(const char* tmpl, int cutoff, StringRef text, DateRecord& record) {
  const uint8_t* cursor = text.pointer;
  uint32_t remaining = text.length;
  uint32_t flags = 0;
  // Leftover text counts as failure. The cursor is a local copy, so the caller can try the same
  // text again, but record may already hold fields from a failed try.
  return parseWithTemplate(false, gEnglishDateNames, cutoff, tmpl, cursor, remaining, record, flags) &&
         remaining == 0;
}

// The zone form read: its zone taken off, universal time.
bool toUniversal(DateRecord& record) {
  if (!isValidDateRecord(record)) return false;
  // zone is in minutes ahead of universal time. 10:30 with zone 60 gives minute -30, which
  // normalizing turns into 9:30; the validity check therefore has to come before the subtraction.
  record.minute -= record.zone;
  record.zone = 0;
  normalizeDateRecord(record);
  return true;
}

// Today's date for missing date fields, midnight for a missing time, no seconds for missing
// seconds; then validation and local time made universal.
bool completeLocal(DateRecord& record, uint32_t flags) {
  // flags tell which fields the templates really read; the others are filled in here.
  if (!(flags & kDateHasYear) || !(flags & kDateHasMonth)) {
    DateRecord today;
    currentDateRecord(today);
    if (!(flags & kDateHasYear)) record.year = today.year;
    if (!(flags & kDateHasMonth)) {
      record.month = today.month;
      // The day goes with the month: without a month that was read, both come from today.
      record.day = today.day;
    }
  }
  if (!(flags & kDateHasHour)) record.hour = record.minute = record.second = record.zone = 0;
  if (!(flags & kDateHasSecond)) record.second = 0;
  // The check comes first, so that only a valid record is converted.
  return isValidDateRecord(record) && fromLocalRecord(record);
}

// Detection: seconds, date items, the zone form, or rounds of a date and a time in either order.
bool detect(const ScriptValue& value, StringRef text, DateRecord& record) {
  double seconds = 0;
  // A text that is a number is settled here: when it is negative or too large, detection fails and
  // no template is tried.
  if (parseNumberText(text, seconds, 0))
    return seconds >= 0 && seconds <= kLargestDetectedSeconds && secondsToRecord(seconds, record);
  const int cutoff = value.yearPivot;
  if (parseWhole(gDateItemsTemplate, cutoff, text, record)) {
    // Date items are normalized and not checked with isValidDateRecord, unlike dates read through
    // the other templates.
    normalizeDateRecord(record);
    return fromLocalRecord(record);
  }
  // Clears what the failed attempt may have left in the fields; the same is done after the zone
  // template.
  record = DateRecord();
  if (parseWhole(gZoneDateTemplate, cutoff, text, record)) return toUniversal(record);
  record = DateRecord();
  const DateNames& names = namesBySetting(value);
  const uint8_t* cursor = text.pointer;
  uint32_t remaining = text.length;
  uint32_t flags = 0;
  bool haveDate = false, haveTime = false;
  // Each round looks for a date and then a time, each at most once. A text with the time first
  // finds its time in round one and its date in round two.
  while (remaining) {
    bool found = false;
    // Counts down from the long date to the short one, so the template indexes must be numbered in
    // that order. haveDate ends the loop at the first match.
    for (int entry = kLongDateTemplate; !haveDate && entry >= kShortDateTemplate; --entry) {
      if (parseWithTemplate(true, names, cutoff, names.text[entry], cursor, remaining, record, flags))
        haveDate = found = true;
    }
    if (!haveTime && remaining && parseAnyTime(names, cutoff, cursor, remaining, record, flags))
      haveTime = found = true;
    // A round that finds nothing must end the loop, or it would run forever on text no template
    // takes.
    if (!found || (haveDate && haveTime)) break;
  }
  return remaining == 0 && completeLocal(record, flags);
}

// Reads the text as the forms give it into a universal-time record.
bool readForms(const ScriptValue& value, StringRef text, int from, int secondFrom, DateRecord& record) {
  // A form of 0 means unknown; secondFrom is then ignored, as it is for seconds, date items and
  // the zone forms.
  if (from == 0) return detect(value, text, record);
  if (from == kFormSeconds) {
    double seconds = 0;
    return parseNumberText(text, seconds, 0) && secondsToRecord(seconds, record);
  }
  if (from == kFormItems) {
    if (!parseWhole(gDateItemsTemplate, value.yearPivot, text, record)) return false;
    normalizeDateRecord(record);
    return fromLocalRecord(record);
  }
  if (from == kFormZone || from == kFormZoneDate)
    return parseWhole(gZoneDateTemplate, value.yearPivot, text, record) && toUniversal(record);
  const uint8_t* cursor = text.pointer;
  uint32_t remaining = text.length;
  uint32_t flags = 0;
  // Both forms read from one cursor, the second starting where the first stopped. flags gather
  // over both, so completeLocal fills only what neither gave.
  for (int form : {from, secondFrom}) {
    if (form == 0) continue;
    const char* tmpl = nullptr;
    const DateNames* names = nullptr;
    bool isTime = false;
    // Seconds have no template, so kFormSeconds as the second form fails here.
    if (!templateOfForm(value, form, tmpl, names, isTime)) return false;
    const bool read =
        isTime ? parseAnyTime(*names, value.yearPivot, cursor, remaining, record, flags)
               : parseWithTemplate(true, *names, value.yearPivot, tmpl, cursor, remaining, record, flags);
    if (!read) return false;
  }
  return remaining == 0 && completeLocal(record, flags);
}

// Appends a display record in a form; false for a form that has no template.
bool appendForm(const ScriptValue& value, const DateRecord& record, int form, std::string& out) {
  const char* tmpl = nullptr;
  const DateNames* names = nullptr;
  bool isTime = false;
  if (!templateOfForm(value, form, tmpl, names, isTime)) return false;
  formatWithTemplate(out, record, *names, tmpl);
  return true;
}

void listNames(int form, ScriptValue& value, int count, int full, int abbreviated) {
  // Takes the offset off form before the comparisons below.
  const DateNames& names = currentSource(value, form);
  if (form == 0) form = kDateFormLong;
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i) out.push_back('\n');
    // The short style lists numbers, so months give 1 to 12 on separate lines.
    if (form == kDateFormShort) out += std::to_string(i + 1);
    else out += names.text[(form == kDateFormAbbreviated ? abbreviated : full) + i];
  }
  setText(value, out);
}

}  // namespace

// Answers the template and the name table that belongs to it. On false, tmpl is left as it was, so
// callers must check the result first.
bool templateOfForm(const ScriptValue& value, int form, const char*& tmpl, const DateNames*& names,
                    bool& isTime) {
  const DateNames* table = &namesBySetting(value);
  // A bare offset leaves form 0, which falls to the default case and is refused.
  if (form >= kSystemOffset) {
    form -= kSystemOffset;
    table = &systemDateNames();
  } else if (form >= kEnglishOffset) {
    form -= kEnglishOffset;
    table = &gEnglishDateNames;
  }
  isTime = form >= kDateFormTime && form <= kFormLongTime;
  names = table;
  if (isTime) {
    // Only the long time form gets a long template; plain, short and abbreviated times share the
    // short one.
    tmpl = table->text[timeTemplate(form == kFormLongTime)];
    return true;
  }
  switch (form) {
    // The fixed templates always go with the English table, whatever offset or setting was chosen
    // above.
    case kFormItems: tmpl = gDateItemsTemplate, names = &gEnglishDateNames; return true;
    case kFormZone:
    case kFormZoneDate: tmpl = gZoneDateTemplate, names = &gEnglishDateNames; return true;
    case kDateFormDate:
    case kFormShortDate: tmpl = table->text[kShortDateTemplate]; return true;
    case kFormAbbreviatedDate: tmpl = table->text[kAbbreviatedDateTemplate]; return true;
    case kFormLongDate: tmpl = table->text[kLongDateTemplate]; return true;
    default: return false;
  }
}

bool parseAnyTime(const DateNames& names, int cutoff, const uint8_t*& cursor, uint32_t& remaining,
                  DateRecord& record, uint32_t& flags) {
  // Long templates come before short ones, as a short one accepted early could leave the end of a
  // longer time unread.
  static constexpr int kOrder[] = {kFirstLongTimeTemplate, kFirstShortTimeTemplate, kSecondLongTimeTemplate,
                                   kSecondShortTimeTemplate};
  // The English templates first, unless they are the table's own.
  const DateNames* tables[] = {&gEnglishDateNames, &names};
  // The tables are compared by address: when names is the English table itself, the first turn is
  // skipped so it is not tried twice.
  for (int turn = &names == &gEnglishDateNames ? 1 : 0; turn < 2; ++turn) {
    const DateNames* table = tables[turn];
    for (int entry : kOrder)
      if (parseWithTemplate(true, *table, cutoff, table->text[entry], cursor, remaining, record, flags))
        return true;
  }
  return false;
}

bool convertDateTime(ScriptValue& value, int from, int secondFrom, int to, int secondTo) {
  if (value.kind == kValueArray) return false;
  const StringRef view = value.getText();
  if (view.length == 0) return false;
  // Parsing works on a copy, so the text does not depend on the storage of value.
  const std::string input(reinterpret_cast<const char*>(view.pointer), view.length);
  const StringRef text(reinterpret_cast<const uint8_t*>(input.data()), view.length);
  DateRecord record;
  if (!readForms(value, text, from, secondFrom, record)) return false;
  // A failure before this point returns without clearing value; one after it leaves value cleared.
  value.clear();
  // Seconds stand for date and time together, so secondTo is ignored.
  if (to == kFormSeconds) {
    double seconds = 0;
    if (!recordToSeconds(record, seconds)) return false;
    value.setNumber(seconds);
    return true;
  }
  if (!toDisplayRecord(record)) return false;
  std::string out;
  if (!appendForm(value, record, to, out)) return false;
  // The remainder drops either offset, which relies on kSystemOffset being a multiple of
  // kEnglishOffset.
  const int first = to % kEnglishOffset, second = secondTo % kEnglishOffset;
  // These forms cannot be paired. When either form is one of them, only the first is written: a
  // long date with date items as secondTo gives just the long date.
  const bool single = first == kFormItems || first == kFormZone || first == kFormZoneDate ||
                      second == kFormItems || second == kFormZone || second == kFormZoneDate;
  if (secondTo && !single) {
    out.push_back(' ');
    if (!appendForm(value, record, secondTo, out)) return false;
  }
  setText(value, out);
  return true;
}

void formatCurrentDate(int form, ScriptValue& value) {
  const DateNames& names = currentSource(value, form);
  DateRecord now;
  currentDateRecord(now);
  std::string out;
  // The zone form has one fixed template with English names, so the table chosen above is not
  // used.
  if (form == kFormZone) {
    formatWithTemplate(out, now, gEnglishDateNames, gZoneDateTemplate);
  } else {
    // Any style not named here, 0 included, gives the short date.
    const int entry = form == kDateFormAbbreviated ? kAbbreviatedDateTemplate
                      : form == kDateFormLong      ? kLongDateTemplate
                                                   : kShortDateTemplate;
    formatWithTemplate(out, now, names, names.text[entry]);
  }
  setText(value, out);
}

void formatCurrentTime(int form, ScriptValue& value) {
  const DateNames& names = currentSource(value, form);
  DateRecord now;
  currentDateRecord(now);
  std::string out;
  if (form == kFormZone) formatWithTemplate(out, now, gEnglishDateNames, gZoneDateTemplate);
  else formatWithTemplate(out, now, names, names.text[timeTemplate(form == kDateFormLong)]);
  setText(value, out);
}

void listMonthNames(int form, ScriptValue& value) {
  listNames(form, value, 12, kFullMonthNames, kAbbreviatedMonthNames);
}

void listWeekdayNames(int form, ScriptValue& value) {
  listNames(form, value, 7, kFullWeekdayNames, kAbbreviatedWeekdayNames);
}

void getDateTimeFormat(int form, ScriptValue& value) {
  // Without an offset the system table is used; unlike currentSource, this does not look at the
  // value's setting.
  const DateNames* names = &systemDateNames();
  if (form >= kSystemOffset) {
    form -= kSystemOffset;
  } else if (form >= kEnglishOffset) {
    form -= kEnglishOffset;
    names = &gEnglishDateNames;
  }
  const int entry = form == kDateFormAbbreviated ? kAbbreviatedDateTemplate
                    : form == kDateFormLong      ? kLongDateTemplate
                                                 : kShortDateTemplate;
  const char* tmpl = names->text[entry];
  // One leading '!' or '^' is left out of the answer. An empty template matches neither and is
  // answered as it is.
  if (*tmpl == '!' || *tmpl == '^') ++tmpl;
  value.setCString(tmpl);
}
