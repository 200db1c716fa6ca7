// Counting and numbering past 16 bits: scripts count, name by number and number the groups of a
// card of 70,000 groups and the cards of a stack of 70,000 cards, around 65,536 and beyond it.
#include <string>

#include "../objects/MessageWorld.h"
#include "objects/Group.h"
#include "script/CompiledScriptEngine.h"

namespace {

constexpr uint32_t kMany = 70000;

class LargeObjectCountsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    stack = addMainStack("main");
    card = addCard(stack);
    card->setName(StringRef::fromCString("c1"));
  }
  void TearDown() override {
    MessageTest::TearDown();  // the stacks delete their compiled scripts through the engine
    gScriptEngine = &engine;
  }

  // Runs the statements as the card's handler of a message sent to it; answers what they put.
  std::string run(const std::string& statements) {
    card->setScript(StringRef::fromCString(("on probe\n" + statements + "end probe\n").c_str()));
    testing::internal::CaptureStdout();
    sendTo(card, "probe", kSendHandled);
    return testing::internal::GetCapturedStdout();
  }
  // Places groups on the card until it holds `total`; the n-th is named "g<n>".
  void addGroupsUpTo(uint32_t total) {
    for (; groups < total; ++groups) {
      auto* group = new Group();
      std::string name = "g";  // appended: GCC 12 at -O3 misreads a prefix insert as overlapping
      name += std::to_string(groups + 1);
      group->setName(StringRef::fromCString(name.c_str()));
      group->owner = card;
      group->id = stack->newObjectId();
      stack->registerObject(group);
      card->addControl(group, false);
    }
  }
  // Appends cards to the stack until it holds `total`; the n-th is named "c<n>", and every
  // second one from the second on is marked.
  void addCardsUpTo(uint32_t total) {
    for (; cards < total; ++cards) {
      Card* added = addCard(stack);
      std::string name = "c";
      name += std::to_string(cards + 1);
      added->setName(StringRef::fromCString(name.c_str()));
      added->setMarked(cards % 2 == 1);
    }
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  uint32_t groups = 0;
  uint32_t cards = 1;
};

TEST_F(LargeObjectCountsTest, GroupsOfACardAreCountedAndNumberedPast65536) {
  // The count on each side of the 16-bit boundary, then far past it.
  for (uint32_t total : {65535u, 65536u, 65537u, kMany}) {
    addGroupsUpTo(total);
    EXPECT_EQ(run("  put the number of groups\n  put the number of groups of this card\n"),
              std::to_string(total) + "\n" + std::to_string(total) + "\n");
  }
  // Each group named by its number is the one of that number, and answers it as its number and
  // its layer; by name it answers the same.
  for (uint32_t n : {1u, 4464u, 65535u, 65536u, 65537u, kMany}) {
    const std::string number = std::to_string(n);
    EXPECT_EQ(
        run("  put the short name of group " + number + "\n  put the number of group " + number +
            "\n  put the layer of group " + number + "\n  put the number of group \"g" + number + "\"\n"),
        "g" + number + "\n" + number + "\n" + number + "\n" + number + "\n")
        << n;
  }
  EXPECT_EQ(run("  put the short name of last group\n  put the short name of middle group\n"),
            "g70000\ng35001\n");
  // One past the last names nothing.
  EXPECT_EQ(run("  put there is a group 70001\n  put there is a group 70000\n"), "false\ntrue\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(LargeObjectCountsTest, ALayerPast32767IsSetAndTopReachesTheTop) {
  // A button at the bottom, under the groups; layers count every control.
  Button* button = addControl(stack, card);
  button->setName(StringRef::fromCString("b"));
  card->addControl(button, false);
  addGroupsUpTo(kMany);
  card->open();
  EXPECT_EQ(run("  set the layer of button \"b\" to 40000\n  put the layer of button \"b\"\n"
                "  put the layer of group \"g39999\"\n  put the layer of group \"g40000\"\n"),
            "40000\n39999\n40001\n");
  EXPECT_EQ(run("  set the layer of button \"b\" to top\n  put the layer of button \"b\"\n"
                "  put the layer of group \"g70000\"\n"),
            "70001\n70000\n");
  EXPECT_EQ(runtimeErrors(), "");
  card->close();
}

TEST_F(LargeObjectCountsTest, CardsOfAStackAreCountedAndNumberedPast65536) {
  for (uint32_t total : {65535u, 65536u, 65537u, kMany}) {
    addCardsUpTo(total);
    EXPECT_EQ(run("  put the number of cards\n  put the number of marked cards\n"),
              std::to_string(total) + "\n" + std::to_string(total / 2) + "\n");
  }
  for (uint32_t n : {1u, 4464u, 65535u, 65536u, 65537u, kMany}) {
    const std::string number = std::to_string(n);
    EXPECT_EQ(run("  put the short name of card " + number + "\n  put the number of card " + number + "\n"),
              "c" + number + "\n" + number + "\n")
        << n;
  }
  EXPECT_EQ(run("  put the short name of last card\n  put there is a card 70001\n"), "c70000\nfalse\n");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
