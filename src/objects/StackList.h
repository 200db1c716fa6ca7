// Lists of stacks: the stacks whose window is open, and closed stacks queued for release.
#pragma once
#include <vector>

class Stack;

class StackList {
 public:
  StackList() = default;
  ~StackList() = default;

  void add(Stack* stack);
  void remove(Stack* stack);
  bool isEmpty() const { return stacks_.empty(); }
  // The stack activated, opened or restored comes first; null (an iconified stack) does nothing.
  void moveToFront(Stack* stack);
  // Closes every stack window (first step of shutdown). Waiting: stack windows come with the
  // stack window code; until then the list is only emptied.
  void closeAll();
  // Releases the stacks queued for release: takes them off the list.
  void releaseAll();

 private:
  std::vector<Stack*> stacks_;
};
