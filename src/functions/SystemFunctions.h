// Facts about the machine and the running program.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// alternateLanguages: a text of the system layer.
class SystemTextAFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// buildNumber: a constant number of the program.
class ConstantNumberFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// files: the files of the working folder.
class FileListFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// diskSpace: a number of the system layer.
class SystemNumberFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// displayColors: a value the system layer fills in.
class SystemFillFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// driverNames: an answer of the system layer.
class SystemQueryAFunction : public Expression {
 public:
  ~SystemQueryAFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// drives: an answer of the system layer.
class SystemQueryBFunction : public Expression {
 public:
  ~SystemQueryBFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// environment: how the program runs.
class EnvironmentFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// folders: the folders of the working folder.
class FolderListFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// hasMemory: whether a block of that many bytes could be had.
class CanAllocateFunction : public Expression {
 public:
  ~CanAllocateFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// heapSpace: a constant text of the program.
class ConstantTextFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// interrupt: the host flag.
class HostFlagFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// keysDown: a value the window-system layer fills in.
class PlatformFillAFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// licensed: always false.
class FalseOfTwoFunction : public Expression {
 public:
  ~FalseOfTwoFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* first = nullptr;
  Expression* second = nullptr;
};

// isLicensed: always false.
class FalseOfOptionalFunction : public Expression {
 public:
  ~FalseOfOptionalFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// mainStacks: the stacks the application holds.
class LoadedStacksFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// menus: always empty.
class EmptyFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// openFiles.
class OpenFilesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// openProcesses.
class OpenProcessesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// openProcessIds.
class OpenProcessIdsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// openSockets.
class OpenSocketsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// openStacks.
class OpenStackWindowsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// pendingMessages: the engine's global text.
class GlobalTextFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// platform: a text of the system layer.
class SystemTextBFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// processId.
class ProcessIdFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// processor: what the window-system layer reports.
class PlatformReportBFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// displayGamma: a value the window-system layer fills in.
class PlatformFillBFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// colorNames: what the window-system layer reports.
class PlatformReportAFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};
