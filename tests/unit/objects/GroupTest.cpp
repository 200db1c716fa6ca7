// Groups: fitting to their children, scrolling, properties, copies, their stream record and
// the enter and leave messages of nested groups.
#include <memory>
#include <string>

#include "MessageWorld.h"
#include "controls/Scrollbar.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "script/EngineMessages.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

// Gives each test a stack with one card of 400 by 300 and helpers to build groups on it.
// Properties are read and written as text under their numeric codes, the way most tests here
// change a group; where a test writes fields or flags directly, it calls recomputeGeometry()
// itself if the fitted rectangle or content bounds matter.
class GroupTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    card = addCard(stack);
    card->rect = Rect{0, 0, 400, 300};
  }
  // A group on the card (registered with the stack) or inside another group.
  Group* makeGroup(const char* groupName, Group* parent = nullptr) {
    Group* group = new Group();
    group->setName(StringRef::fromCString(groupName));
    group->id = stack->newObjectId();
    if (parent) {
      // addChild() sets the owner and links the group in one step. A group on the card needs
      // three: its owner, its place in the stack's list and an entry on the card.
      parent->addChild(group);
    } else {
      group->owner = card;
      stack->registerObject(group);
      card->addControl(group, false);
    }
    return group;
  }
  // A child group standing for a control at a fixed rectangle (its own bounds are fixed).
  Group* makeBox(Group* parent, const Rect& r) {
    Group* box = new Group();
    box->id = stack->newObjectId();
    // Flags and rectangle are set before addChild(), because adding a child refits the parent at
    // once and has to see the final rectangle.
    box->flags |= kGroupFixedBounds | kGroupLockPosition;
    box->rect = r;
    parent->addChild(box);
    return box;
  }
  std::string get(BaseObject* object, int code) {
    ScriptValue value;
    // Reading has to succeed, so it is checked here, while set() hands back the raw result: tests
    // expect 1 for an accepted value and 0 for a refused one.
    EXPECT_EQ(object->getProperty(0, code, value, StringRef(), false), 1) << code;
    value.ensureText();
    return std::string(value.text.view());
  }
  int set(BaseObject* object, int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return object->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  static std::string rectText(const Rect& r) {
    // The last two numbers are width and height, not the right and bottom edges.
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
  }
  // The group's record as bytes.
  static std::string record(Group* group) {
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    EXPECT_EQ(group->save(out.get(), 0), kStreamOk);
    // The bytes are copied into the string before the writer that owns them is freed.
    return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
  }
  // A group read from the bytes (after their tag byte); the status of the read in `status`.
  static Group* read(const std::string& bytes, int& status, std::string* rest = nullptr) {
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size())));
    uint8_t tag = 0;
    readByte(tag, in.get());
    Group* group = new Group();
    // load() expects the tag byte to be consumed already, so it is read and checked first. The
    // group is returned even when the read fails, and the caller has to delete it.
    status = tag == kGroupTag ? group->load(in.get(), "2.7") : kStreamReadFailed;
    // The byte after the record shows where load() stopped; rest stays empty when nothing is left.
    if (rest) {
      uint8_t next = 0;
      *rest = readByte(next, in.get()) == kStreamOk ? std::string(1, static_cast<char>(next)) : "";
    }
    return group;
  }

  Stack* stack;
  Card* card;
};

TEST_F(GroupTest, FitsItsRectangleToItsChildrenAndMargins) {
  Group* group = makeGroup("g");
  // Zero margins leave the plain union of the children: x from 20 to 120 and y from 10 to 70,
  // which is 20,10,100,60.
  ASSERT_EQ(set(group, 442, "0"), 1);
  makeBox(group, Rect{20, 30, 50, 40});
  makeBox(group, Rect{100, 10, 20, 20});
  EXPECT_EQ(rectText(group->rect), "20,10,100,60");
  // The order is left, top, right, bottom. The left edge goes from 20 to 15 and the top from 10 to
  // 4; the width becomes 100 + 5 + 7 = 112 and the height 60 + 6 + 8 = 74.
  ASSERT_EQ(set(group, 442, "5,6,7,8"), 1);
  EXPECT_EQ(rectText(group->rect), "15,4,112,74");
  EXPECT_TRUE(group->flags & kGroupMarginsStored);
  ASSERT_EQ(set(group, 442, std::to_string(gDefaultMargin).c_str()), 1);
  EXPECT_FALSE(group->flags & kGroupMarginsStored);  // default margins are not stored
  // A border widens the group by its width on every side.
  group->lineWidth = 3;
  ASSERT_EQ(set(group, 442, "0"), 1);
  group->flags |= kDrawsBorder;
  // The border flag is set directly, so the group has to be refitted by hand. With 3 on each side
  // 20,10,100,60 becomes 17,7,106,66.
  group->recomputeGeometry(false);
  EXPECT_EQ(rectText(group->rect), "17,7,106,66");
}

