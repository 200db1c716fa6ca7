// HyperCard stack import: the first pass, then the building of the stack and the log.
#include "import/ImportStackFile.h"

#include "import/ImportLog.h"
#include "import/ImportLogWindow.h"
#include "import/ImportedStack.h"
#include "import/ImportedStackBuilder.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

namespace {

// Adds the stack to the open stacks, owned by the first (by the Application when none is).
void adoptImportedStack(Stack* stack) {
  if (!gApplication) return;
  Stack* first = gApplication->getStacks();
  stack->owner = first ? static_cast<BaseObject*>(first) : gApplication;
  gApplication->addStack(stack);
  stack->realizeShared();
}

}  // namespace

int importStackFile(const char* path, FileStream* stream, Stack*& stack) {
  resetImportState();
  logImport("Importing %s", path ? path : "");
  const size_t firstLineLength = gImportLog.size();
  Stack* built = nullptr;
  {
    ImportedStack imported(path ? path : "");
    if (imported.parseFile(stream) == 0) built = buildImportedStack(imported);
  }
  if (built) adoptImportedStack(built);
  if (gImportLog.size() > firstLineLength) (void)showImportLog(built);
  if (!built) return 2;
  stack = built;
  return 0;
}
