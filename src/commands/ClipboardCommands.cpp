// Copy, cut and paste: the clipboard and copies of objects straight into a destination.
#include "commands/ClipboardCommands.h"

#include <new>
#include <vector>

#include "images/Image.h"
#include "media/AudioClip.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/ObjectTransfer.h"
#include "objects/ObjectType.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

void setResultText(const char* text) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(text));
}

// Stores the object's long id through the result slot, read into a value of the default
// settings.
void storeLongId(VariableNode* slot, ScriptValue& context, BaseObject* object) {
  if (!slot || !object) return;
  ScriptValue id;
  if (!object->getProperty(0, kPropertyLongId, id, StringRef(), false)) return;
  (void)slot->assign(context, id, kPutInto);
}

bool isControlType(int type) { return type > kCardType; }

}  // namespace

// --- Copy and cut ------------------------------------------------------------------------------

CopyCommand::~CopyCommand() {
  freeTarget(targets);
  delete destination;
  delete result;
}

ScanStatus CopyCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  parseOptionalTarget(scanner, targets, kReferenceObject);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo) == kScanToken) {
    destination = new (std::nothrow) ObjectRef(kReferenceObject);
    if (!destination || !destination->parse(scanner, kNoArticle))
      return failParse(kCompileCopyDestination, scanner);
  }
  // Without a handler there is no variable for the result: the command then hands none back.
  (void)parseTrailingPart(scanner, result);
  return kScanToken;
}

// The result is cleared first; a refusal or a failed clipboard leaves its text there. Without
// targets: the focused field's text, else the image's paint selection, else the selected
// objects; the statement succeeds whatever they did. A text chunk is copied or cut
// alone. Objects are collected with the card they were found on, checked against the
// destination's kind, then copied into the destination or put on the clipboard.
ExecStatus CopyCommand::execute(ScriptValue& context) {
  if (gResultVariable) gResultVariable->clear();
  if (!targets) {
    if (gFocusedField && gFocusedField->hasTextSelection()) {
      if (isCut()) {
        if (gFocusedField->acceptsTextChanges()) (void)gFocusedField->cutSelection();
        else (void)gFocusedField->copySelection();
      } else {
        (void)gFocusedField->copySelection();
      }
    } else if (gImageWithSelection && gImageWithSelection->getType() == kImageType) {
      Image* image = static_cast<Image*>(gImageWithSelection);
      (void)(isCut() ? image->cutSelection() : image->copySelection());
    } else if (gObjectSelection) {
      (void)(isCut() ? gObjectSelection->cutToClipboard() : gObjectSelection->copyToClipboard());
    }
    return kExecContinue;
  }

  if (targets->refersToText()) {
    if (targets->next) return failRun(kRuntimeCopyTextAmongObjects);
    Field* field = nullptr;
    uint32_t cardId = 0, start = 0, end = 0;
    if (!targets->locateFieldChunk(context, field, cardId, start, end)) return failRun(kRuntimeCopyChunk);
    Stack* stack = field->getStack();
    Card* card = stack ? (cardId ? stack->findCardById(cardId) : stack->currentCard) : nullptr;
    const bool cut = isCut() && field->acceptsTextChanges();
    if (!(cut ? field->cutRange(card, start, end) : field->selectRangeOnCard(card, start, end)))
      return failRun(kRuntimeCopyChunk);
    return kExecContinue;
  }

  std::vector<TransferredObject> collected;
  for (ObjectRef* target = targets; target; target = target->next) {
    if (target->refersToText()) return failRun(kRuntimeCopyTextAmongObjects);
    BaseObject* object = nullptr;
    uint32_t cardId = 0;
    if (!target->resolve(context, object, cardId, true) || !object) return failRun(kRuntimeCopyTarget);
    Stack* stack = object->getStack();
    if (!stack || !stack->hasFlags2Bit20()) {
      setResultText(kCopyRefusedText);
      continue;
    }
    collected.push_back({object, cardId});
  }

  BaseObject* into = nullptr;
  if (destination) {
    uint32_t cardId = 0;
    if (!destination->resolve(context, into, cardId, true) || !into)
      return failRun(kRuntimeCopyDestinationNotFound);
    if (collected.empty()) return kExecContinue;
    const int kind = into->getType();
    for (const TransferredObject& entry : collected) {
      const bool fits = isControlType(entry.object->getType())
                            ? kind == kStackType || kind == kCardType || kind == kGroupType
                            : kind == kStackType;
      if (!fits) return failRun(kRuntimeCopyDestinationType);
    }
    if (const uint32_t code = copyInto(into, collected, context)) return failRun(code);
    return kExecContinue;
  }

  if (!putObjectsOnClipboard(collected)) return kExecContinue;
  if (isCut()) (void)parkCutObjects(collected);
  return kExecContinue;
}

