// Services of the system layer.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// aliasReference.
class PlatformServiceEFunction : public Expression {
 public:
  ~PlatformServiceEFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // The path is evaluated into context, which then receives the link's target as the answer.
  int evaluate(ScriptValue& context) override;

  // Filled by parse and owned by this node; the destructor deletes it.
  Expression* argument = nullptr;
};

// longFilePath.
class PlatformServiceCFunction : public Expression {
 public:
  ~PlatformServiceCFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// systemAppearance.
class PlatformServiceFFunction : public NoArgumentFunction {
 public:
  // Gives a constant text and returns 1, in restricted mode too.
  int evaluate(ScriptValue& context) override;
};

// shell: runs a command line.
class PlatformServiceAFunction : public Expression {
 public:
  ~PlatformServiceAFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Restricted mode is tested before the argument is evaluated, so a refused call has no side
  // effects from its argument. A command that ends with a nonzero status still counts as success;
  // scripts find the status in the result.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// shortFilePath.
class PlatformServiceDFunction : public Expression {
 public:
  ~PlatformServiceDFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Has no restricted-mode test, unlike longFilePath, because it just hands back its argument's
  // text.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// specialFolderPath.
class PlatformServiceBFunction : public Expression {
 public:
  ~PlatformServiceBFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// systemVersion.
class PlatformTextFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// tempName: a new temporary file path.
class TemporaryFileNameFunction : public NoArgumentFunction {
 public:
  // Each evaluation asks for a new path, so a caller that needs the name twice must keep the first
  // answer.
  int evaluate(ScriptValue& context) override;
};
