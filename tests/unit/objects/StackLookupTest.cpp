// Stack ids, the lookups of cards, groups, clips and substacks by ordinal, number, name and id,
// moving cards, and the purge of unused groups.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "MessageWorld.h"
#include "media/AudioClip.h"
#include "objects/Group.h"

namespace {

// Each test starts from a main stack with five cards named "one" to "five". Their ids follow the
// stack's own 1001, so the cards are 1002 to 1006 and "1005" is "four". The lookup tests go
// through find and nameOf, which turn a result into a name that a table can hold.
class StackLookupTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    for (const char* cardName : {"one", "two", "three", "four", "five"}) {
      Card* card = addCard(stack);
      card->setName(StringRef::fromCString(cardName));
    }
  }
  Card* find(int form, const char* key = "") {
    return stack->findObject(form, StringRef::fromCString(key), kCardType);
  }
  // A null object and an object without a name both read "(none)", so a failed lookup can stand in
  // a table as plain text.
  std::string nameOf(BaseObject* object) { return object && object->name ? object->name : "(none)"; }

  Stack* stack;
};

TEST_F(StackLookupTest, NewStackStartsAtIdOneThousandAndOneAndNeverReusesIds) {
  Stack fresh;
  EXPECT_EQ(fresh.id, 1001u);
  EXPECT_EQ(fresh.newObjectId(), 1002u);
  // The clip draws its id from the same counter as newObjectId: 1002 is already taken, so it gets
  // 1003. Removing it does not give 1003 back, and the next id is 1004. Removal also leaves the
  // clip to the caller, who deletes it.
  AudioClip* clip = new AudioClip();
  fresh.addAudioClip(clip);
  EXPECT_EQ(clip->id, 1003u);
  fresh.removeAudioClip(clip);
  delete clip;
  EXPECT_EQ(fresh.newObjectId(), 1004u);
}

