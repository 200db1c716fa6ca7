// Commands that make and remove objects: create, clone and delete. Create and clone copy the
// templates and existing objects; delete removes variables, elements, chunks, objects, the
// selection, files, folders and what URLs name. The fixed texts are listed in
// docs/object-commands.md.
#include "commands/ObjectCommands.h"
#include "commands/ResultText.h"

#include <cstring>
#include <string>

#include "controls/Button.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "controls/Type59Control.h"
#include "images/Image.h"
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "platform/SettingsStore.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileSystemEntries.h"
#include "stackfile/OpenFileTable.h"
#include "text/Field.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// --- Fixed texts ----------------------------------------------------------------------------------

constexpr const char* kFolderNotCreatedText = "folder not created";
constexpr const char* kAliasNotCreatedText = "alias not created";
constexpr const char* kUrlNotDeletedText = "url not deleted";
constexpr const char* kNotDeletedText = "file or folder not deleted";
// The URL prefixes delete knows itself: the two file forms and the settings store's entries.
constexpr const char* kFileUrlPrefix = "file:";
// Each prefix includes its colon, so a URL that merely begins with the letters "file" does not
// match. Neither file prefix is the start of the other, so the order in which deleteUrl tries them
// does not matter.
constexpr const char* kBinaryFileUrlPrefix = "binfile:";
constexpr const char* kSettingUrlPrefix = "setting:";

// Success clears the result; failure leaves the text there.
void reportOutcome(bool done, const char* failureText) {
  // Neither outcome stops the script: callers return kExecContinue afterwards, so a script learns
  // of a failed file operation only by reading the result.
  if (done) clearResult();
  else setResultText(failureText);
}

// Copies the bytes out of the value, because callers reuse the same context for the next
// evaluation. A null text pointer becomes an empty string.
std::string textOf(ScriptValue& value) {
  const StringRef text = value.getText();
  return text.pointer ? std::string(reinterpret_cast<const char*>(text.pointer), text.length) : std::string();
}

// Whether the text starts with the prefix, letters compared without case.
bool startsWithPrefix(const std::string& text, const char* prefix) {
  // The size test comes first, so the comparison never reads past the end of a text shorter than
  // the prefix. "FILE:a" matches "file:", while "fil" is turned down on its length alone.
  const size_t length = std::strlen(prefix);
  return text.size() >= length &&
         compareNoCase(reinterpret_cast<const uint8_t*>(text.data()),
                       reinterpret_cast<const uint8_t*>(prefix), static_cast<uint32_t>(length)) == 0;
}

// The object words create makes objects of (besides the stack): groups, cards and the control
// words of the classes that have templates.
bool isCreatableObjectWord(int code) {
  // Keep this list in step with controlTemplate. A word accepted here but without a template there
  // compiles, and then fails at run time with kRuntimeCreateNoTemplate; stack and card are the
  // exceptions, since execute handles them before it looks for a control template.
  switch (code) {
    case kObjectStack:
    case kObjectBackground:
    case kObjectCard:
    case kObjectGroup:
    case kObjectButton:
    case kObjectMenu:
    case kObjectScrollbar:
    case kObjectPlayer:
    case kObjectImage:
    case kObjectGraphic:
    case kObjectEps:
    case kObjectField:
    case kObjectWidget: return true;
    default: return false;
  }
}

// The template an object word's controls are copied from; null for a word without one.
Control* controlTemplate(uint32_t objectWord) {
  // Several words can share one template: background and group both copy the group template,
  // button and menu both copy the button template. The globals are read at each call, so a
  // replaced template takes effect with the next create.
  switch (objectWord) {
    case kObjectBackground:
    case kObjectGroup: return gTemplateGroup;
    case kObjectButton:
    case kObjectMenu: return gTemplateButton;
    case kObjectScrollbar: return gTemplateScrollbar;
    case kObjectPlayer: return gTemplatePlayer;
    case kObjectImage: return gTemplateImage;
    case kObjectGraphic: return gTemplateGraphic;
    case kObjectEps: return gTemplateEpsObject;
    case kObjectField: return gTemplateField;
    case kObjectWidget: return gTemplateType59;
    default: return nullptr;
  }
}

