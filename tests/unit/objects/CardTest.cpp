// Cards: entries and their maintenance, layers, focus order, lookups under the layer rule,
// the background stage of the message path, drawing, deletion and properties.
#include <gtest/gtest.h>

#include <string>

#include "CardTestSupport.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "script/ErrorList.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

// Exercises a card through a real stack, with the controls of the stack's object list placed on
// cards by way of entries. Each test starts with one card, "one", which is also the current card
// of the default stack, and adds the controls it needs. Tests that depend on focus or relayering
// open the card first, because a closed card refuses both. Failures are read back from a private
// error list that replaces the global one for the length of the test. The stack is deleted at the
// end, so a test that detaches a card or unlinks a control deletes that object itself.
class CardTest : public testing::Test {
 protected:
  // The error list is new for each test, so errors() shows nothing from earlier ones. The default
  // stack has to be set before a test duplicates or looks up anything that relies on it.
  void SetUp() override {
    savedErrors = gRuntimeErrors;
    gRuntimeErrors = new ErrorList();
    stack = new Stack();
    gDefaultStack = stack;
    card = addCard("one");
  }
  // The stack is destroyed while the test's error list is still in place, and the former list
  // comes back only afterwards.
  void TearDown() override {
    delete stack;
    gDefaultStack = nullptr;
    delete gRuntimeErrors;
    gRuntimeErrors = savedErrors;
  }

  // Cards are appended, so their order in the stack is the order of the calls. Only the first one
  // becomes the current card; later ones leave currentCard alone.
  Card* addCard(const char* cardName) {
    Card* c = new Card();
    c->setName(StringRef::fromCString(cardName));
    c->owner = stack;
    c->id = stack->newObjectId();
    c->rect = Rect{0, 0, 200, 100};
    c->appendTo(stack->cards);
    if (!stack->currentCard) stack->currentCard = c;
    return c;
  }
  // Puts the control into the stack's object list and on the card.
  template <class T>
  T* add(T* control, const char* controlName, Card* on = nullptr) {
    control->setName(StringRef::fromCString(controlName));
    control->owner = stack;
    control->id = stack->newObjectId();
    // The id and the registration come before addControl, because an entry refers to its control
    // by id and finds it among the stack's objects.
    stack->registerObject(control);
    (on ? on : card)->addControl(control, false);
    return control;
  }
  FocusButton* focusable(const char* controlName) {
    FocusButton* b = add(new FocusButton(), controlName);
    b->flags |= kTakesFocus;
    return b;
  }
  // Joins the control names from the bottom layer to the top, so "cab" means that c lies lowest.
  // An entry whose control is missing or has no name shows as "?".
  std::string layerOrder(Card* c) {
    std::string order;
    ControlEntry* e = c->entries;
    if (e) do {
        Control* control = e->getControl();
        order += control && control->name ? control->name : "?";
        e = e->nextAs<ControlEntry>();
      } while (e != c->entries);
    return order;
  }
  // Holds one line per error, each starting with the error's number, as in "347,0,0".
  std::string errors() { return std::string(gRuntimeErrors->getText().text.view()); }

  ErrorList* savedErrors = nullptr;
  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(CardTest, FocusMovesInLayerOrderBothWaysAndWraps) {
  focusable("a");
  add(new FocusButton(), "x");  // does not take the focus
  focusable("b");
  focusable("c");
  card->open();
  std::string forward, backward;
  // Three controls take the focus, so the fourth step shows the wrap back to a. The x between a
  // and b is passed over.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(card->focusNext(false));
    forward += card->getFocusedControl()->name;
  }
  EXPECT_EQ(forward, "abca");
  // Starts from a, where the forward loop ended: the first step back wraps to c, then come b, a
  // and c again.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(card->focusPrevious(false));
    backward += card->getFocusedControl()->name;
  }
  EXPECT_EQ(backward, "cbac");
  // Only one control holds the focus at a time; losing and regaining the card's focus comes
  // back to it.
  Control* c = card->getFocusedControl();
  card->loseFocus();
  EXPECT_EQ(card->getFocusedControl(), nullptr);
  // The control's own flag has to follow the card's focus, or the control would go on behaving as
  // focused while the card is not.
  EXPECT_FALSE(c->stateFlags & kHasFocus);
  card->receiveFocus();
  EXPECT_EQ(card->getFocusedControl(), c);
  EXPECT_TRUE(c->stateFlags & kHasFocus);
}