// Copies each object into the destination (a cut copies as well: the objects stay where they
// are); the last object made, or the destination when none was, goes to the result slot.
// Answers 0, or the code of the failure that stopped the copying.
uint32_t CopyCommand::copyInto(BaseObject* into, const std::vector<TransferredObject>& collected,
                               ScriptValue& context) {
  Stack* intoStack = into->getStack();
  BaseObject* made = nullptr;
  for (const TransferredObject& entry : collected) {
    BaseObject* object = entry.object;
    switch (object->getType()) {
      case kAudioClipType: {
        auto* clip = static_cast<AudioClip*>(object);
        if (isCut()) {
          if (Stack* from = clip->getStack()) from->removeAudioClip(clip);
        } else {
          clip = new (std::nothrow) AudioClip(*clip);
          if (!clip) return kRuntimeOutOfMemory;
        }
        intoStack->addAudioClip(clip);
        made = clip;
        break;
      }
      case kVideoClipType: {
        auto* clip = static_cast<VideoClip*>(object);
        if (isCut()) {
          if (Stack* from = clip->getStack()) from->removeVideoClip(clip);
        } else {
          clip = new (std::nothrow) VideoClip(*clip);
          if (!clip) return kRuntimeOutOfMemory;
        }
        intoStack->addVideoClip(clip);
        made = clip;
        break;
      }
      case kCardType: {
        if (isCut()) break;
        Stack* kept = gDefaultStack;
        gDefaultStack = intoStack;
        Card* copy = static_cast<Card*>(object)->duplicate(true, true);
        gDefaultStack = kept;
        if (!copy) return kRuntimeOutOfMemory;
        made = copy;
        break;
      }
      case kGroupType:
      case kButtonType:
      case kScrollbarType:
      case kPlayerType:
      case kImageType:
      case kGraphicType:
      case kEpsObjectType:
      case kColorPaletteType:
      case kFieldType:
      case kType59ControlType: {
        if (isCut()) break;
        BaseObject* owner = into;
        if (owner->getType() == kStackType) owner = static_cast<Stack*>(owner)->currentCard;
        if (!owner) return kRuntimeCopyDestinationNotFound;
        BaseObject* ownOwner = object->owner;
        Stack* fromStack = object->getStack();
        object->owner = owner;
        ++gWindowUpdateLock;
        BaseObject* copy = object->clone(true, kPlaceAsItIs);
        if (copy && owner->getStack() != fromStack) copy->remapFontToStack(fromStack);
        --gWindowUpdateLock;
        object->owner = ownOwner;
        if (!copy) return kRuntimeCopyTarget;
        copy->redrawRect(copy->rect, false);
        made = copy;
        break;
      }
      default: return kRuntimeCopyTarget;
    }
  }
  storeLongId(result, context, made ? made : into);
  return 0;
}

// --- Paste -------------------------------------------------------------------------------------

PasteCommand::~PasteCommand() { delete result; }

ScanStatus PasteCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)parseTrailingPart(scanner, result);
  return kScanToken;
}

ExecStatus PasteCommand::execute(ScriptValue& context) {
  BaseObject* pasted = nullptr;
  if (!gApplication || !gApplication->paste(pasted, true)) {
    setResultText(kPasteFailedText);
    return kExecContinue;
  }
  if (gResultVariable) gResultVariable->clear();
  storeLongId(result, context, pasted);
  return kExecContinue;
}
