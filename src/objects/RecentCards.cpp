// The recently visited and the pushed card lists.
#include "objects/RecentCards.h"

#include <new>

#include "objects/Card.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

// Keeps cards in a ring of nodes: next leads to older entries, prev to newer ones, and past the
// end marker, the oldest, the ring closes on the newest. Moving through the recent list shifts
// only the head, which is the entry the list stands on, and then shows that card. The pushed-card
// functions at the end use the same ring as a stack, free of the lock and the size limit. While
// the lock is nonzero, push adds nothing.
uint8_t gRecentCardsLocked = 0;

namespace {
// The key text passed to the listed properties (which do not use it).
constexpr char kListPropertyKey[] = "";

// Positive n goes to newer entries, negative to older, wrapping at the ends: with A (head,
// newest), B, C, a step of -4 lands on B and a step of 1 on C.
CardListNode* step(CardListNode* node, int n) {
  for (; n > 0; --n) node = node->prevAs<CardListNode>();
  for (; n < 0; ++n) node = node->nextAs<CardListNode>();
  return node;
}
}  // namespace

void RecentCards::push(Card* card) {
  if (!card || gRecentCardsLocked || (head && head->card == card)) return;
  CardListNode* node = new (std::nothrow) CardListNode(card);
  if (!node) return;
  uint32_t before = count;
  if (!head) {
    endMarker = node;
    head = node;
  } else {
    head->prev->insertAfter(node);
    head = node;
  }
  ++count;
  // The test uses the count before the insertion, so the list may stand one entry over the limit
  // until a later push or listProperty trims it.
  if (before > kRecentCardLimit) trim();
}

void RecentCards::dropNode(CardListNode* node) {
  // The end marker moves to the next-oldest entry (the one just newer than it); the head to
  // the next older one.
  if (node == endMarker) endMarker = node->isAlone() ? nullptr : node->prevAs<CardListNode>();
  ListNode* h = head;
  node->removeFrom(h);
  head = static_cast<CardListNode*>(h);
  if (!head) endMarker = nullptr;
  delete node;
  if (count) --count;
}

void RecentCards::trim() {
  // The oldest entries go; the entry the list stands on stays while others are left.
  while (count > kRecentCardLimit && endMarker) {
    CardListNode* oldest = endMarker;
    // A head on the oldest entry moves to the next newer one first; its next neighbour would be
    // the newest, at the other end.
    if (oldest == head) head = head->prevAs<CardListNode>();
    dropNode(oldest);
  }
}

void RecentCards::removeCard(Card* card) {
  if (!head) return;
  uint32_t left = count;
  CardListNode* node = head;
  // The starting count bounds the walk, since drops can move the head, and a card may occur
  // several times. The neighbour is fetched before dropNode frees the node.
  for (uint32_t i = 0; i < left && head; ++i) {
    CardListNode* following = node->nextAs<CardListNode>();
    bool last = following == node;
    if (node->card == card) dropNode(node);
    if (last) break;
    node = following;
  }
}

void RecentCards::removeStack(Stack* stack) {
  if (!head) return;
  uint32_t left = count;
  CardListNode* node = head;
  for (uint32_t i = 0; i < left && head; ++i) {
    CardListNode* following = node->nextAs<CardListNode>();
    bool last = following == node;
    // Matches through the card's own link, so cards must still belong to the stack when this runs.
    if (node->card && node->card->getStack() == stack) dropNode(node);
    if (last) break;
    node = following;
  }
}

int RecentCards::goBy(int n) {
  if (!head) return 0;
  head = step(head, n);
  return goToHeadCard();
}

Card* RecentCards::cardAt(int n) const { return head ? step(head, n)->card : nullptr; }

int RecentCards::goToEnd(bool oldest) {
  if (!head) return 0;
  head = oldest ? endMarker : endMarker->nextAs<CardListNode>();
  return goToHeadCard();
}

int RecentCards::goToHeadCard() {
  // The head has already moved, so a push of this card during the visit adds no duplicate. It
  // stays moved even when 0 is returned.
  Card* card = head->card;
  Stack* stack = card->getStack();
  if (!stack) return 0;
  if (gDefaultStack && gDefaultStack != stack && gDefaultStack->hasFlagBit23()) gDefaultStack->close();
  stack->goToCard(card, 0, 0);
  int shown = stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0);
  gDefaultStack = stack;
  return shown;
}

int RecentCards::listProperty(int code, Stack* stack, ScriptValue& value) {
  trim();
  value.clear();
  if (!head) return 1;
  ScriptValue line;
  bool first = true;
  CardListNode* node = head;
  do {
    Card* card = node->card;
    if (!stack || card->getStack() == stack) {
      line.clear();
      if (!card->getProperty(0, code, line, StringRef::fromCString(kListPropertyKey), false)) return 0;
      line.ensureText();
      value.appendText(line.text, kAppendLineFeed, first);
      // Cleared only once a line is appended, so skipped cards of other stacks don't count as the
      // first line.
      first = false;
    }
    node = node->nextAs<CardListNode>();
  } while (node != head);
  return 1;
}

void RecentCards::clear() {
  while (head) {
    CardListNode* node = head;
    ListNode* h = head;
    node->removeFrom(h);
    head = static_cast<CardListNode*>(h);
    delete node;
  }
  endMarker = nullptr;
  count = 0;
}

void clearCardList(RecentCards& list) { list.clear(); }

void pushCardOnList(RecentCards& list, Card* card) {
  if (!card) return;
  // Unlike push, a card already at the head is added again, so each push has its own pop.
  CardListNode* node = new (std::nothrow) CardListNode(card);
  if (!node) return;
  node->prependTo(list.head);
  if (!list.endMarker) list.endMarker = node;
  ++list.count;
}

Card* popCardFromList(RecentCards& list) {
  if (!list.head) {
    // An empty list answers the current card of the application's first stack, or null without
    // one.
    Stack* first = gApplication ? gApplication->getStacks() : nullptr;
    return first ? first->currentCard : nullptr;
  }
  CardListNode* node = list.head;
  Card* card = node->card;
  if (node == list.endMarker) list.endMarker = node->isAlone() ? nullptr : node->prevAs<CardListNode>();
  node->removeFrom(list.head);
  delete node;
  --list.count;
  return card;
}
