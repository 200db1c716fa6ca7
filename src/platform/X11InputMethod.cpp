// The X11 binding's input method: the input context of a window and the composition callbacks.
#include <clocale>
#include <cstring>

#include "platform/X11Platform.h"
#include "values/Charset.h"
#include "values/ScriptValue.h"

namespace {

// The input styles the binding takes, best first: the program shows the composed text itself
// (callbacks), else the input method composes out of sight (nothing), else with no feedback.
constexpr XIMStyle kStyles[] = {XIMPreeditCallbacks | XIMStatusNothing, XIMPreeditCallbacks | XIMStatusNone,
                                XIMPreeditNothing | XIMStatusNothing, XIMPreeditNothing | XIMStatusNone,
                                XIMPreeditNone | XIMStatusNone};

X11Platform* platformOf(XPointer clientData) { return reinterpret_cast<X11Platform*>(clientData); }

}  // namespace

void X11Platform::openInputMethod() {
  // Input methods exchange text in the C library's character encoding: a UTF-8 one lets them
  // send any character. C.UTF-8 classes single bytes as the C locale does, and only the
  // character type is set, so nothing else of the program changes.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (current && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0))
    std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!XSupportsLocale()) return;
  XSetLocaleModifiers("");
  inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  if (!inputMethod_) return;
  XIMStyles* styles = nullptr;
  inputStyle_ = 0;
  if (!XGetIMValues(inputMethod_, XNQueryInputStyle, &styles, nullptr) && styles) {
    for (XIMStyle wanted : kStyles) {
      for (unsigned short i = 0; !inputStyle_ && i < styles->count_styles; ++i)
        if (styles->supported_styles[i] == wanted) inputStyle_ = wanted;
      if (inputStyle_) break;
    }
    XFree(styles);
  }
  if (!inputStyle_) {
    XCloseIM(inputMethod_);
    inputMethod_ = nullptr;
  }
}

void X11Platform::makeInputContext(X11Window* window) {
  if (!inputMethod_) return;
  if (inputStyle_ & XIMPreeditCallbacks) {
    // Xlib calls every callback through the one pointer type; the start callback answers a limit.
    auto proc = [](auto function) {
      return reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(function));
    };
    XIMCallback* callbacks = preeditCallbacks_;
    callbacks[0] = XIMCallback{reinterpret_cast<XPointer>(this), proc(&X11Platform::preeditStart)};
    callbacks[1] = XIMCallback{reinterpret_cast<XPointer>(this), proc(&X11Platform::preeditDone)};
    callbacks[2] = XIMCallback{reinterpret_cast<XPointer>(this), proc(&X11Platform::preeditDraw)};
    callbacks[3] = XIMCallback{reinterpret_cast<XPointer>(this), proc(&X11Platform::preeditCaret)};
    XVaNestedList preedit = XVaCreateNestedList(
        0, XNPreeditStartCallback, &callbacks[0], XNPreeditDoneCallback, &callbacks[1], XNPreeditDrawCallback,
        &callbacks[2], XNPreeditCaretCallback, &callbacks[3], nullptr);
    window->inputContext = XCreateIC(inputMethod_, XNInputStyle, inputStyle_, XNClientWindow, window->xid,
                                     XNFocusWindow, window->xid, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  } else {
    window->inputContext = XCreateIC(inputMethod_, XNInputStyle, inputStyle_, XNClientWindow, window->xid,
                                     XNFocusWindow, window->xid, nullptr);
  }
  if (!window->inputContext) return;
  long filterMask = 0;
  if (!XGetICValues(window->inputContext, XNFilterEvents, &filterMask, nullptr) && filterMask) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window->xid, &attributes);
    XSelectInput(display_, window->xid, attributes.your_event_mask | filterMask);
  }
}

// --- Composition callbacks --------------------------------------------------------------------

int X11Platform::preeditStart(XIC context, XPointer clientData, XPointer) {
  X11Platform* platform = platformOf(clientData);
  platform->composition_.start();
  platform->compositionChanged(context);
  return -1;  // no limit on the composed text's length
}

void X11Platform::preeditDone(XIC context, XPointer clientData, XPointer) {
  X11Platform* platform = platformOf(clientData);
  platform->composition_.finish();
  platform->compositionChanged(context);
}

void X11Platform::preeditDraw(XIC context, XPointer clientData, XPointer callData) {
  X11Platform* platform = platformOf(clientData);
  auto* step = reinterpret_cast<XIMPreeditDrawCallbackStruct*>(callData);
  if (!step) return;
  // An input method that draws without starting first starts here.
  if (!platform->composition_.isActive()) platform->composition_.start();
  std::string utf8;
  std::vector<bool> highlighted;
  const XIMText* text = step->text;
  if (text && text->length) {
    if (text->encoding_is_wchar) {
      for (unsigned short i = 0; text->string.wide_char && i < text->length; ++i)
        appendUtf8(utf8, static_cast<uint32_t>(text->string.wide_char[i]));
    } else if (text->string.multi_byte) {
      utf8 = text->string.multi_byte;  // the locale's encoding, UTF-8 (openInputMethod)
    }
    if (text->feedback)
      for (unsigned short i = 0; i < text->length; ++i)
        highlighted.push_back((text->feedback[i] & (XIMReverse | XIMHighlight)) != 0);
  }
  platform->composition_.change(step->caret, step->chg_first, step->chg_length, utf8.data(), utf8.size(),
                                highlighted.empty() ? nullptr : &highlighted);
  platform->compositionChanged(context);
}

void X11Platform::preeditCaret(XIC context, XPointer clientData, XPointer callData) {
  X11Platform* platform = platformOf(clientData);
  auto* step = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(callData);
  if (!step) return;
  CompositionCaretMove move = CompositionCaretMove::Keep;
  switch (step->direction) {
    case XIMAbsolutePosition: move = CompositionCaretMove::Absolute; break;
    case XIMForwardChar: move = CompositionCaretMove::Forward; break;
    case XIMBackwardChar: move = CompositionCaretMove::Backward; break;
    case XIMLineStart: move = CompositionCaretMove::Start; break;
    case XIMLineEnd: move = CompositionCaretMove::End; break;
    default: break;  // word and line moves: the caret stays
  }
  platform->composition_.moveCaret(move, step->position);
  step->position = platform->composition_.caret();  // the input method learns where it is
  platform->compositionChanged(context);
}

void X11Platform::compositionChanged(XIC context) {
  for (X11Window* window : windows_)
    if (window->inputContext && window->inputContext == context) {
      if (events_) events_->compositionChanged(window);
      return;
    }
}

// --- Text input ---------------------------------------------------------------------------------

void X11Platform::setTextInputActive(bool active) {
  // Text input ends with the field's focus: so does a composition going on.
  if (!active && composition_.isActive()) {
    for (X11Window* window : windows_) endComposition(window);
  }
}

void X11Platform::endComposition(NativeWindow* native) {
  X11Window* window = static_cast<X11Window*>(native);
  if (!window) return;
  if (window->inputContext) {
    // The field keeps what it shows: the text the input method would still have given is dropped.
    char* left = Xutf8ResetIC(window->inputContext);
    if (left) XFree(left);
  }
  composition_.reset();
}

bool X11Platform::takeComposedText(ScriptValue& value) {
  std::string text;
  if (!composition_.takeChangedText(text)) return false;
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
  return true;
}

bool X11Platform::getCompositionState(uint16_t& caret, uint16_t& clauseStart, uint16_t& clauseEnd) {
  return composition_.getState(caret, clauseStart, clauseEnd);
}
