// Tests of the intrusive rings that hold every object.
#include <gtest/gtest.h>

#include <string>

#include "objects/ListNode.h"

namespace {

struct Named : ListNode {
  explicit Named(char n) : name(n) {}
  char name;
};

// The list from the head following next, checked against the prev links.
std::string walk(ListNode* head) {
  std::string names;
  if (!head) return names;
  ListNode* node = head;
  do {
    EXPECT_EQ(node->next->prev, node) << "broken link after " << static_cast<Named*>(node)->name;
    names += static_cast<Named*>(node)->name;
    node = node->next;
  } while (node != head && names.size() < 100);
  return names;
}

class ListNodeTest : public ::testing::Test {
 protected:
  Named a{'a'}, b{'b'}, c{'c'}, d{'d'}, e{'e'};
  Named* head = nullptr;
};

TEST_F(ListNodeTest, NewNodesAreRingsOfOne) {
  EXPECT_TRUE(a.isAlone());
  EXPECT_EQ(a.prev, &a);
  b.appendTo(head);
  a.appendTo(head);
  Named copied(a);  // a copy never joins the original's ring
  EXPECT_TRUE(copied.isAlone());
  EXPECT_EQ(walk(head), "ba");
}

TEST_F(ListNodeTest, AppendPrependAndInsert) {
  EXPECT_EQ(b.appendTo(head), &b);
  c.appendTo(head);
  a.prependTo(head);
  EXPECT_EQ(head, &a);
  EXPECT_EQ(walk(head), "abc");
  EXPECT_EQ(head->prev, &c);  // the last node is the head's predecessor
  EXPECT_EQ(a.insertAfter(&d), &d);
  EXPECT_EQ(walk(head), "adbc");
}

TEST_F(ListNodeTest, AppendingARingAppendsAllOfIt) {
  a.appendTo(head);
  ListNode* ring = &c;  // c heads the ring c, d, e
  d.appendTo(ring);
  e.appendTo(ring);
  c.appendTo(head);
  EXPECT_EQ(walk(head), "acde");
  b.prependTo(head);
  EXPECT_EQ(walk(head), "bacde");
}

TEST_F(ListNodeTest, RemoveFrom) {
  a.appendTo(head);
  EXPECT_EQ(a.removeFrom(head), &a);
  EXPECT_EQ(head, nullptr);  // the only node: the list is empty
  EXPECT_TRUE(a.isAlone());

  a.appendTo(head);
  b.appendTo(head);
  c.appendTo(head);
  a.removeFrom(head);  // the head moves to the second node
  EXPECT_EQ(head, &b);
  EXPECT_EQ(walk(head), "bc");
  c.removeFrom(head);
  EXPECT_EQ(walk(head), "b");
  EXPECT_TRUE(c.isAlone());
}

TEST_F(ListNodeTest, MoveToFront) {
  a.appendTo(head);
  b.appendTo(head);
  c.appendTo(head);
  a.moveToFront(head);  // already the head: nothing changes
  EXPECT_EQ(walk(head), "abc");
  c.moveToFront(head);
  EXPECT_EQ(walk(head), "cab");
  d.moveToFront(head);  // a node from outside the list
  EXPECT_EQ(walk(head), "dcab");
  Named* empty = nullptr;
  e.moveToFront(empty);
  EXPECT_EQ(empty, &e);
  EXPECT_EQ(walk(empty), "e");
}

TEST_F(ListNodeTest, SpliceTwiceRestoresTheRings) {
  ListNode* first = &a;
  b.appendTo(first);
  ListNode* second = &c;
  d.appendTo(second);
  a.splice(&c);  // joins: c's ring goes before a
  EXPECT_EQ(walk(&a), "abcd");
  a.splice(&c);  // cuts it again
  EXPECT_EQ(walk(&a), "ab");
  EXPECT_EQ(walk(&c), "cd");
}

TEST_F(ListNodeTest, DestroyedNodeLeavesItsRing) {
  a.appendTo(head);
  {
    Named temporary('t');
    temporary.appendTo(head);
    b.appendTo(head);
    EXPECT_EQ(walk(head), "atb");
  }
  EXPECT_EQ(walk(head), "ab");
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(b.prev, &a);
}

TEST_F(ListNodeTest, DefaultHooksDoNothing) {
  a.nodeNotice();
  a.nodeNoticeWith(&b);
  EXPECT_EQ(a.nodeQuery(), 0);
  EXPECT_TRUE(a.isAlone());
}

}  // namespace
