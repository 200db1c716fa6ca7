// The operating-system steps of start-up.
#include "shell/SystemLayer.h"

#include "values/StringRef.h"

// Supplies two small start-up steps: an action for check mode that does nothing, and a table scan,
// blind to case, that turns a name into a depth.
void runCheckModeAction() {}

int lookupDepthName(const char* name, int) {
  struct Entry {
    const char* name;
    int depth;
  };
  static const Entry kDepths[] = {{"TrueColor", 24},  {"DirectColor", 24}, {"PseudoColor", 8},
                                  {"StaticColor", 8}, {"GrayScale", 8},    {"StaticGray", 1}};
  for (const Entry& entry : kDepths)
    if (equalCStringsNoCase(entry.name, name)) return entry.depth;
  return -1;
}
