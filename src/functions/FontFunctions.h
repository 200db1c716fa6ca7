// Fonts and their sizes and styles.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// fontLanguage: the character set of a font.
class FontCharsetFunction : public Expression {
 public:
  ~FontCharsetFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* fontName = nullptr;
};

// fontNames: the available fonts.
class FontListFunction : public Expression {
 public:
  ~FontListFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// fontSizes: the sizes of a font.
class FontDetailsFunction : public Expression {
 public:
  ~FontDetailsFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* fontName = nullptr;
};

// fontStyles: the styles of a font at a size.
class FontDetailsAtSizeFunction : public Expression {
 public:
  ~FontDetailsAtSizeFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* fontName = nullptr;
  Expression* size = nullptr;
};
