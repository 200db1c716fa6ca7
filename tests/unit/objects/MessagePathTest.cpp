// The message path: its stages in order, the pass and continue rules, refused sends, the
// bookkeeping around a send, failures and their reporting, and runaway recursion.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MessageWorld.h"
#include "objects/Group.h"

namespace {

// The card's stage as cards take part in the path: own script, then (for messages from the
// card or a control on it) the background groups from the top down, then the stack, passing
// passUp on so that main stacks and back scripts are reached.
class BackgroundCard : public Card {
 public:
  // Statuses 8 (passed) and 10 (no handler) let the message go on, while others, such as 1
  // (handled) and 0 (failed), end the walk at once. With kStageOnly just the card's own scripts
  // run.
  SendStatus handleMessage(int kind, StringRef name, Parameter* parameters, PathReach reach) override {
    const bool passUp = reach != kStageOnly;
    const bool withBackgrounds = reach == kPassUpWithBackgrounds;
    int status = dispatchToScripts(kind, name, parameters);
    if (passUp && withBackgrounds && (status == 8 || status == 10)) {
      bool passed = false;
      // The vector holds the bottom group first, so it is walked backwards to ask the top group
      // first.
      for (auto it = backgrounds.rbegin(); it != backgrounds.rend(); ++it) {
        // kStageOnly keeps the group to its own stage. The card itself goes on to the stack below,
        // once, after the last group.
        status = (*it)->handleMessage(kind, name, parameters, kStageOnly);
        if (status == 8) passed = true;
        if (status != 8 && status != 10) break;
      }
      // The loop leaves the status of the last group asked. If the top group passed (8) and the
      // bottom one has no handler (10), the pass would be lost, so 10 becomes 8 again.
      if (passed && status == 10) status = 8;
    }
    if (passUp && owner && (status == 8 || status == 10)) {
      // The backgrounds have had their turn, so the stack is asked with plain kPassUp.
      int r = owner->handleMessage(kind, name, parameters, kPassUp);
      // A pass followed by no handler stays a pass: 8 here and 10 above give 8. Otherwise the
      // owner's answer counts, so 8 then 1 gives 1 and 10 then 8 gives 8.
      status = status == 8 && r == 10 ? 8 : r;
    }
    // Only the first failure is recorded. A stage further along that failed has set the object
    // already, and the card must not replace it while the status travels back.
    if (status == 0 && !gFailedMessageObject) gFailedMessageObject = this;
    return static_cast<SendStatus>(status);
  }
  std::vector<Group*> backgrounds;  // bottom first
};

// Builds one button with every kind of stage around it: a script shared with the button, a card
// with two background groups, a substack and its main stack with externals, two stacks in use,
// Home, and a front and a back script. Tests send to the button and read engine.log to see which
// stages ran.
class MessagePathTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    home = addMainStack("Home");
    main = addMainStack("Main");
    inUseOld = addMainStack("Old library");
    inUseNew = addMainStack("New library");
    sub = addSubstack(main, "Sub");
    card = addCard<BackgroundCard>(sub);
    button = addControl(sub, card);
    shared = addControl(sub, card);
    groupBottom = addControl<Group>(sub, card);
    groupTop = addControl<Group>(sub, card);
    // The bottom group comes first, as BackgroundCard expects. The expected logs therefore name
    // the top group before the bottom one.
    card->backgrounds = {groupBottom, groupTop};
    engine.shareScript(button, shared);
    sub->externals = static_cast<ExternalsLibrary**>(allocateMemory(sizeof(ExternalsLibrary*)));
    // The external logs its label and answers 10, so it shows up in the log without ending the
    // path. That is why passEverywhere has no entry for it.
    sub->externals[0] = engine.makeExternal("sub externals", 10);
    sub->externalCount = 1;
    main->externals = static_cast<ExternalsLibrary**>(allocateMemory(sizeof(ExternalsLibrary*)));
    main->externals[0] = engine.makeExternal("main externals", 10);
    main->externalCount = 1;
    // The later entry is asked first: the expected logs show "new library" before "old library".
    gStacksInUse = {inUseOld, inUseNew};
    front = addMainStack("Front");
    back = addMainStack("Back");
    addScriptObject(gFrontScripts, front);
    addScriptObject(gBackScripts, back);
  }

  // Every stage has a handler that logs and answers the status given for it (default: pass);
  // a stage given kNoHandler has none.
  static constexpr int kNoHandler = -1;
  void passEverywhere(const char* message, const std::map<std::string, int>& statuses = {}) {
    // Looks the label up with find, since the map is const and a missing label has to mean 8, not
    // a default of 0, which would be a failure.
    auto status = [&](const std::string& label) {
      auto it = statuses.find(label);
      return it == statuses.end() ? 8 : it->second;
    };
    const std::pair<BaseObject*, std::string> stages[] = {{front, "front"},
                                                          {button, "button"},
                                                          {shared, "shared"},
                                                          {card, "card"},
                                                          {groupTop, "top group"},
                                                          {groupBottom, "bottom group"},
                                                          {sub, "sub"},
                                                          {main, "main"},
                                                          {inUseNew, "new library"},
                                                          {inUseOld, "old library"},
                                                          {home, "home"},
                                                          {back, "back"}};
    for (const auto& [object, label] : stages)
      if (status(label) != kNoHandler) engine.addLogging(object, message, label, status(label));
  }

  Stack *home, *main, *sub, *inUseOld, *inUseNew, *front, *back;
  BackgroundCard* card;
  Button *button, *shared;
  Group *groupBottom, *groupTop;
};

