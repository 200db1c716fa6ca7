// The busy state of a long operation and its cursor.
#include "objects/BusyState.h"

#include "objects/Stack.h"

// Keeps the busy flag and its stack, changing both before updating the cursors of that stack and
// of gPointerStack, which is updated only once when the two are the same.
uint8_t gBusy = 0;
Stack* gBusyStack = nullptr;

void beginBusy(Stack* stack, int) {
  gBusy = 1;
  gBusyStack = stack;
  if (stack) stack->updateCursor(true);
  if (gPointerStack && gPointerStack != stack) gPointerStack->updateCursor(true);
}

void endBusyBeforeWait() {
  if (!gBusy) return;
  gBusy = 0;
  Stack* stack = gBusyStack;
  gBusyStack = nullptr;
  if (stack) stack->updateCursor(true);
  if (gPointerStack && gPointerStack != stack) gPointerStack->updateCursor(true);
}
