// Ring operations of ListNode: every insertion is the same exchange of predecessors.
#include "objects/ListNode.h"

#include <utility>

ListNode::~ListNode() {
  prev->next = next;
  next->prev = prev;
}

ListNode* ListNode::splice(ListNode* other) {
  // To put ring B before node A: A.prev.next = B, B.prev.next = A, then exchange A.prev, B.prev.
  prev->next = other;
  other->prev->next = this;
  std::swap(prev, other->prev);
  return other;
}

ListNode* ListNode::appendTo(ListNode*& head) {
  if (!head) head = this;
  else head->splice(this);
  return head;
}

ListNode* ListNode::prependTo(ListNode*& head) {
  if (head) head->splice(this);
  head = this;
  return head;
}

ListNode* ListNode::insertAfter(ListNode* other) {
  next->splice(other);
  return other;
}

ListNode* ListNode::removeFrom(ListNode*& head) {
  if (head == this) head = next == this ? nullptr : next;
  prev->next = next;
  next->prev = prev;
  next = prev = this;
  return this;
}

ListNode* ListNode::moveToFront(ListNode*& head) {
  if (head == this) return head;
  removeFrom(head);
  return prependTo(head);
}