TEST_F(MessagePathTest, PassedMessageVisitsEveryStageInOrder) {
  gApplication->flags |= kApplicationHomeInPath;
  passEverywhere("mouseUp");
  // Every handler passes and none handles the message, so the send as a whole answers 8.
  sendTo(button, "mouseUp", 8);
  const std::vector<std::string> expected = {
      "front",         "button", "shared",         "card",        "top group",   "bottom group", "sub",
      "sub externals", "main",   "main externals", "new library", "old library", "home",         "back"};
  EXPECT_EQ(engine.log, expected);
}

TEST_F(MessagePathTest, HomeStackIsSkippedWithoutTheApplicationFlag) {
  passEverywhere("mouseUp");
  sendTo(button, "mouseUp", 8);
  // The last three entries are enough: Home would stand between "old library" and "back" if it had
  // been visited.
  const std::vector<std::string> tail(engine.log.end() - 3, engine.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"new library", "old library", "back"}));
}

TEST_F(MessagePathTest, StatusesCombineAlongThePath) {
  struct Case {
    const char* what;
    std::map<std::string, int> statuses;
    int expected;
    const char* lastStage;
  };
  const int none = kNoHandler;
  // The button alone passes here. The externals still log and answer 10, so the path ends at "main
  // externals" and the answer must remain the button's 8.
  const std::map<std::string, int> onlyButtonPasses = {
      {"front", none},        {"shared", none}, {"card", none}, {"top group", none},
      {"bottom group", none}, {"sub", none},    {"main", none}, {"new library", none},
      {"old library", none},  {"home", none},   {"back", none}};
  std::map<std::string, int> onlyFrontPasses = onlyButtonPasses;
  // Erasing the entry gives the front script the default status 8, so now it is the one stage that
  // passes.
  onlyFrontPasses.erase("front");
  onlyFrontPasses["button"] = none;
  const Case cases[] = {
      {"the front script handles it", {{"front", 1}}, 1, "front"},
      {"a background group handles it after another passed",
       {{"top group", 8}, {"bottom group", 1}},
       1,
       "bottom group"},
      {"the main stack handles it", {{"main", 1}}, 1, "main"},
      {"a failure stops the path", {{"card", 0}}, 0, "card"},
      {"a stack in use handles it", {{"new library", 1}}, 1, "new library"},
      {"the back script handles it", {{"back", 1}}, 1, "back"},
      {"a pass that nothing after it handles", onlyButtonPasses, 8, "main externals"},
      {"a pass of the front script alone", onlyFrontPasses, 8, "main externals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.log.clear();
    gTryDepth = 1;  // the failing case reports nothing
    // Each row has a message name of its own, message0 to message7, taken from its index in the
    // table. Handlers added for earlier rows therefore cannot answer for a later one.
    std::string message = std::string("message") + std::to_string(&c - cases);
    passEverywhere(message.c_str(), c.statuses);
    sendTo(button, message.c_str(), c.expected);
    ASSERT_FALSE(engine.log.empty());
    EXPECT_EQ(engine.log.back(), c.lastStage);
  }
}

TEST_F(MessagePathTest, MarkedBackScriptIsSkipped) {
  engine.addLogging(back, "mouseUp", "back", 1);
  // The back script would answer 1. Once marked in the list it is passed over, so the send finds
  // no handler and answers 10.
  back->markInReferenceList(gBackScripts);
  sendTo(button, "mouseUp", 10);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"sub externals", "main externals"}));
}

