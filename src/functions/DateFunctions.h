// The current date and time and the names of months.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// date: the current date.
class DateFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// dateFormat: the system's date template.
class DateFormatFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// milliseconds: the current time in milliseconds.
class FineTimeFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// monthNames.
class MonthNamesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};
