// Under Xvfb: the go command shows a stack in the window of another open stack, which the
// destination takes over with its title, telling its card the sizes through moveStack.
#include <string>

#include "X11MessageWorld.h"
#include "commands/GoCommand.h"
#include "script/EngineMessages.h"
#include "script/Scanner.h"
#include "shell/ApplicationWindowEvents.h"

namespace x11test {
namespace {

class X11WindowTakeOverTest : public X11MessageTest {
 protected:
  void TearDown() override {
    if (!x11) return;
    for (Stack* stack : {host, guest})
      if (stack && stack->openCount) stack->close();
    MessageTest::TearDown();
  }
  Stack* stackWithCard(const char* stackName, Rect rect) {
    Stack* stack = addMainStack(stackName);
    stack->rect = rect;
    Card* card = addCard(stack);
    card->setSize(rect.width, rect.height);
    return stack;
  }
  // Parses the go command's words and runs it as a handler of the host's card would.
  ExecStatus go(const char* words) {
    Scanner scanner(nullptr, nullptr, words);
    GoCommand command;
    EXPECT_EQ(command.parse(scanner), kScanToken) << words;
    ScriptValue context(host->currentCard, nullptr, nullptr);
    return command.execute(context);
  }
  std::string title(NativeWindow* window) {
    return X11Test::run("LC_ALL=C.UTF-8 xprop -id " + std::to_string(window->number) + " _NET_WM_NAME");
  }

  Stack* host = nullptr;
  Stack* guest = nullptr;
};

TEST_F(X11WindowTakeOverTest, DestinationTakesOverTheOtherStacksWindowAndHearsMoveStack) {
  host = stackWithCard("Host", Rect{100, 80, 240, 160});
  guest = stackWithCard("Guest", Rect{400, 300, 180, 120});
  std::string moved;
  engine.addHandler(guest->currentCard, std::string(engineMessageText(kMessageStackMoved).view()).c_str(),
                    [&](BaseObject*, Parameter* parameters) {
                      moved = parameterTexts(parameters);
                      return kSendHandled;
                    });
  ASSERT_EQ(host->openWindow(host->rect, kWindowModeAsBefore, nullptr, 0, 0), 1);
  NativeWindow* window = static_cast<NativeWindow*>(host->window);
  ASSERT_NE(window, nullptr);
  (void)x11->pumpEvents(0.3, 1, 0);
  EXPECT_NE(title(window).find("\"Host *\""), std::string::npos) << title(window);

  EXPECT_EQ(go("stack \"Guest\" in window \"Host\""), kExecContinue) << runtimeErrors();
  (void)x11->pumpEvents(0.3, 1, 0);
  EXPECT_EQ(guest->window, window);
  EXPECT_EQ(window->owner, guest);
  EXPECT_EQ(host->window, nullptr);
  EXPECT_EQ(host->openCount, 0u);
  EXPECT_EQ(guest->getWindowMode(), uint32_t{kWindowModeEditable});
  EXPECT_EQ(gApplication->findStackByWindow(window), guest);
  // The guest stands where the host's window was, at its size; its card tells the new card size
  // and the stack's size before.
  EXPECT_EQ(guest->rect.x, 100);
  EXPECT_EQ(guest->rect.width, 240);
  EXPECT_EQ(moved, "240,160,180,120");
  EXPECT_NE(title(window).find("\"Guest *\""), std::string::npos) << title(window);

  // A window that is no open stack's cannot be taken over.
  EXPECT_EQ(go("stack \"Host\" in window \"Nowhere\""), kExecError);
  EXPECT_EQ(runtimeErrors().substr(0, 4), "229,");
}

}  // namespace
}  // namespace x11test
