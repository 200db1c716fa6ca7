// The message box stack: found by its fixed name and remembered, or made by the program.
#include "script/MessageBoxStack.h"

#include <new>

#include "objects/BaseObject.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

namespace {

// The program's own message box: a main stack of style 2 (a palette, window mode 4, as showing
// the message box opens it) with one card. Waiting: the field that shows the text comes with
// fields (the fields issue); until then the card is empty.
Stack* makeMessageBoxStack() {
  if (!gApplication) return nullptr;
  Stack* stack = new (std::nothrow) Stack();
  if (!stack) return nullptr;
  stack->setName(StringRef::fromCString(kMessageBoxStackName));
  stack->flags = (stack->flags & ~kStackStyleMask) | 2;
  stack->rect = Rect{0, 0, 480, 48};
  Stack* first = gApplication->getStacks();
  stack->owner = first ? static_cast<BaseObject*>(first) : gApplication;
  gApplication->addStack(stack);
  // Asking for its card gives it one from the card template.
  if (!stack->findObject(kOrdinalThis, StringRef(), kCardType)) {
    gApplication->deleteStack(stack, true);
    return nullptr;
  }
  return stack;
}

}  // namespace

Stack* messageBoxStack(BaseObject* from, bool make) {
  if (gMessageBoxStack) return gMessageBoxStack;
  BaseObject* object = from ? from : gDefaultStack;
  Stack* stack = object ? object->getStack() : nullptr;
  if (!stack) return nullptr;
  gMessageBoxStack = stack->resolveStackReference(StringRef::fromCString(kMessageBoxStackName));
  if (!gMessageBoxStack && make && !gNoUserInterface) gMessageBoxStack = makeMessageBoxStack();
  return gMessageBoxStack;
}
