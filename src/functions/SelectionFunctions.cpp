// The function nodes of SelectionFunctions.h: the highlighted button of a family, the chosen line
// of a menu button, a field's selection and the field that holds it, and the objects selected in
// edit mode.
#include "functions/SelectionFunctions.h"

#include <new>
#include <string>

#include "controls/Button.h"
#include "objects/Card.h"
#include "objects/ObjectType.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

// The number of the first button of the layer (background or card) on the card whose family is
// the one asked and whose hilite on that card is on, counted among the buttons of the layer;
// empty when none is.
void findHilitedButtonOfFamily(Card* card, uint16_t family, bool background, ScriptValue& value) {
  value.setText(gEmptyText);
  if (!card) return;
  const int layer = background ? kBackgroundLayer : kCardLayer;
  for (uint32_t number = 1;; ++number) {
    const std::string text = std::to_string(number);
    BaseObject* found = card->findControl(
        ControlDescriptor{kOrdinalByNameOrNumber, StringRef(text.data(), static_cast<uint32_t>(text.size())),
                          kButtonType, layer});
    if (!found) return;
    auto* button = static_cast<Button*>(found);
    if (button->getFamily() == family && button->getHilite(card->id)) {
      value.setInteger(static_cast<int32_t>(number));
      return;
    }
  }
}

// The button's number, as the chunk texts name it.
std::string buttonNumber(Button* button) {
  ScriptValue number;
  if (!button->getProperty(0, kPropertyNumber, number, StringRef(), false) || !number.ensureText()) return "";
  return std::string(number.getText().view());
}

// The value becomes a copy of the text.
void setAnswer(ScriptValue& value, const std::string& text) {
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

// The chosen line of a menu button as a character range ("char 5 to 7 of button 2"); a chosen
// line beyond the menu is the empty range at the start.
void formatChosenChunk(Button* button, ScriptValue& value) {
  uint32_t first = 1, last = 0;
  if (button->splitMenuLines()) {
    const StringRef line = button->getMenuLine(button->menuHistory ? button->menuHistory - 1u : 0u);
    if (line.pointer) {
      first = static_cast<uint32_t>(line.chars() - button->menuText) + 1;
      last = first + line.length - 1;
    }
  }
  setAnswer(value, "char " + std::to_string(first) + " to " + std::to_string(last) + " of button " +
                       buttonNumber(button));
}

// Resolves the optional object of the selection functions: the button or the field it names;
// without an object the field that holds the selection (gFocusedField), which may be none. False,
// error 525 recorded, for an object that is not found or is neither.
bool selectionHolder(const Expression& node, ObjectRef* object, ScriptValue& context, Button*& button,
                     Field*& field) {
  button = nullptr;
  field = object ? nullptr : gFocusedField;
  if (!object) return true;
  BaseObject* found = nullptr;
  uint32_t cardId = 0;
  if (!object->resolve(context, found, cardId, false) ||
      (found->getType() != kButtonType && found->getType() != kFieldType)) {
    recordFunctionError(node, kRuntimeSelectionObject);
    return false;
  }
  if (found->getType() == kButtonType) button = static_cast<Button*>(found);
  else field = static_cast<Field*>(found);
  return true;
}

// The answer of a selection function: onButton's for a button, onField's for a field (each 1, or
// 0 on failure), empty when there is neither.
template <class OnButton, class OnField>
int answerSelection(const Expression& node, ObjectRef* object, ScriptValue& context, OnButton onButton,
                    OnField onField) {
  Button* button = nullptr;
  Field* field = nullptr;
  if (!selectionHolder(node, object, context, button, field)) return 0;
  if (button) return onButton(*button);
  if (field) return onField(*field);
  context.setText(gEmptyText);
  return 1;
}

}  // namespace

// --- selectedButton ---------------------------------------------------------------------------

FamilyHiliteFunction::~FamilyHiliteFunction() {
  delete family;
  delete object;
}

// "of", an optional layer word (background or card), "family", the family number, and an
// optional "of" with a card or stack.
ScanStatus FamilyHiliteFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  auto fail = [&](uint32_t code) {
    if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
    return kScanError;
  };
  if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken)
    return fail(kCompileNoKeywordArgument);
  if (scanner.expectKeyword(kCategoryShowWord, 0, kShowBackground) == kScanToken) layer = 1;
  else (void)scanner.expectKeyword(kCategoryShowWord, 0, kShowCard);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyFamily) != kScanToken)
    return fail(kCompileSelectedButtonFamily);
  if (!scanner.parseExpression(kOneOperand, kCommaEnds, family)) return fail(kCompileBadArgument);
  if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) == kScanToken) {
    object = new (std::nothrow) ObjectRef(kReferenceObject);
    if (!object || !object->parse(scanner, kNoArticle)) return fail(kCompileSelectedButtonObject);
  }
  return kScanToken;
}