TEST_F(CardTest, FocusWithoutTakersAndOnClosedOrEmptyCards) {
  EXPECT_FALSE(card->focusNext(true));  // not open
  card->open();
  EXPECT_FALSE(card->focusNext(true));  // no entries
  add(new FocusButton(), "plain");
  card->open();
  // Nothing accepts: the card keeps the focus itself (and is told so).
  EXPECT_TRUE(card->focusNext(true));
  EXPECT_EQ(card->getFocusedControl(), nullptr);
  EXPECT_TRUE(card->focusPrevious(true));
  // A stack is not a control on this card, so the request is refused.
  EXPECT_EQ(card->setFocusTo(stack), 0);
}

TEST_F(CardTest, SetFocusToNamesTheControl) {
  focusable("a");
  FocusButton* b = focusable("b");
  card->open();
  // Gives the focus to a first, so that setFocusTo has to move it and not merely set it.
  card->focusNext(true);
  EXPECT_EQ(card->setFocusTo(b), 1);
  EXPECT_EQ(card->getFocusedControl(), b);
  // lastFocused is for a card that has lost the focus. Moving from a to b inside the card leaves
  // it null.
  EXPECT_EQ(card->lastFocused, nullptr);
}

TEST_F(CardTest, RelayeringMovesEntriesAndKeepsFocusAndPointer) {
  focusable("a");
  focusable("b");
  FocusButton* c = focusable("c");
  card->open();
  card->setFocusTo(c);
  // underPointer holds an entry and not a control, so it has to keep naming the right entry when
  // the layers change. It is set by hand here, as is pressed, to do without pointer events.
  card->underPointer = card->findEntry(c);
  card->pressed = 1;

  // Layers count from 1 at the bottom, so c goes below a and b.
  ASSERT_EQ(card->relayerControl(c, 1), 1);
  EXPECT_EQ(layerOrder(card), "cab");
  EXPECT_EQ(card->getFocusedControl(), c);
  EXPECT_EQ(card->getControlUnderPointer(), c);
  EXPECT_EQ(card->pressed, 1);
  // The target counts in the finished order: without c the list is "ab", and c as its second
  // element gives "acb".
  ASSERT_EQ(card->relayerControl(c, 2), 1);
  EXPECT_EQ(layerOrder(card), "acb");
  // A number past the end is not an error; the control goes to the top.
  ASSERT_EQ(card->relayerControl(c, 99), 1);
  EXPECT_EQ(layerOrder(card), "abc");
  EXPECT_EQ(card->getFocusedControl(), c);
  EXPECT_EQ(c->openCount, 1);  // neither closed nor opened twice by the move
}

TEST_F(CardTest, RelayeringIsRefusedOnClosedCardsAndForOtherCards) {
  FocusButton* a = focusable("a");
  EXPECT_EQ(card->relayerControl(a, 1), 0);  // not open
  Card* two = addCard("two");
  two->open();
  card->open();
  // The control now names the first card as its owner while the second card is asked to move it.
  // Both cards are open, so this refusal has another cause than the one above.
  a->owner = card;
  EXPECT_EQ(two->relayerControl(a, 1), 0);
  EXPECT_EQ(layerOrder(card), "a");
}

