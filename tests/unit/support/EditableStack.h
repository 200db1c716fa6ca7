// A stack to paste into: registered with the Application, in an editable window's mode, with a
// current card of 400 x 300.
#pragma once
#include "objects/Card.h"
#include "objects/Stack.h"
#include "shell/Application.h"

inline Stack* makeEditableStack(const char* stackName) {
  Stack* stack = new Stack();
  stack->setName(StringRef::fromCString(stackName));
  gApplication->addStack(stack);
  stack->owner = gApplication;
  stack->windowMode = kWindowModeEditable;
  Card* card = new Card();
  card->id = stack->newObjectId();
  card->owner = stack;
  card->rect = Rect{0, 0, 400, 300};
  card->appendTo(stack->cards);
  stack->currentCard = card;
  return stack;
}
