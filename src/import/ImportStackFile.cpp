// HyperCard stack import: the first pass, then the building of the stack and the log.
#include "import/ImportStackFile.h"

#include "import/ImportLog.h"
#include "import/ImportLogWindow.h"
#include "import/ImportedStack.h"
#include "import/ImportedStackBuilder.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

int importStackFile(const char* path, FileStream* stream, Stack*& stack) {
  resetImportState();
  logImport("Importing %s", path ? path : "");
  const size_t firstLineLength = gImportLog.size();
  Stack* built = nullptr;
  int result = 2;
  {
    ImportedStack imported(path ? path : "");
    if (imported.parseFile(stream) == 0) {
      built = buildImportedStack(imported);
      if (built) result = 0;
    }
  }
  if (gImportLog.size() > firstLineLength) showImportLog();
  if (result == 0) stack = built;
  return result;
}

void adoptImportedStack(Stack* stack) {
  if (!gApplication) return;
  Stack* first = gApplication->getStacks();
  stack->owner = first ? static_cast<BaseObject*>(first) : gApplication;
  gApplication->addStack(stack);
  stack->realizeShared();
}