// Home is the main stack of this substack and is reached as its owner. With the application flag
// set it must not run a second time after the stacks in use, so both rounds expect the same log.
TEST_F(MessagePathTest, LateStageRunsOnceForASubstackOfTheHomeStack) {
  for (bool homeFlag : {false, true}) {
    SCOPED_TRACE(homeFlag);
    gApplication->flags = homeFlag ? kApplicationHomeInPath : 0;
    engine.log.clear();
    Stack* homeSub = addSubstack(home, homeFlag ? "Home sub 2" : "Home sub");
    Card* homeCard = addCard(homeSub);
    // The second round uses another message name, so the handlers added in the first round do not
    // log again.
    std::string message = homeFlag ? "ping2" : "ping";
    engine.addLogging(inUseOld, message.c_str(), "old library", 8);
    engine.addLogging(home, message.c_str(), "home", 8);
    sendTo(homeCard, message.c_str(), 8);
    EXPECT_EQ(engine.log, (std::vector<std::string>{"home", "old library"}));
  }
}

TEST_F(MessagePathTest, RefusedSendsRunNothingAndKeepTheResult) {
  engine.addLogging(button, "mouseUp", "button", 1);
  engine.addLogging(front, "mouseUp", "front", 1);
  gResultVariable->value.setText(StringRef::fromCString("kept"));
  struct Refusal {
    const char* what;
    std::function<void()> apply, undo;
  };
  // Each entry sets one reason for refusal and takes it back, so that the next one is tested
  // alone. A refused send answers 10, just like a message that nobody handles; the empty log tells
  // them apart.
  const Refusal refusals[] = {
      {"messages locked", [] { gMessagesLocked = 1; }, [] { gMessagesLocked = 0; }},
      {"scripts aborted", [] { gAbortScripts = 1; }, [] { gAbortScripts = 0; }},
      {"object takes no messages", [&] { button->setMessagesEnabled(false); },
       [&] { button->setMessagesEnabled(true); }},
      {"disabled under the browse tool", [&] { button->flags |= kDisabled; },
       [&] { button->flags &= ~uint32_t{kDisabled}; }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    refusal.apply();
    sendTo(button, "mouseUp", 10);
    refusal.undo();
  }
  EXPECT_TRUE(engine.log.empty());
  // A send that goes ahead clears the result, as the failure test below shows with "old". A
  // refused one must leave it alone.
  EXPECT_EQ(gResultVariable->value.text.view(), "kept");
  sendTo(gApplication, "mouseUp", 10);  // the Application has no owner
}

// A disabled button is reached in three ways: with kSendReachesDisabled, with kSendCallerHandles,
// or when a tool other than browse is in force. Each send adds one log entry, hence the 3 at the
// end.
TEST_F(MessagePathTest, DisabledObjectIsReachedWhenTheCallerAsks) {
  engine.addLogging(button, "mouseUp", "button", 1);
  button->flags |= kDisabled;
  EXPECT_EQ(
      button->sendMessage(StringRef::fromCString("mouseUp"), nullptr, kSendSetsTarget | kSendReachesDisabled),
      1);
  EXPECT_EQ(
      button->sendMessage(StringRef::fromCString("mouseUp"), nullptr, kSendSetsTarget | kSendCallerHandles),
      1);
  gCurrentTool = kToolPointer;
  sub->windowMode = 1;  // an editable window: the pointer tool is in force, not browse
  sendTo(button, "mouseUp", 1);
  EXPECT_EQ(engine.log.size(), 3u);
}

TEST_F(MessagePathTest, SendSetsAndRestoresTheTargetAndDefaultStack) {
  BaseObject* seenTarget = nullptr;
  Stack* seenDefault = nullptr;
  // The handler notes the globals before changing the default stack, so seenDefault shows what the
  // send had set: the button's own stack, sub, instead of main.
  engine.addHandler(button, "mouseUp", [&](BaseObject*, Parameter*) {
    seenTarget = gMessageTarget;
    seenDefault = gDefaultStack;
    gDefaultStack = home;  // a handler chooses another default stack
    return 1;
  });
  gDefaultStack = main;
  sendTo(button, "mouseUp", 1);
  EXPECT_EQ(seenTarget, button);
  EXPECT_EQ(seenDefault, sub);
  // The handler left home as the default stack, but the send puts back main, the value from before
  // it.
  EXPECT_EQ(gDefaultStack, main);
  EXPECT_EQ(gMessageTarget, nullptr);
  // A caller that handles results itself keeps the default stack the handler chose.
  (void)button->sendMessage(StringRef::fromCString("mouseUp"), nullptr, kSendSetsTarget | kSendCallerHandles);
  EXPECT_EQ(gDefaultStack, home);
}

TEST_F(MessagePathTest, FailureInsideTryPostsNothingAndOutsideExactlyOneNotice) {
  engine.addHandler(button, "mouseUp", [](BaseObject*, Parameter*) {
    // The three numbers are the error code, line and column, and they open the notice text as
    // "219,3,7".
    gRuntimeErrors->recordRunError(219, 3, 7);
    return 0;
  });
  gResultVariable->value.setText(StringRef::fromCString("old"));
  // Inside a try the errors stay in gRuntimeErrors and no notice is queued. They are cleared by
  // hand below so that the second half starts empty.
  gTryDepth = 1;
  sendTo(button, "mouseUp", 0);
  EXPECT_EQ(gPlatform->pendingMessageCount(), 0u);
  EXPECT_EQ(gResultVariable->value.text.length, 0u);
  gTryDepth = 0;
  gRuntimeErrors->clear();

  BaseObject* noticeTarget = nullptr;
  std::string noticeText;
  // The handler sits on the card, but the notice is sent to the button and travels up the path, so
  // gMessageTarget is still the button when it runs.
  engine.addHandler(card, "errorDialog", [&](BaseObject*, Parameter* parameters) {
    noticeTarget = gMessageTarget;
    noticeText = parameterText(parameters);
    return 1;
  });
  sendTo(button, "mouseUp", 0);
  // The notice is queued, not sent during the failing send, and it takes the errors with it.
  // pumpEvents then delivers it.
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);
  EXPECT_TRUE(gRuntimeErrors->isEmpty());
  gPlatform->pumpEvents(0, 1, 1);
  EXPECT_EQ(noticeTarget, button);  // the notice goes to the object that failed
  EXPECT_EQ(noticeText.substr(0, 7), "219,3,7");
  EXPECT_NE(noticeText.find("353,0,0,button id"), std::string::npos);
  EXPECT_EQ(gPlatform->pendingMessageCount(), 0u);
}

