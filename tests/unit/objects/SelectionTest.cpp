// The edit-mode selection over a card of plain controls: which additions replace the selection,
// a drag that duplicates, grouping in layer order, deleting with undo, busy clears, and the
// undo step that a card's deletion drops.
#include "PointerWorld.h"
#include "controls/Graphic.h"
#include "objects/DataTransfer.h"
#include "objects/Pickle.h"
#include "objects/UndoRecord.h"
#include "values/Variable.h"

namespace {

// A control that can be copied, as every control class will be.
class Copyable : public Graphic {
 public:
  BaseObject* clone(bool sendNewMessage, int position) override {
    Copyable* copy = new Copyable(*this);
    if (sendNewMessage) copy->placeAfterCreation(position);
    return copy;
  }
};

class SelectionTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    gCurrentTool = kToolPointer;
  }
  void TearDown() override {
    gUndoRecorder->clear();  // its deleted controls go with the deferred deletions
    delete gTemplateGroup;
    gTemplateGroup = nullptr;
    while (gUngroupedGroups) {
      Control* group = gUngroupedGroups;
      group->removeFrom(gUngroupedGroups);
      delete group;
    }
    PointerTest::TearDown();
  }
  // Eight controls stacked on the card, one per layer, each 10 pixels right of the last.
  std::vector<Copyable*> placeEight() {
    std::vector<Copyable*> made;
    for (int16_t i = 0; i < 8; ++i) made.push_back(place<Copyable>(Rect{int16_t(10 * i), 10, 20, 20}));
    return made;
  }
  uint32_t layerOf(BaseObject* control) {
    uint32_t layer = 0;
    return card->getControlNumber(kAnyControlType, kAnyLayer, control, layer, false) ? layer : 0;
  }
  // The ids of the card's controls, bottom first.
  std::vector<uint32_t> cardIds() {
    std::vector<uint32_t> ids;
    if (ControlEntry* first = card->entries) {
      ControlEntry* e = first;
      do {
        ids.push_back(e->getControl()->id);
        e = e->nextAs<ControlEntry>();
      } while (e != first);
    }
    return ids;
  }
};

TEST_F(SelectionTest, AnotherStackOrASelectedCardReplacesTheSelection) {
  Copyable* a = place<Copyable>(Rect{0, 0, 10, 10});
  Copyable* b = place<Copyable>(Rect{20, 0, 10, 10});
  Stack* other = addMainStack("other");
  Card* otherCard = addCard(other);
  Copyable* foreign = addControl<Copyable>(other, otherCard);

  gObjectSelection->add(a);
  gObjectSelection->add(b);
  EXPECT_TRUE(gObjectSelection->contains(a) && gObjectSelection->contains(b));
  // A card of the same stack joins the controls.
  gObjectSelection->add(card);
  EXPECT_TRUE(gObjectSelection->contains(a) && gObjectSelection->contains(card));
  // A control of another stack replaces them all.
  gObjectSelection->add(foreign);
  EXPECT_EQ(gObjectSelection->first(), foreign);
  EXPECT_FALSE((a->stateFlags | b->stateFlags | card->stateFlags) & kSelected);
  // While a card leads, anything added replaces it, even of its own stack.
  gObjectSelection->replace(otherCard);
  gObjectSelection->add(foreign);
  EXPECT_EQ(gObjectSelection->first(), foreign);
  EXPECT_FALSE(gObjectSelection->contains(otherCard));
  EXPECT_FALSE(otherCard->stateFlags & kSelected);
}

TEST_F(SelectionTest, AClearWhileBusyKeepsEverythingSelected) {
  Copyable* a = place<Copyable>(Rect{0, 0, 10, 10});
  Copyable* b = place<Copyable>(Rect{20, 0, 10, 10});
  gObjectSelection->add(a);
  gObjectSelection->add(b);
  gObjectSelection->busy = 1;
  gObjectSelection->clear(1);
  gObjectSelection->replace(a);
  EXPECT_TRUE(gObjectSelection->contains(a) && gObjectSelection->contains(b));
  EXPECT_TRUE(b->stateFlags & kSelected);
  gObjectSelection->busy = 0;
  gObjectSelection->clear(1);
  EXPECT_EQ(gObjectSelection->first(), nullptr);
  EXPECT_FALSE(b->stateFlags & kSelected);
}

