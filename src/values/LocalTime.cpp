// The system's clock and local time through localtime_r, mktime and timegm, and the date names
// of the user's LC_TIME settings through nl_langinfo.
#include "values/LocalTime.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "values/Charset.h"
#include "values/StringRef.h"

namespace {

struct tm toTm(const DateRecord& r) {
  struct tm t {};
  t.tm_year = r.year - 1900;
  t.tm_mon = r.month - 1;
  t.tm_mday = r.day;
  t.tm_hour = r.hour;
  t.tm_min = r.minute;
  t.tm_sec = r.second;
  t.tm_isdst = -1;
  return t;
}

void fromTm(const struct tm& t, DateRecord& r) {
  r.year = t.tm_year + 1900;
  r.month = t.tm_mon + 1;
  r.day = t.tm_mday;
  r.hour = t.tm_hour;
  r.minute = t.tm_min;
  r.second = t.tm_sec;
  r.zone = static_cast<int32_t>(t.tm_gmtoff / 60);
}

// Universal-time seconds of a record read as universal time (its zone ignored); false when
// out of range. The year is checked first so that tm_year cannot overflow.
bool universalSeconds(const DateRecord& r, time_t& out) {
  if (r.year < -2000000000 + 1900 || r.year > 2000000000) return false;
  struct tm t = toTm(r);
  t.tm_isdst = 0;
  out = timegm(&t);
  return out != static_cast<time_t>(-1) || (r.year == 1969 && r.month == 12 && r.day == 31 && r.hour == 23);
}

// A text of the locale in the host character set: UTF-8 is converted (characters the set lacks
// become '?'); other sets are taken as they are.
std::string hostText(const char* text, bool utf8) {
  if (!text) return std::string();
  if (!utf8) return text;
  return utf8ToHost(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// A strftime format of the locale as a template of ours: the conversions both know are kept,
// the composite ones spelled out, %e becomes the unpadded day, modifiers E and O are dropped, and
// conversions without an equivalent write nothing.
std::string templateOfFormat(const std::string& format, bool withoutSeconds) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    if (++i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
    if (i >= format.size()) break;
    const char c = format[i];
    switch (c) {
      case 'a':
      case 'A':
      case 'b':
      case 'B':
      case 'd':
      case 'm':
      case 'y':
      case 'Y':
      case 'H':
      case 'I':
      case 'M':
      case 'p':
      case '%': out += '%', out += c; break;
      case 'S':
        if (withoutSeconds) {
          // The short time leaves the seconds out, and the separator before them.
          if (!out.empty() && !isAsciiLetter(static_cast<uint8_t>(out.back()))) out.pop_back();
        } else {
          out += "%S";
        }
        break;
      case 'h': out += "%b"; break;
      case 'e': out += "%#d"; break;
      case 'D': out += "%m/%d/%y"; break;
      case 'F': out += "%Y-%m-%d"; break;
      case 'R': out += "%H:%M"; break;
      case 'T': out += withoutSeconds ? "%H:%M" : "%H:%M:%S"; break;
      case 'r': out += withoutSeconds ? "%I:%M %p" : "%I:%M:%S %p"; break;
      case 'n':
      case 't': out += ' '; break;
      default: break;
    }
  }
  return out;
}

struct SystemNames {
  std::string storage[kDateNameCount];
  DateNames names{};
};

void buildSystemNames(SystemNames* built) {
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!locale) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  for (int i = 0; i < kDateNameCount; ++i) built->storage[i] = gEnglishDateNames.text[i];
  if (locale) {
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    auto item = [&](nl_item which) { return hostText(nl_langinfo_l(which, locale), utf8); };
    for (int i = 0; i < 7; ++i) {
      built->storage[kFullWeekdayNames + i] = item(DAY_1 + i);
      built->storage[kAbbreviatedWeekdayNames + i] = item(ABDAY_1 + i);
    }
    for (int i = 0; i < 12; ++i) {
      built->storage[kFullMonthNames + i] = item(MON_1 + i);
      built->storage[kAbbreviatedMonthNames + i] = item(ABMON_1 + i);
    }
    const std::string date = templateOfFormat(item(D_FMT), false);
    if (!date.empty()) built->storage[kShortDateTemplate] = "^" + date;
    const std::string twelve = item(T_FMT_AMPM);
    if (!templateOfFormat(twelve, false).empty()) {
      built->storage[kFirstShortTimeTemplate] = templateOfFormat(twelve, true);
      built->storage[kFirstLongTimeTemplate] = templateOfFormat(twelve, false);
    }
    const std::string day = item(T_FMT);
    if (!templateOfFormat(day, false).empty()) {
      built->storage[kSecondShortTimeTemplate] = templateOfFormat(day, true);
      built->storage[kSecondLongTimeTemplate] = templateOfFormat(day, false);
    }
    built->storage[kMorningText] = item(AM_STR);
    built->storage[kAfternoonText] = item(PM_STR);
    freelocale(locale);
  }
  for (int i = 0; i < kDateNameCount; ++i) built->names.text[i] = built->storage[i].c_str();
}

}  // namespace

double currentTime() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void currentDateRecord(DateRecord& record) {
  const time_t now = time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  fromTm(t, record);
}

bool secondsToRecord(double seconds, DateRecord& record) {
  // Far beyond any year a record holds, and inside time_t.
  if (!(std::fabs(seconds) < 6e16)) return false;
  const auto whole = static_cast<time_t>(std::floor(seconds));
  struct tm t {};
  if (!gmtime_r(&whole, &t)) return false;
  fromTm(t, record);
  record.zone = 0;
  return true;
}

bool recordToSeconds(const DateRecord& record, double& seconds) {
  time_t universal = 0;
  if (!universalSeconds(record, universal)) return false;
  seconds = static_cast<double>(universal) - 60.0 * record.zone;
  return true;
}

bool fromLocalRecord(DateRecord& record) {
  if (record.year < -2000000000 + 1900 || record.year > 2000000000) return false;
  struct tm t = toTm(record);
  const time_t local = mktime(&t);
  if (local == static_cast<time_t>(-1) && !(t.tm_year == 69 && t.tm_mon == 11 && t.tm_mday == 31))
    return false;
  struct tm universal {};
  if (!gmtime_r(&local, &universal)) return false;
  fromTm(universal, record);
  record.zone = 0;
  return true;
}

bool toDisplayRecord(DateRecord& record) {
  double seconds = 0;
  if (!recordToSeconds(record, seconds)) return false;
  const auto whole = static_cast<time_t>(seconds);
  struct tm t {};
  if (!localtime_r(&whole, &t)) return false;
  fromTm(t, record);
  return true;
}

const DateNames& systemDateNames() {
  static SystemNames names;  // built once, kept for the life of the program
  static const bool built = (buildSystemNames(&names), true);
  (void)built;
  return names.names;
}
