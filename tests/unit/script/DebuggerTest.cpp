// The debugger hooks over stacks built in C++: a debugger stack in the back scripts gets the
// notices of another stack's handlers, breakpoints on a borrowed script's lines, breakpoints
// going with their objects, the trace stack and its trace-done notice, and the failure after an
// error notice.
#include "../objects/MessageWorld.h"
#include "objects/SharedScripts.h"
#include "script/CompiledScriptEngine.h"
#include "script/Debugger.h"
#include "script/EngineProperties.h"
#include "script/PropertyRef.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

#include <string>

namespace {

class DebuggerTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    stack = addMainStack("main");
    card = addCard(stack);
    button = addControl(stack, card);
    debugger = addMainStack("debugger");
    addCard(debugger);
    addScriptObject(gBackScripts, debugger);
    setScript(debugger,
              "on traceBreak pHandler, pLine, pColumn\n"
              "  put \"break\" && pHandler && pLine && pColumn\n"
              "  put the executionContexts\n"
              "  set the traceAction to \"run\"\n"
              "end traceBreak\n"
              "on traceStep pHandler, pLine\n"
              "  put \"step\" && pHandler && pLine\n"
              "  set the traceAction to \"step\"\n"
              "end traceStep\n"
              "on traceDone\n"
              "  put \"done\"\n"
              "  set the traceAction to \"run\"\n"
              "end traceDone\n"
              "on traceError pHandler, pLine, pColumn, pErrors\n"
              "  put \"error\" && pHandler && pLine && line 1 of pErrors\n"
              "  set the traceAction to \"run\"\n"
              "end traceError\n");
  }
  void TearDown() override {
    setDebugBreakpoints({});
    setDebugWatches({});
    gTraceEnabled = 0;
    gTraceDepth = kAnyTraceDepth;
    gDebuggerObject = nullptr;
    gPendingTraceDone = nullptr;
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  std::string send(BaseObject* target, const char* message, int expected = kSendHandled,
                   SendOptions options = kSendSetsTarget) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(target->sendMessage(StringRef::fromCString(message), nullptr, options), expected) << message;
    return testing::internal::GetCapturedStdout();
  }
  void setScript(BaseObject* object, const char* text) { object->setScript(StringRef::fromCString(text)); }
  std::string longId(BaseObject* object) {
    ScriptValue value(object, nullptr, nullptr);
    EXPECT_EQ(object->getProperty(0, kPropertyLongId, value, StringRef(), false), 1);
    return std::string(value.getText().view());
  }
  // The engine-wide property's text, or sets it to the text; the set's answer.
  std::string engineProperty(uint32_t code) {
    PropertyRef node;
    node.propertyCode = code;
    ScriptValue value(card, nullptr, nullptr);
    EXPECT_EQ(getEngineProperty(node, value), 1);
    return std::string(value.getText().view());
  }
  int setEngineText(uint32_t code, const std::string& text) {
    PropertyRef node;
    node.propertyCode = code;
    ScriptValue value(card, nullptr, nullptr);
    value.setText(text.data(), static_cast<uint32_t>(text.size()));
    return setEngineProperty(node, value);
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
  Stack* debugger = nullptr;
};

TEST_F(DebuggerTest, ABreakpointOnABorrowedScriptsLineStopsForEveryObjectThatRunsIt) {
  setScript(button, "on hello\n  put \"hi from\" && the id of me\nend hello\n");
  ScriptValue reference(card, nullptr, nullptr);
  reference.setCString(("button id " + std::to_string(button->id)).c_str());
  ASSERT_EQ(card->setProperty(0, kPropertyBorrowedScript, reference, StringRef(), StringRef(), false), 1);
  setDebugBreakpoints({{button, 2}, {card, 2}});

  // The card runs the button's script: the button's breakpoint stops it, the card's own does
  // not, and the frames name the button after the card.
  const std::string cardId = std::to_string(card->id);
  EXPECT_EQ(send(card, "hello"), "break hello 2 6\n" + longId(card) + ",hello,2," + longId(button) + "\n" +
                                     longId(debugger) + ",traceBreak,3\nhi from " + cardId + "\n");
  EXPECT_EQ(send(button, "hello"), "break hello 2 6\n" + longId(button) + ",hello,2\n" + longId(debugger) +
                                       ",traceBreak,3\nhi from " + std::to_string(button->id) + "\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(DebuggerTest, BreakpointsAndTheTraceStackGoWithTheirObjects) {
  Button* other = addControl(stack, card);
  Stack* traced = addMainStack("traced");
  setDebugBreakpoints({{button, 3}, {other, 4}, {card, 5}});
  ASSERT_EQ(setEngineText(kPropertyTraceStack, "traced"), 1);
  EXPECT_EQ(engineProperty(kPropertyTraceStack), "stack \"traced\"");
  stack->unlinkObject(button);
  delete button;
  button = nullptr;
  ASSERT_EQ(debugBreakpoints().size(), 2u);
  EXPECT_EQ(debugBreakpoints()[0].object, other);
  EXPECT_EQ(engineProperty(kPropertyBreakpoints), longId(other) + ",4\n" + longId(card) + ",5");
  stack->unlinkObject(other);
  delete other;
  ASSERT_EQ(debugBreakpoints().size(), 1u);
  EXPECT_EQ(debugBreakpoints()[0].object, card);
  setDebugBreakpoints({});
  EXPECT_EQ(engineProperty(kPropertyBreakpoints), "");
  EXPECT_EQ(gDebugEntryCount, 0u);
  gApplication->removeStack(traced);
  delete traced;
  EXPECT_EQ(engineProperty(kPropertyTraceStack), "");
}

TEST_F(DebuggerTest, TheTraceStacksHandlersRunTracedAndEndWithTheTraceDoneNotice) {
  setScript(card, "on work\n  put \"one\"\n  put \"two\"\nend work\n");
  ASSERT_EQ(setEngineText(kPropertyTraceStack, "main"), 1);
  EXPECT_EQ(send(card, "work"), "step work 1\nstep work 2\none\nstep work 3\ntwo\nstep work 4\ndone\n");
  EXPECT_EQ(gTraceEnabled, 0);
  EXPECT_EQ(gPendingTraceDone, card);  // the main loop owes it the notice once more
  // Another stack's handlers are not traced.
  setScript(debugger, "on other\n  put \"untraced\"\nend other\n");
  EXPECT_EQ(send(debugger, "other"), "untraced\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(DebuggerTest, AFailureAfterAnErrorNoticeIsStillRecorded) {
  setScript(card, "on fail\n  put 1 / 0 into x\nend fail\n");
  setDebugBreakpoints({{debugger, 99}});
  // The debugger sees the failure; it ends its message quietly.
  EXPECT_EQ(send(card, "fail", kSendError, kSendSetsTarget | kSendCallerHandles), "error fail 2 379,2,9\n");
  EXPECT_EQ(runtimeErrors(), "");
  EXPECT_EQ(gErrorSuppressDepth, 0);
  EXPECT_EQ(gQuietFailureLevel, 0);
  // The next failure goes to the debugger with its own errors, and without one it is recorded.
  EXPECT_EQ(send(card, "fail", kSendError, kSendSetsTarget | kSendCallerHandles), "error fail 2 379,2,9\n");
  setDebugBreakpoints({});
  EXPECT_EQ(send(card, "fail", kSendError, kSendSetsTarget | kSendCallerHandles), "");
  EXPECT_NE(runtimeErrors().find("241,2,"), std::string::npos) << runtimeErrors();
}

}  // namespace