TEST_F(SelectionTest, ADuplicatingDragCopiesOnlyOnceThePointerLeavesTheStart) {
  Copyable* lead = place<Copyable>(Rect{100, 100, 40, 40});
  Copyable* other = place<Copyable>(Rect{10, 10, 20, 20});
  Copyable* locked = place<Copyable>(Rect{200, 10, 20, 20});
  locked->flags |= kPositionLocked;
  lead->flags |= kPositionLocked;  // the lead's copy loses the lock and follows the pointer
  gObjectSelection->add(other);
  gObjectSelection->add(locked);
  gModifierKeys = kShiftKeyBit;
  press(110, 110);
  release();
  ASSERT_EQ(gObjectSelection->first(), other);
  gModifierKeys = kControlKeyBit;
  press(110, 110);
  move(110, 110);
  EXPECT_EQ(cardIds().size(), 3u) << "no copy before the pointer moves";
  move(130, 125);
  move(140, 130);
  release();
  gModifierKeys = 0;
  ASSERT_EQ(cardIds().size(), 6u);
  // The sources stay where they were and are no longer selected.
  EXPECT_TRUE(sameRect(lead->rect, Rect{100, 100, 40, 40}));
  EXPECT_TRUE(sameRect(other->rect, Rect{10, 10, 20, 20}));
  EXPECT_FALSE((lead->stateFlags | other->stateFlags | locked->stateFlags) & kSelected);
  // The lead's copy leads and moved with the pointer; the others' copies moved with it, but the
  // locked one's copy kept its place.
  BaseObject* leadCopy = gObjectSelection->first();
  ASSERT_NE(leadCopy, lead);
  EXPECT_TRUE(sameRect(leadCopy->rect, Rect{130, 120, 40, 40}));
  EXPECT_FALSE(leadCopy->flags & kPositionLocked);
  int moved = 0, kept = 0;
  for (uint32_t id : cardIds()) {
    BaseObject* c = stack->findObjectById(kAnyControlType, id, false);
    if (c == lead || c == other || c == locked || c == leadCopy) continue;
    EXPECT_TRUE(c->stateFlags & kSelected);
    if (sameRect(c->rect, Rect{40, 30, 20, 20})) ++moved;
    if (sameRect(c->rect, Rect{200, 10, 20, 20})) ++kept;
  }
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(kept, 1);
  // The move of the copies is undone; the copies stay.
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_TRUE(sameRect(leadCopy->rect, Rect{100, 100, 40, 40}));
  EXPECT_EQ(cardIds().size(), 6u);
}

TEST_F(SelectionTest, GroupingKeepsTheLayerOrderAndReformsOnlyThisStacksUngroupedGroup) {
  gTemplateGroup = new Group();
  std::vector<Copyable*> c = placeEight();
  for (int layer : {5, 2, 7}) gObjectSelection->add(c[layer - 1]);
  gObjectSelection->groupObjects();
  auto* group = static_cast<Group*>(gObjectSelection->first());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->getType(), kGroupType);
  EXPECT_TRUE(gObjectSelection->contains(group) && !gObjectSelection->contains(c[1]));
  std::vector<Control*> children;
  Control* child = group->children;
  do {
    children.push_back(child);
    EXPECT_EQ(child->owner, group);
    child = child->nextAs<Control>();
  } while (child != group->children);
  EXPECT_EQ(children, (std::vector<Control*>{c[1], c[4], c[6]}));
  EXPECT_EQ(cardIds().size(), 6u);

  // Ungrouping parks the group; a group parked by another stack is not taken.
  const uint32_t groupId = group->id;
  stack->ungroup(group);
  EXPECT_EQ(gUngroupedGroups, group);
  Stack* other = addMainStack("other");
  Group* foreign = new Group();
  foreign->owner = other;
  foreign->prependTo(gUngroupedGroups);
  gObjectSelection->clear(0);
  gObjectSelection->add(c[1]);
  gObjectSelection->add(c[4]);
  gObjectSelection->groupObjects();
  EXPECT_NE(gObjectSelection->first(), group);
  EXPECT_NE(gObjectSelection->first(), foreign);
  EXPECT_EQ(gUngroupedGroups, foreign);
  // Once this stack's group is at the head again, the next grouping re-forms it with its id.
  foreign->removeFrom(gUngroupedGroups);
  delete foreign;
  gObjectSelection->clear(0);
  gObjectSelection->add(c[0]);
  gObjectSelection->groupObjects();
  EXPECT_EQ(gObjectSelection->first(), group);
  EXPECT_EQ(group->id, groupId);
}

TEST_F(SelectionTest, GroupingObjectsOfDifferentOwnersChangesNothing) {
  gTemplateGroup = new Group();
  std::vector<Copyable*> c = placeEight();
  gObjectSelection->add(c[0]);
  gObjectSelection->add(c[1]);
  gObjectSelection->groupObjects();
  Group* group = static_cast<Group*>(gObjectSelection->first());
  gObjectSelection->add(c[2]);  // on the card, the group's children are not
  gObjectSelection->add(group->children);
  gObjectSelection->groupObjects();
  EXPECT_FALSE(gResultVariable->value.text.isEmpty());
  EXPECT_EQ(group->children->owner, group);
  EXPECT_EQ(c[2]->owner, card);
  EXPECT_TRUE(gObjectSelection->contains(c[2]));
}