TEST_F(MessagePathTest, RunawayRecursionEndsWithErrorTwoAndOneLinePerLevel) {
  // A small limit ends the recursion after few levels and keeps the test quick.
  gStackDepthLimit = 64 * 1024;
  gNoUserInterface = 1;
  int levels = 0;
  // Declared before the handler exists because the lambda needs the pointer to call itself. It is
  // captured by reference, so the value assigned afterwards is the one used.
  Handler* runaway = nullptr;
  runaway = engine.addHandler(button, "runaway", [&](BaseObject* target, Parameter*) {
    ++levels;
    return target->runOwnHandler(runaway, nullptr);
  });
  testing::internal::CaptureStderr();
  sendTo(button, "runaway", 0);
  std::string errorOutput = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errorOutput, "xk-test: execution error at line 0, column 0\n");
  EXPECT_GT(levels, 10);
  // Each level has to lower the count again on the failure path too, or the button would seem to
  // be running for good.
  EXPECT_EQ(button->runningCount, 0u);
  // The errors were handed on with the report; the text ran from the depth error outwards.
  EXPECT_TRUE(gRuntimeErrors->isEmpty());
}

TEST_F(MessagePathTest, RecursionErrorsNameTheObjectAtEveryLevel) {
  gStackDepthLimit = 64 * 1024;
  gTryDepth = 1;  // keep the errors for the check
  int levels = 0;
  Handler* runaway = nullptr;
  runaway = engine.addHandler(button, "runaway", [&](BaseObject* target, Parameter*) {
    ++levels;
    return target->runOwnHandler(runaway, nullptr);
  });
  sendTo(button, "runaway", 0);
  std::string errors = runtimeErrors();
  // The depth error is recorded first, at the innermost level. The lines that name the button
  // follow as the calls return.
  ASSERT_EQ(errors.substr(0, 6), "2,0,0\n");
  const std::string line = "353,0,0,button id " + std::to_string(button->id) + " of card id " +
                           std::to_string(card->id) + " of stack \"Sub\"";
  size_t count = 0;
  // Counts the occurrences by searching on from one character past the last hit. Each handler call
  // that was entered must have left exactly one such line.
  for (size_t at = errors.find(line); at != std::string::npos; at = errors.find(line, at + 1)) ++count;
  EXPECT_EQ(count, static_cast<size_t>(levels));
}