TEST_F(GroupTest, ScrollingClampsToTheContentAndMovesTheChildren) {
  Group* group = makeGroup("g");
  // The locked rectangle keeps the view at 100 by 100 although the child is 300 wide; otherwise
  // the group would grow to fit and there would be nothing to scroll.
  group->flags |= kGroupLockPosition;
  group->rect = Rect{0, 0, 100, 100};
  ASSERT_EQ(set(group, 442, "0"), 1);
  Group* wide = makeBox(group, Rect{0, 0, 300, 50});
  group->recomputeGeometry(false);
  ASSERT_EQ(group->contentBounds.width, 300);
  EXPECT_EQ(group->scrollHorizontallyBy(50, false), 1);
  EXPECT_EQ(group->scrollX, 50);
  // Scrolling moves the children themselves: a scroll of 50 puts the child's left edge at 0 - 50.
  EXPECT_EQ(wide->rect.x, -50);
  group->scrollHorizontallyBy(1000, false);
  EXPECT_EQ(group->scrollX, 200);  // content width less the view
  group->scrollHorizontallyBy(-5000, false);
  EXPECT_EQ(group->scrollX, 0);
  EXPECT_EQ(wide->rect.x, 0);
  group->scrollVerticallyBy(20, false);  // the content is lower than the view: no scrolling
  EXPECT_EQ(group->scrollY, 0);
}

TEST_F(GroupTest, InnerBoundsAndExclusiveChoiceProperties) {
  Group* group = makeGroup("g");
  makeBox(group, Rect{10, 10, 20, 20});
  ASSERT_EQ(set(group, 361, "0,0,500,400"), 1);
  EXPECT_EQ(get(group, 361), "0,0,500,400");
  EXPECT_EQ(get(group, 516), "0,0,500,400");
  ASSERT_EQ(set(group, 361, ""), 1);  // empty: the bounds follow the children again
  EXPECT_EQ(get(group, 361), "");
  EXPECT_EQ(rectText(group->contentBounds), rectText(group->rect));
  // Two numbers do not make a rectangle: the call answers 0 and reports error 356.
  EXPECT_EQ(set(group, 361, "1,2"), 0);
  EXPECT_NE(runtimeErrors().find("356"), std::string::npos);

  // Property 353 is turned off first, so that the "true" read back below can come only from
  // setting 354.
  ASSERT_EQ(set(group, 353, "false"), 1);
  ASSERT_EQ(set(group, 354, "true"), 1);  // exclusive choice turns arrow-key navigation on
  EXPECT_EQ(get(group, 353), "true");
  EXPECT_EQ(set(group, 354, "maybe"), 0);
  EXPECT_NE(runtimeErrors().find("352"), std::string::npos);

  ASSERT_EQ(set(group, 360, "true"), 1);
  EXPECT_TRUE(group->isBackground());
  EXPECT_EQ(get(group, 360), "true");
  ASSERT_EQ(set(group, 448, "Options"), 1);
  EXPECT_EQ(get(group, 448), "Options");
  EXPECT_TRUE(group->flags & kGroupHasTitle);
  // An empty title removes the title altogether: kGroupHasTitle goes off again.
  ASSERT_EQ(set(group, 448, ""), 1);
  EXPECT_FALSE(group->flags & kGroupHasTitle);
  ASSERT_EQ(set(group, 359, "30,40"), 1);
  EXPECT_EQ(get(group, 359), "30,40");
}