// The group of the default stack that its window shows as the menu bar, or null.
Group* menuBarGroup() {
  // The stack stores the menu group by name, so the group is looked up on each call. A missing
  // stack, an unset name or a name that finds nothing gives null, and the type is checked again
  // before the cast.
  Stack* stack = gDefaultStack;
  if (!stack || !stack->menuGroupName) return nullptr;
  BaseObject* found = stack->findObjectByName(kGroupType, StringRef::fromCString(stack->menuGroupName));
  return found && found->getType() == kGroupType ? static_cast<Group*>(found) : nullptr;
}

// Parks an object that delete took from its owner for deletion between events.
void parkForDeletion(BaseObject* object) {
  // A stack may also be waiting in gStacksToRelease. It leaves that list before it joins the
  // deferred deletions, so that it is not held for removal in two places.
  if (object->getType() == kStackType && gStacksToRelease)
    gStacksToRelease->remove(static_cast<Stack*>(object));
  object->appendTo(gDeferredDeletions);
}

// Names the object from the name expression (when given) and hands its long id back through
// the result slot. 1, or 0 after the name's error (nameError).
int nameAndReport(BaseObject* object, Expression* name, VariableNode* result, ScriptValue& context,
                  uint32_t nameError, uint32_t line, uint32_t column) {
  // The context does double duty: it first carries the evaluated name into the name property, then
  // is cleared to receive the long id. The id is read after the naming, so it describes the object
  // as it is once named.
  if (name) {
    if (!name->evaluate(context) ||
        !object->setProperty(0, kPropertyName, context, StringRef(), StringRef(), false)) {
      ScriptValue::recordError(nameError, line, column, StringRef());
      return 0;
    }
  }
  context.clear();
  (void)object->getProperty(0, kPropertyLongId, context, StringRef(), false);
  // The result slot is optional; without one the long id simply stays in the context.
  if (result) (void)result->assign(context, context, kPutInto);
  return 1;
}

// Restores the default stack when the command ends, however it ends.
class DefaultStackKeeper {
 public:
  // The default stack is saved on construction, so a keeper must be declared before the first
  // assignment to gDefaultStack.
  DefaultStackKeeper() : saved_(gDefaultStack) {}
  ~DefaultStackKeeper() { gDefaultStack = saved_; }
  // Copying is ruled out because a second keeper would write the saved stack back a second time,
  // at the end of its own scope.
  DefaultStackKeeper(const DefaultStackKeeper&) = delete;
  DefaultStackKeeper& operator=(const DefaultStackKeeper&) = delete;

 private:
  Stack* saved_;
};

}  // namespace

// --- create ---------------------------------------------------------------------------------------

CreateCommand::~CreateCommand() {
  // The command owns its parsed parts. Those the script did not give are still null, which delete
  // accepts.
  delete name;
  delete aliasTarget;
  delete container;
  delete result;
}