TEST_F(MessagePathTest, EachFailedSendWithoutAUserInterfacePrintsItsOwnPosition) {
  gNoUserInterface = 1;
  int line = 4;
  engine.addHandler(button, "mouseUp", [&](BaseObject*, Parameter*) {
    gRuntimeErrors->recordRunError(219, static_cast<uint16_t>(line), 2);
    return 0;
  });
  testing::internal::CaptureStderr();
  sendTo(button, "mouseUp", 0);
  line = 9;
  sendTo(button, "mouseUp", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "xk-test: execution error at line 4, column 2\nxk-test: execution error at line 9, column 2\n");
  EXPECT_EQ(gPlatform->pendingMessageCount(), 0u);  // no notice without a user interface
}

TEST_F(MessagePathTest, RunningObjectCannotBeDeletedAndTheCountComesBack) {
  uint32_t inner = 0;
  // Starts as true, so the check below fails if the inner handler never runs.
  bool deleted = true;
  engine.addHandler(main, "again", [&](BaseObject*, Parameter*) {
    inner = main->runningCount;
    deleted = main->deleteObject();
    return 1;
  });
  engine.addHandler(main, "outer", [&](BaseObject*, Parameter*) {
    return main->sendMessage(StringRef::fromCString("again"), nullptr, kSendSetsTarget | kSendCallerHandles);
  });
  // Two handlers of the stack are active at the innermost point, so the count is 2 above its
  // start: 2 in the first round and 257 in the second, which no longer fits in eight bits.
  for (uint32_t alreadyRunning : {0u, 255u}) {  // the count never wraps round to 0
    main->runningCount = alreadyRunning;
    sendTo(main, "outer", 1);
    EXPECT_EQ(inner, alreadyRunning + 2);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(main->runningCount, alreadyRunning);
  }
  // The last round ends with 255 again, which would leave the stack marked as running after the
  // test.
  main->runningCount = 0;
}