TEST_F(GroupTest, CopiesKeepTheIdsOfNestedChildrenOnlyWhenAsked) {
  Group* group = makeGroup("g");
  Group* inner = makeGroup("inner", group);
  Group* deep = makeGroup("deep", inner);
  // The copies stand on no card and in no stack, so the unique_ptr is their only owner.
  std::unique_ptr<Group> kept(static_cast<Group*>(group->cloneInto(false, 0, true)));
  ASSERT_TRUE(kept && kept->children);
  auto* keptInner = static_cast<Group*>(kept->children);
  EXPECT_EQ(keptInner->id, inner->id);
  EXPECT_EQ(keptInner->owner, kept.get());
  ASSERT_NE(keptInner->children, nullptr);
  EXPECT_EQ(keptInner->children->id, deep->id);
  // Equal ids must not mean shared objects: the children are copied at every level, and each copy
  // belongs to its copied parent.
  EXPECT_NE(keptInner->children, deep);

  std::unique_ptr<Group> fresh(static_cast<Group*>(group->clone(false, 0)));
  // A plain clone leaves the ids of nested children at 0, so they cannot clash with the originals;
  // the names are carried over.
  EXPECT_EQ(fresh->children->id, 0u);
  EXPECT_STREQ(fresh->children->name, "inner");
}

TEST_F(GroupTest, RecordWithTitleMarginsAndNestedGroupsLoadsBackEqual) {
  Group* group = makeGroup("outer");
  ASSERT_EQ(set(group, 448, "Choices"), 1);
  ASSERT_EQ(set(group, 442, "1,2,3,4"), 1);
  ASSERT_EQ(set(group, 432, "true"), 1);
  Group* inner = makeGroup("inner", group);
  makeBox(inner, Rect{40, 40, 30, 30});
  makeBox(group, Rect{100, 100, 10, 10});
  // The record is taken after the last change, as adding children refits the groups and so changes
  // the rectangles it stores.
  const std::string bytes = record(group);

  int status = -1;
  std::unique_ptr<Group> loaded(read(bytes, status));
  ASSERT_EQ(status, kStreamOk);
  EXPECT_EQ(std::string(loaded->getTitle().view()), "Choices");
  EXPECT_EQ(loaded->leftMargin, 1);
  EXPECT_EQ(loaded->topMargin, 2);
  EXPECT_EQ(loaded->rightMargin, 3);
  EXPECT_EQ(loaded->bottomMargin, 4);
  EXPECT_EQ(loaded->flags, group->flags);
  EXPECT_EQ(rectText(loaded->rect), rectText(group->rect));
  ASSERT_NE(loaded->children, nullptr);
  auto* loadedInner = static_cast<Group*>(loaded->children);
  EXPECT_STREQ(loadedInner->name, "inner");
  EXPECT_EQ(loadedInner->owner, loaded.get());
  ASSERT_NE(loadedInner->children, nullptr);
  EXPECT_EQ(rectText(loadedInner->children->rect), "40,40,30,30");
  // Saving the loaded group again and comparing bytes catches stored fields that the checks above
  // do not look at.
  EXPECT_EQ(record(loaded.get()), bytes);
}

TEST_F(GroupTest, ScrolledGroupSavesItsChildrenUnscrolledAndLoadsWithoutOffset) {
  Group* group = makeGroup("g");
  group->flags |= kGroupLockPosition;
  group->rect = Rect{0, 0, 100, 100};
  ASSERT_EQ(set(group, 442, "0"), 1);
  Group* wide = makeBox(group, Rect{0, 0, 300, 50});
  group->recomputeGeometry(false);
  const std::string unscrolled = record(group);
  group->scrollHorizontallyBy(50, false);
  ASSERT_EQ(group->scrollX, 50);
  // The record has to hold the children at their unscrolled places, though the child stands at -50
  // at this moment. The lines after it check that saving leaves no trace: the same scroll, the
  // same child position, and kNoMessages not left set.
  EXPECT_EQ(record(group), unscrolled);
  EXPECT_EQ(group->scrollX, 50);  // scrolled as before
  EXPECT_EQ(wide->rect.x, -50);
  EXPECT_FALSE(group->stateFlags & kNoMessages);

  int status = -1;
  std::unique_ptr<Group> loaded(read(unscrolled, status));
  ASSERT_EQ(status, kStreamOk);
  // The scroll offset is not part of what comes back. A child stored at its scrolled place would
  // return at -50 and stay shifted.
  EXPECT_EQ(loaded->scrollX, 0);
  EXPECT_EQ(loaded->children->rect.x, 0);
}

