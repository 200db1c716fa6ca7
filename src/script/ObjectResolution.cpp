// Resolving a reference to the object it names when a statement runs: the starting point by
// kind, then the stack, clip, background, card, group and control clauses from the outside in.
#include <iterator>
#include <new>

#include "controls/Button.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "controls/Type59Control.h"
#include "images/Image.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/PopupTracking.h"
#include "objects/RecentCards.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// A clause expression evaluated to its text in a scratch copy of the context; a number-only
// value is formatted. The text stays valid while the holder lives.
class ClauseText {
 public:
  explicit ClauseText(const ScriptValue& context) : value(context) { value.clear(); }
  // A missing expression and an array both count as failure, because neither gives a text to look
  // up.
  bool evaluate(Expression* expression) {
    if (!expression || !expression->evaluate(value) || value.kind == kValueArray) return false;
    text = value.getText();
    return true;
  }
  ScriptValue value;
  StringRef text;
};

// The template object of a template kind, in the order of the template functions.
BaseObject* templateOfKind(uint32_t kind) {
  BaseObject* const templates[] = {gTemplateButton,    gTemplateCard,      gTemplateField,
                                   gTemplateGroup,     gTemplateImage,     gTemplateGraphic,
                                   gTemplateEpsObject, gTemplateScrollbar, gTemplateAudioClip,
                                   gTemplateVideoClip, gTemplatePlayer,    gTemplateStack};
  // The table covers indexes 0 to 11, and 12 falls through to gTemplateType59. A kind below the
  // range would wrap to a huge unsigned index and end there too, so resolve checks the range
  // before it calls.
  const uint32_t index = kind - kReferenceFirstTemplate;
  return index < std::size(templates) ? templates[index] : gTemplateType59;
}

bool isOrdinalKey(uint32_t key) { return key >= kFirstOrdinalKey && key <= kOrdinalWordAny; }

bool isControlType(int type) {
  return type == kAudioClipType || type == kVideoClipType ||
         (type >= kAnyControlType && type <= kType59ControlType);
}

// The stack a stack clause names from the current stack (Stack::resolveStackReference), or from
// the open stacks without one.
Stack* resolveStackReference(Stack* current, StringRef name) {
  if (current) return current->resolveStackReference(name);
  return gApplication ? gApplication->findStack(name) : nullptr;
}

Stack* resolveStackReference(Stack* current, uint32_t stackId) {
  if (current) return current->resolveStackReference(stackId);
  return gApplication ? gApplication->findStackById(stackId) : nullptr;
}

}  // namespace

// Evaluates the variable or source to a text, parses that text as an object reference and resolves
// the result. It returns 1 with object and cardId filled, or records one error for the text and
// returns 0.
int ObjectRef::resolveReread(ScriptValue& context, BaseObject*& object, uint32_t& cardId) {
  ScriptValue text(context);
  text.clear();
  const bool evaluated = kind == kReferenceVariable ? (variableNode && variableNode->evaluate(text))
                                                    : (source && source->evaluate(text));
  if (!evaluated || text.kind == kValueArray) {
    recordRun(kRuntimeObjectExpression);
    return 0;
  }
  Scanner* scanner = new (std::nothrow) Scanner(text);
  ObjectRef* reference = scanner ? new (std::nothrow) ObjectRef(kReferenceObject) : nullptr;
  bool accepted = false;
  if (reference) {
    // Parse errors are held back because the error recorded below, with the text itself, stands
    // for them. The reference must use up the whole text: in "card 1 x" the parse stops before x,
    // so the next token is not the end and the text is refused.
    SuppressedErrors suppressed;
    int tokenClass = 0;
    accepted = reference->parse(*scanner, kNoArticle) && scanner->nextToken(tokenClass) == kScanTextEnd;
  }
  // With false passed on, a text that turns out to be a source expression itself is refused
  // instead of being evaluated once more. On success both objects go to keepReread and must not be
  // deleted here.
  if (accepted && reference->resolve(context, object, cardId, false)) {
    // The text's chunk parts apply to the running operation only: a later run re-reads its own.
    keepReread(scanner, reference);
    return 1;
  }
  recordRun(kRuntimeObjectExpression, text.getText());
  delete reference;
  delete scanner;
  // A failed resolve can leave a card id behind, so both results are cleared again.
  object = nullptr;
  cardId = 0;
  return 0;
}

