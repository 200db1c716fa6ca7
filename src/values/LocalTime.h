// The system's clock, local time and zones, and the date names of the user's settings.
#pragma once
#include "values/DateTemplates.h"

// The current time in seconds since the epoch, with a fraction.
double currentTime();
// The current local date and time with its zone.
void currentDateRecord(DateRecord& record);
// A number of seconds since the epoch as a universal-time record (zone 0); false when the
// number is no time the system can represent.
bool secondsToRecord(double seconds, DateRecord& record);
// The seconds since the epoch of a record, its zone taken into account; false when the record
// lies outside what the system can represent.
bool recordToSeconds(const DateRecord& record, double& seconds);
// A record read from a local form becomes universal time (zone 0), daylight saving decided by
// the system for that date; false when the system cannot place it.
bool fromLocalRecord(DateRecord& record);
// A record in universal time (or with its zone) becomes local time with the local zone; false
// when the system cannot place it.
bool toDisplayRecord(DateRecord& record);
// The table of the user's time settings (LC_TIME only; the rest of the program never reads the
// locale): names and am/pm texts in the host character set, date and time templates made from
// the locale's formats. Built on first use; the English table when the settings give nothing.
const DateNames& systemDateNames();
