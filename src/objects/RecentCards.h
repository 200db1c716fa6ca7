// The lists of recently visited and of pushed cards.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"

class Card;
class ScriptValue;
class Stack;

// One card on a card list; the node does not own the card.
class CardListNode : public ListNode {
 public:
  explicit CardListNode(Card* c) : card(c) {}
  Card* card;
};

// A ring of visited cards standing on one of them (the head). From the head, `next` goes to
// older entries and `prev` to newer ones, both wrapping around; the end marker is the oldest
// entry. The pushed-card list uses the same object, with only the head and the count.
class RecentCards {
 public:
  RecentCards() = default;
  ~RecentCards() { clear(); }
  RecentCards(const RecentCards&) = delete;
  RecentCards& operator=(const RecentCards&) = delete;

  // Records a visit: nothing when the head already is the card or visits are locked; else the
  // card becomes the head, just newer than the old head, and a list that held more than the
  // limit before is trimmed.
  void push(Card* card);
  // Drops the oldest entries until at most kRecentCardLimit remain.
  void trim();
  // Remove every entry of the card, or of every card of the stack.
  void removeCard(Card* card);
  void removeStack(Stack* stack);
  // Moves the head n steps (n > 0 towards newer, n < 0 towards older) and goes to its card.
  // 0 on an empty list.
  int goBy(int n);
  // The card n steps away from the head (same directions), or null on an empty list.
  Card* cardAt(int n) const;
  // Makes the oldest or the newest entry the head and goes to its card; 0 on an empty list.
  int goToEnd(bool oldest);
  // Trims, then lists the property of the cards (of the stack, or all) one per line, from the
  // head towards older entries. 1, or 0 when a card fails to answer.
  int listProperty(int code, Stack* stack, ScriptValue& value);
  int listProperty195(Stack* stack, ScriptValue& value) { return listProperty(195, stack, value); }
  int listProperty201(Stack* stack, ScriptValue& value) { return listProperty(201, stack, value); }
  // Destroys every node.
  void clear();

  uint32_t getCount() const { return count; }

  CardListNode* head = nullptr;
  CardListNode* endMarker = nullptr;
  uint32_t count = 0;

 private:
  // Unlinks and destroys a node, keeping the head and the end marker on live nodes.
  void dropNode(CardListNode* node);
  int goToHeadCard();
};

inline constexpr uint16_t kRecentCardLimit = 32;

// While set, visits are not recorded.
extern uint8_t gRecentCardsLocked;

// Destroys every node of a card list (shutdown, both lists).
void clearCardList(RecentCards& list);
// Puts a card at the front of the pushed-card list; nothing for no card.
void pushCardOnList(RecentCards& list, Card* card);
// Takes the front card off the pushed-card list; an empty list gives the current card of the
// first open stack (null when none is open).
Card* popCardFromList(RecentCards& list);