// The card keeps plain pointers to entries in focused, lastFocused and underPointer. Removing a
// control frees its entry, so each of them has to be cleared if it names that entry.
TEST_F(CardTest, RemovingAControlNeverLeavesReferencesToItsEntry) {
  FocusButton* a = focusable("a");
  FocusButton* b = focusable("b");
  card->open();
  card->setFocusTo(a);
  card->underPointer = card->findEntry(a);
  card->pressed = 1;
  // Kept aside for a move (as when the control goes into a group): nothing names the freed
  // entry afterwards.
  ASSERT_TRUE(card->removeControl(a, false, false));
  EXPECT_EQ(card->focused, nullptr);
  EXPECT_EQ(card->underPointer, nullptr);
  EXPECT_EQ(card->pressed, 0);
  card->setFocusTo(b);
  // Losing the focus moves b from focused to lastFocused, the third pointer that a removal has to
  // clear.
  card->loseFocus();
  ASSERT_TRUE(card->removeControl(b, false, true));
  EXPECT_EQ(card->lastFocused, nullptr);
  // The entry is already gone, so a second removal finds nothing and reports false.
  EXPECT_FALSE(card->removeControl(b, false, true));
  // The control outlives its entry and still belongs to the stack. It has to leave the stack's
  // list before it is deleted, or the list would keep a dangling pointer.
  EXPECT_EQ(a->owner, stack);
  stack->unlinkObject(a);
  delete a;
}

TEST_F(CardTest, ClosedCardDropsEntriesWhoseControlsAreGoneAndKeepsTheOrder) {
  add(new Button(), "a");
  Button* b = add(new Button(), "b");
  add(new Button(), "c");
  // The card is not told that b goes away, so its entry stays behind with an id that no object has
  // any more.
  stack->unlinkObject(b);
  delete b;
  ControlDescriptor second{11, StringRef(), kButtonType, kAnyLayer};
  BaseObject* found = card->findControl(second);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "c");
  // The lookup itself removed the dead entry: three were added and two remain, a and c, which is
  // why c was found as the second button.
  EXPECT_EQ(card->countEntries(), 2u);
  // A closed card keeps what it looked up only until the stack's controls change.
  uint32_t number = 0;
  EXPECT_TRUE(card->getControlNumber(kButtonType, kAnyLayer, found, number, false));
  EXPECT_EQ(number, 2);
  // Reads only the cached pointers, so the names show what an earlier lookup left in the entries.
  // "-" marks an entry that holds none.
  auto cachedNames = [&]() {
    std::string names;
    // The ring is walked with a for loop that turns the step back to the head into null, so an
    // empty list needs no check of its own.
    for (ControlEntry* e = card->entries; e;) {
      names += e->getCachedControl() ? e->getCachedControl()->name : "-";
      e = e->next == card->entries ? nullptr : e->nextAs<ControlEntry>();
    }
    return names;
  };
  EXPECT_EQ(cachedNames(), "ac");
  Button* other = new Button();
  other->owner = stack;
  other->id = stack->newObjectId();
  stack->registerObject(other);
  // Registering a control that is not even on this card is enough to clear the entries' pointers.
  // Without that, a closed card could go on using a control that has since been deleted.
  EXPECT_EQ(cachedNames(), "--");
  stack->unlinkObject(other);
  delete other;
}

TEST_F(CardTest, FindsControlsByOrdinalNumberNameAndId) {
  Button* first = add(new Button(), "first");
  Field* field = add(new Field(), "notes");
  Button* middle = add(new Button(), "middle");
  Button* last = add(new Button(), "last");
  card->open();
  std::string idText = std::to_string(middle->id);
  // A number counts only controls of the requested type: "2" is middle among the buttons but notes
  // among all controls. Names match whatever their case, yet only within the type, so "notes" is
  // not found as a button. Nothing is found for number "0", for an id that is not all digits, or
  // for kind 13, which would need a fourth button.
  struct Case {
    int kind;
    const char* text;
    int type;
    BaseObject* expected;
  } cases[] = {
      {10, "", kButtonType, first},        {12, "", kButtonType, last},
      {13, "", kButtonType, nullptr},      {20, "", kButtonType, last},
      {23, "", kButtonType, middle},       {27, "2", kButtonType, middle},
      {27, "0", kButtonType, nullptr},     {27, "NOTES", kFieldType, field},
      {27, "notes", kButtonType, nullptr}, {26, idText.c_str(), kButtonType, middle},
      {26, "12x", kButtonType, nullptr},   {27, "2", kAnyControlType, field},
      {21, "", kButtonType, nullptr},      {27, "1", kCardType, nullptr},
      {20, "", kFieldType, field},
  };
  for (const Case& c : cases) {
    ControlDescriptor d{c.kind, StringRef::fromCString(c.text), c.type, kAnyLayer};
    EXPECT_EQ(card->findControl(d), c.expected)
        << "kind " << c.kind << " text " << c.text << " type " << c.type;
  }
  // With a single field on the card, this lookup has just one possible answer.
  ControlDescriptor any{24, StringRef(), kFieldType, kAnyLayer};
  EXPECT_EQ(card->findControl(any), field);
}

