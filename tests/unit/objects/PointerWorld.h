// A shown stack whose card holds controls with compiled scripts, driven through the
// Application's window-event entry points with the windowless binding's pointer, buttons and
// modifiers set by the test; what the handlers put is captured.
#pragma once
#include <string>
#include <type_traits>

#include "MessageWorld.h"
#include "controls/Button.h"
#include "controls/Graphic.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Selection.h"
#include "objects/Templates.h"
#include "objects/UndoRecorder.h"
#include "script/CompiledScriptEngine.h"

class PointerTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    gObjectSelection = new Selection();
    gUndoRecorder = new UndoRecorder();
    gTemplateButton = new Button();
    stack = addMainStack("main");
    stack->rect = Rect{0, 0, 400, 300};
    stack->window = &window;
    stack->windowMode = kWindowModeEditable;
    stack->openCount = 1;
    gOpenStacks->add(stack);
    card = addCard(stack);
    card->rect = Rect{0, 0, 400, 300};
    card->open();
  }
  void TearDown() override {
    gObjectSelection->reset();
    card->close();
    stack->window = nullptr;
    stack->openCount = 0;
    delete gTemplateButton;
    gTemplateButton = nullptr;
    MessageTest::TearDown();  // the stacks delete their compiled scripts through the engine
    delete gUndoRecorder;
    gUndoRecorder = nullptr;
    delete gObjectSelection;
    gObjectSelection = nullptr;
    gHoverControl = nullptr;
    gScriptEngine = &engine;
  }

  // A control of the type on the card, open, at the rectangle, with the script. A graphic is
  // filled, so that the pointer meets it anywhere in its rectangle.
  template <class C = Button>
  C* place(const Rect& r, const char* script = nullptr) {
    C* control = addControl<C>(stack, card);
    control->rect = r;
    if constexpr (std::is_base_of_v<Graphic, C>) control->flags |= kGraphicFilled;
    if (script) control->setScript(StringRef::fromCString(script));
    card->addControl(control, false);
    return control;
  }
  void setScript(BaseObject* object, const char* text) { object->setScript(StringRef::fromCString(text)); }

  // The held buttons (bit n - 1 for button n) and modifier keys, as the binding reports them.
  void hold(uint32_t buttons, uint16_t modifiers = 0) {
    gModifierKeys = modifiers;
    platform->setVirtualModifiers(modifiers | (buttons * kFirstButtonBit));
  }
  void move(int16_t x, int16_t y) { gApplication->onMouseMove(&window, x, y); }
  bool press(int16_t x, int16_t y, uint16_t button = 1) {
    move(x, y);
    hold(1u << (button - 1), gModifierKeys);
    return gApplication->onMouseDown(&window, button);
  }
  bool release(uint16_t button = 1) {
    hold(0, gModifierKeys);
    return gApplication->onMouseUp(&window, button);
  }
  // Runs the events and answers what the handlers put, one line each.
  template <class Events>
  std::string output(Events events) {
    testing::internal::CaptureStdout();
    events();
    return testing::internal::GetCapturedStdout();
  }
  std::string click(int16_t x, int16_t y) {
    return output([&] {
      press(x, y);
      release();
    });
  }

  NativeWindow window;
  Stack* stack = nullptr;
  Card* card = nullptr;
};
