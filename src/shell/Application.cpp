// The Application object: its rings of stacks, the finds over the open stacks, the defaults
// objects inherit, the back scripts at the end of the message path, paste and the start-up
// message.
#include "shell/Application.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "images/Image.h"
#include "images/paint/PaintState.h"
#include "media/AudioClip.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/MessageState.h"
#include "objects/Pickle.h"
#include "objects/PropertyErrors.h"
#include "objects/ScriptEngine.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "script/ScriptGlobals.h"
#include "shell/CommandLine.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemLayer.h"
#include "stackfile/AttachedStack.h"
#include "text/Field.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

BaseObject* gDetachedImages = nullptr;

namespace {

constexpr char kApplicationName[] = "xk";
constexpr char kDefaultMenuText[] = "";
// The defaults objects inherit: the colour names of the light and the dark slots, the text
// alignment and style words, and the text font.
constexpr char kLightColorName[] = "white";
constexpr char kDarkColorName[] = "black";
constexpr char kDefaultAlignment[] = "left";
constexpr char kDefaultTextStyle[] = "plain";

// Calls the visit for every stack of a ring until it answers non-null.
template <class Visit>
auto findInRing(Stack* ring, Visit visit) -> decltype(visit(ring)) {
  if (Stack* stack = ring) do {
      if (auto found = visit(stack)) return found;
      stack = stack->nextAs<Stack>();
    } while (stack != ring);
  return nullptr;
}

}  // namespace

Application::Application() {
  name = duplicateCString(kApplicationName);
  flags = 0;
}

Application::~Application() {
  while (stacks) {
    Stack* stack = stacks;
    stack->removeFrom(stacks);
    deleteStack(stack, false);
  }
  while (gDetachedImages) {
    BaseObject* image = gDetachedImages;
    image->removeFrom(gDetachedImages);
    delete image;
  }
  std::free(aboutText);
  std::free(menuText);
  std::free(baseFolder);
  std::free(programFolder);
}

int Application::getProperty(uint32_t, int code, ScriptValue& value, StringRef, bool) {
  Color none;
  const Color* colors = gPlatform ? gPlatform->defaultColors : &none;
  auto pixel = [&](int index) { value.setUnsigned(colors[gPlatform ? index : 0].pixel & 0xFFFFFF); };
  switch (code) {
    case kPropertyBackgroundPixel: pixel(kFillColorIndex); break;
    case kPropertyTopPixel: pixel(kBackColorIndex); break;
    case kPropertyForegroundPixel:
    case kPropertyHilitePixel:
    case kPropertyBorderPixel:
    case kPropertyBottomPixel:
    case kPropertyShadowPixel:
    case kPropertyFocusPixel: pixel(kForeColorIndex); break;
    case kPropertyBackgroundColor:
    case kPropertyHiliteColor: value.setCString(kLightColorName); break;
    case kPropertyForegroundColor:
    case kPropertyBorderColor:
    case kPropertyTopColor:
    case kPropertyBottomColor:
    case kPropertyShadowColor:
    case kPropertyFocusColor: value.setCString(kDarkColorName); break;
    case kPropertyForegroundPattern:
    case kPropertyBackgroundPattern:
    case kPropertyHilitePattern:
    case kPropertyBorderPattern:
    case kPropertyTopPattern:
    case kPropertyBottomPattern:
    case kPropertyShadowPattern:
    case kPropertyFocusPattern: value.clear(); break;
    case kPropertyTextAlign: value.setCString(kDefaultAlignment); break;
    case kPropertyTextFont: value.setCString(kApplicationFontName); break;
    case kPropertyTextHeight: value.setInteger(kApplicationFontSize * 4 / 3); break;
    case kPropertyTextSize: value.setInteger(kApplicationFontSize); break;
    case kPropertyTextStyle: value.setCString(kDefaultTextStyle); break;
    default:
      if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeNoSuchGetProperty, 0, 0);
      return 0;
  }
  return 1;
}

int Application::setProperty(uint32_t, int, ScriptValue&, StringRef, StringRef, bool) { return 1; }

bool Application::acceptsFlag(bool flag) const { return flag || gNoUserInterface || (flags & 0x4000); }