TEST_F(CardTest, LayersSeparateBackgroundGroupsFromTheCard) {
  Button* button = add(new Button(), "button");
  Group* background = add(new Group(), "bg");
  // Clearing this flag is what makes a group a background group; the group below has it set and
  // stays with its card.
  background->flags &= ~kGroupCardOnly;
  Group* cardGroup = add(new Group(), "cg");
  cardGroup->flags |= kGroupCardOnly;
  Field* field = add(new Field(), "field");
  auto find = [&](int kind, const char* text, int type, int layer) {
    return card->findControl(ControlDescriptor{kind, StringRef::fromCString(text), type, layer});
  };
  // Groups are found in either layer; other controls only in their own.
  EXPECT_EQ(find(27, "1", kGroupType, kCardLayer), background);
  EXPECT_EQ(find(27, "cg", kGroupType, kBackgroundLayer), cardGroup);
  EXPECT_EQ(find(27, "1", kButtonType, kCardLayer), button);
  EXPECT_EQ(find(27, "button", kButtonType, kBackgroundLayer), nullptr);
  EXPECT_EQ(find(20, "", kButtonType, kBackgroundLayer), nullptr);  // empty layer
  EXPECT_EQ(find(20, "", kFieldType, kCardLayer), field);

  // With background fields as the stack's default, a field reference looks in the background
  // layer and a button reference in the card layer; any-control references stay unredirected.
  stack->flags |= 0x400000;
  // The only field lies on the card, so a reference sent to the background layer finds nothing.
  EXPECT_EQ(find(27, "1", kFieldType, kAnyLayer), nullptr);
  EXPECT_EQ(find(27, "1", kButtonType, kAnyLayer), button);
  // All four controls count here, from the bottom: button 1, bg 2, cg 3, field 4.
  EXPECT_EQ(find(27, "2", kAnyControlType, kAnyLayer), background);  // groups are controls too
  EXPECT_EQ(find(27, "4", kAnyControlType, kAnyLayer), field);
  uint32_t number = 0;
  EXPECT_TRUE(card->getControlNumber(kFieldType, kAnyLayer, field, number, false));
  // Asked with false as its last argument, the call numbers the field although the lookup above
  // misses it. With true it reports no number.
  EXPECT_EQ(number, 1);
  EXPECT_FALSE(card->getControlNumber(kFieldType, kAnyLayer, field, number, true));
}

