// Searching the field text of a stack's cards: the find command's search with its found text,
// and marking the cards that show a text.
#include <vector>

#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "text/Field.h"

namespace {

// The control that stands on the card for the field: the field, or its topmost group.
const BaseObject* holderOnCard(const Field* field) {
  const BaseObject* holder = field;
  while (holder->owner && holder->owner->getType() == kGroupType) holder = holder->owner;
  return holder;
}

// Whether a group around the field is excluded from searches.
bool inExcludedGroup(const Field* field) {
  for (const BaseObject* o = field->owner; o && o->getType() == kGroupType; o = o->owner)
    if (o->flags & kGroupSearchExcluded) return true;
  return false;
}

bool cardHoldsField(const Card* card, const Field* field) {
  return card->hasControlId(holderOnCard(field)->id);
}

}  // namespace

bool Card::findText(const CardSearch& search, bool record) {
  if (!entries || (flags & kCardSearchExcluded)) return false;
  std::vector<Field*> fields;
  if (search.field) {
    if (cardHoldsField(this, search.field)) fields.push_back(search.field);
  } else {
    uint32_t count = 0;
    (void)getControlNumber(kFieldType, kAnyLayer, nullptr, count, false);
    for (uint32_t i = 0; i < count; ++i)
      if (BaseObject* found = findByNumberInLayer(kFieldType, kAnyLayer, i))
        fields.push_back(static_cast<Field*>(found));
  }
  // A search that continues goes on from the field that shows the found text, when it is here.
  size_t from = 0;
  if (record && gFoundField)
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == gFoundField) from = i;
  for (size_t i = from; i < fields.size(); ++i) {
    Field* field = fields[i];
    if (inExcludedGroup(field)) continue;
    if (field->findText(id, search.mode, search.pattern, search.caseSensitive, record)) return true;
  }
  return false;
}

bool Stack::findInCards(const CardSearch& search) {
  Card* const start = currentCard;
  if (!start) return false;
  // The current card first, going on after the found text; then the following cards, each
  // searched without recording: the field's found text is set once its card is current.
  if (start->findText(search, true)) return true;
  for (Card* card = start->nextAs<Card>(); card != start; card = card->nextAs<Card>()) {
    if (!card->findText(search, false)) continue;
    if (gFoundField) gFoundField->clearFoundText();
    if (!goToCard(card, 1, 0) || currentCard != card) return false;
    return card->findText(search, true);
  }
  // Round to the current card again: from its start.
  if (gFoundField) gFoundField->clearFoundText();
  return start->findText(search, true);
}

void Stack::markCardsByFinding(const CardSearch& search, bool mark) {
  if (Card* card = cards) do {
      if (card->findText(search, false)) card->setMarked(mark);
      card = card->nextAs<Card>();
    } while (card != cards);
}