// Reads, in order, an optional "invisible", the word for what to make, the trailing part, the
// name, and then the alias target or the container. The folder and alias forms return early and
// never read a container.
ScanStatus CreateCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyInvisible) == kScanToken)
    visible = 0;
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileCreateNothing, scanner);
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken)
    return failParse(kCompileCreateWord, scanner);
  if (entry->kind == kWordObject && entry->code == kObjectAlias) {
    // objectWord stays 0 for an alias, as it does for a folder; execute tests those two flags
    // before it looks at objectWord.
    alias = 1;
  } else if (entry->kind == kWordObject) {
    if (!isCreatableObjectWord(entry->code)) return failParse(kCompileCreateObjectWord, scanner);
    objectWord = entry->code;
  } else if (entry->kind == kWordProperty && entry->code == kPropertyDefaultFolder) {
    folder = 1;
  }
  if (!folder && !parseTrailingPart(scanner, result)) return failParse(kCompileCreateWord, scanner);
  // A stack's "with" is no name: a plain word would read as a variable.
  bool withNext = false;
  // This only peeks: the word is pushed back so that the container step further down can read it
  // again. For "create stack with ..." the name is therefore skipped and stays null.
  if (objectWord == kObjectStack &&
      scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
    withNext = true;
    scanner.pushBack();
  }
  if (!withNext) {
    // The name is optional for objects, so it is tried with errors suppressed. On failure the
    // partly built expression is dropped and the scanner returns to this saved position, leaving
    // the words for the container step.
    Scanner start(scanner);
    int parsed = 0;
    {
      SuppressedErrors suppressed;
      parsed = scanner.parseExpression(kWholeExpression, kCommaJoins, name);
    }
    if (!parsed) {
      delete name;
      name = nullptr;
      // A folder or alias must have a name: execute evaluates it without a null test, so this
      // check is what makes that valid.
      if (folder || alias) return failParse(kCompileCreateName, scanner);
      scanner.copyPositionFrom(start);
    }
  }
  if (alias) {
    if (scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo) != kScanToken)
      return failParse(kCompileCreateAliasTo, scanner);
    // The words "file" and "folder" before the alias target are optional and leave no trace in the
    // command; the target is handled the same way with either or neither.
    if (scanner.expectKeyword(kCategoryPathWord, 0, kPathFile) != kScanToken)
      (void)scanner.expectKeyword(kCategoryPathWord, 0, kPathFolder);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, aliasTarget))
      return failParse(kCompileCreateAliasTarget, scanner);
    return kScanToken;
  }
  if (folder) return kScanToken;
  // The "in" form is open to every object word, "with" only to a stack. What kind of object the
  // container may be is decided at run time, when it is resolved.
  const bool into = scanner.expectKeyword(kCategoryExpression, kWordIn, 0) == kScanToken;
  const bool with = !into && objectWord == kObjectStack &&
                    scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken;
  if (into || with) {
    container = new (std::nothrow) ObjectRef(kReferenceObject);
    if (!container || !container->parse(scanner, kNoArticle))
      return failParse(kCompileCreateContainer, scanner);
  }
  return kScanToken;
}

// Takes one of three routes: folder, alias or object. The first two report through the result,
// while an object is first made by makeStack or makeCardOrControl and then named and reported by
// nameAndReport.
ExecStatus CreateCommand::execute(ScriptValue& context) {
  if (folder) {
    if (gRestrictedMode) return failRun(kRuntimeDeletePath);
    if (!name->evaluate(context)) return failRun(kRuntimeCreateName);
    reportOutcome(createFolder(textOf(context).c_str()), kFolderNotCreatedText);
    return kExecContinue;
  }
  if (alias) {
    if (gRestrictedMode) return failRun(kRuntimeDeletePath);
    if (!name->evaluate(context)) return failRun(kRuntimeCreateAliasName);
    // The alias path must be copied before the target is evaluated, because both expressions write
    // into the same context.
    const std::string aliasPath = textOf(context);
    if (!aliasTarget->evaluate(context)) return failRun(kRuntimeCreateName);
    // createAlias takes the target first and the alias's own path second, the reverse of the order
    // in the script.
    reportOutcome(createAlias(textOf(context).c_str(), aliasPath.c_str()), kAliasNotCreatedText);
    return kExecContinue;
  }
  BaseObject* made = objectWord == kObjectStack ? makeStack(context) : makeCardOrControl(context);
  // The make methods have already recorded their own error, so none is added here.
  if (!made) return kExecError;
  return nameAndReport(made, name, result, context, kRuntimeCreateName, line, column) ? kExecContinue
                                                                                      : kExecError;
}

