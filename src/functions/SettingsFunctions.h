// The settings store and the typed entries of resource files.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// copyResource.
class CopyEntryFunction : public Expression {
 public:
  ~CopyEntryFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Returns 1 when the call ran, even if the copy failed and the context holds its error text; 0
  // follows a refusal or a bad argument.
  int evaluate(ScriptValue& context) override;

  Expression* sourceFile = nullptr;
  Expression* destinationFile = nullptr;
  // Has to evaluate to exactly four bytes, else the call fails as a bad argument.
  Expression* type = nullptr;
  Expression* entry = nullptr;
  // Null in a call with four arguments; the new name is then passed on empty.
  Expression* newEntry = nullptr;
};

// deleteResource.
class DeleteEntryFunction : public Expression {
 public:
  ~DeleteEntryFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* file = nullptr;
  // Held to four bytes, as in the copy.
  Expression* type = nullptr;
  Expression* entry = nullptr;
};

// getResource.
class GetEntryFunction : public Expression {
 public:
  ~GetEntryFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* file = nullptr;
  Expression* type = nullptr;
  Expression* entry = nullptr;
};

// getResources.
class ListEntriesFunction : public Expression {
 public:
  ~ListEntriesFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* file = nullptr;
  // Optional and of any length; null and an empty text ask for the same listing.
  Expression* type = nullptr;
};

// queryRegistry.
class SettingQueryFunction : public Expression {
 public:
  ~SettingQueryFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* keyPath = nullptr;
  // Names a container that receives the key's type; null when the caller does not want it.
  Expression* typeContainer = nullptr;
};

// setRegistry.
class SettingStoreFunction : public Expression {
 public:
  ~SettingStoreFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* keyPath = nullptr;
  Expression* data = nullptr;
  // Null when no type is given. If present it is evaluated before the key and the data.
  Expression* typeName = nullptr;
};

// setResource.
class SetEntryFunction : public Expression {
 public:
  ~SetEntryFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* file = nullptr;
  Expression* type = nullptr;
  // The entry's id; may be empty as long as the fourth text is not.
  Expression* third = nullptr;
  // The entry's name, used only when the id is empty.
  Expression* fourth = nullptr;
  // Its text is not used, but a failure to evaluate it still ends the call.
  Expression* fifth = nullptr;
  Expression* data = nullptr;
};

// deleteRegistry.
class SettingPathFunction : public Expression {
 public:
  ~SettingPathFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  // The key to delete, together with the keys below it.
  Expression* keyPath = nullptr;
};

// listRegistry.
class SettingKeyFunction : public Expression {
 public:
  ~SettingKeyFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  // The key whose child keys are listed; it is not changed.
  Expression* keyPath = nullptr;
};
