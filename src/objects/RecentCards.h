// The lists of recently visited and of pushed cards.
#pragma once

class Card;
class Stack;

// Waiting: the entries and their operations come with the recent-cards code; with no entries,
// forgetting a stack has nothing to drop.
class RecentCards {
 public:
  RecentCards() = default;
  ~RecentCards() = default;
  void removeStack(Stack* stack) { (void)stack; }
  // Records a card as visited; goes to either end of the list or by a number of entries.
  // Waiting: nothing is recorded, and going anywhere does nothing.
  void push(Card* card) { (void)card; }
  void goToEnd(int last) { (void)last; }
  void goBy(int count) { (void)count; }
};
