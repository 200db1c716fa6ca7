// Group, ungroup, place and remove: controls gathered into groups and groups shared by cards.
#include "commands/GroupCommands.h"

#include <new>
#include <vector>

#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"

// --- Group -------------------------------------------------------------------------------------

GroupCommand::~GroupCommand() { freeTarget(targets); }

// Targets are optional: without them the command still parses, and execute groups the object
// selection instead.
ScanStatus GroupCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  parseOptionalTarget(scanner, targets, kReferenceObject);
  return kScanToken;
}

ExecStatus GroupCommand::execute(ScriptValue& context) {
  // With no targets the selection does the whole job itself, and having no selection is no error.
  if (!targets) {
    if (gObjectSelection) gObjectSelection->groupObjects();
    return kExecContinue;
  }
  std::vector<Control*> controls;
  for (ObjectRef* target = targets; target; target = target->next) {
    BaseObject* object = resolveObject(target, context);
    // The types are compared as a range, so the order of the type codes matters. The owner must be
    // a card, and the casts of owner to Card below depend on this test. One bad target ends the
    // command before any control has moved.
    if (!object || object->getType() < kGroupType || object->getType() > kFieldType || !object->owner ||
        object->owner->getType() != kCardType)
      return failRun(kRuntimeGroupTarget);
    controls.push_back(static_cast<Control*>(object));
  }
  // The group is found before anything moves, so that a failure leaves the controls in place.
  Card* last = static_cast<Card*>(controls.back()->owner);
  Stack* stack = last->getStack();
  // The group left by the last ungroup is preferred; the template is copied only when the stack
  // has none to give back.
  Group* group = stack ? stack->takeUngroupedGroup() : nullptr;
  // Remembered because a re-formed group and a fresh copy are disposed of differently when no
  // control can be taken.
  const bool reformed = group != nullptr;
  if (!group && gTemplateGroup) group = static_cast<Group*>(gTemplateGroup->clone(false, kPlaceAsItIs));
  if (!group) return failRun(kRuntimeOutOfMemory);
  Control* children = nullptr;
  for (Control* control : controls) {
    // Each control leaves its own card, which need not be the card of the last target. Targets on
    // card A and then card B are taken off both, and the group goes onto B.
    auto* card = static_cast<Card*>(control->owner);
    // The same control named twice is taken once.
    if (!card->removeControl(control, false, true)) continue;
    if (Stack* own = card->getStack()) own->unlinkObject(control);
    // Appending keeps the controls in the order in which the targets name them.
    control->appendTo(children);
  }
  if (!children) {
    // Nothing was taken, so the group would be left without an owner: a re-formed one returns to
    // the list of ungrouped groups, a template copy is deleted.
    if (reformed) group->prependTo(gUngroupedGroups);
    else delete group;
    return kExecContinue;
  }
  group->adoptChildren(children, last);
  return kExecContinue;
}

// --- Ungroup -----------------------------------------------------------------------------------

UngroupCommand::~UngroupCommand() { delete group; }

ScanStatus UngroupCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // A copy of the scanner kept as the place to return to, since the reference is optional and a
  // failed attempt may already have read some words.
  Scanner start(scanner);
  bool parsed = false;
  {
    SuppressedErrors suppressed;
    parsed = parseReference(scanner, group, kReferenceObject);
  }
  // The words read by the failed attempt are given back for whatever parses next, and execute
  // falls back to the selection.
  if (!parsed) scanner.copyPositionFrom(start);
  return kScanToken;
}

ExecStatus UngroupCommand::execute(ScriptValue& context) {
  BaseObject* object = nullptr;
  if (group) {
    // Only a reference that resolves to nothing gives the no-object error. Without a reference and
    // without a selection, object stays null and ends in the not-a-group error below.
    object = resolveObject(group, context);
    if (!object) return failRun(kRuntimeUngroupNoObject);
  } else if (gObjectSelection) {
    object = gObjectSelection->first();
  }
  if (!object || object->getType() != kGroupType) return failRun(kRuntimeUngroupNotGroup);
  if (Stack* stack = object->getStack()) stack->ungroup(static_cast<Group*>(object));
  return kExecContinue;
}

// --- Place -------------------------------------------------------------------------------------

PlaceGroupCommand::~PlaceGroupCommand() {
  delete group;
  delete card;
}

ScanStatus PlaceGroupCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseReference(scanner, group, kReferenceObject)) return failParse(kCompilePlaceGroup, scanner);
  // Position words before the card are skipped, whether there are none or several.
  while (scanner.expectKeyword(kCategoryExpression, kWordPosition, 0) == kScanToken) {}
  if (!parseReference(scanner, card, kReferenceObject)) return failParse(kCompilePlaceCard, scanner);
  return kScanToken;
}

