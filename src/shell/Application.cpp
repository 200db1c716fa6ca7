// The Application object: start-up road of the first stack.
#include "shell/Application.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/Parameter.h"
#include "shell/CommandLine.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemLayer.h"
#include "stackfile/AttachedStack.h"
#include "values/Variable.h"

namespace {
const char* programPath() { return gProgramPath ? gProgramPath : "xk"; }

void setResult(const char* text) {
  if (gResultVariable)
    gResultVariable->value.setText(StringRef::fromCString(text));
}

// Waiting: engine message names move into the vocabulary table with the script front end.
constexpr char kStartupNotice[] = "startup";
constexpr char kInstanceCheckMessage[] = "instanceCheck";
}  // namespace

Application::Application() {
  static constexpr char kApplicationName[] = "xk";
  name = duplicateCString(kApplicationName);
  flags = 0;
}

Application::~Application() {
  std::free(baseFolder);
  std::free(programFolder);
}

const char* Application::getStartupModeName(int mode) {
  return mode >= 0 && mode < kStartupModeCount ? kStartupModeNames[mode] : "";
}

int Application::openStackFile(StringRef name, Stack*& stack) {
  stack = nullptr;
  char* path = name.toCString();
  if (!path) return 2;
  FILE* file = std::fopen(path, "rb");
  std::free(path);
  if (!file) {
    setResult("can't open file");
    return 2;
  }
  std::fclose(file);
  // Waiting: reading stack files (and running a script file given in their place) comes with
  // the stack-file code; until then no file loads.
  setResult("can't read stack files yet");
  return 2;
}

void Application::openStackWindow(Stack*) {}

void Application::sendStartupMessage(int check) {
  (void)kInstanceCheckMessage;
  if (check && gStartupMode == 1) {
    static constexpr char kSingleInstanceText[] = "xk single instance";
    if (systemInstanceCheck(StringRef::fromCString(kSingleInstanceText))) std::exit(0);
  }
  if (!gDefaultStack) return;
  Card* card = gDefaultStack->getCard(0);
  if (!card) return;
  if (gStartupMode == 0) {
    card->sendMessage(StringRef::fromCString(kStartupNotice), nullptr, 1, 0);
  } else {
    const char* mode = getStartupModeName(gStartupMode);
    Parameter parameter(StringRef::fromCString(mode));
    card->sendMessage(StringRef::fromCString(kStartupNotice), &parameter, 1, 0);
  }
}

int Application::openStartupStack(const char* firstStackName, const char*) {
  char folder[PATH_MAX];
  baseFolder = duplicateCString(getcwd(folder, sizeof folder) ? folder : "");
  const char* slash = gProgramPath ? std::strrchr(gProgramPath, '/') : nullptr;
  programFolder = static_cast<char*>(std::malloc(slash ? static_cast<size_t>(slash - gProgramPath) + 1 : 1));
  if (programFolder) {
    size_t length = slash ? static_cast<size_t>(slash - gProgramPath) : 0;
    if (length) std::memcpy(programFolder, gProgramPath, length);
    programFolder[length] = '\0';
  }

  if (isStandaloneMode()) {
    // Waiting: the stack stored in the program file is read by the stack-file code.
    std::fprintf(stderr, "%s: can't read the stack stored in the program file yet\n", programPath());
    return 2;
  }
  if (!firstStackName) return 2;
  Stack* stack = nullptr;
  if (openStackFile(StringRef::fromCString(firstStackName), stack) != 0 || !stack) {
    std::fprintf(stderr, "%s: can't open stack file \"%s\"", programPath(), firstStackName);
    if (gResultVariable && gResultVariable->value.text.length)
      std::fprintf(stderr, ": %.*s", static_cast<int>(gResultVariable->value.text.length),
                   reinterpret_cast<const char*>(gResultVariable->value.text.pointer));
    std::fputc('\n', stderr);
    return 2;
  }
  gHomeStack = stack;
  gDefaultStack = stack;
  sendStartupMessage(1);
  return 0;
}
