// Statistics over several numbers, a comma list or an array: members and destructors.
#include "functions/StatisticsFunctions.h"

XK_FUNCTION_NOT_BUILT(AverageFunction)

XK_FUNCTION_NOT_BUILT(Statistic111Function)

XK_FUNCTION_NOT_BUILT(MedianFunction)

XK_FUNCTION_NOT_BUILT(Statistic120Function)

XK_FUNCTION_NOT_BUILT(StandardDeviationFunction)

XK_FUNCTION_NOT_BUILT(Statistic196Function)
