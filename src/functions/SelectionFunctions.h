// The selection in fields and buttons, and the highlighted button of a family.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// Declares expression nodes that answer what is selected or highlighted. A node with arguments
// fills its pointers in parse, reads them in evaluate and deletes them in its destructor, so a
// successful parse has to come first. The nodes without arguments read only the global selection
// state. Where a selection node's object stays null, the field holding the text selection answers.
class ObjectRef;

// selectedButton: the highlighted button of a family.
class FamilyHiliteFunction : public Expression {
 public:
  ~FamilyHiliteFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  // Rounded to the nearest whole number and held within 0 to 65535: 2.5 becomes 3, -4 becomes 0.
  Expression* family = nullptr;
  // Null without the closing "of" clause; the current card of gDefaultStack is then searched. A
  // stack stands for its current card.
  ObjectRef* object = nullptr;
  // 1 after the word for background, else 0, which searches the card's own layer.
  uint8_t layer = 0;
};

// selectedChunk.
class SelectedChunkFunction : public Expression {
 public:
  ~SelectedChunkFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// selectedField.
class SelectedFieldFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// selectedImage.
class SelectedImageFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// selectedLine.
class SelectedLineFunction : public Expression {
 public:
  ~SelectedLineFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// selectedLoc.
class SelectedLocationFunction : public Expression {
 public:
  ~SelectedLocationFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// selectedText.
class SelectedTextFunction : public Expression {
 public:
  ~SelectedTextFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// selectedObjects: the names of the selected objects.
class SelectedObjectsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};