int FamilyHiliteFunction::evaluate(ScriptValue& context) {
  double number = 0;
  if (!evaluateNumber(family, context, number))
    return recordFunctionError(*this, kRuntimeSelectedButtonFamily);
  Card* card = gDefaultStack ? gDefaultStack->currentCard : nullptr;
  if (object) {
    BaseObject* found = nullptr;
    uint32_t cardId = 0;
    if (!object->resolve(context, found, cardId, false) ||
        (found->getType() != kStackType && found->getType() != kCardType))
      return recordFunctionError(*this, kRuntimeSelectedButtonObject);
    card =
        found->getType() == kStackType ? static_cast<Stack*>(found)->currentCard : static_cast<Card*>(found);
  }
  const double rounded = number < 0 ? 0 : number + 0.5;
  const auto familyNumber = static_cast<uint16_t>(rounded >= 65535 ? 65535 : rounded);
  findHilitedButtonOfFamily(card, familyNumber, layer != 0, context);
  return 1;
}

// --- The selection of a field or a menu button ------------------------------------------------

SelectedChunkFunction::~SelectedChunkFunction() { delete object; }

ScanStatus SelectedChunkFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, true);
}

int SelectedChunkFunction::evaluate(ScriptValue& context) {
  return answerSelection(
      *this, object, context,
      [&](Button& button) {
        formatChosenChunk(&button, context);
        return 1;
      },
      [&](Field& field) {
        field.getSelectedChunk(context);
        return 1;
      });
}

SelectedLineFunction::~SelectedLineFunction() { delete object; }

ScanStatus SelectedLineFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, true);
}

int SelectedLineFunction::evaluate(ScriptValue& context) {
  return answerSelection(
      *this, object, context,
      [&](Button& button) {
        setAnswer(context,
                  "line " + std::to_string(button.menuHistory) + " of button " + buttonNumber(&button));
        return 1;
      },
      [&](Field& field) {
        field.getSelectedLine(context);
        return 1;
      });
}

SelectedLocationFunction::~SelectedLocationFunction() { delete object; }

ScanStatus SelectedLocationFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, true);
}

// A menu button's selection has no location.
int SelectedLocationFunction::evaluate(ScriptValue& context) {
  return answerSelection(
      *this, object, context,
      [&](Button&) {
        context.setText(gEmptyText);
        return 1;
      },
      [&](Field& field) {
        field.getSelectedLocation(context);
        return 1;
      });
}

SelectedTextFunction::~SelectedTextFunction() { delete object; }

ScanStatus SelectedTextFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, true);
}

int SelectedTextFunction::evaluate(ScriptValue& context) {
  return answerSelection(
      *this, object, context,
      [&](Button& button) {
        context.setText(button.getSelectedText());
        context.makeTextOwned();
        return 1;
      },
      [&](Field& field) { return field.getSelectedText(context); });
}

// --- selectedField, selectedImage and selectedObjects -----------------------------------------

// The field that holds the text selection, as "field 2"; empty when none does.
int SelectedFieldFunction::evaluate(ScriptValue& context) {
  if (gFocusedField) gFocusedField->formatFieldName(context, false);
  else context.setText(gEmptyText);
  return 1;
}

// The image that holds the paint selection, as "image 2"; empty when none does.
int SelectedImageFunction::evaluate(ScriptValue& context) {
  if (!gImageWithSelection) {
    context.setText(gEmptyText);
    return 1;
  }
  ScriptValue number(context);
  number.clear();
  uint32_t n = 0;
  if (gImageWithSelection->getProperty(0, kPropertyNumber, number, StringRef(), false) &&
      number.tryNumber() && number.number > 0)
    n = number.toNonNegativeInt();
  context.setText(StringRef::fromCString(("image " + std::to_string(n)).c_str()));
  context.makeTextOwned();
  return 1;
}

// The long ids of the objects selected in edit mode, one per line.
int SelectedObjectsFunction::evaluate(ScriptValue& context) {
  if (gObjectSelection) gObjectSelection->getNames(context);
  else context.setText(gEmptyText);
  return 1;
}
