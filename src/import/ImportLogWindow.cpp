// Showing the log of a stack import: the log stack's window, or standard error without one.
#include "import/ImportLogWindow.h"

#include <cstdio>

#include "import/ImportLog.h"
#include "shell/ShellGlobals.h"

void showImportLog() {
  if (gImportLog.empty()) return;
  // Waiting: the log stack's window; until it is built the lines go to standard error.
  std::fwrite(gImportLog.data(), 1, gImportLog.size(), stderr);
  std::fflush(stderr);
}
