// The Application object: its list of stacks and the start-up message.
#include "shell/Application.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/CommandLine.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemLayer.h"
#include "stackfile/AttachedStack.h"
#include "values/Variable.h"

namespace {
}  // namespace

Application::Application() {
  static constexpr char kApplicationName[] = "xk";
  name = duplicateCString(kApplicationName);
  flags = 0;
}

Application::~Application() {
  while (stacks) {
    Stack* stack = stacks;
    stack->removeFrom(stacks);
    deleteStack(stack, false);
  }
  std::free(baseFolder);
  std::free(programFolder);
}

void Application::addStack(Stack* stack) { stack->appendTo(stacks); }

void Application::removeStack(Stack* stack) {
  if (isOpenStack(stack)) stack->removeFrom(stacks);
}

bool Application::isOpenStack(const Stack* stack) const {
  if (!stacks || !stack) return false;
  const Stack* s = stacks;
  do {
    if (s == stack) return true;
    s = s->nextAs<Stack>();
  } while (s != stacks);
  return false;
}

void Application::deleteStack(Stack* stack, bool unlink) {
  if (!stack) return;
  if (unlink) removeStack(stack);
  if (gHomeStack == stack) gHomeStack = stacks;
  if (gDefaultStack == stack) gDefaultStack = gHomeStack;
  uint8_t locked = gMessagesLocked;
  gMessagesLocked = 1;
  delete stack;
  gMessagesLocked = locked;
}

Stack* Application::findOpenStackByName(StringRef stackName) const {
  if (!stacks) return nullptr;
  Stack* s = stacks;
  do {
    if (s->nameEquals(stackName)) return s;
    s = s->nextAs<Stack>();
  } while (s != stacks);
  return nullptr;
}

const char* Application::getStartupModeName(int mode) {
  return mode >= 0 && mode < kStartupModeCount ? kStartupModeNames[mode] : "";
}

void Application::openStackWindow(Stack*) {}

void Application::sendStartupMessage(int check) {
  if (check && gStartupMode == 1) {
    static constexpr char kSingleInstanceText[] = "xk single instance";
    if (systemInstanceCheck(StringRef::fromCString(kSingleInstanceText))) std::exit(0);
  }
  if (!gDefaultStack) return;
  Card* card = gDefaultStack->getCard(0);
  if (!card) return;
  if (gStartupMode == 0) {
    card->sendMessage(engineMessageText(kMessageStartupNotice), nullptr, 1, 0);
  } else {
    const char* mode = getStartupModeName(gStartupMode);
    Parameter parameter(StringRef::fromCString(mode));
    card->sendMessage(engineMessageText(kMessageStartupNotice), &parameter, 1, 0);
  }
}

