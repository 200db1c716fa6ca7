// The formatted text function: members and destructors.
#include "functions/FormatFunction.h"

XK_FUNCTION_NOT_BUILT(FormatFunction)