TEST_F(GroupTest, RecordEndsBeforeATagNoGroupHoldsAndFailsOnACutRecord) {
  Group* group = makeGroup("g");
  std::string bytes = record(group);
  ASSERT_EQ(bytes.back(), static_cast<char>(kGroupEndTag));
  // The end tag is swapped for a card tag, which cannot start a child of a group. load() has to
  // take it as the end of the group and leave it unread.
  std::string open = bytes.substr(0, bytes.size() - 1) + std::string(1, static_cast<char>(kCardTag));
  int status = -1;
  std::string rest;
  std::unique_ptr<Group> loaded(read(open, status, &rest));
  EXPECT_EQ(status, kStreamOk);
  EXPECT_EQ(rest, std::string(1, static_cast<char>(kCardTag)));  // left for the next reader

  // Without the end tag the bytes simply run out, which is a failure, unlike meeting a foreign
  // tag.
  std::unique_ptr<Group> cut(read(bytes.substr(0, bytes.size() - 1), status));
  EXPECT_NE(status, kStreamOk);
}

TEST_F(GroupTest, NestedGroupsGetEnterMessagesDepthFirstAndLeaveMessagesDeepestFirst) {
  Group* group = makeGroup("g");
  Group* a = makeGroup("a", group);
  Group* a1 = makeGroup("a1", a);
  Group* b = makeGroup("b", group);
  std::vector<std::string> log;
  // The outermost group gets no handlers, so the log shows the nested ones only. g and message are
  // captured by value because the handlers run after the loop has ended; log is captured by
  // reference and must outlive the sends.
  for (Group* g : {a, a1, b})
    for (EngineMessage message : {kMessageGroupEntering, kMessageGroupLeaving})
      engine.addHandler(g, engineMessageName(message), [&log, g, message](BaseObject*, Parameter*) {
        log.push_back(std::string(message == kMessageGroupEntering ? "Entering " : "Leaving ") + g->name);
        return kSendHandled;
      });
  EXPECT_EQ(group->sendNestedEnterMessages(0), 1);
  EXPECT_EQ(group->sendNestedLeaveMessages(), 1);
  // On entering, a parent comes before its children; on leaving, after them. Siblings keep their
  // order both ways, so b is last in each half.
  EXPECT_EQ(log, (std::vector<std::string>{"Entering a", "Entering a1", "Entering b", "Leaving a1",
                                           "Leaving a", "Leaving b"}));
}

TEST_F(GroupTest, EmptyGroupIsHitByThePointerToolOnly) {
  Group* group = makeGroup("g");
  group->rect = Rect{0, 0, 50, 50};
  const Rect point{10, 10, 1, 1};
  stack->windowMode = 1;
  gCurrentTool = kToolBrowse;
  EXPECT_FALSE(group->hitTest(point));
  gCurrentTool = kToolPointer;
  EXPECT_TRUE(group->hitTest(point));
  // The tool is a global and has to be put back for the tests that follow.
  gCurrentTool = kToolBrowse;
}

