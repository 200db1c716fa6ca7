// What the object-reading fuzz targets set up once: the script engine, the error lists and the
// result variable; and what each run leaves behind to clear.
#pragma once
#include "objects/ScriptEngine.h"
#include "script/CompiledScriptEngine.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

inline void setUpFuzzEngine() {
  gScriptEngine = compiledScriptEngine();
  gCompileErrors = new ErrorList();
  gRuntimeErrors = new ErrorList();
  gResultVariable = new Variable(StringRef());
}

// Frees the run's Application with its stacks.
inline void endFuzzRun() {
  delete gApplication;
  gApplication = nullptr;
  gHomeStack = gDefaultStack = nullptr;
  gRuntimeErrors->clear();
}
