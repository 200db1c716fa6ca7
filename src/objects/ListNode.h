// Intrusive circular doubly linked lists ("rings"), the base of every object class.
#pragma once

// A node sits in exactly one ring at a time; a node that belongs to no list is a ring of one.
// A list is a head pointer (null when empty) to its first node; the last node is the head's
// predecessor, and following `next` from the head comes back to the head.
class ListNode {
 public:
  ListNode() : next(this), prev(this) {}
  // A copy is a new node: it is a ring of one, whatever ring the original is in.
  ListNode(const ListNode&) : next(this), prev(this) {}
  // Assignment copies the contents of derived classes, never ring membership.
  ListNode& operator=(const ListNode&) { return *this; }
  // Unlinks the node from its ring (its neighbours are joined). A list whose head is this node
  // must have moved its head first (removeFrom).
  virtual ~ListNode();

  // Hooks with empty default bodies for classes that want them.
  virtual void nodeNotice() {}
  virtual void nodeNoticeWith(void* /*argument*/) {}
  virtual int nodeQuery() { return 0; }

  // Inserts this node's whole ring at the end of the list (before the head); an empty list
  // gets this node as its head. Answers the head.
  ListNode* appendTo(ListNode*& head);
  // The same, but this node becomes the head. Answers the head.
  ListNode* prependTo(ListNode*& head);
  // Links the other node, with its ring, right after this node. Answers the other node.
  ListNode* insertAfter(ListNode* other);
  // Exchanges the predecessors of the two nodes: joins two rings into one, or cuts one ring
  // into two. Applied twice to the same two nodes it restores the rings. Answers the other.
  ListNode* splice(ListNode* other);
  // Unlinks this node from the list, leaving it a ring of one; when it was the head, the head
  // moves to its successor, or to null when it was alone. Answers this node.
  ListNode* removeFrom(ListNode*& head);
  // Makes this node (not yet in the list, or already in it) the head. Answers the head.
  ListNode* moveToFront(ListNode*& head);

  // Typed forms for lists whose head is a derived class pointer.
  template <class T>
  T* appendTo(T*& head) {
    ListNode* h = head;
    appendTo(h);
    return head = static_cast<T*>(h);
  }
  template <class T>
  T* prependTo(T*& head) {
    ListNode* h = head;
    prependTo(h);
    return head = static_cast<T*>(h);
  }
  template <class T>
  ListNode* removeFrom(T*& head) {
    ListNode* h = head;
    removeFrom(h);
    head = static_cast<T*>(h);
    return this;
  }
  template <class T>
  T* moveToFront(T*& head) {
    ListNode* h = head;
    moveToFront(h);
    return head = static_cast<T*>(h);
  }
  template <class T>
  T* nextAs() const {
    return static_cast<T*>(next);
  }
  template <class T>
  T* prevAs() const {
    return static_cast<T*>(prev);
  }

  bool isAlone() const { return next == this; }

  ListNode* next;
  ListNode* prev;
};