// Resolves the container before anything is copied, so a bad container leaves no stray stack
// behind. The default stack is back in place when this returns, so the name expression in execute
// is evaluated with the caller's default stack.
Stack* CreateCommand::makeStack(ScriptValue& context) {
  Stack* model = gTemplateStack;
  if (!model) {
    (void)failRun(kRuntimeCreateNoTemplate);
    return nullptr;
  }
  BaseObject* target = nullptr;
  if (container) {
    uint32_t cardId = 0;
    // The type test relies on resolve having succeeded, since only then is target set. A new stack
    // accepts a group or a stack here, whereas a control accepts only a group.
    if (!container->resolve(context, target, cardId, true) ||
        (target->getType() != kGroupType && target->getType() != kStackType)) {
      (void)failRun(kRuntimeCreateContainer);
      return nullptr;
    }
  }
  DefaultStackKeeper keeper;
  // The copy takes its visibility from the template, so for "invisible" the template's own bit is
  // cleared around the duplication. Afterwards only that bit is put back: a template that was
  // visible becomes visible again, one that was hidden stays hidden, and its other flags are left
  // as they are.
  const uint32_t modelVisible = model->flags & kVisible;
  if (!visible) model->flags &= ~uint32_t{kVisible};
  Stack* copy = model->duplicate();
  model->flags = (model->flags & ~uint32_t{kVisible}) | modelVisible;
  if (!copy) {
    (void)failRun(kRuntimeCreateContainer);
    return nullptr;
  }
  // The copy becomes the default stack before it opens, so whatever runs during open already works
  // on the new stack.
  gDefaultStack = copy;
  copy->open();
  if (target && target->getType() == kGroupType) {
    Stack* groupStack = target->getStack();
    // The new stack takes the rectangle of the group's stack before the group is copied onto it.
    if (groupStack) copy->setRect(groupStack->rect);
    if (auto* group = static_cast<Group*>(target->clone(false, kPlaceAsItIs))) {
      // The group is cloned without placement, so it is attached by hand: first the owner, then
      // the fonts carried over from the old stack, and last the placement, which needs the new
      // owner.
      group->owner = copy;
      group->remapFontToStack(groupStack);
      group->placeAfterCreation(kPlaceAsItIs);
    }
  } else if (target) {
    // A separate value carries the main stack's name, so the caller's context is not overwritten.
    // Setting the property is what makes the copy a substack.
    ScriptValue mainName(context);
    mainName.setText(StringRef::fromCString(target->name ? target->name : ""));
    if (!copy->setProperty(0, kPropertyMainStack, mainName, StringRef(), StringRef(), false)) {
      // The copy is already open at this point, so it is taken down through deleteObject and
      // parked for later instead of being freed on the spot.
      if (copy->deleteObject()) parkForDeletion(copy);
      (void)failRun(kRuntimeCreateContainer);
      return nullptr;
    }
  }
  return copy;
}

// The default stack's modify check comes first, before the container expression is resolved, so a
// refused create evaluates nothing.
BaseObject* CreateCommand::makeCardOrControl(ScriptValue& context) {
  Stack* stack = gDefaultStack;
  if (stack && stack->hasFlagBit18()) {
    (void)failRun(kRuntimeCreateCantModify);
    return nullptr;
  }
  BaseObject* owner = nullptr;
  if (container) {
    uint32_t cardId = 0;
    if (!container->resolve(context, owner, cardId, true) || owner->getType() != kGroupType) {
      (void)failRun(kRuntimeCreateContainer);
      return nullptr;
    }
  }
  if (objectWord == kObjectCard) {
    if (!stack || !gTemplateCard) {
      (void)failRun(kRuntimeCreateNoTemplate);
      return nullptr;
    }
    // Background editing ends before the card is copied, as it does when a card is cloned.
    stack->stopEditingBackground();
    Card* card = gTemplateCard->duplicate(true, false);
    if (!card) (void)failRun(kRuntimeCreateNoTemplate);
    return card;
  }
  Control* model = controlTemplate(objectWord);
  if (!model) {
    (void)failRun(kRuntimeCreateNoTemplate);
    return nullptr;
  }
  // A menu without a container goes into the menu bar's group. If the stack has none, owner stays
  // null and the menu is created like any other control without a container.
  if (objectWord == kObjectMenu && !owner) owner = menuBarGroup();
  const uint32_t modelVisible = model->flags & kVisible;
  BaseObject* modelOwner = model->owner;
  if (!visible) model->flags &= ~uint32_t{kVisible};
  // The clone finds its place through the model's owner, so the template is lent the wanted owner
  // for the duration of the call. Owner and visible bit are both restored before the result is
  // tested, so a failed clone leaves the template unchanged too.
  model->owner = owner;
  BaseObject* copy = model->clone(true, kPlaceCentredWhenUnplaced);
  model->owner = modelOwner;
  model->flags = (model->flags & ~uint32_t{kVisible}) | modelVisible;
  // Waiting: a menu's button takes the preset flags of a menu-bar item once buttons have menus.
  if (!copy) (void)failRun(kRuntimeCreateNoTemplate);
  return copy;
}

