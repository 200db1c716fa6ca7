// The lists of recently visited and of pushed cards.
#pragma once

class Stack;

// Waiting: the entries and their operations come with the recent-cards code; with no entries,
// forgetting a stack has nothing to drop.
class RecentCards {
 public:
  RecentCards() = default;
  ~RecentCards() = default;
  void removeStack(Stack* stack) { (void)stack; }
};