TEST_F(CardTest, BackgroundGroupsTakePartInTheMessagePathFromTheTopDown) {
  // The asked column lists the groups that were called, in order. The top group's kSendHandled
  // ends the walk at "u", while not handled or passed goes on to the lower one. A pass from the
  // top survives a lower group that does not handle the message, so the third row still answers
  // kSendPassed. The last row leaves the backgrounds out, and no group is asked.
  struct Case {
    int lower, upper;  // the bottom and the top background group's answers
    bool withBackgrounds;
    int expected;
    const char* asked;
  } cases[] = {
      {kSendHandled, kSendPassed, true, kSendHandled, "ul"},
      {kSendPassed, kSendHandled, true, kSendHandled, "u"},
      {kSendNotHandled, kSendPassed, true, kSendPassed, "ul"},
      {kSendNotHandled, kSendNotHandled, true, kSendNotHandled, "ul"},
      {kSendError, kSendNotHandled, true, kSendError, "ul"},
      {kSendHandled, kSendHandled, false, kSendNotHandled, ""},
  };
  for (const Case& c : cases) {
    // Each case gets its own stack, so groups and answers from one row cannot reach the next.
    Stack local;
    Card* on = new Card();
    on->owner = &local;
    on->appendTo(local.cards);
    std::string asked;
    Group* groups[3] = {new AnsweringGroup(c.lower, &asked), new Group(),
                        new AnsweringGroup(c.upper, &asked)};
    const char* names[3] = {"l", "cardonly", "u"};
    for (int i = 0; i < 3; ++i) {
      groups[i]->setName(StringRef::fromCString(names[i]));
      // The middle group stays card-only, so the walk has to step over it to get from u to l.
      if (i != 1) groups[i]->flags &= ~kGroupCardOnly;
      groups[i]->owner = &local;
      groups[i]->id = local.newObjectId();
      local.registerObject(groups[i]);
      on->addControl(groups[i], false);
    }
    // Cleared before the call, so that a value found afterwards was set by this message.
    gFailedMessageObject = nullptr;
    int status = on->handleMessage(1, StringRef::fromCString("mouseUp"), nullptr,
                                   c.withBackgrounds ? kPassUpWithBackgrounds : kPassUp);
    EXPECT_EQ(status, c.expected) << c.lower << "/" << c.upper;
    EXPECT_EQ(asked, c.asked);
    // The object recorded for an error is the card that ran the stage, not the group that answered
    // with it.
    EXPECT_EQ(gFailedMessageObject, c.expected == kSendError ? on : nullptr);
    gFailedMessageObject = nullptr;
  }
}

TEST_F(CardTest, DrawsItsFillThenControlsInLayerOrderThenTheBorder) {
  FocusButton* a = add(new FocusButton(), "a");
  a->rect = Rect{10, 10, 20, 20};
  FocusButton* hidden = add(new FocusButton(), "hidden");
  // Hidden controls keep their entry and their layer but must add no calls to the log.
  hidden->flags &= ~kVisible;
  FocusButton* b = add(new FocusButton(), "b");
  b->rect = Rect{40, 10, 20, 20};
  for (FocusButton* control : {a, hidden, b}) control->openCount = 1;  // only open controls draw
  Rect clip{0, 0, 200, 100};
  {
    CallLogContext context;
    // With false as the last argument the card draws inside a layer of its own; the flat drawing
    // further down passes true and logs no beginLayer.
    card->draw(&context, clip, false);
    // Each visible control draws clipped to where it meets the clip, plainly.
    std::vector<std::string> expected = {"opacity 255",
                                         "ink 3",
                                         "beginLayer",
                                         "opacity 255",
                                         "ink 3",
                                         "color 61166",
                                         "fill 0,0,200,100",
                                         "opacity 255",
                                         "ink 3",
                                         "clip 10,10,20,20",
                                         "fill 10,10,20,20",
                                         "opacity 255",
                                         "ink 3",
                                         "clip 40,10,20,20",
                                         "fill 40,10,20,20",
                                         "opacity 255",
                                         "ink 3",
                                         "clip 0,0,200,100",
                                         "endLayer",
                                         "opacity 255",
                                         "ink 3"};
    EXPECT_EQ(context.calls, expected);
  }
  // A translucent card with another ink lets the stack's colour show and composes its layer;
  // a flat card that draws a border strokes it inward once per pixel of its width, in its
  // frame colour.
  card->blendLevel = 50;
  card->ink = 7;
  card->flags |= kDrawsBorder;
  card->flags &= ~uint32_t{kBevelled};
  // Two pixels of width mean two strokes, each one pixel further in on every side: 0,0,200,100 and
  // then 1,1,198,98.
  card->lineWidth = 2;
  CallLogContext context;
  // The smaller clip cuts through b, which spans x 40 to 60. Its clip becomes 40,10,10,20, while
  // its fill still uses the whole rectangle.
  card->draw(&context, Rect{0, 0, 50, 50}, true);
  std::vector<std::string> expected = {
      "color 61166",       "fill 0,0,50,50",   "opacity 255", "ink 3",
      "clip 10,10,20,20",  "fill 10,10,20,20", "opacity 255", "ink 3",
      "clip 40,10,10,20",  "fill 40,10,20,20", "opacity 255", "ink 3",
      "clip 0,0,50,50",    "clip 0,0,50,50",   "color 0",     "stroke 0,0,200,100",
      "stroke 1,1,198,98", "resetClip"};
  EXPECT_EQ(context.calls, expected);
  CallLogContext outer;
  card->draw(&outer, clip, false);
  EXPECT_EQ(outer.calls[0], "color 61166");
  // A blend level of 50 takes half of 255, and 127.5 is cut to 127.
  EXPECT_EQ(outer.calls[2], "opacity 127");
  EXPECT_EQ(outer.calls[4], "beginLayer composed");
  // Recording contexts get no border, and neither does a clip well inside the card.
  CallLogContext recording(kRecordingContextKind);
  card->drawBorder(&recording, clip);
  CallLogContext inside;
  // This clip spans 10 to 30 both ways, while the border covers only the outer two pixels of the
  // card, so no stroke could show in it.
  card->drawBorder(&inside, Rect{10, 10, 20, 20});
  EXPECT_TRUE(recording.calls.empty());
  EXPECT_TRUE(inside.calls.empty());
}

