// Operations of the stack lists.
#include "objects/StackList.h"

#include <algorithm>

void StackList::add(Stack* stack) { stacks_.push_back(stack); }

void StackList::remove(Stack* stack) { std::erase(stacks_, stack); }

void StackList::moveToFront(Stack* stack) {
  if (!stack) return;
  auto it = std::find(stacks_.begin(), stacks_.end(), stack);
  if (it == stacks_.end()) return;
  std::rotate(stacks_.begin(), it, it + 1);
}

void StackList::closeAll() { stacks_.clear(); }

void StackList::releaseAll() { stacks_.clear(); }
