// Start-up and shutdown steps of the operating-system layer that carry no arguments.
#pragma once
#include "values/StringRef.h"

// Start-up mode 2 ("check") only confirms that the command line reads: nothing more to do.
void runCheckModeAction();
// Looks up a named colour depth for option 4 ("TrueColor" 24, "PseudoColor" 8, "StaticGray"
// 1 ...); -1 when the name is unknown.
int lookupDepthName(const char* name, int kind);
