// Find, mark, select, named actions, script edit requests and grab.
#include "commands/SearchCommands.h"

#include <string>
#include <vector>

#include "commands/ResultText.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/ObjectType.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

// --- Fixed texts -------------------------------------------------------------------------------

// A find that found nothing, or had nothing to search for.
constexpr const char* kNotFoundText = "not found";
// Before the name of an action the table does not hold.
constexpr const char* kUnknownActionText = "no such action: ";
// Before the name of an action whose script failed.
constexpr const char* kActionFailedText = "action failed: ";
// The select command's word for no selection.
constexpr const char* kNoSelectionWord = "empty";

// --- Named actions -----------------------------------------------------------------------------

// The actions doMenu runs, each a name and the statements it stands for. docs/named-actions.md
// lists them; keep the two alike.
struct NamedAction {
  const char* name;
  const char* script;
};
constexpr NamedAction kNamedActions[] = {
    {"New Stack", "create stack"},
    {"Open Stack", "answer file \"Open which stack?\"\nif it is not empty then go stack it"},
    {"Close Stack", "close this stack"},
    {"Save Stack", "save this stack"},
    {"Compact Stack", "compact this stack"},
    {"Revert to Saved", "revert"},
    {"Print Card", "print this card"},
    {"Quit", "quit"},
    {"Undo", "undo"},
    {"Cut", "cut"},
    {"Copy", "copy"},
    {"Paste", "paste"},
    {"Select None", "select empty"},
    {"New Card", "create card"},
    {"Delete Card", "delete this card"},
    {"Cut Card", "cut this card"},
    {"Copy Card", "copy this card"},
    {"First", "go first card"},
    {"Prev", "go previous card"},
    {"Next", "go next card"},
    {"Last", "go last card"},
    {"Back", "go back"},
    {"Home", "go home"},
    {"Help", "go help"},
    {"Message", "show message box"},
    {"Find", "ask \"Find:\"\nif it is not empty then find it"},
    {"New Button", "create button"},
    {"New Field", "create field"},
    {"New Scrollbar", "create scrollbar"},
    {"Browse", "set the tool to \"browse\""},
    {"Pointer", "set the tool to \"pointer\""},
    {"Edit Script", "edit the script of this card"},
};
static_assert(sizeof kNamedActions / sizeof kNamedActions[0] == 32);

bool sameNameNoCase(StringRef name, const char* entry) {
  const StringRef other = StringRef::fromCString(entry);
  return name.length == other.length && name.equalsNoCase(other);
}

// The action of that name (searched from the last entry to the first), or null.
const NamedAction* findNamedAction(StringRef name) {
  for (size_t i = sizeof kNamedActions / sizeof kNamedActions[0]; i-- > 0;)
    if (sameNameNoCase(name, kNamedActions[i].name)) return &kNamedActions[i];
  return nullptr;
}

// The code of the word of the category that comes next (consumed), or 0 when none does.
uint32_t readWordCode(Scanner& scanner, int category) {
  const KeywordEntry* entry = nullptr;
  if (scanner.expectKeyword(category, 0, 0) != kScanToken ||
      scanner.lookupKeyword(category, entry) != kScanToken)
    return 0;
  return entry->code;
}

// Reads a search mode word when one comes next (the mode stays as it was otherwise).
void parseSearchMode(Scanner& scanner, uint32_t& mode) {
  if (const uint32_t code = readWordCode(scanner, kCategorySearchMode)) mode = code;
}

// The optional field clause of find and mark: "in" and a field reference. 1 when absent or
// parsed, 0 after `code` was recorded.
ScanStatus parseFieldClause(Scanner& scanner, ObjectRef*& field, uint32_t code) {
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, 0) != kScanToken) return kScanToken;
  if (!Statement::parseReference(scanner, field, kReferenceObject)) return failParse(code, scanner);
  return kScanToken;
}

// The search of find and mark: the mode, the evaluated text in the context and the field of the
// clause. False when the clause names no field.
bool makeSearch(ScriptValue& context, uint32_t mode, ObjectRef* field, CardSearch& search) {
  search.mode = static_cast<int>(mode);
  search.pattern = context.getText();
  search.caseSensitive = context.caseSensitive != 0;
  if (!field) return true;
  BaseObject* found = Statement::resolveObject(field, context);
  if (!found || found->getType() != kFieldType) return false;
  search.field = static_cast<Field*>(found);
  return true;
}

}  // namespace

// --- Find --------------------------------------------------------------------------------------

FindCommand::~FindCommand() {
  delete text;
  delete field;
}