SendStatus Application::handleMessage(int kind, StringRef messageName, Parameter* parameters, PathReach) {
  if (gCheckStackDepth && machineStackDistance(__builtin_frame_address(0)) > gStackDepthLimit) {
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeTooDeep, 0, 0);
    gFailedMessageObject = stacks;
    return kSendError;
  }
  bool passed = false;
  SendStatus status = kSendNotHandled;
  ListNode* entry = gBackScripts;
  while (entry) {
    ListNode* next = entry->next;
    bool last = next == gBackScripts;
    auto* script = static_cast<ScriptObjectEntry*>(entry);
    if (!script->removed && script->object) {
      status = script->object->handleMessage(kind, messageName, parameters, kStageOnly);
      if (status == kSendPassed) passed = true;
      else if (!goesOn(status)) return status;
    }
    if (last || !gBackScripts) break;
    entry = next;
  }
  if (gMessageWatch && status != kSendPassed && gMessageTarget)
    gMessageTarget->sendWatchNotice(kind, messageName, false);
  return passed ? kSendPassed : status;
}

void Application::addStack(Stack* stack) {
  noteMessagePathChanged();
  stack->appendTo(stacks);
}

void Application::removeStack(Stack* stack) {
  if (!isOpenStack(stack)) return;
  noteMessagePathChanged();
  bool wasFirst = stacks == stack;
  stack->removeFrom(stacks);
  if (!wasFirst || !stacks) return;
  // The next stack becomes the first: it now ends every main stack's path, so the other main
  // stacks are owned by it rather than by the stack that left.
  Stack* first = stacks;
  first->owner = this;
  for (Stack* s = first->nextAs<Stack>(); s != first; s = s->nextAs<Stack>()) s->owner = first;
}

bool Application::isOpenStack(const Stack* stack) const {
  if (!stacks || !stack) return false;
  const Stack* s = stacks;
  do {
    if (s == stack) return true;
    s = s->nextAs<Stack>();
  } while (s != stacks);
  return false;
}

void Application::deleteStack(Stack* stack, bool unlink) {
  if (!stack) return;
  if (unlink) removeStack(stack);
  if (gHomeStack == stack) gHomeStack = stacks;
  if (gDefaultStack == stack) gDefaultStack = gHomeStack;
  if (eventGrabber == stack) eventGrabber = nullptr;
  forgetSoundOwnerStack(stack);
  uint8_t locked = gMessagesLocked;
  gMessagesLocked = 1;
  delete stack;
  gMessagesLocked = locked;
}

void Application::addMenuStack(Stack* stack) { stack->appendTo(menuStacks); }

void Application::removeMenuStack(Stack* stack) {
  if (findInRing(menuStacks, [&](Stack* s) { return s == stack ? s : nullptr; }))
    stack->removeFrom(menuStacks);
}

void Application::setEventGrabber(BaseObject* object) {
  eventGrabber = object;
  if (object && object->getType() == kStackType) {
    Stack* stack = static_cast<Stack*>(object);
    if (stack->currentCard) stack->currentCard->pressed = 0;
  }
}

int Application::cancelEventGrabber() { return eventGrabber ? eventGrabber->endTracking(true, true) : 0; }

Stack* Application::findOpenStackByName(StringRef stackName) const {
  return findInRing(stacks, [&](Stack* s) { return s->nameEquals(stackName) ? s : nullptr; });
}

Stack* Application::findStackAndSubstack(StringRef stackName, StringRef ownerName) {
  StringRef lookup = ownerName.length ? ownerName : stackName;
  Stack* found = findOpenStackByName(lookup);
  if (!found && stacks) {
    std::vector<Stack*> open;
    findInRing(stacks, [&](Stack* s) -> Stack* {
      open.push_back(s);
      return nullptr;
    });
    for (Stack* s : open) {
      if (!isOpenStack(s) || !s->openReferencedStack(lookup)) continue;
      if ((found = findOpenStackByName(lookup))) break;
    }
  }
  if (!found || !ownerName.length) return found;
  Stack* substack = found->findStackByName(stackName);
  return substack && substack->nameEquals(stackName) ? substack : nullptr;
}

Stack* Application::findStackById(uint32_t stackId) const {
  if (stackId == 0) return nullptr;
  return findInRing(stacks, [&](Stack* s) -> Stack* {
    if (s->id == stackId) return s;
    return findInRing(s->substacks, [&](Stack* sub) { return sub->id == stackId ? sub : nullptr; });
  });
}

BaseObject* Application::findObjectInOpenStacks(int type, uint32_t objectId) {
  if (type == kStackType) return findStackById(objectId);
  return findInRing(stacks, [&](Stack* s) { return s->findObjectByIdInFamily(type, objectId); });
}