TEST_F(GroupTest, DeletionIsRefusedWhenLockedOrAChildIsBusy) {
  Group* group = makeGroup("g");
  Group* inner = makeGroup("inner", group);
  ASSERT_EQ(set(group, 286, "true"), 1);
  EXPECT_FALSE(group->deleteObject());
  ASSERT_EQ(set(group, 286, "false"), 1);
  // A running count on a nested child is enough to refuse the deletion of the whole group, with
  // error 347.
  inner->runningCount = 1;
  EXPECT_FALSE(group->deleteObject());
  EXPECT_NE(runtimeErrors().find("347"), std::string::npos);
  inner->runningCount = 0;
  group->flags |= kGroupLockPosition;
  // A rectangle unlike the fitted one, so that a refit during the deletion would show.
  group->rect = Rect{5, 6, 70, 80};
  EXPECT_TRUE(group->deleteObject());
  EXPECT_EQ(card->findEntry(group), nullptr);
  EXPECT_EQ(rectText(group->rect), "5,6,70,80");  // kept for an undo
  // deleteObject() takes the group off its card but does not free it, so the test still owns it
  // and has to.
  delete group;
}

}  // namespace

namespace {

TEST_F(GroupTest, EditingInPlaceGivesTheChildrenBackInTheTemporaryCardsOrderAndRefits) {
  Group* group = makeGroup("g");
  ASSERT_EQ(set(group, 442, "0"), 1);
  Group* a = makeBox(group, Rect{10, 10, 20, 20});
  Group* b = makeBox(group, Rect{50, 50, 20, 20});
  ++stack->openCount;  // shown, as far as editing in place is concerned
  // The card has to be open and the stack counted as open before editing in place starts. Both are
  // undone at the end, the card first.
  card->open();
  stack->startEditingBackground(group);
  ASSERT_TRUE(stack->isEditingBackground());
  Card* editing = stack->currentCard;
  ASSERT_NE(editing, card);
  // The order on the temporary card is now b, a. Ending the edit hands the children back in that
  // order, so b becomes the head of the group's ring.
  ASSERT_EQ(editing->relayerControl(b, 1), 1);  // b to the bottom
  stack->stopEditingBackground();
  EXPECT_EQ(stack->currentCard, card);
  ASSERT_EQ(group->children, b);
  EXPECT_EQ(b->nextAs<Control>(), a);
  EXPECT_EQ(a->owner, group);
  // Both boxes keep their places, so the refit spans 10 to 70 on each axis.
  EXPECT_EQ(rectText(group->rect), "10,10,60,60");
  card->close();
  --stack->openCount;
}

}  // namespace

namespace {

TEST_F(GroupTest, RelayeringMovesControlsIntoAndOutOfGroupsOnlyWhenAllowed) {
  Group* group = makeGroup("g");
  Button* a = new Button();
  Button* b = new Button();
  for (Button* child : {a, b}) {
    child->id = stack->newObjectId();
    group->addChild(child);
  }
  Button* x = addControl(stack, card);
  card->addControl(x, false);
  card->open();
  // Writes the card's layers from bottom to top, with the group's children in parentheses. Layer
  // numbers count the group and then its children, so the start is g 1, a 2, b 3, x 4.
  auto order = [&]() {
    std::string text;
    for (ControlEntry* e = card->entries; e;) {
      Control* c = e->getControl();
      text += c == group ? "g(" : c == x ? "x " : "? ";
      if (c == group)
        for (Control* child = group->children; child;) {
          text += child == a ? "a " : child == b ? "b " : child == x ? "x " : "? ";
          child = child->nextAs<Control>() == group->children ? nullptr : child->nextAs<Control>();
        }
      if (c == group) text += ") ";
      e = e->nextAs<ControlEntry>() == card->entries ? nullptr : e->nextAs<ControlEntry>();
    }
    return text;
  };
  gRelayerIntoGroups = 0;
  EXPECT_EQ(card->relayerControl(x, 3), 1);  // inside the group's layers: before the group
  EXPECT_EQ(order(), "x g(a b ) ");
  // The refused move answers 0 and leaves the order as it was, which the next order() check builds
  // on.
  EXPECT_EQ(card->relayerControl(a, 1), 0);  // a child stays in its group
  gRelayerIntoGroups = 1;
  // The target layer is counted with x taken out: g is 1 and a is 2, so layer 3 means right after
  // a, inside the group.
  EXPECT_EQ(card->relayerControl(x, 3), 1);  // after a, in the group
  EXPECT_EQ(order(), "g(a x b ) ");
  EXPECT_EQ(card->relayerControl(x, 2), 1);  // the group itself is the reference: its first child
  EXPECT_EQ(order(), "g(x a b ) ");
  EXPECT_EQ(x->owner, group);
  // x has moved between two open owners, so it must be open exactly once: neither closed by
  // leaving the card nor opened a second time by the group.
  EXPECT_EQ(x->openCount, 1);
  EXPECT_EQ(card->relayerControl(x, 1), 1);  // out again, at the bottom of the card
  EXPECT_EQ(order(), "x g(a b ) ");
  EXPECT_EQ(x->owner, card);
  EXPECT_EQ(x->openCount, 1);
  gRelayerIntoGroups = 0;
  card->close();
}

}  // namespace