ExecStatus PlaceGroupCommand::execute(ScriptValue& context) {
  BaseObject* object = resolveObject(group, context);
  if (!object) return failRun(kRuntimePlaceNoGroup);
  const int ownerType = object->owner ? object->owner->getType() : kNoObjectType;
  // A group nested in another group has that group as its owner, so it is refused here, as is a
  // group with no owner at all.
  if (object->getType() != kGroupType || (ownerType != kCardType && ownerType != kStackType))
    return failRun(kRuntimePlaceNotGroup);
  BaseObject* target = resolveObject(card, context);
  if (!target) return failRun(kRuntimePlaceNoCard);
  if (target->getType() != kCardType) return failRun(kRuntimePlaceNotCard);
  auto* onto = static_cast<Card*>(target);
  // The card must belong to the group's own stack. The id test keeps one card from holding the
  // same group twice.
  if (onto->owner != object->getStack() || onto->hasControlId(object->id))
    return failRun(kRuntimePlaceRefused);
  object->setFlags(false, kGroupCardOnly);
  // The group itself is handed to the card, not a copy, so both cards show one object.
  if (!onto->addControl(static_cast<Group*>(object), true)) return failRun(kRuntimeOutOfMemory);
  return kExecContinue;
}

// --- Remove ------------------------------------------------------------------------------------

RemoveCommand::~RemoveCommand() {
  delete object;
  delete card;
}

// Three forms are read: the script of an object, all scripts, or a group and its card. The first
// two go on to the shared "from" and list word at the end; the third returns from its own branch,
// leaving script and list at 0.
ScanStatus RemoveCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyScript) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
    if (!parseReference(scanner, object, kReferenceObject))
      return failParse(kCompileRemoveReference, scanner);
    script = 1;
  } else if (scanner.expectKeyword(kCategoryMarkWord, 0, kMarkAll) == kScanToken) {
    int tokenClass = 0;
    (void)scanner.nextToken(tokenClass);  // the word after it ("scripts"), read and ignored
    list = 1;
  } else {
    if (!parseReference(scanner, object, kReferenceObject))
      return failParse(kCompileRemoveReference, scanner);
    // Here "from" may be missing or repeated, while the two script forms below insist on it.
    while (scanner.expectKeyword(kCategoryExpression, kWordFrom, 0) == kScanToken) {}
    if (!parseReference(scanner, card, kReferenceObject)) return failParse(kCompileRemoveReference, scanner);
    return kScanToken;
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordFrom, 0) != kScanToken)
    return failParse(kCompileRemoveFrom, scanner);
  int tokenClass = 0;
  const KeywordEntry* entry = nullptr;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileRemoveList, scanner);
  if (scanner.lookupKeyword(kCategoryScriptList, entry) != kScanToken) {
    scanner.pushBack();
    return failParse(kCompileRemoveList, scanner);
  }
  listCode = entry->code;
  return kScanToken;
}

ExecStatus RemoveCommand::execute(ScriptValue& context) {
  // Any code other than the front one selects the back scripts. The group form leaves listCode at
  // 0 and never uses the ring.
  ListNode* ring = listCode == kScriptListFront ? gFrontScripts : gBackScripts;
  if (list) {
    // The entries form a circle, so the walk ends on returning to its first entry. They are only
    // marked, not unlinked, which keeps the next pointers valid during the walk.
    if (ListNode* entry = ring) do {
        static_cast<ScriptObjectEntry*>(entry)->removed = 1;
        entry = entry->next;
      } while (entry != ring);
    noteMessagePathChanged();
    return kExecContinue;
  }
  BaseObject* removed = resolveObject(object, context);
  if (!removed) return failRun(kRuntimeRemoveNoObject);
  if (script) {
    removed->markInReferenceList(ring);
    return kExecContinue;
  }
  if (removed->getType() != kGroupType) return failRun(kRuntimeRemoveNotGroup);
  // The group stays a background even when the card reference then fails.
  removed->setFlags(false, kGroupCardOnly);
  BaseObject* from = resolveObject(card, context);
  if (!from) return failRun(kRuntimeRemoveNoObject);
  if (from->getType() != kCardType) return failRun(kRuntimeRemoveNotCard);
  (void)static_cast<Card*>(from)->removeControl(static_cast<Group*>(removed), true, true);
  return kExecContinue;
}