TEST_F(MessagePathTest, ScriptThatFailsToCompileIsReportedOnce) {
  engine.failCompiling(button);
  int notices = 0;
  std::string text;
  engine.addHandler(card, "scriptParsingError", [&](BaseObject*, Parameter* parameters) {
    ++notices;
    text = parameterText(parameters);
    return 1;
  });
  // The broken script leaves the button without a handler, so both sends answer 10. The notice
  // reaches the card within the first send, without pumpEvents, and the second send does not
  // repeat it.
  sendTo(button, "mouseUp", 10);
  sendTo(button, "mouseUp", 10);
  EXPECT_EQ(notices, 1);
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // the given line.
  EXPECT_EQ(text.rfind("1,0,0,button id " + std::to_string(button->id) + " of card", 0), 0u);
  EXPECT_TRUE(gCompileErrors->isEmpty());
}

TEST_F(MessagePathTest, CachedMessagesAreSentOnlyWhenAScriptHandlesThem) {
  engine.addLogging(card, "idle", "card idle", 1);
  // The answer is 1 whether or not anything was sent, so only the log shows the difference. An
  // ordinary send would have gone on to the card's handler.
  EXPECT_EQ(button->sendCachedMessage(kHandlesIdleTick, engineMessageText(kMessageIdleTick)), 1);
  EXPECT_TRUE(engine.log.empty());  // the button's script has no idle handler: nothing is sent
  // The shared script counts as one of the button's own, so a handler there is enough for the
  // message to be sent.
  engine.addLogging(shared, "idle", "shared idle", 1);
  EXPECT_EQ(button->sendCachedMessage(kHandlesIdleTick, engineMessageText(kMessageIdleTick)), 1);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"shared idle"}));
}

TEST_F(MessagePathTest, MessageWatchTellsTheTargetAndKeepsTheResult) {
  std::vector<std::string> notices;
  engine.addHandler(card, "messageHandled", [&](BaseObject*, Parameter* parameters) {
    notices.push_back("entered " + parameterText(parameters) + " " + parameterText(parameters->next));
    // The watcher overwrites the result on purpose: the watched send must put "before" back.
    gResultVariable->value.setText(StringRef::fromCString("changed by the watcher"));
    return 1;
  });
  engine.addHandler(card, "messageNotHandled", [&](BaseObject*, Parameter* parameters) {
    notices.push_back("unhandled " + parameterText(parameters->next));
    return 1;
  });
  engine.addLogging(button, "mouseUp", "button", 1);
  gResultVariable->value.setText(StringRef::fromCString("before"));
  gMessageWatch = 1;
  (void)button->sendMessage(StringRef::fromCString("mouseUp"), nullptr, kSendSetsTarget | kSendCallerHandles);
  EXPECT_EQ(gResultVariable->value.text.view(), "before");
  (void)button->sendMessage(StringRef::fromCString("nobodyListens"), nullptr,
                            kSendSetsTarget | kSendCallerHandles);
  // The card handles the notices too, yet there are just two entries, so the notices are not
  // themselves watched. The name arrives in lower case when a handler is entered and as it was
  // sent when none is found.
  EXPECT_EQ(notices, (std::vector<std::string>{"entered on mouseup", "unhandled nobodyListens"}));
  EXPECT_EQ(gMessageWatch, 1);
}

}  // namespace