TEST_F(SelectionTest, DeletingAndUndoingBringsTheControlsBackWithTheirIdsAndLayers) {
  std::vector<Copyable*> c = placeEight();
  const std::vector<uint32_t> before = cardIds();
  for (int layer : {7, 2, 5}) gObjectSelection->add(c[layer - 1]);
  setScript(stack,
            "on selectedObjectChanged\n  put \"changed\" && the short name of the target\nend "
            "selectedObjectChanged\n");
  EXPECT_EQ(output([&] { ASSERT_TRUE(gObjectSelection->deleteObjects()); }), "changed main\n");
  setScript(stack, "");
  EXPECT_EQ(cardIds(), (std::vector<uint32_t>{before[0], before[2], before[3], before[5], before[7]}));
  EXPECT_EQ(gObjectSelection->first(), nullptr);
  EXPECT_EQ(stack->findObjectById(kAnyControlType, c[1]->id, false), nullptr);

  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_EQ(cardIds(), before);
  for (int layer : {2, 5, 7}) {
    EXPECT_EQ(layerOf(c[layer - 1]), uint32_t(layer));
    EXPECT_TRUE(gObjectSelection->contains(c[layer - 1]));
    EXPECT_EQ(stack->findObjectById(kAnyControlType, c[layer - 1]->id, false), c[layer - 1]);
  }
  // Undo again deletes them again, and once more brings them back.
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_EQ(cardIds().size(), 5u);
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_EQ(cardIds(), before);

  // Deleted controls that the step drops are destroyed (the sanitizer sees a leak otherwise).
  gObjectSelection->clear(0);
  gObjectSelection->add(c[0]);
  ASSERT_TRUE(gObjectSelection->deleteObjects());
  gUndoRecorder->clear();
  EXPECT_NE(gDeferredDeletions, nullptr);
}

TEST_F(SelectionTest, DeletingACardDropsTheUndoStep) {
  Card* second = addCard(stack);
  Copyable* control = place<Copyable>(Rect{0, 0, 10, 10});
  UndoRecord* record = new UndoRecord();
  gUndoRecorder->set(control, record);
  ASSERT_TRUE(second->deleteObject());
  EXPECT_EQ(gUndoRecorder->record(), nullptr);
  delete second;
}

TEST_F(SelectionTest, NamesAreTheLongIdsOneALine) {
  Copyable* a = place<Copyable>(Rect{0, 0, 10, 10});
  Copyable* b = place<Copyable>(Rect{20, 0, 10, 10});
  gObjectSelection->add(b);
  gObjectSelection->add(a);
  ScriptValue names, idA, idB;
  ASSERT_TRUE(a->getProperty(0, kPropertyLongId, idA, StringRef(), false));
  ASSERT_TRUE(b->getProperty(0, kPropertyLongId, idB, StringRef(), false));
  idA.ensureText();
  idB.ensureText();
  gObjectSelection->getNames(names);
  names.ensureText();
  EXPECT_EQ(std::string(names.text.view()),
            std::string(idB.text.view()) + "\n" + std::string(idA.text.view()));
}

TEST_F(SelectionTest, CopyAndCutPutPicklesOnTheClipboardAndACutParksWhatItCopied) {
  DataTransfer clipboard(DataTransfer::kClipboard);
  gClipboard = &clipboard;
  Group* first = place<Group>(Rect{10, 10, 50, 40});
  Group* second = place<Group>(Rect{80, 10, 60, 30});
  first->flags |= kGroupFixedBounds;
  second->flags |= kGroupFixedBounds;
  std::string expected, one;
  for (Group* g : {second, first}) {
    ASSERT_TRUE(pickleObject(g, card->id, one));
    expected += one;
  }
  auto held = [&] {
    std::string bytes;
    clipboard.getData(kTransferObjects, bytes);
    return bytes;
  };
  gObjectSelection->add(second);
  gObjectSelection->add(first);
  ASSERT_TRUE(gObjectSelection->copyToClipboard());
  EXPECT_EQ(held(), expected) << "one pickle each, in ring order";
  EXPECT_EQ(cardIds().size(), 2u);

  // A stack whose password was not given refuses; the clipboard keeps what it held.
  stack->stateFlags &= ~uint32_t{kStackUnlocked};
  EXPECT_FALSE(gObjectSelection->cutToClipboard());
  EXPECT_EQ(gResultVariable->value.text.length, 46u);
  EXPECT_EQ(cardIds().size(), 2u);
  EXPECT_EQ(held(), expected);
  stack->stateFlags |= kStackUnlocked;

  ASSERT_TRUE(gObjectSelection->cutToClipboard());
  EXPECT_EQ(held(), expected);
  EXPECT_TRUE(cardIds().empty());
  EXPECT_EQ(gObjectSelection->first(), nullptr);
  int parked = 0;
  if (ListNode* node = gDeferredDeletions) do {
      parked += node == first || node == second;
      node = node->next;
    } while (node != gDeferredDeletions);
  EXPECT_EQ(parked, 2);
  EXPECT_FALSE(gObjectSelection->copyToClipboard()) << "nothing selected";
  gClipboard = nullptr;
}

}  // namespace