Stack* Application::findObjectInStackWindows(NativeWindow* window, uint32_t n) {
  if (!window || n == 0) return nullptr;
  uint32_t seen = 0;
  auto attached = [&](Stack* s) -> Stack* {
    return s->openCount && s->parentWindowRef == window && ++seen == n ? s : nullptr;
  };
  return findInRing(stacks, [&](Stack* s) -> Stack* {
    if (Stack* found = attached(s)) return found;
    return findInRing(s->substacks, attached);
  });
}

Stack* Application::findStackOwningChildWindow(NativeWindow* window) const {
  if (!window) return nullptr;
  auto owns = [&](Stack* s) -> Stack* {
    return s->openCount && s->ownsSecondaryWindow(window) ? s : nullptr;
  };
  return findInRing(stacks, [&](Stack* s) -> Stack* {
    if (Stack* found = owns(s)) return found;
    return findInRing(s->substacks, owns);
  });
}

Stack* Application::findStackByWindow(NativeWindow* window) const {
  if (!window) return nullptr;
  auto owns = [&](Stack* s) -> Stack* {
    if (s->window == window) return s;
    return findInRing(s->substacks, [&](Stack* sub) { return sub->window == window ? sub : nullptr; });
  };
  if (Stack* found = findInRing(stacks, owns)) return found;
  // The tooltip's window is no stack's: its one event, the exposure, goes to it (onExpose).
  return findInRing(menuStacks, owns);
}

BaseObject* Application::findObjectByName(int type, StringRef objectName) {
  if (BaseObject* found =
          findInRing(stacks, [&](Stack* s) { return s->findObjectByNameInFamily(type, objectName); }))
    return found;
  if (type != kImageType) return nullptr;

  // Detached images: one that is not open any more goes to deferred deletion, since a handler
  // may still hold it.
  BaseObject* image = gDetachedImages;
  while (image) {
    BaseObject* next = image->nextAs<BaseObject>();
    bool last = next == gDetachedImages;
    if (image->nameEquals(objectName)) return image;
    if (!image->openCount) {
      image->removeFrom(gDetachedImages);
      image->appendTo(gDeferredDeletions);
    }
    if (last || !gDetachedImages) break;
    image = next;
  }

  bool reference = false;
  for (uint32_t i = 0; i < objectName.length; ++i)
    if (objectName.pointer[i] == ':') reference = true;
  if (!reference) return nullptr;
  if (gRestrictedMode) {
    // A resource reference reaches files or the network: refused like any file access.
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeRestricted, 0, 0);
    return nullptr;
  }
  if (gResultVariable) gResultVariable->clear();
  ScriptValue contents(this, nullptr, nullptr);
  contents.setText(objectName);
  gScriptEngine->resolveValueSource(contents);
  if (gResultVariable && gResultVariable->value.text.length) return nullptr;
  Image* made = gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : new (std::nothrow) Image();
  if (!made) return nullptr;
  if (!made->setProperty(0, kPropertyText, contents, StringRef(), StringRef(), false)) {
    delete made;
    return nullptr;
  }
  made->setName(objectName);
  made->appendTo(gDetachedImages);
  return made;
}

void Application::listOpenStacks(ScriptValue& value) {
  value.clear();
  bool first = true;
  findInRing(stacks, [&](Stack* s) -> Stack* {
    // An unnamed stack is listed by its typed id.
    std::string line = s->name ? s->name : std::string(s->getTypeName()) + " id " + std::to_string(s->id);
    value.appendText(StringRef(line.data(), static_cast<uint32_t>(line.size())), kAppendLineFeed, first);
    first = false;
    return nullptr;
  });
}

PlatformFont* Application::getFont(const char* fontName, uint16_t size, uint16_t style, bool) {
  return gPlatform ? gPlatform->openFont(StringRef::fromCString(fontName), size, style) : nullptr;
}

const char* Application::getMenuText() const { return menuText ? menuText : kDefaultMenuText; }

namespace {

// A new image of the template's kind holding the picture of image data; null when the data is no
// picture an image takes or memory ran out.
Image* makePastedImage(const std::string& bytes) {
  Image* image = gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : new (std::nothrow) Image();
  if (!image) return nullptr;
  ScriptValue value;
  value.setText(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size())));
  // Open while it takes the data, so that it decodes and takes the picture's size.
  image->open();
  const bool taken = image->setProperty(0, kPropertyText, value, StringRef(), StringRef(), false) != 0;
  image->close();
  if (!taken || image->hasNoData()) {
    delete image;
    return nullptr;
  }
  return image;
}