ScanStatus FindCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileFindNothing, scanner);
  scanner.pushBack();
  parseSearchMode(scanner, mode);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, text))
    return failParse(kCompileFindText, scanner);
  return parseFieldClause(scanner, field, kCompileFindField);
}

ExecStatus FindCommand::execute(ScriptValue& context) {
  if (!text->evaluate(context) || !context.ensureText()) return failRun(kRuntimeFindText);
  if (!context.getText().length) {
    if (gFoundField) gFoundField->clearFoundText();
    setResultText(kNotFoundText);
    return kExecContinue;
  }
  // The pattern is kept apart: resolving the field clause reuses the context.
  const std::string pattern(context.getText().view());
  CardSearch search;
  if (!makeSearch(context, mode, field, search)) return failRun(kRuntimeFindText);
  search.pattern = StringRef(pattern.data(), static_cast<uint32_t>(pattern.size()));
  if (gDefaultStack && gDefaultStack->findInCards(search)) {
    if (gResultVariable) gResultVariable->clear();
  } else {
    if (gFoundField) gFoundField->clearFoundText();
    setResultText(kNotFoundText);
  }
  return kExecContinue;
}

// --- Mark --------------------------------------------------------------------------------------

MarkCommand::~MarkCommand() {
  delete condition;
  delete text;
  delete field;
  delete card;
}

ScanStatus MarkCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileMarkForm, scanner);
  scanner.pushBack();
  const uint32_t form = readWordCode(scanner, kCategoryMarkWord);
  if (!form) {
    if (!parseReference(scanner, card, kReferenceObject)) return failParse(kCompileMarkCard, scanner);
    return kScanToken;
  }
  if (form == kMarkAll) {
    if (scanner.expectKeyword(kCategoryMarkWord, 0, kMarkCards) != kScanToken)
      return failParse(kCompileMarkForm, scanner);
    return kScanToken;
  }
  if (form != kMarkCards) return failParse(kCompileMarkForm, scanner);
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileMarkNoSecondWord, scanner);
  scanner.pushBack();
  const uint32_t second = readWordCode(scanner, kCategoryMarkWord);
  if (second != kMarkWhere && second != kMarkBy) return failParse(kCompileMarkSecondWord, scanner);
  if (second == kMarkWhere) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, condition))
      return failParse(kCompileMarkCondition, scanner);
    return kScanToken;
  }
  if (scanner.expectKeyword(kCategoryMarkWord, 0, kMarkFinding) != kScanToken)
    return failParse(kCompileMarkNoFinding, scanner);
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileMarkNoText, scanner);
  scanner.pushBack();
  parseSearchMode(scanner, mode);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, text))
    return failParse(kCompileMarkText, scanner);
  return parseFieldClause(scanner, field, kCompileMarkField);
}

// Marks or unmarks every card of the stack, or (with a condition) the cards where it holds; the
// condition reads each card as the current card. The cards are those of the stack when the
// statement began (a handler the condition runs may change them). False after kRuntimeMarkText
// was recorded: the condition failed or is no true or false value (the cards before that one
// are changed).
bool MarkCommand::markCards(Stack& stack, ScriptValue& context) {
  std::vector<Card*> ring;
  if (Card* card = stack.cards) do {
      ring.push_back(card);
      card = card->nextAs<Card>();
    } while (card != stack.cards);
  Card* const current = stack.currentCard;
  bool ok = true;
  for (Card* card : ring) {
    bool holds = true;
    if (condition) {
      stack.currentCard = card;
      ScriptValue scratch(context);
      if (!condition->evaluate(scratch)) {
        if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeMarkText, line, column);
        ok = false;
      } else {
        ok = scratch.toBoolean(holds, line, column, kRuntimeMarkText);
      }
    }
    if (!ok) break;
    if (holds) card->setMarked(value == kMark);
  }
  stack.currentCard = current;
  return ok;
}

ExecStatus MarkCommand::execute(ScriptValue& context) {
  if (card) {
    BaseObject* found = resolveObject(card, context);
    if (!found || found->getType() != kCardType) return failRun(kRuntimeMarkNotCard);
    static_cast<Card*>(found)->setMarked(value == kMark);
    return kExecContinue;
  }
  if (text) {
    if (!text->evaluate(context) || !context.ensureText()) return failRun(kRuntimeMarkText);
    const std::string pattern(context.getText().view());
    CardSearch search;
    if (!makeSearch(context, mode, field, search)) return failRun(kRuntimeMarkText);
    search.pattern = StringRef(pattern.data(), static_cast<uint32_t>(pattern.size()));
    if (gDefaultStack && search.pattern.length) gDefaultStack->markCardsByFinding(search, value == kMark);
    return kExecContinue;
  }
  if (gDefaultStack && !markCards(*gDefaultStack, context)) return kExecError;
  return kExecContinue;
}