TEST_F(CardTest, DuplicatesShareBackgroundsAndCopyTheirOwnControls) {
  FocusButton* button = add(new FocusButton(), "b");
  Group* background = add(new Group(), "bg");
  background->flags &= ~kGroupCardOnly;

  // The first argument attaches the copy to the stack, the second copies the card's own controls
  // as well.
  Card* attached = card->duplicate(true, true);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->owner, stack);
  EXPECT_EQ(stack->cards->prevAs<Card>(), attached);
  EXPECT_NE(attached->id, card->id);
  // Reads as "b" followed by "bg": the copied button and the shared group keep their layers.
  EXPECT_EQ(layerOrder(attached), "bbg");
  EXPECT_NE(attached->entries->getId(), button->id);  // a copy with an id of its own
  EXPECT_EQ(attached->entries->nextAs<ControlEntry>()->getId(), background->id);  // shared
  // The copied button was registered with the stack, at the end of its object list.
  EXPECT_EQ(stack->controls->prevAs<Control>(), attached->entries->getControl());

  // A copy that is not attached is detached: it owns its copies and frees them with itself.
  Card* loose = card->duplicate(false, true);
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(loose->isDetached());
  EXPECT_TRUE(loose->isAlone());
  // The copied button is in no list either, so deleting the card does not touch the stack's
  // controls.
  EXPECT_TRUE(loose->entries->getCachedControl()->isAlone());
  delete loose;

  // A new card made from a template takes the current card's backgrounds only.
  Card model;
  // The model has no entries and was given no stack. What the new card gets comes from the current
  // card, "one": its group bg, but not its button.
  Card* fresh = model.duplicate(true, false);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->countEntries(), 1u);
  EXPECT_EQ(fresh->entries->getId(), background->id);
}

TEST_F(CardTest, DeletionDetachesTheCardWithItsControlsOrIsRefused) {
  Button* button = add(new Button(), "b");
  Group* background = add(new Group(), "bg");
  background->flags &= ~kGroupCardOnly;
  Card* two = addCard("two");
  // With the group on both cards, deleting the first card must not take the group away from the
  // second.
  two->addControl(background, false);

  card->flags |= kCardDeletionLocked;
  EXPECT_FALSE(card->deleteObject());
  card->flags &= ~kCardDeletionLocked;
  // A control in use blocks the deletion of its card, just as the lock does; both refusals report
  // error 347.
  button->runningCount = 1;
  EXPECT_FALSE(card->deleteObject());
  EXPECT_EQ(errors(), "347,0,0\n347,0,0");
  button->runningCount = 0;

  ASSERT_TRUE(card->deleteObject());
  EXPECT_TRUE(card->isDetached());
  EXPECT_EQ(stack->cards, two);
  // The deleted card was the current one, so the stack has to move on to a card it still holds.
  EXPECT_EQ(stack->currentCard, two);
  EXPECT_TRUE(card->isAlone());
  // The card-only button left the stack with the card; the shared group stays.
  EXPECT_EQ(stack->controls, background);
  EXPECT_TRUE(background->isAlone());
  delete card;  // destroys the button it holds
  // The member would otherwise keep the address of the card just freed.
  card = two;
}