// Works from the outside in: kind gives a starting object, which sets the stack, card or group,
// and the clauses then narrow it down. It returns 1 with object set, or 0. On 0 cardId may already
// hold a card, so callers should go by the result and not by cardId.
int ObjectRef::resolve(ScriptValue& context, BaseObject*& object, uint32_t& cardId, bool rereadAllowed) {
  object = nullptr;
  cardId = 0;
  // What an earlier run kept from a reread text must go first, or its chunk parts would apply to
  // this run as well.
  dropReread();
  Stack* stack = gDefaultStack;
  Card* card = nullptr;
  Group* background = nullptr;
  BaseObject* group = nullptr;
  bool cardDefaulted = false;
  BaseObject* start = nullptr;
  auto fail = [&](uint32_t code) {
    recordRun(code);
    return 0;
  };

  switch (kind) {
    case kReferenceObject:
    case kReferenceContainer:
      // A reference made of chunk parts alone names no object. This returns 0 without recording an
      // error.
      if (!hasObjectClause()) return 0;
      // Waiting: a stack read from a resource's content comes with the resource resolver and
      // text streams; until then such a reference names nothing.
      if (resourceClause) return 0;
      break;
    case kReferenceVariable:
    case kReferenceSource: {
      if (!rereadAllowed) {
        recordRun(kRuntimeObjectExpression, gEmptyText);
        return 0;
      }
      if (!resolveReread(context, start, cardId)) return 0;
      break;
    }
    // A script in shared use runs for the object in the context, so the object noted at compile
    // time would be the wrong one there.
    case kReferenceMe: start = context.sharedScriptUse ? context.target : compileTimeObject; break;
    case kReferenceMenuObject: start = gTrackedObject; break;
    case kReferenceTarget: start = gMessageTarget; break;
    case kReferenceSelectedObjects: start = gObjectSelection ? gObjectSelection->first() : nullptr; break;
    case kReferenceFailedMessageObject: start = gFailedMessageObject; break;
    case kReferenceTopStack: start = gTopStack; break;
    case kReferenceClickStack: start = gClickStack; break;
    case kReferenceMouseStack: start = gPointerStack; break;
    case kReferencePosition:
      switch (functionCode) {
        case kFunctionMouseCharChunk:
        case kFunctionMouseChunk:
        case kFunctionMouseControl:
        case kFunctionMouseLine:
        case kFunctionMouseText: {
          // The mouse functions look at the current card of the stack under the pointer, which
          // need not be the default stack.
          if (!gPointerStack) return fail(kRuntimeNoFixedObject);
          Card* shown = gPointerStack->currentCard;
          start = shown ? shown->getControlUnderPointer() : nullptr;
          break;
        }
        case kFunctionFocusedObject: {
          Card* shown = gDefaultStack ? gDefaultStack->currentCard : nullptr;
          start = shown ? static_cast<BaseObject*>(shown->getFocusedControl()) : nullptr;
          // Without a focused control the card itself is the answer.
          if (!start) start = shown;
          break;
        }
        case kFunctionClickCharChunk:
        case kFunctionClickChunk:
        case kFunctionClickField:
        case kFunctionClickLine:
        case kFunctionClickText: start = gPressedField; break;
        case kFunctionSelectedChunk:
        case kFunctionSelectedField:
        case kFunctionSelectedLine:
        case kFunctionSelectedText: start = gFocusedField; break;
        case kFunctionSelectedImage: start = gImageWithSelection; break;
        case kFunctionFoundChunk:
        case kFunctionFoundField:
        case kFunctionFoundLine:
        case kFunctionFoundText: start = gFoundField; break;
        default: start = nullptr; break;
      }
      break;
    case kReferenceOwner: {
      // For this kind parse stored an ObjectRef in source, which makes the cast valid. The nested
      // reference may reread a text, whatever rereadAllowed says for this one.
      ObjectRef* nested = static_cast<ObjectRef*>(source);
      BaseObject* inner = nullptr;
      uint32_t innerCard = 0;
      if (!nested || !nested->resolve(context, inner, innerCard, true)) return fail(kRuntimeObjectExpression);
      // An open stack of the application is refused here, before its owner is read.
      if (inner->getType() == kStackType && gApplication &&
          gApplication->isOpenStack(static_cast<Stack*>(inner)))
        return fail(kRuntimeNoFixedObject);
      start = inner->owner;
      break;
    }
    default:
      // A template is the result as it stands: no card is looked up and cardId stays 0.
      if (kind >= kReferenceFirstTemplate && kind <= kReferenceLastTemplate) {
        object = templateOfKind(kind);
        return object ? 1 : fail(kRuntimeNoFixedObject);
      }
      return fail(kRuntimeNoFixedObject);
  }
  // These kinds depend on an object that may be absent, and an absent one must be an error; going
  // on would quietly use gDefaultStack. Plain objects and containers have no start and do work
  // from the default stack.
  if ((kind >= kReferenceMe && kind <= kReferenceTarget) ||
      (kind >= kReferenceSelectedObjects && kind <= kReferenceOwner)) {
    if (!start) return fail(kRuntimeNoFixedObject);
  }

  // Place the starting object.
  if (start) {
    const int type = start->getType();
    if (type == kStackType) {
      stack = static_cast<Stack*>(start);
    } else if (type == kCardType) {
      card = static_cast<Card*>(start);
      stack = card->getStack();
    } else if (type == kGroupType) {
      // The group serves both as the innermost group so far and as the background that limits card
      // counting. It may be on no card, and then the stack comes from the group itself.
      group = background = static_cast<Group*>(start);
      card = start->getCard(0);
      stack = card ? card->getStack() : start->getStack();
    } else if (isControlType(type)) {
      // A control is the final result, so the clauses below are not read. cardId may come from a
      // reread text and tells getCard which card is meant; the id of the card it returns is passed
      // on.
      Card* on = start->getCard(cardId);
      if (!on) return 0;
      object = start;
      cardId = on->id;
      return 1;
    }
  }

  // Stack clauses, outermost first.
  if (stackChain) {
    auto stackFrom = [&](ObjectRefClause* clause, Stack* from, bool head) -> Stack* {
      ClauseText key(context);
      if (clause->key == kOrdinalById) {
        // An id has to be a number of zero or more, so "-3" or "abc" names no stack.
        if (!key.evaluate(clause->first) || !key.value.tryNumber() || key.value.number < 0) return nullptr;
        const uint32_t number = key.value.toNonNegativeInt();
        // The outermost clause is looked up from the current stack, while the inner one is
        // searched for within the stack already found.
        return head ? resolveStackReference(from, number) : from->findSubstackByAlternateId(number);
      }
      if (!key.evaluate(clause->first)) return nullptr;
      return head ? resolveStackReference(from, key.text) : from->findStackByName(key.text);
    };
    ObjectRefClause* head = stackChain;
    // For stack "b" of stack "a" the head is "a", found first, and "b" is then sought inside it.
    // "This" keeps the stack reached so far; other ordinals are refused for stacks.
    if (head->key != kOrdinalThis) {
      if (head->key != kOrdinalById && head->key != kOrdinalByNameOrNumber) return fail(kRuntimeStackOrdinal);
      stack = stackFrom(head, stack, true);
      if (!stack) return fail(kRuntimeNoSuchStack);
    }
    if (!stack) return fail(kRuntimeNoSuchStack);
    if (ObjectRefClause* inner = head->next; inner && inner->key != kOrdinalThis) {
      if (inner->key != kOrdinalById && inner->key != kOrdinalByNameOrNumber)
        return fail(kRuntimeStackOrdinal);
      stack = stackFrom(inner, stack, false);
      if (!stack) return fail(kRuntimeNoSuchStack);
    }
  }
  if (!stack) return fail(kRuntimeNoSuchStack);
  // A stack named by a clause or as the starting object, with nothing inside it named, is the
  // result itself (not its current card).
  if ((stackChain || (start && start->getType() == kStackType)) && !backgroundClause && !cardClause &&
      !groupChain && !controlClause) {
    object = stack;
    return 1;
  }

  // Audio and video clips belong to the stack.
  if (controlClause && (controlClause->type == kAudioClipType || controlClause->type == kVideoClipType)) {
    const int type = controlClause->type;
    ClauseText key(context);
    BaseObject* found = nullptr;
    if (isOrdinalKey(controlClause->key)) {
      found = stack->findByOrdinal(static_cast<int>(controlClause->key), StringRef(), type);
    } else {
      // The key text is first tried as a name, number or id according to the key, then through the
      // lookup by type and key.
      if (!key.evaluate(controlClause->first)) return fail(kRuntimeObjectExpression);
      found = stack->findByOrdinal(static_cast<int>(controlClause->key), key.text, type);
      if (!found) found = stack->findObjectByTypeAndKey(type, key.text);
    }
    // A clip that is no clip of the stack may be the one playing (a temporary clip among them),
    // and a video clip an open movie (a temporary player among them), by its name or id.
    if (!found && type == kAudioClipType && controlClause->key == kOrdinalByNameOrNumber &&
        gPlayingAudioClip && gPlayingAudioClip->nameEquals(key.text))
      found = gPlayingAudioClip;
    // An ordinal can't pick an open movie, because findOpenPlayer needs a name or id to compare.
    if (!found && type == kVideoClipType && !isOrdinalKey(controlClause->key))
      found = findOpenPlayer(key.text, controlClause->key == kOrdinalById);
    if (!found) {
      recordRun(kRuntimeNoSuchControl, key.text);
      return 0;
    }
    object = found;
    return 1;
  }

  // Background clause.
  if (backgroundClause) {
    ClauseText key(context);
    if (!isOrdinalKey(backgroundClause->key)) {
      if ((backgroundClause->key != kOrdinalById && backgroundClause->key != kOrdinalByNameOrNumber) ||
          !key.evaluate(backgroundClause->first))
        return fail(kRuntimeGroupKey);
    }
    // key.text is filled just for an id, name or number; for an ordinal the key value alone
    // selects the group.
    background = stack->findBackground(static_cast<int>(backgroundClause->key), key.text, kGroupType);
    if (!background) return fail(kRuntimeNoSuchGroup);
    if (!cardClause && !groupChain && !controlClause) {
      object = background;
      return 1;
    }
  }
  // While the scope is set, card lookups in the stack count within this background. It is state of
  // the stack and outlives this call, so the paths from here to the end of the card clause call
  // clearCounting before they leave.
  if (background) stack->setCountScope(background);

  // Card clause.
  auto clearCounting = [&]() {
    stack->clearCountScope();
    stack->clearMarkedOnlyCounting();
  };
  if (cardClause) {
    const uint32_t key = cardClause->key;
    if (key >= 1 && key <= 6) {
      // no lookup
    } else if (isOrdinalKey(key)) {
      // The recent card comes from the global list and not from the stack, so neither the
      // background scope nor marked counting applies to it.
      if (key == kOrdinalWordRecent) {
        card = gRecentCards ? gRecentCards->cardAt(-1) : nullptr;
      } else {
        if (marked) stack->setMarkedOnlyCounting();
        card = stack->findObject(static_cast<int>(key), StringRef(), cardClause->type);
      }
    } else if (key == kOrdinalById || key == kOrdinalByNameOrNumber) {
      if (marked) stack->setMarkedOnlyCounting();
      ClauseText text(context);
      if (!text.evaluate(cardClause->first)) {
        clearCounting();
        return fail(kRuntimeCardKey);
      }
      card = stack->findObject(static_cast<int>(key), text.text, cardClause->type);
    } else {
      clearCounting();
      return fail(kRuntimeCardKey);
    }
  } else if (!card && !background) {
    // With no card or background named, the stack's current card is meant. cardDefaulted remembers
    // that the script did not ask for this card, which later lets a search by id go beyond it.
    card = stack->findObject(kOrdinalThis, StringRef(), kCardType);
    cardDefaulted = true;
  }
  clearCounting();
  // Having no card is acceptable only if a background is known and a group or control clause is
  // left to look up in it.
  if (card) cardId = card->id;
  else if (!(background && (groupChain || controlClause))) return fail(kRuntimeNoSuchCard);

  // Group clauses, outermost first.
  for (ObjectRefClause* clause = groupChain; clause; clause = clause->next) {
    // A card would win in the lookup below, so it is dropped once a group is known. For group "A"
    // of group "B" of card 1, B is found on the card and A inside B. cardId was stored before the
    // loop and still names the card.
    if (group) card = nullptr;  // a known group holds the next one
    ClauseText key(context);
    if (!isOrdinalKey(clause->key)) {
      if ((clause->key != kOrdinalById && clause->key != kOrdinalByNameOrNumber) ||
          !key.evaluate(clause->first))
        return fail(kRuntimeGroupKey);
    }
    const ControlDescriptor descriptor{static_cast<int>(clause->key), key.text, clause->type,
                                       static_cast<int>(clause->prefix)};
    BaseObject* found = nullptr;
    if (card) found = card->findControl(descriptor);
    else if (BaseObject* holder = group ? group : background)
      found = static_cast<Group*>(holder)->findChildByReference(descriptor);
    if (!found) return fail(kRuntimeNoSuchGroup);
    group = found;
  }
  if (!controlClause) {
    // The innermost group found wins over the card it was found on.
    object = group ? group : static_cast<BaseObject*>(card);
    if (!object) return fail(kRuntimeNoSuchCard);
    return 1;
  }

  // Control clause.
  const int type = controlClause->type;
  Group* menuGroup = nullptr;
  if (type == kObjectMenu) {
    // A menu is searched for in the menu bar's group, whatever card or group was reached above;
    // the stack's own group goes before the default one.
    menuGroup = gStackMenuGroup ? gStackMenuGroup : gDefaultMenuGroup;
    if (!menuGroup) {
      recordRun(kRuntimeNoSuchControl, gEmptyText);
      return 0;
    }
    group = menuGroup;
  }
  ClauseText key(context);
  if (!isOrdinalKey(controlClause->key)) {
    if ((controlClause->key != kOrdinalById && controlClause->key != kOrdinalByNameOrNumber) ||
        !key.evaluate(controlClause->first))
      return fail(kRuntimeObjectExpression);
  }
  const ControlDescriptor descriptor{static_cast<int>(controlClause->key), key.text, type,
                                     static_cast<int>(controlClause->prefix)};
  BaseObject* found = nullptr;
  // The innermost known holder is searched: a group before the card, and the background if there
  // is neither.
  if (group) found = static_cast<Group*>(group)->findChildByReference(descriptor);
  else if (card) found = card->findControl(descriptor);
  else if (background) found = background->findChildByReference(descriptor);
  int32_t wantedNumber = 0;
  // Just an id may be sought beyond the holder, and the text has to be a number: "12" goes on to
  // the stack, "-5" and "abc" do not.
  if (!found && controlClause->key == kOrdinalById && parseInt32(key.text, wantedNumber) &&
      wantedNumber >= 0) {
    const auto wanted = static_cast<uint32_t>(wantedNumber);
    // If the card was merely assumed, the id is tried in the stack. The second try, with the last
    // flag set, needs a stack clause and no card clause. A card named in the script keeps the
    // search on that card.
    if (cardDefaulted) found = stack->findObjectById(type, wanted, false);
    if (!found && stackChain && !cardClause) found = stack->findObjectById(type, wanted, true);
  }
  if (!found) {
    recordRun(kRuntimeNoSuchControl, key.text);
    return 0;
  }
  object = found;
  return 1;
}

