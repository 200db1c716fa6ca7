// The card's stage of the message path with scripts: its own handlers, then its background
// groups from the top down, then the stack; and the group messages of a card change.
#include <gtest/gtest.h>

#include "MessageWorld.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "script/EngineMessages.h"

namespace {

class CardMessageTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Main");
    card = addCard(stack);
    other = addCard(stack);
    button = addControl(stack, card);
    card->addControl(button, false);
    lower = addGroup(false);
    upper = addGroup(false);
    cardOnly = addGroup(true);
  }
  Group* addGroup(bool onCardOnly) {
    Group* group = addControl<Group>(stack, card);
    if (!onCardOnly) group->flags &= ~kGroupCardOnly;
    card->addControl(group, false);
    return group;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  Card* other = nullptr;
  Button* button = nullptr;
  Group *lower = nullptr, *upper = nullptr, *cardOnly = nullptr;
};

TEST_F(CardMessageTest, BackgroundsHearWhatTheCardAndItsControlsPass) {
  engine.addLogging(card, "mouseUp", "card", kSendPassed);
  engine.addLogging(upper, "mouseUp", "upper", kSendPassed);
  engine.addLogging(lower, "mouseUp", "lower", kSendHandled);
  engine.addLogging(cardOnly, "mouseUp", "card-only", kSendHandled);
  engine.addLogging(stack, "mouseUp", "stack", kSendHandled);
  sendTo(button, "mouseUp", kSendHandled);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"card", "upper", "lower"}));

  // Passed by the card and every group: the stack gets it.
  engine.log.clear();
  engine.addLogging(card, "mouseDown", "card", kSendPassed);
  engine.addLogging(upper, "mouseDown", "upper", kSendPassed);
  engine.addLogging(stack, "mouseDown", "stack", kSendPassed);
  sendTo(card, "mouseDown", kSendPassed);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"card", "upper", "stack"}));

  // The card's own pass is replaced by the groups' answer: nobody further on handles it.
  engine.log.clear();
  engine.addLogging(card, "keyDown", "card", kSendPassed);
  sendTo(card, "keyDown", kSendNotHandled);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"card"}));

  // A message that comes up from a group does not pass the groups a second time.
  engine.log.clear();
  engine.addLogging(upper, "mouseEnter", "upper", kSendPassed);
  engine.addLogging(lower, "mouseEnter", "lower", kSendHandled);
  sendTo(upper, "mouseEnter", kSendPassed);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"upper"}));
}

TEST_F(CardMessageTest, CardChangesTellOnlyTheGroupsTheOtherCardLacks) {
  other->addControl(lower, false);  // shared by both cards
  // Groups nested in a background hear what their background hears, deepest first on leaving.
  Group* inUpper = new Group();
  inUpper->id = stack->newObjectId();
  upper->addChild(inUpper);
  Group* inLower = new Group();
  inLower->id = stack->newObjectId();
  lower->addChild(inLower);
  std::vector<std::string> heard;
  auto listen = [&](BaseObject* object, const char* message, const std::string& label) {
    engine.addHandler(object, message, [&heard, label](BaseObject*, Parameter* p) {
      heard.push_back(p ? std::string(label).append(" ").append(parameterTexts(p)) : label);
      return kSendHandled;
    });
  };
  for (Group* g : {lower, upper, cardOnly, inUpper, inLower}) {
    std::string label = g == lower      ? "lower"
                        : g == upper    ? "upper"
                        : g == cardOnly ? "card-only"
                        : g == inUpper  ? "in upper"
                                        : "in lower";
    listen(g, engineMessageName(kMessageGroupEntering), label + " entering");
    listen(g, engineMessageName(kMessageGroupLeaving), label + " leaving");
  }
  listen(card, engineMessageName(kMessageBackgroundLeftNotice), "card left");
  EXPECT_EQ(card->sendBackgroundLeaveMessages(other), 1);
  EXPECT_EQ(card->sendCardGroupLeaveMessages(), 1);
  EXPECT_EQ(card->sendCardGroupEnterMessages(0), 1);
  std::string upperId = std::to_string(upper->id);
  EXPECT_EQ(heard, (std::vector<std::string>{"in upper leaving", "upper leaving", "card left " + upperId,
                                             "card-only leaving", "card-only entering"}));
  heard.clear();
  EXPECT_EQ(card->sendBackgroundEnterMessages(0, other), 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"upper entering", "in upper entering"}));
}

}  // namespace