TEST_F(CardTest, DestroyedOrDeletedCardsLeaveTheCardLists) {
  RecentCards* savedRecent = gRecentCards;
  RecentCards* savedPushed = gPushedCards;
  RecentCards recent, pushed;
  // The lists are reached through globals, so the test points these at its own. They have to be
  // put back before it ends, because the local lists go away then, while TearDown still destroys
  // cards.
  gRecentCards = &recent;
  gPushedCards = &pushed;
  Card* two = addCard("two");
  Card* three = addCard("three");
  for (Card* c : {card, two, three}) recent.push(c);
  pushCardOnList(pushed, two);
  // Deleting takes the card out of both lists at once, although the object itself lives until the
  // delete below.
  ASSERT_TRUE(two->deleteObject());
  EXPECT_EQ(recent.getCount(), 2);
  // Positions on both sides of zero are tried, including some beyond the two cards left, so that
  // no way of counting still reaches the removed card.
  for (int n = -3; n <= 3; ++n) EXPECT_NE(recent.cardAt(n), two);
  EXPECT_EQ(pushed.getCount(), 0);
  delete two;
  pushCardOnList(pushed, three);
  // This card skips deleteObject, so its destructor alone has to clean up the lists. It leaves the
  // stack's ring first, or its neighbour would point to freed memory.
  three->removeFrom(stack->cards);
  delete three;
  EXPECT_EQ(recent.getCount(), 1);
  EXPECT_EQ(recent.cardAt(0), card);
  EXPECT_EQ(pushed.getCount(), 0);
  gRecentCards = savedRecent;
  gPushedCards = savedPushed;
}

TEST_F(CardTest, CardPropertiesAndTheirErrors) {
  Card* two = addCard("two");
  ScriptValue value;
  // This property reads as the card's position in the stack, counted from 1.
  ASSERT_EQ(two->getProperty(0, 203, value, StringRef(), false), 1);
  EXPECT_EQ(value.text.view(), "2");
  value.setCString("true");
  ASSERT_EQ(two->setProperty(0, 363, value, StringRef(), StringRef(), false), 1);
  EXPECT_TRUE(two->isMarked());
  ASSERT_EQ(two->getProperty(0, 363, value, StringRef(), false), 1);
  EXPECT_EQ(value.text.view(), "true");
  // Text that is no truth value fails with error 352. The two calls after the next, a set and a
  // get, both fail with 361, which gives the pair of equal lines checked below.
  value.setCString("maybe");
  EXPECT_EQ(two->setProperty(0, 286, value, StringRef(), StringRef(), false), 0);
  EXPECT_EQ(two->setProperty(0, 237, value, StringRef(), StringRef(), false), 0);
  EXPECT_EQ(two->getProperty(0, 339, value, StringRef(), false), 0);
  EXPECT_EQ(errors().substr(0, 4), "352,");
  EXPECT_NE(errors().find("361,0,0\n361,0,0"), std::string::npos);

  Button* a = add(new Button(), "a", two);
  a->rect = Rect{10, 20, 30, 40};
  Button* b = add(new Button(), "b", two);
  b->rect = Rect{100, 5, 10, 10};
  // The result encloses both controls, as left, top, right and bottom. a covers x 10 to 40 and y
  // 20 to 60, b covers x 100 to 110 and y 5 to 15, which together make 10,5,110,60.
  ASSERT_EQ(two->getProperty(0, 516, value, StringRef(), false), 1);
  EXPECT_EQ(value.text.view(), "10,5,110,60");
}

}  // namespace
