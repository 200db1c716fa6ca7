// The current date and time and the names of months: members and destructors.
#include "functions/DateFunctions.h"

XK_EVALUATE_NOT_BUILT(DateFunction)

XK_EVALUATE_NOT_BUILT(DateFormatFunction)

XK_EVALUATE_NOT_BUILT(FineTimeFunction)

XK_EVALUATE_NOT_BUILT(MonthNamesFunction)