namespace {

// A control that takes every press and release and notes what it got.
class PressRecorder : public Button {
 public:
  // The comma expression notes the press and then answers true, which tells the group that the
  // child took it.
  bool mouseDown(uint16_t button) override { return log += "down" + std::to_string(button) + " ", true; }
  bool mouseUp(uint16_t button) override { return log += "up" + std::to_string(button) + " ", true; }
  void mouseLeave() override { log += "leave "; }
  std::string log;
};

TEST_F(GroupTest, PressesAndReleasesGoToTheChildUnderThePointerOrToTheGroupUnderThePointerTool) {
  Group* group = makeGroup("g");
  auto* child = new PressRecorder();
  child->id = stack->newObjectId();
  group->addChild(child);
  // Set directly instead of through a pointer move. Presses and releases are passed to this child,
  // so it has to be in place before the first mouseDown().
  group->childUnderPointer = child;
  std::vector<std::string> sent;
  engine.addHandler(group, engineMessageName(kMessagePointerPressed), [&sent](BaseObject*, Parameter* p) {
    sent.push_back("pressed " + parameterTexts(p));
    return kSendHandled;
  });
  EXPECT_TRUE(group->mouseDown(1));
  // pressed holds the button number until the release, which clears both it and busyChild.
  EXPECT_EQ(group->pressed, 1);
  EXPECT_TRUE(group->mouseUp(1));
  EXPECT_EQ(group->pressed, 0);
  EXPECT_EQ(group->busyChild, nullptr);
  group->mouseLeave();
  EXPECT_EQ(child->log, "down1 up1 leave ");
  EXPECT_EQ(group->childUnderPointer, nullptr);

  stack->windowMode = 1;
  gCurrentTool = kToolPointer;  // the group is one control; its children hear nothing
  // mouseLeave() cleared this above, so it is set again. That the child then hears nothing is due
  // to the tool, not to a missing child.
  group->childUnderPointer = child;
  EXPECT_TRUE(group->mouseDown(3));
  // The group itself gets the message, with the button number as its parameter, and the child's
  // log stays unchanged.
  EXPECT_EQ(sent, std::vector<std::string>{"pressed 3"});
  EXPECT_EQ(child->log, "down1 up1 leave ");
  gSelectGroupedControls = 1;  // unless grouped controls are selectable
  EXPECT_TRUE(group->mouseDown(1));
  EXPECT_EQ(child->log, "down1 up1 leave down1 ");
  gSelectGroupedControls = 0;
  gCurrentTool = kToolBrowse;
}

}  // namespace