TEST_F(StackLookupTest, FindsCardsByOrdinalNumberNameAndId) {
  // With the current card in second place, this, next and previous give three different answers,
  // none of which could be mistaken for a default.
  stack->currentCard = stack->cards->nextAs<Card>();  // "two"
  struct Case {
    int form;
    const char* key;
    const char* expected;
  };
  // The ordinals run on from kOrdinalFirst, so adding 2 asks for the third card. With five cards
  // the middle is the third, the tenth does not exist, and the numbers 0 and 6 fall outside 1 to
  // 5. Names match in any case, and "active" stands for the current card.
  const Case cases[] = {
      {kOrdinalThis, "", "two"},
      {kOrdinalFirst, "", "one"},
      {kOrdinalFirst + 2, "", "three"},
      {kOrdinalTenth, "", "(none)"},
      {kOrdinalLast, "", "five"},
      {kOrdinalMiddle, "", "three"},
      {kOrdinalNext, "", "three"},
      {kOrdinalPrevious, "", "one"},
      {kOrdinalByNameOrNumber, "4", "four"},
      {kOrdinalByNameOrNumber, "0", "(none)"},
      {kOrdinalByNameOrNumber, "6", "(none)"},
      {kOrdinalByNameOrNumber, "FIVE", "five"},
      {kOrdinalByNameOrNumber, "active", "two"},
      {kOrdinalById, "1005", "four"},
      {kOrdinalById, "x", "(none)"},
      {25, "", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOf(find(c.form, c.key)), c.expected) << c.form << " " << c.key;
  EXPECT_EQ(stack->findObject(kOrdinalFirst, StringRef(), kGroupType), nullptr);
  // The cards form a ring headed by stack->cards, so the one before the head is the last card,
  // "five".
  stack->currentCard = stack->cards->prevAs<Card>();
  EXPECT_EQ(nameOf(find(kOrdinalNext)), "one");  // next wraps round
}

TEST_F(StackLookupTest, MarkedOnlyCountingFiltersTheCards) {
  stack->setMarkedOnlyCounting();
  EXPECT_EQ(find(kOrdinalNext), nullptr);
  // The count starts at 9 so that a call which leaves it unwritten cannot pass for a count of
  // zero.
  uint32_t count = 9;
  stack->countObjects(kCardType, 0, nullptr, count);
  EXPECT_EQ(count, 0);
  Card* four = find(kOrdinalById, "1005");
  ASSERT_EQ(four, nullptr);  // not marked: not found by id either
  stack->clearMarkedOnlyCounting();
  four = find(kOrdinalById, "1005");
  // The mark is set while the filter is off, because an unmarked card cannot be reached through
  // find while it is on.
  four->flags |= kCardMarked;
  stack->setMarkedOnlyCounting();
  EXPECT_EQ(find(kOrdinalFirst), four);
  EXPECT_EQ(find(kOrdinalNext), four);
  // Given a card, countObjects answers its place counted from 1. "four" is the only marked card,
  // so it is number 1 under the filter and number 4 without it.
  stack->countObjects(kCardType, 0, four, count);
  EXPECT_EQ(count, 1);
  stack->clearMarkedOnlyCounting();
  stack->countObjects(kCardType, 0, four, count);
  EXPECT_EQ(count, 4);
}

TEST_F(StackLookupTest, StackWithoutCardsGetsOneFromTheTemplate) {
  Stack* empty = addMainStack("Empty");
  // Asking for a card is what creates it: the new card heads the ring, becomes the current card
  // and is owned by the stack.
  Card* card = empty->findObject(kOrdinalLast, StringRef(), kCardType);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(empty->cards, card);
  EXPECT_EQ(empty->currentCard, card);
  EXPECT_EQ(card->owner, empty);
}

TEST_F(StackLookupTest, MoveCardPutsTheCardAtItsPosition) {
  Card* five = find(kOrdinalLast);
  // Walks the ring once from its head. The test comes after the step, since the walk starts on the
  // very card that ends it.
  auto order = [&] {
    std::string names;
    Card* card = stack->cards;
    do {
      names += card->name;
      names += ' ';
      card = card->nextAs<Card>();
    } while (card != stack->cards);
    return names;
  };
  // Positions count from 1, so 2 puts the card right after "one". Position 0 puts it in front, and
  // a position past the end, such as 99, puts it last.
  stack->moveCard(five, 2);
  EXPECT_EQ(order(), "one five two three four ");
  stack->moveCard(five, 0);
  EXPECT_EQ(order(), "five one two three four ");
  stack->moveCard(five, 99);
  EXPECT_EQ(order(), "one two three four five ");
}

TEST_F(StackLookupTest, SubstacksByNumberAndNameAndTheirAlternateIds) {
  Stack* first = addSubstack(stack, "First");
  Stack* second = addSubstack(stack, "Second");
  EXPECT_EQ(stack->findStackByName(StringRef::fromCString("2")), second);
  EXPECT_EQ(stack->findStackByName(StringRef::fromCString("0")), nullptr);
  EXPECT_EQ(first->findStackByName(StringRef::fromCString("1")), nullptr);  // its own (empty) ring
  // A name, unlike a number, is also looked up among the siblings in the main stack, in any case.
  EXPECT_EQ(first->findStackByName(StringRef::fromCString("second")), second);
  // Numbers past 16 bits never wrap onto a substack of a smaller number or alternate id.
  EXPECT_EQ(stack->findStackByName(StringRef::fromCString("65538")), nullptr);
  // 4294967298 is 2^32 + 2 and would be 2 if cut to 32 bits, just as 65538 would be 2 if cut to
  // 16.
  EXPECT_EQ(stack->findStackByName(StringRef::fromCString("4294967298")), nullptr);
  second->alternateId = 7;
  EXPECT_EQ(first->findSubstackByAlternateId(7), second);
  EXPECT_EQ(first->findSubstackByAlternateId(0), nullptr);
  EXPECT_EQ(first->findSubstackByAlternateId(65536 + 7), nullptr);
}

TEST_F(StackLookupTest, ObjectsAndClipsByIdAndNameAcrossTheFamily) {
  Stack* sub = addSubstack(stack, "Sub");
  Card* subCard = addCard(sub);
  Group* group = addControl<Group>(sub, subCard);
  Button* inner = new Button();
  // The button gets its id by hand and hangs only in the group's children, so the lookup finds it
  // when the last argument is true and misses it when that is false.
  inner->id = 9999;
  inner->setName(StringRef::fromCString("Inner"));
  inner->appendTo(group->children);
  group->setChildren(group->children);
  AudioClip* clip = new AudioClip();
  clip->setName(StringRef::fromCString("Chime"));
  sub->addAudioClip(clip);
  EXPECT_EQ(sub->findObjectById(kButtonType, 9999, true), inner);
  EXPECT_EQ(sub->findObjectById(kButtonType, 9999, false), nullptr);
  EXPECT_EQ(stack->findObjectByIdInFamily(kAudioClipType, clip->id), clip);
  EXPECT_EQ(stack->findObjectByTypeAndKey(kAudioClipType, StringRef::fromCString("chime")), clip);
  EXPECT_EQ(
      stack->findObjectByTypeAndKey(kGroupType, StringRef::fromCString(std::to_string(group->id).c_str())),
      group);
  EXPECT_EQ(sub->findByOrdinal(kOrdinalFirst, StringRef(), kAudioClipType), clip);
  EXPECT_EQ(sub->findByOrdinal(kOrdinalByNameOrNumber, StringRef::fromCString("2"), kAudioClipType), nullptr);
  EXPECT_EQ(sub->findBackground(kOrdinalById, StringRef::fromCString(std::to_string(group->id).c_str()),
                                kGroupType),
            group);
  EXPECT_EQ(gApplication->findObjectInOpenStacks(kGroupType, group->id), group);
}

TEST_F(StackLookupTest, UnusedCardOnlyGroupsAreParkedNotDeleted) {
  Card* card = stack->cards;
  Group* cardOnly = addControl<Group>(stack, card);
  Group* background = addControl<Group>(stack, card);
  background->flags &= ~kGroupCardOnly;
  background->flags |= 0x1;  // bit 0 has nothing to do with it
  Stack* sub = addSubstack(stack, "Sub");
  Group* subGroup = addControl<Group>(sub, addCard(sub));
  stack->purgeUnusedGroups();
  // The background group outlives the purge because its card-only flag is off, and it is now alone
  // in its ring.
  EXPECT_EQ(stack->controls, background);
  EXPECT_TRUE(background->isAlone());
  EXPECT_EQ(sub->controls, nullptr);
  // The purge reaches the substacks too: the main stack's group is parked first and the substack's
  // group is linked after it. Both still exist, so their links can be read here.
  ASSERT_EQ(gDeferredDeletions, cardOnly);
  EXPECT_EQ(cardOnly->nextAs<BaseObject>(), subGroup);
}

TEST_F(StackLookupTest, UnnamedCopiesMadeInOneSecondGetTheTimeNameThenTheNumberedForm) {
  Stack unnamed;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Start at the beginning of a second, so that no earlier copy shares it.
    for (std::time_t start = std::time(nullptr); std::time(nullptr) == start;) {}
    Stack first(unnamed);
    Stack second(unnamed);
    long long seconds = 0;
    ASSERT_EQ(std::sscanf(first.name, "Stack %lld", &seconds), 1) << first.name;
    std::string timeName = "Stack " + std::to_string(seconds);
    // A wrong name is excused only if the clock has moved on. Within the same second it falls
    // through to the checks below and fails.
    if (second.name != timeName + " 2" && std::time(nullptr) != seconds) continue;  // the second ran out
    EXPECT_EQ(std::string(first.name), timeName);
    EXPECT_EQ(std::string(second.name), timeName + " 2");
    return;
  }
  FAIL() << "no two copies fell within one second";
}

}  // namespace