// --- clone ----------------------------------------------------------------------------------------

CloneCommand::~CloneCommand() {
  delete source;
  delete name;
  delete result;
}

ScanStatus CloneCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyInvisible) == kScanToken)
    visible = 0;
  source = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!source || !source->parse(scanner, kNoArticle)) return failParse(kCompileCloneSource, scanner);
  // The name is optional, but once "as" has been read an expression must follow.
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAs) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, name))
    return failParse(kCompileCloneName, scanner);
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileCloneSource, scanner);
  return kScanToken;
}

// Each kind of object is copied by its own route, and all of them meet at the null test before
// nameAndReport. The keeper spans the whole command, because a cloned stack becomes the default
// stack until the end.
ExecStatus CloneCommand::execute(ScriptValue& context) {
  DefaultStackKeeper keeper;
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!source->resolve(context, object, cardId, true)) return failRun(kRuntimeCloneSource);
  BaseObject* copy = nullptr;
  const int type = object->getType();
  Stack* stack = object->getStack();
  if (type == kStackType) {
    Stack* stackCopy = static_cast<Stack*>(object)->duplicate();
    if (!stackCopy) return failRun(kRuntimeCloneNothing);
    // Without a name in the script, the copy is called after the original with the prefix in
    // front, and this happens before it opens. With a name, nameAndReport sets it later.
    if (!name) {
      const std::string copyName = std::string(kCopyNamePrefix) + (object->name ? object->name : "");
      (void)stackCopy->setName(StringRef(copyName.data(), static_cast<uint32_t>(copyName.size())));
    }
    gDefaultStack = stackCopy;
    if (!visible) stackCopy->flags &= ~uint32_t{kVisible};
    stackCopy->open();
    copy = stackCopy;
  } else if (type == kCardType) {
    Stack* target = gDefaultStack;
    const bool locked = stack && stack->hasFlagBit18();
    // The stack that would receive the card is the one that counts. With A as the default stack, a
    // card of A is refused when A has the bit; a card of B is also refused when A has it, whatever
    // B's own bit says.
    if ((locked && stack == target) || (stack != target && target && target->hasFlagBit18()))
      return failRun(kRuntimeCloneCantModify);
    // A card may cross from one stack to another only when both carry bit 20 of the second flag
    // word. Within the same stack that bit is not needed.
    const bool shared = stack && target && stack->hasFlags2Bit20() && target->hasFlags2Bit20();
    if (!stack || (stack != target && !shared)) return failRun(kRuntimeCloneNothing);
    stack->stopEditingBackground();
    copy = static_cast<Card*>(object)->duplicate(true, true);
  } else if (type == kGroupType || (type >= kButtonType && type <= kType59ControlType)) {
    // A group cannot be cloned while its stack is editing a background. This is tested before the
    // modify check, so its error wins when both apply.
    if (type == kGroupType && stack && stack->isEditingBackground()) return failRun(kRuntimeCloneNothing);
    if (stack && stack->hasFlagBit18()) return failRun(kRuntimeCloneCantModify);
    copy = object->clone(true, kPlaceOffsetDuplicate);
    // The original is never touched here: visibility is changed on the finished copy, unlike
    // create, which changes the template for a moment.
    if (copy && !visible) copy->setFlags(false, kVisible);
  }
  if (!copy) return failRun(kRuntimeCloneNothing);
  return nameAndReport(copy, name, result, context, kRuntimeCloneName, line, column) ? kExecContinue
                                                                                     : kExecError;
}

