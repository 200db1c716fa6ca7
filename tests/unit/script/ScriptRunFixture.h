// A fixture that compiles a script and runs one of its handlers as a message would, capturing
// what the handler writes to standard output and the errors it leaves.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/RunState.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "script/Statement.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

class ScriptRunTest : public ::testing::Test {
 public:
  void SetUp() override {
    gCompileErrors = &compileErrors;
    gRuntimeErrors = &runtimeErrors;
    savedResult = gResultVariable;
    gResultVariable = &result;
    savedNoUserInterface = gNoUserInterface;
    gNoUserInterface = 1;
    gAbortScripts = 0;
  }
  void TearDown() override {
    gCompileErrors = nullptr;
    gRuntimeErrors = nullptr;
    gResultVariable = savedResult;
    gNoUserInterface = savedNoUserInterface;
    gAbortScripts = 0;
  }
  // Compiles the text; false (with the compile errors in compileErrors) when it does not.
  bool compile(const std::string& text) {
    source = text;
    return script.compile(nullptr, source.c_str()) == 1;
  }
  // Runs the message handler of that name; answers its standard output. The status goes to
  // `status`, the run-time errors stay in runtimeErrors.
  std::string run(const char* name = "startup") {
    Handler* handler = nullptr;
    if (script.findHandler(kMessageHandler, StringRef::fromCString(name), handler) != 1)
      return "<no handler>";
    ScriptValue context(nullptr, &script, handler);
    testing::internal::CaptureStdout();
    status = handler->run(context, nullptr);
    gAbortScripts = 0;
    return testing::internal::GetCapturedStdout();
  }
  // Compiles the text and runs its startup handler: its output, or the compile errors.
  std::string output(const std::string& text) {
    if (!compile(text)) return "compile: " + std::string(compileErrors.getText().text.view());
    return run();
  }
  std::string errors() { return std::string(runtimeErrors.getText().text.view()); }
  // The codes of the compile errors of a handler holding the statement, innermost first, up to
  // the statement's own (the handler's follow it), separated by blanks; "compiled" when it did.
  std::string compileCodes(const std::string& statement) {
    compileErrors.clear();
    if (compile("on startup\n  " + statement + "\nend startup\n")) return "compiled";
    const std::string text(compileErrors.getText().text.view());
    std::string codes;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      codes += (codes.empty() ? "" : " ") + line.substr(0, line.find(','));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return codes;
  }

  ErrorList compileErrors;
  ErrorList runtimeErrors;
  Variable result{StringRef::fromCString("result")};
  Variable* savedResult = nullptr;
  uint8_t savedNoUserInterface = 0;
  std::string source;
  Script script;
  int status = -1;
};
