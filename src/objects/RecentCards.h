// The lists of recently visited and of pushed cards.
#pragma once

// Waiting: the entries and their operations come with the recent-cards code.
class RecentCards {
 public:
  RecentCards() = default;
  ~RecentCards() = default;
};