// --- delete ---------------------------------------------------------------------------------------

DeleteCommand::~DeleteCommand() {
  delete path;
  // The targets form a chain linked through next, so they are freed as a list and not with a
  // single delete.
  freeTarget(targets);
  delete variable;
}

namespace {

// Deletes what a variable node names: an element leaves its array; a whole variable loses its
// value. Answers the statement status.
ExecStatus deleteVariable(VariableNode* node, ScriptValue& context) {
  Variable* variable = node->resolve();
  if (!variable) return kExecError;
  if (node->keyPart) {
    // The key gets its own value so that evaluating it does not disturb the caller's context.
    ScriptValue key(context);
    key.clear();
    if (!node->keyPart->evaluate(key)) return kExecError;
    // If the variable holds no array there is no element to remove, and that is no error. Key
    // comparison follows the context's caseSensitive setting.
    if (ArrayValue* array = variable->value.getArray()) array->remove(key.getText(), context.caseSensitive);
  } else {
    variable->value.clear();
  }
  // Both branches changed the value in place, so the commit must follow either of them.
  variable->commit(context, 0);
  return kExecContinue;
}

}  // namespace

ScanStatus DeleteCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // The variable form needs a handler being compiled, because the name is looked up among that
  // handler's variables. parseKey then picks up an optional element key, which deleteVariable uses
  // to choose between one element and the whole value.
  if (scanner.expectKeyword(kCategoryScriptLevel, kWordDeclaration, 0) == kScanToken) {
    int tokenClass = 0;
    if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenLetter || !scanner.handler ||
        !scanner.handler->findVariable(scanner.token, variable))
      return failParse(kCompileDeleteVariable, scanner);
    if (!variable->parseKey(scanner)) return failParse(kCompileDeleteVariable, scanner);
    return kScanToken;
  }
  // A plain file sets neither flag, so execute treats a path with folder and url both 0 as a file.
  for (int code : {kPathFile, kPathFolder, kPathUrl}) {
    if (scanner.expectKeyword(kCategoryPathWord, 0, code) != kScanToken) continue;
    folder = code == kPathFolder;
    url = code == kPathUrl;
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, path))
      return failParse(kCompileDeletePath, scanner);
    return kScanToken;
  }
  // A delete without a target is valid, so a failed parse is no compile error. The partial chain
  // is freed and the scanner goes back, and execute then deletes the selection.
  Scanner start(scanner);
  int parsed = 0;
  {
    SuppressedErrors suppressed;
    parsed = parseTarget(scanner, targets, kReferenceContainer);
  }
  if (!parsed) {
    freeTarget(targets);
    scanner.copyPositionFrom(start);
  }
  return kScanToken;
}

