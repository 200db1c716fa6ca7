// The engine-wide state message tests need (error lists, the result variable, a windowless
// layer, the Application and the stack lists), made fresh for each test, and a small document:
// a home stack, a main stack with a substack whose card holds a button.
#pragma once
#include <gtest/gtest.h>

#include "ScriptEngineDouble.h"
#include "controls/Button.h"
#include "objects/Card.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Tools.h"
#include "platform/HeadlessPlatform.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

// The windowless layer with a window rectangle to report and a count of cursor changes.
class RecordingPlatform : public HeadlessPlatform {
 public:
  void getWindowRect(NativeWindow*, Rect& rect) override { rect = shownRect; }
  void setCursor(NativeWindow*, CursorHandle cursor) override {
    ++cursorSets;
    lastCursor = cursor;
  }
  Rect shownRect{-1, -1, 0, 0};
  int cursorSets = 0;
  CursorHandle lastCursor = nullptr;
};

// The texts of all arguments, separated by commas.
inline std::string parameterTexts(Parameter* parameters) {
  std::string texts;
  for (Parameter* p = parameters; p; p = p->next)
    texts.append(texts.empty() ? "" : ",").append(parameterText(p));
  return texts;
}

class MessageTest : public testing::Test {
 protected:
  void SetUp() override {
    gStackBase = __builtin_frame_address(0);
    platform = new RecordingPlatform();
    gPlatform = platform;
    gCompileErrors = new ErrorList();
    gRuntimeErrors = new ErrorList();
    gResultVariable = new Variable(StringRef());
    gOpenStacks = new StackList();
    gStacksToRelease = new StackList();
    gApplication = new Application();
    gProgramPath = duplicateCString("xk-test");
  }

  void TearDown() override {
    delete gApplication;
    gApplication = nullptr;
    while (gDeferredDeletions) {
      ListNode* node = gDeferredDeletions;
      node->removeFrom(gDeferredDeletions);
      delete node;
    }
    freeScriptObjects(gFrontScripts);
    freeScriptObjects(gBackScripts);
    gStacksInUse.clear();
    delete gOpenStacks;
    gOpenStacks = nullptr;
    delete gStacksToRelease;
    gStacksToRelease = nullptr;
    gResultVariable->destroy(1);
    gResultVariable = nullptr;
    delete gCompileErrors;
    gCompileErrors = nullptr;
    delete gRuntimeErrors;
    gRuntimeErrors = nullptr;
    delete gPlatform;
    gPlatform = nullptr;
    freeMemory(gProgramPath);
    gProgramPath = nullptr;
    gHomeStack = gDefaultStack = nullptr;
    gMessageTarget = nullptr;
    gMessagesLocked = gAbortScripts = gNoUserInterface = gMessageWatch = gRestrictedMode = 0;
    gTryDepth = 0;
    gCurrentTool = kToolBrowse;
    gLookCode = 2;
    gModifierKeys = 0;
    gTextCursorCount = 0;
    gStackDepthLimit = defaultStackDepthLimit();
    gStackBase = nullptr;
  }

  // A stack named `name`, joined to the Application's ring as a main stack.
  Stack* addMainStack(const char* stackName) {
    Stack* stack = new Stack();
    stack->setName(StringRef::fromCString(stackName));
    stack->owner = gApplication->stacks ? static_cast<BaseObject*>(gApplication->stacks) : gApplication;
    gApplication->addStack(stack);
    if (!gHomeStack) gHomeStack = gDefaultStack = stack;
    return stack;
  }
  Stack* addSubstack(Stack* main, const char* stackName) {
    Stack* stack = new Stack();
    stack->setName(StringRef::fromCString(stackName));
    main->addSubstack(stack);
    return stack;
  }
  // A card of the stack (the current card when it is the first).
  template <class C = Card>
  C* addCard(Stack* stack) {
    C* card = new C();
    card->owner = stack;
    card->id = stack->newObjectId();
    card->appendTo(stack->cards);
    if (!stack->currentCard) stack->currentCard = card;
    return card;
  }
  // A control of the stack placed on the card.
  template <class C = Button>
  C* addControl(Stack* stack, BaseObject* card) {
    C* control = new C();
    control->owner = card;
    control->id = stack->newObjectId();
    stack->registerObject(control);
    return control;
  }

  std::string runtimeErrors() const { return gRuntimeErrors->accumulated; }
  void sendTo(BaseObject* object, const char* message, int expected) {
    EXPECT_EQ(object->sendMessage(StringRef::fromCString(message), nullptr, kSendSetsTarget), expected)
        << message;
  }

  ScriptEngineDouble engine;
  RecordingPlatform* platform = nullptr;
};