namespace {

// Takes the focus without doing anything but setting or clearing kHasFocus, so the test can read
// from that flag alone who has it.
class FocusTaker : public Button {
 public:
  FocusTaker() { flags |= kTakesFocus; }
  void receiveFocus() override { stateFlags |= kHasFocus; }
  void loseFocus() override { stateFlags &= ~uint32_t{kHasFocus}; }
};

TEST_F(GroupTest, ArrowsCycleTheFocusInsideTheGroupAndTabLeavesIt) {
  Group* group = makeGroup("g");
  group->flags |= kGroupArrowKeys;
  FocusTaker* children[3];
  for (FocusTaker*& child : children) {
    child = new FocusTaker();
    child->id = stack->newObjectId();
    group->addChild(child);
  }
  auto* after = addControl<FocusTaker>(stack, card);
  // The control stands after the group on the card, so it is the next one in line when Tab leaves
  // the group.
  card->addControl(after, false);
  card->open();
  ASSERT_TRUE(card->focusNext(true));
  // Answers 0 to 2 for the group's children, 3 for the control after the group and -1 when none of
  // them has the focus.
  auto focusedIndex = [&]() {
    for (int i = 0; i < 3; ++i)
      if (children[i]->stateFlags & kHasFocus) return i;
    return (after->stateFlags & kHasFocus) ? 3 : -1;
  };
  EXPECT_EQ(focusedIndex(), 0);
  EXPECT_EQ(card->getFocusedControl(), children[0]);
  // Starting from child 0, three presses give 1, 2 and then 0 again, since the last child wraps to
  // the first.
  const int expected[] = {1, 2, 0};  // Right moves on and wraps round
  for (int want : expected) {
    EXPECT_TRUE(group->keyDown("", 0xFF53));
    EXPECT_EQ(focusedIndex(), want);
  }
  EXPECT_TRUE(group->keyDown("", 0xFF52));  // Up from the first wraps to the last
  EXPECT_EQ(focusedIndex(), 2);
  EXPECT_TRUE(group->keyDown("\t", 0xFF09));  // Tab leaves the group for the next control
  EXPECT_EQ(focusedIndex(), 3);
  // Leaving clears the group's own focus flag too, but the group still remembers the child that
  // had the focus last, here the one Up had reached.
  EXPECT_FALSE(group->stateFlags & kHasFocus);
  EXPECT_EQ(group->lastFocusedChild, children[2]);
  card->close();
}

}  // namespace

namespace {

TEST_F(GroupTest, MovingCarriesTheChildrenAndResizingFromTheTopLeftScrollsInstead) {
  Group* group = makeGroup("g");
  group->flags |= kGroupLockPosition | kGroupVerticalBar;
  // Both the flag and the scrollbar object are set by hand, so the group has a bar whose placement
  // can be checked after a move.
  group->verticalBar = new Scrollbar();
  group->barThickness = 10;
  ASSERT_EQ(set(group, 442, "0"), 1);
  group->rect = Rect{0, 0, 100, 100};
  Group* box = makeBox(group, Rect{0, 0, 50, 50});
  group->recomputeGeometry(false);
  ASSERT_EQ(group->scrollX, 0);

  // The size is unchanged, so this counts as a move and the box shifts by 20,30. The bar goes to
  // the right edge: 20 + 100 - 10 = 110, at the full height of 100.
  group->setRect(Rect{20, 30, 100, 100});  // moved: the content goes along
  EXPECT_EQ(rectText(box->rect), "20,30,50,50");
  EXPECT_EQ(group->scrollX, 0);
  EXPECT_EQ(rectText(group->verticalBar->rect), "110,30,10,100");

  // Before and after, the right edge is at 120 and the bottom at 130. Only the top left moves, by
  // 10 each way, so the box stays where it is and the scroll takes up the difference.
  group->setRect(Rect{30, 40, 90, 90});  // right and bottom edges stay: the view scrolls
  EXPECT_EQ(rectText(box->rect), "20,30,50,50");
  EXPECT_EQ(group->scrollX, 10);
  EXPECT_EQ(group->scrollY, 10);
}

// A group's properties array copies one group's settings onto another.
TEST_F(GroupTest, PropertiesArrayCarriesSettingsFromOneGroupToAnother) {
  Group* source = makeGroup("source");
  ASSERT_EQ(set(source, 448, "Options"), 1);
  ASSERT_EQ(set(source, 442, "1,2,3,4"), 1);
  ScriptValue all;
  ASSERT_EQ(source->getProperty(0, 338, all, StringRef(), false), 1);
  // The settings must arrive as an array, since the same value is handed to the target unchanged.
  ASSERT_NE(all.getArray(), nullptr);
  Group* target = makeGroup("target");
  EXPECT_EQ(target->setProperty(0, 338, all, StringRef(), StringRef(), false), 1) << runtimeErrors();
  // The name is one of the settings in the array, so the target is renamed to match the source.
  EXPECT_STREQ(target->name, "source");
  EXPECT_EQ(get(target, 448), "Options");
  EXPECT_EQ(get(target, 442), get(source, 442));
}

}  // namespace