ExecStatus DeleteCommand::execute(ScriptValue& context) {
  if (variable) return deleteVariable(variable, context);
  if (!path) {
    if (!targets) return deleteSelection();
    // Targets are deleted from left to right, and the first failure ends the command. Those before
    // it are already gone, and those after it are not tried.
    for (ObjectRef* target = targets; target; target = target->next)
      if (!target->deleteTarget(context)) return failRun(kRuntimeDeleteObject);
    return kExecContinue;
  }
  // A URL passes this test because its prefix is not known until the expression has been
  // evaluated; deleteUrl makes the restricted-mode check itself.
  if (gRestrictedMode && !url) return failRun(kRuntimeDeletePath);
  if (!path->evaluate(context)) return failRun(kRuntimeDeletePath);
  const std::string text = textOf(context);
  if (url) return deleteUrl(context, text);
  bool done = false;
  // The second argument asks for a file when true, so a path of the wrong kind counts as missing.
  // Then done stays false and the result gets the failure text.
  if (pathExists(text.c_str(), !folder)) {
    if (folder) {
      done = deleteFolder(text.c_str());
    } else {
      (void)closeOpenFile(text.c_str());  // nothing was open under that name
      done = deleteFile(text.c_str());
    }
  }
  reportOutcome(done, kNotDeletedText);
  return kExecContinue;
}

ExecStatus DeleteCommand::deleteUrl(ScriptValue& context, const std::string& text) {
  for (const char* prefix : {kFileUrlPrefix, kBinaryFileUrlPrefix}) {
    if (!startsWithPrefix(text, prefix)) continue;
    if (gRestrictedMode) return failRun(kRuntimeDeletePath);
    // Only the prefix is cut off: "binfile:a/b.dat" skips 8 characters and deletes "a/b.dat".
    reportOutcome(deleteFile(text.c_str() + std::strlen(prefix)), kUrlNotDeletedText);
    return kExecContinue;
  }
  if (startsWithPrefix(text, kSettingUrlPrefix)) {
    // The settings store's key, with the keys below it; restricted mode refuses it as it
    // refuses files.
    if (gRestrictedMode) return failRun(kRuntimeDeletePath);
    // The store's own error description stays in this local; the script sees the same fixed text
    // as for a file URL.
    std::string error;
    reportOutcome(deleteSetting(text.substr(std::strlen(kSettingUrlPrefix)), error), kUrlNotDeletedText);
    return kExecContinue;
  }
  // Other URLs are the scripts' to delete. Waiting: the reply of the request comes with the
  // reply variable of the URL commands; nothing reads it back yet.
  BaseObject* target = context.target ? context.target : gDefaultStack;
  if (!target) return kExecContinue;
  // The request must reach scripts even while messages are locked, so the lock is lifted for this
  // one send. The earlier value is put back afterwards, which keeps an outer lock in force.
  const uint8_t locked = gMessagesLocked;
  gMessagesLocked = 0;
  Parameter parameter(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  (void)target->sendMessage(engineMessageText(kMessageUrlDeleteRequest), &parameter, kSendCallerHandles);
  gMessagesLocked = locked;
  return kExecContinue;
}

// Looks for a field first, then an image with a selection, then the selected objects, and acts on
// the first one found. An active field ends the search even when it has no text selected, so
// selected objects are then left alone.
ExecStatus DeleteCommand::deleteSelection() {
  Stack* stack = gDefaultStack;
  Card* card = stack ? stack->currentCard : nullptr;
  Control* focused = card ? card->getFocusedControl() : nullptr;
  // The field that edits text: the card's focused field, else the one that holds a selection.
  Field* field = focused && focused->getType() == kFieldType ? static_cast<Field*>(focused) : gFocusedField;
  if (field) {
    uint32_t start = 0, end = 0;
    // An insertion point has start equal to end, for example 5 and 5, and deletes nothing. The
    // range is set only when getSelectionRange succeeds, so the comparison has to come last.
    if (field->acceptsTextChanges() && field->getSelectionRange(false, start, end, true, true) &&
        start != end) {
      (void)field->deleteRange(start, end);
      // Marks the text as changed only after a real deletion, not for an empty selection or a
      // field that refuses changes.
      field->stateFlags |= kFieldTextChanged;
    }
    return kExecContinue;
  }
  if (gImageWithSelection) {
    (void)static_cast<Image*>(gImageWithSelection)->deleteSelection();  // no selection is a no-op
    return kExecContinue;
  }
  if (gObjectSelection) (void)gObjectSelection->deleteObjects();  // nothing selected: nothing to do
  return kExecContinue;
}
