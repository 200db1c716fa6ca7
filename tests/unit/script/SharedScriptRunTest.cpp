// Borrowed button scripts on the message path: the user's turn after its own script, `me`, the
// user's own script locals, chains and rings, blocked references, copies and releases.
#include "../objects/MessageWorld.h"
#include "objects/SharedScripts.h"
#include "script/CompiledScriptEngine.h"
#include "script/EngineProperties.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

#include <string>

namespace {

class SharedScriptRunTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    stack = addMainStack("main");
    card = addCard(stack);
    button = addControl(stack, card);
  }
  void TearDown() override {
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  std::string send(BaseObject* target, const char* message, int expected = kSendHandled) {
    testing::internal::CaptureStdout();
    sendTo(target, message, expected);
    return testing::internal::GetCapturedStdout();
  }
  void setScript(BaseObject* object, const char* text) { object->setScript(StringRef::fromCString(text)); }
  // Sets the object's borrowed script to the reference text; answers the property's status.
  int borrow(BaseObject* user, const std::string& reference) {
    ScriptValue value(user, nullptr, nullptr);
    value.setText(reference.data(), static_cast<uint32_t>(reference.size()));
    return user->setProperty(0, kPropertyBorrowedScript, value, StringRef(), StringRef(), false);
  }
  static std::string idOf(BaseObject* button) { return "button id " + std::to_string(button->id); }
  std::string borrowed(BaseObject* user) {
    ScriptValue value(user, nullptr, nullptr);
    EXPECT_EQ(user->getProperty(0, kPropertyBorrowedScript, value, StringRef(), false), 1);
    return std::string(value.getText().view());
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
};

TEST_F(SharedScriptRunTest, TheBorrowedScriptAnswersAfterTheOwnScriptWithMeBeingTheUser) {
  setScript(button,
            "on mouseUp\n  put \"shared for\" && the id of me\nend mouseUp\n"
            "on hello\n  put \"hello from the button\"\nend hello\n");
  setScript(card, "on mouseUp\n  put \"card\"\n  pass mouseUp\nend mouseUp\n");
  ASSERT_EQ(borrow(card, idOf(button)), 1);
  EXPECT_EQ(borrowed(card), "button id " + std::to_string(button->id) + " of stack \"main\"");
  EXPECT_EQ(send(card, "mouseUp"), "card\nshared for " + std::to_string(card->id) + "\n");
  // A card without a handler of its own reaches the borrowed one; the button answers for itself.
  EXPECT_EQ(send(card, "hello"), "hello from the button\n");
  EXPECT_EQ(send(button, "mouseUp"), "shared for " + std::to_string(button->id) + "\n");

  // Releasing it takes the borrowed handlers out of the card's path and frees the entry.
  ASSERT_EQ(borrow(card, ""), 1);
  EXPECT_EQ(borrowed(card), "");
  EXPECT_EQ(send(card, "hello", kSendNotHandled), "");
  EXPECT_EQ(sharedScriptEntryCount(), 0u);
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(SharedScriptRunTest, EachUserKeepsItsOwnScriptLocals) {
  setScript(button,
            "local counter\nlocal prefix = \"n\"\n"
            "on bump\n  add 1 to counter\n  put prefix & counter\nend bump\n");
  Card* other = addCard(stack);
  ASSERT_EQ(borrow(card, idOf(button)), 1);
  ASSERT_EQ(borrow(other, idOf(button)), 1);
  EXPECT_EQ(sharedScriptEntryCount(), 1u);
  EXPECT_EQ(send(card, "bump"), "n1\n");
  EXPECT_EQ(send(card, "bump"), "n2\n");
  EXPECT_EQ(send(other, "bump"), "n1\n");
  EXPECT_EQ(send(button, "bump"), "n1\n");  // the button's own locals are its own too

  // A copy borrows the same script with fresh locals; destroying it leaves the others alone.
  auto* copy = new Button(*button);
  copy->owner = card;
  ASSERT_EQ(borrow(copy, idOf(button)), 1);
  auto* copied = new Button(*copy);
  EXPECT_EQ(send(copied, "bump"), "n1\n");
  EXPECT_EQ(send(copied, "bump"), "n2\n");
  EXPECT_EQ(send(copy, "bump"), "n1\n");
  delete copied;
  delete copy;
  EXPECT_EQ(send(card, "bump"), "n3\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(SharedScriptRunTest, AfterARecompileEachUserKeepsItsOldLocalInItsNewPlace) {
  // Locals kept across compiles move to their new places; otherwise every copy starts afresh.
  // Locals with an initial value always start from it.
  struct Case {
    uint8_t keep;
    const char* card;
    const char* other;
  };
  for (const Case& c : {Case{1, "7:3:t\n", "7:2:t\n"}, Case{0, "7:1:t\n", "7:1:t\n"}}) {
    SCOPED_TRACE(c.keep);
    setScript(button,
              "local count\nlocal tag = \"t\"\n"
              "on bump\n  add 1 to count\n  put \"x\" into tag\n  put count\nend bump\n");
    Card* other = addCard(stack);
    ASSERT_EQ(borrow(card, idOf(button)), 1);
    ASSERT_EQ(borrow(other, idOf(button)), 1);
    EXPECT_EQ(send(card, "bump"), "1\n");
    EXPECT_EQ(send(card, "bump"), "2\n");
    EXPECT_EQ(send(other, "bump"), "1\n");

    const uint8_t savedKeep = gKeepScriptLocals;
    gKeepScriptLocals = c.keep;
    setScript(button,
              "local added = 7\nlocal count\nlocal tag = \"t\"\n"
              "on bump\n  add 1 to count\n  put added & \":\" & count & \":\" & tag\n"
              "  put \"x\" into tag\nend bump\n");
    EXPECT_EQ(send(card, "bump"), c.card);
    EXPECT_EQ(send(other, "bump"), c.other);
    gKeepScriptLocals = savedKeep;
    ASSERT_EQ(borrow(card, ""), 1);
    delete other;
  }
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(SharedScriptRunTest, AnObjectsOwnScriptLocalsLiveOnAcrossARecompile) {
  // While script locals are kept across compiles, a local declared again without an initial
  // value keeps its value, for the object itself and, through the same slots, for the users of
  // its script; a local with an initial value starts from it, a new one empty.
  struct Case {
    uint8_t keep;
    const char* card;
    const char* button;
    const char* user;
  };
  for (const Case& c :
       {Case{1, "7:3:t:\n", "7:2:t:\n", "7:2:t:\n"}, Case{0, "7:1:t:\n", "7:1:t:\n", "7:1:t:\n"}}) {
    SCOPED_TRACE(c.keep);
    const char* before =
        "local count\nlocal tag = \"t\"\n"
        "on bump\n  add 1 to count\n  put \"x\" into tag\n  put count\nend bump\n";
    const char* after =
        "local added = 7\nlocal tag = \"t\"\nlocal fresh\nlocal count\n"
        "on bump\n  add 1 to count\n  put added & \":\" & count & \":\" & tag & \":\" & fresh\n"
        "end bump\n";
    Card* user = addCard(stack);
    setScript(card, before);
    setScript(button, before);
    ASSERT_EQ(borrow(user, idOf(button)), 1);
    EXPECT_EQ(send(card, "bump"), "1\n");
    EXPECT_EQ(send(card, "bump"), "2\n");
    EXPECT_EQ(send(button, "bump"), "1\n");
    EXPECT_EQ(send(user, "bump"), "1\n");

    const uint8_t savedKeep = gKeepScriptLocals;
    gKeepScriptLocals = c.keep;
    setScript(card, after);
    setScript(button, after);
    EXPECT_EQ(send(card, "bump"), c.card);
    EXPECT_EQ(send(button, "bump"), c.button);
    EXPECT_EQ(send(user, "bump"), c.user);
    gKeepScriptLocals = savedKeep;
    ASSERT_EQ(borrow(user, ""), 1);
    delete user;
  }
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(SharedScriptRunTest, AChainRunsDownItsLinksAndARingIsRefused) {
  Button* second = addControl(stack, card);
  Button* third = addControl(stack, card);
  setScript(button, "on mouseUp\n  put \"first\"\n  pass mouseUp\nend mouseUp\n");
  setScript(second, "on mouseUp\n  put \"second\"\n  pass mouseUp\nend mouseUp\n");
  setScript(third, "on mouseUp\n  put \"third\"\nend mouseUp\n");
  ASSERT_EQ(borrow(second, idOf(third)), 1);
  ASSERT_EQ(borrow(button, idOf(second)), 1);
  // first -> second -> third: a ring back to the first or second is refused at once.
  EXPECT_EQ(borrow(third, idOf(button)), 0);
  EXPECT_EQ(borrow(third, idOf(second)), 0);
  EXPECT_EQ(borrow(button, idOf(button)), 0);
  EXPECT_EQ(borrowed(third), "");
  ASSERT_EQ(borrow(card, idOf(button)), 1);
  setScript(card, "");
  EXPECT_EQ(send(card, "mouseUp"), "first\nsecond\nthird\n");
  EXPECT_NE(runtimeErrors().find("673"), std::string::npos);
}

TEST_F(SharedScriptRunTest, AMissingButtonBlocksItsEntryUntilItIsBoundAgain) {
  setScript(card, "");
  Button* late = addControl(stack, card);
  setScript(late, "on hello\n  put \"late\"\nend hello\n");
  const uint32_t lateId = late->id;
  stack->unlinkObject(late);  // not findable yet
  card->borrowScript(findSharedScriptEntry(card, lateId, "main"));
  EXPECT_EQ(send(card, "hello", kSendNotHandled), "");
  EXPECT_TRUE(card->sharedScriptUse->getEntry()->isBlocked());
  stack->registerObject(late);
  EXPECT_EQ(send(card, "hello", kSendNotHandled), "");  // blocked: not searched again

  // Another user's borrowing binds the same entry, and the first user follows.
  ASSERT_EQ(borrow(button, idOf(late)), 1);
  EXPECT_EQ(button->sharedScriptUse->getEntry(), card->sharedScriptUse->getEntry());
  EXPECT_EQ(send(card, "hello"), "late\n");

  // The button going unbinds the entry; its users keep their references.
  delete late;
  EXPECT_EQ(send(card, "hello", kSendNotHandled), "");
  EXPECT_EQ(borrowed(card), "button id " + std::to_string(lateId) + " of stack \"main\"");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