// Under a paint tool, image data on the clipboard goes into the image being painted as a
// floating selection; false (nothing done) without one or without image data.
bool pasteIntoPaintedImage(BaseObject*& pasted) {
  const bool paintTool = gCurrentTool != kToolBrowse && gCurrentTool != kToolPointer &&
                         gCurrentTool != kToolHelp && !isCreationTool(gCurrentTool);
  if (!paintTool || !gPaintedImage || !gPaintedImage->openCount || !gClipboard || !gClipboard->open())
    return false;
  std::string bytes;
  const bool hasImage =
      !gClipboard->hasObjects() && gClipboard->hasImage() && gClipboard->getData(kTransferImage, bytes);
  gClipboard->close();
  if (!hasImage) return false;
  Image* image = makePastedImage(bytes);
  const bool taken = image && gPaintedImage->pasteAsSelection(*image);
  delete image;
  if (taken) pasted = gPaintedImage;
  return taken;
}

}  // namespace

bool Application::paste(BaseObject*& pasted, bool anyTool) {
  pasted = nullptr;
  // A focused field takes text, an image being painted a pasted image.
  if (gFocusedField && gFocusedField->pasteFromClipboard()) return true;
  if (pasteIntoPaintedImage(pasted)) return true;
  if (!gDefaultStack || (!anyTool && gCurrentTool != kToolPointer)) return false;
  if (!gClipboard || !gClipboard->open()) return false;
  std::vector<BaseObject*> objects;
  if (gClipboard->hasObjects()) {
    std::string bytes;
    if (gClipboard->getData(kTransferObjects, bytes))
      (void)readPickles(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size())), gDefaultStack, objects);
  } else if (gClipboard->hasImage()) {
    // Image data becomes a new image copied from the template, which takes it as its text.
    std::string bytes;
    if (gClipboard->getData(kTransferImage, bytes))
      if (Image* image = makePastedImage(bytes)) objects.push_back(image);
  }
  gClipboard->close();
  if (objects.empty()) return false;
  if (gObjectSelection) {
    gObjectSelection->clear(0);
    ++gObjectSelection->busy;
  }
  for (BaseObject* object : objects) {
    object->placePasted();
    if (object->owner) pasted = object;
    else deletePickledObject(object);
  }
  if (gObjectSelection) --gObjectSelection->busy;
  // Objects that found no place (a default stack that is not open for editing) were not pasted.
  return pasted != nullptr;
}

const char* Application::getStartupModeName(int mode) {
  return mode >= 0 && mode < kStartupModeCount ? kStartupModeNames[mode] : "";
}

void Application::openStackWindow(Stack* stack) {
  if (stack) stack->open();
}

void Application::sendStartupMessage(int check) {
  if (check && gPlatform) {
    // The single mode always asks whether another instance takes this start over; no mode asks
    // only for a default stack that handles the instance-check message, naming itself.
    static constexpr char kSingleInstanceText[] = "xk single instance";
    StringRef text;
    if (gStartupMode == kStartupModeSingle) text = StringRef::fromCString(kSingleInstanceText);
    else if (gStartupMode == kStartupModeNone && gDefaultStack &&
             gDefaultStack->hasHandler(kMessageHandler, engineMessageText(kMessageInstanceCheckMessage)))
      text = StringRef::fromCString(gDefaultStack->name ? gDefaultStack->name : "");
    if (text.pointer && gPlatform->checkOtherInstance(text)) std::exit(0);
  }
  if (!gDefaultStack) return;
  // The command line's window options are for this stack, not for a window its start-up
  // handlers open first.
  if (gPlatform) gPlatform->startupWindowOwner = gDefaultStack;
  Card* card = gDefaultStack->getCard(0);
  if (!card) return;
  if (gStartupMode == kStartupModeNone) {
    (void)card->sendMessage(engineMessageText(kMessageStartupNotice), nullptr,
                            kSendSetsTarget);  // a notice
  } else {
    const char* mode = getStartupModeName(gStartupMode);
    Parameter parameter(StringRef::fromCString(mode));
    // a notice
    (void)card->sendMessage(engineMessageText(kMessageStartupNotice), &parameter, kSendSetsTarget);
  }
}
