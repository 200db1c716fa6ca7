// Binary encoding and decoding by a format: members and destructors.
#include "functions/BinaryFunctions.h"

XK_FUNCTION_NOT_BUILT(BinaryDecodeFunction)

XK_FUNCTION_NOT_BUILT(BinaryEncodeFunction)
