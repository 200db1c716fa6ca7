// The card operations the stack asks for before cards keep their own entries.
#include "objects/Card.h"

#include <new>

#include "objects/Stack.h"
#include "shell/ShellGlobals.h"

Card* Card::duplicate(bool, bool) {
  Card* copy = new (std::nothrow) Card(*this);
  if (copy) copy->owner = gDefaultStack;
  return copy;
}