// --- Select ------------------------------------------------------------------------------------

SelectCommand::~SelectCommand() { freeTarget(targets); }

ScanStatus SelectCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  if (scanner.expectKeyword(kCategorySortWord, 0, kSortText) == kScanToken) {
    whole = 1;
  } else {
    int tokenClass = 0;
    if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileSelectNothing, scanner);
    if (tokenClass == kTokenLetter &&
        StringRef::fromCString(scanner.tokenText()).equalsNoCase(StringRef::fromCString(kNoSelectionWord)))
      return kScanToken;
    const KeywordEntry* entry = nullptr;
    if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken && entry->kind == kWordPosition) {
      positionMode = entry->code;
      if (scanner.expectKeyword(kCategorySortWord, 0, kSortText) == kScanToken) whole = 1;
    } else {
      scanner.pushBack();
    }
  }
  (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
  if (!parseTarget(scanner, targets, kReferenceContainer)) return failParse(kCompileSelectTargets, scanner);
  return kScanToken;
}

ExecStatus SelectCommand::execute(ScriptValue& context) {
  if (!targets) {
    if (gObjectSelection) (void)gObjectSelection->clear(1);
    // The field with the text focus loses it with its card. Waiting: the field's own end of
    // editing comes first once fields edit text.
    Stack* stack = gFocusedField ? gFocusedField->getStack() : nullptr;
    if (Card* card = stack ? stack->currentCard : nullptr) card->loseFocus();
    return kExecContinue;
  }
  bool first = true;
  for (ObjectRef* target = targets; target; target = target->next) {
    if (!target->selectChunk(context, static_cast<int>(positionMode), whole, first))
      return failRun(kRuntimeSelectFailed);
    first = false;
  }
  return kExecContinue;
}

// --- Named actions -----------------------------------------------------------------------------

NamedActionCommand::~NamedActionCommand() { delete name; }

ScanStatus NamedActionCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, name))
    return failParse(kCompileNamedActionName, scanner);
  return kScanToken;
}

ExecStatus NamedActionCommand::execute(ScriptValue& context) {
  if (!name->evaluate(context) || !context.ensureText()) return failRun(kRuntimeNamedActionName);
  const std::string text(context.getText().view());
  const StringRef actionName(text.data(), static_cast<uint32_t>(text.size()));
  const NamedAction* action = findNamedAction(actionName);
  if (!action) {
    const std::string unknown = kUnknownActionText + text;
    if (gResultVariable) (void)gResultVariable->value.setText(StringRef::fromCString(unknown.c_str()));
    return kExecContinue;
  }
  BaseObject* target = context.target ? context.target : gDefaultStack;
  if (target && !target->executeScriptText(StringRef::fromCString(action->script))) {
    const std::string failed = kActionFailedText + std::string(action->name);
    if (gResultVariable) (void)gResultVariable->value.setText(StringRef::fromCString(failed.c_str()));
  }
  return kExecContinue;
}

// --- Script edit requests ----------------------------------------------------------------------

ScriptEditRequestCommand::~ScriptEditRequestCommand() { delete object; }

ScanStatus ScriptEditRequestCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, 0) != kScanToken)
    return failParse(kCompileEditProperty, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken)
    return failParse(kCompileEditNoOf, scanner);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileEditObject, scanner);
  return kScanToken;
}

ExecStatus ScriptEditRequestCommand::execute(ScriptValue& context) {
  BaseObject* found = resolveObject(object, context);
  if (!found) return failRun(kRuntimeEditNoObject);
  // a notice: what the card's scripts do with the request is theirs
  (void)found->sendIdToCurrentCard();
  return kExecContinue;
}

// --- Grab --------------------------------------------------------------------------------------

GrabCommand::~GrabCommand() { freeTarget(targets); }

ScanStatus GrabCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseTarget(scanner, targets, kReferenceObject, kOneTarget) || !targets)
    return failParse(kCompileGrabTarget, scanner);
  return kScanToken;
}

ExecStatus GrabCommand::execute(ScriptValue& context) {
  BaseObject* found = resolveObject(targets, context);
  if (!found || found->getType() < kGroupType) return failRun(kRuntimeGrabNotControl);
  static_cast<Control*>(found)->rememberDragOffset();
  return kExecContinue;
}
