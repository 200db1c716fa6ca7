// xk-find-stack: starts like the xk program (without a user interface) and prints, for each
// stack name given, the name and file of the stack it finds. Attached to a copy with
// xk-attach, it shows which stacks a standalone program finds: in standalone mode the
// arguments are only names to look up.
//
//   xk-find-stack [STACKFILE] NAME ...
#include <cstdio>
#include <vector>

#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "stackfile/AttachedStack.h"
#include "values/StringRef.h"

extern char** environ;

int main(int argc, char** argv) {
  std::vector<char*> words;
  words.push_back(argv[0]);
  char noUserInterface[] = "-nw";
  words.push_back(noUserInterface);
  for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
  std::vector<const char*> names(argv + 1 + (isStandaloneMode() ? 0 : 1), argv + argc);
  if (!initializeProgram(static_cast<int>(words.size()), words.data(), environ)) {
    std::fprintf(stderr, "xk-find-stack: start-up failed\n");
    return 1;
  }
  Stack* home = gHomeStack;
  std::printf("home: %s\n", home && home->name ? home->name : "(none)");
  int missing = 0;
  for (const char* name : names) {
    Stack* stack = gApplication->findStack(StringRef::fromCString(name));
    if (stack) {
      std::printf("%s: %s (%s)\n", name, stack->name ? stack->name : "",
                  stack->filePath ? stack->filePath : "");
    } else {
      std::printf("%s: not found\n", name);
      ++missing;
    }
  }
  gQuitFlag = 1;
  shutdownProgram();
  return missing ? 3 : 0;
}
