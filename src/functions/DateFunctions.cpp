// The current date and time and the names of months: the date library's answers.
#include "functions/DateFunctions.h"

#include <cmath>

#include "values/DateConversion.h"
#include "values/LocalTime.h"
#include "values/ScriptValue.h"

namespace {

// Milliseconds in one second: the unit of the fine time.
constexpr double kFineTimeFactor = 1000.0;

}  // namespace

int DateFunction::evaluate(ScriptValue& value) {
  formatCurrentDate(0, value);
  return 1;
}

int DateFormatFunction::evaluate(ScriptValue& value) {
  getDateTimeFormat(0, value);
  return 1;
}

int FineTimeFunction::evaluate(ScriptValue& value) {
  value.setNumber(std::floor(currentTime() * kFineTimeFactor));
  return 1;
}

int MonthNamesFunction::evaluate(ScriptValue& value) {
  listMonthNames(0, value);
  return 1;
}
