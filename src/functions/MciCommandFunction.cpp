// The media control command function: members and destructors.
#include "functions/MciCommandFunction.h"

MciCommandFunction::~MciCommandFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(MciCommandFunction)
