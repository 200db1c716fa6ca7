// A field on the current card of a stack for the benchmarks; the card is not opened, so no
// layout follows what they do to the text.
#pragma once
#include "objects/Card.h"
#include "objects/Stack.h"
#include "text/Field.h"

struct BenchField {
  Stack stack;
  Card* card = nullptr;
  Field* field = nullptr;
  BenchField() {
    card = new Card();
    card->owner = &stack;
    card->id = stack.newObjectId();
    card->appendTo(stack.cards);
    stack.currentCard = card;
    field = new Field();
    field->owner = card;
    field->id = stack.newObjectId();
    stack.registerObject(field);
    card->addControl(field, false);
  }
};
