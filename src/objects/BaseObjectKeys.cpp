// The key messages every object sends when a key is pressed or released over it.
#include <cstdio>

#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

uint8_t gAlternateKeyBindings = 0;

namespace {

constexpr EngineMessage kNoKeyMessage = kEngineMessageCount;

// The message of a key that has one of its own (kNoKeyMessage for the others), with its
// parameter; `fixed` says whether the key is one of them (Insert alone is, but sends nothing).
EngineMessage fixedKeyMessage(uint32_t keysym, uint16_t modifiers, const char*& parameter, bool& fixed) {
  fixed = true;
  parameter = nullptr;
  switch (keysym) {
    case kKeyTab: return kMessageTabKeyPressed;
    case kKeyReturn: return kMessageReturnKeyPressed;
    case kKeyEnter: return kMessageEnterKeyPressed;
    case kKeyEscape: return kMessageEscapeKeyPressed;
    case kKeyBackSpace:
      return (modifiers & kAltKeyBit) ? kMessageUndoKeyPressed : kMessageBackspaceKeyPressed;
    case kKeyDelete: return (modifiers & kShiftKeyBit) ? kMessageCutKeyPressed : kMessageDeleteKeyPressed;
    case kKeyInsert:
      if (modifiers & kControlKeyBit) return kMessageCopyKeyPressed;
      return (modifiers & kShiftKeyBit) ? kMessagePasteKeyPressed : kNoKeyMessage;
    case kKeyLeft: parameter = "left"; return kMessageArrowKeyPressed;
    case kKeyUp: parameter = "up"; return kMessageArrowKeyPressed;
    case kKeyRight: parameter = "right"; return kMessageArrowKeyPressed;
    case kKeyDown: parameter = "down"; return kMessageArrowKeyPressed;
    case kKeyVendorCopy: return kMessageCopyKeyPressed;
    case kKeyVendorCut: return kMessageCutKeyPressed;
    case kKeyVendorPaste: return kMessagePasteKeyPressed;
    case kKeyVendorUndo: return kMessageUndoKeyPressed;
    case kKeyVendorHelp: return kMessageHelpRequested;
    default: fixed = false; return kNoKeyMessage;
  }
}

}  // namespace

bool BaseObject::keyDown(const char* text, uint32_t keysym) {
  if (!text) text = "";
  auto used = [this](EngineMessage message, const char* parameter) {
    const StringRef name = engineMessageText(message);
    const SendStatus r = parameter ? sendMessageWithText(name, StringRef::fromCString(parameter))
                                   : sendMessage(name, nullptr, kSendSetsTarget);
    return r == kSendHandled;
  };
  char number[16];
  std::snprintf(number, sizeof number, "%u", keysym);
  if (used(kMessageRawKeyPressed, number)) return true;
  const uint16_t modifiers = gModifierKeys;
  const bool control = modifiers & kControlKeyBit, alt = modifiers & kAltKeyBit;

  bool characterStep = true;
  if (keysym >= kKeyF1 && keysym <= kKeyF35) {
    char key[8];
    std::snprintf(key, sizeof key, "%u", keysym - (kKeyF1 - 1));
    if (used(kMessageFunctionKeyPressed, key)) return true;
    if (keysym == kKeyF1 && used(kMessageHelpRequested, text)) return true;
  } else {
    const char* parameter = nullptr;
    bool fixed = false;
    const EngineMessage message = fixedKeyMessage(keysym, modifiers, parameter, fixed);
    if (fixed) {
      characterStep = false;
      if (message != kNoKeyMessage && used(message, parameter)) return true;
      if (keysym == kKeyTab) {
        // The focus moves on, but the key still counts as unused.
        Stack* stack = getStack();
        if (Card* card = stack ? stack->currentCard : nullptr) {
          if (modifiers & kShiftKeyBit) (void)card->focusPrevious(false);
          else (void)card->focusNext(false);
        }
      }
    }
  }

  if (characterStep) {
    // The character: a key beyond Latin-1 is its keysym as a number (c its first digit); else
    // the text's first byte, or the keysym's low byte for a control character or with control.
    char character[2] = {0, 0};
    const char* parameter = number;
    uint8_t c = static_cast<uint8_t>(number[0]);
    if (keysym <= 0xFF) {
      c = static_cast<uint8_t>(text[0]);
      if (c < 0x20 || control) c = static_cast<uint8_t>(keysym & 0xFF);
      character[0] = static_cast<char>(c);
      parameter = character;
    }
    // A plain key with control or alt that typed nothing sends nothing (but the space bar).
    const bool silent = keysym <= 0xFF && !text[0] && c != ' ';
    if (control) {
      if (!silent && used(kMessageControlKeyTyped, parameter)) return true;
    } else if (alt) {
      if (!silent && used(kMessageOptionKeyTyped, parameter)) return true;
    } else if (text[0] && used(kMessageKeyTyped, text)) {
      return true;
    }
  }

  if ((keysym > 0xFF || control || alt) && gOpenStacks && gOpenStacks->handleShortcutKey(keysym)) return true;

  if (!gAlternateKeyBindings && control && keysym <= 0xFF) {
    EngineMessage editKey = kNoKeyMessage;
    switch (foldCaseChar(static_cast<uint8_t>(keysym))) {
      case 'c': editKey = kMessageCopyKeyPressed; break;
      case 'v': editKey = kMessagePasteKeyPressed; break;
      case 'x': editKey = kMessageCutKeyPressed; break;
      case 'z': editKey = kMessageUndoKeyPressed; break;
      default: break;
    }
    if (editKey != kNoKeyMessage && used(editKey, nullptr)) return true;
  }

  return trackMenuKey(text, keysym);
}

bool BaseObject::keyUp(const char* text, uint32_t keysym) {
  if (!text) text = "";
  char number[16];
  std::snprintf(number, sizeof number, "%u", keysym);
  if (sendMessageWithText(engineMessageText(kMessageRawKeyReleased), StringRef::fromCString(number)) ==
      kSendHandled)
    return true;
  const uint8_t first = static_cast<uint8_t>(text[0]);
  return first >= 0x20 && first != 0x7F &&
         sendMessageWithText(engineMessageText(kMessageKeyReleased), StringRef::fromCString(text)) ==
             kSendHandled;
}
