// HyperCard stack import: the first pass, then the building of the stack.
#include "import/ImportStackFile.h"

#include "import/ImportLog.h"
#include "import/ImportedStack.h"

int importStackFile(const char* path, FileStream* stream, Stack*&) {
  resetImportState();
  logImport("Importing %s", path ? path : "");
  ImportedStack imported(path ? path : "");
  if (imported.parseFile(stream) != 0) return 2;
  // Waiting: the second pass that turns the records into a stack, its cards, groups,
  // controls and clips, and the window showing the log. Until it is built the import fails.
  logImport("stacks are not built from the records yet");
  return 2;
}