// Gives the text range in the field for the function word that parse stored in functionCode. start
// and end are zeroed first, so they are defined even without a field, where the result is 0.
int ObjectRef::getFunctionRange(Field* field, uint32_t& start, uint32_t& end) {
  start = end = 0;
  if (!field) return 0;
  // The click functions measure at the place of the press and the mouse functions at the pointer.
  // The test needs the click codes to stay together, from kFunctionClickCharChunk to
  // kFunctionClickText.
  const bool atPress = functionCode >= kFunctionClickCharChunk && functionCode <= kFunctionClickText;
  switch (functionCode) {
    case kFunctionClickCharChunk:
    // The first flag asks for the line and is set for the line functions; the second is set for
    // the chunk and text functions. The character functions leave both clear.
    case kFunctionMouseCharChunk: return field->findOffsetsAtPoint(false, false, atPress, true, start, end);
    case kFunctionClickChunk:
    case kFunctionClickText:
    case kFunctionMouseChunk:
    case kFunctionMouseText: return field->findOffsetsAtPoint(false, true, atPress, true, start, end);
    case kFunctionClickLine:
    case kFunctionMouseLine: return field->findOffsetsAtPoint(true, false, atPress, true, start, end);
    case kFunctionSelectedChunk:
    case kFunctionSelectedText: return field->getSelectionRange(false, start, end, false, false);
    case kFunctionSelectedLine: return field->getSelectionRange(true, start, end, false, false);
    case kFunctionFoundChunk:
    case kFunctionFoundText: return field->getFoundRange(false, start, end);
    case kFunctionFoundLine: return field->getFoundRange(true, start, end);
    // Function words that name a field as a whole give its full text: a field of length 40 yields
    // 0 and 40.
    default: end = field->getTotalLength(); return 1;
  }
}
