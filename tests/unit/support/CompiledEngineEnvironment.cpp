// Installs the compiled-script engine for the whole unit-test run, as start-up does for the
// program; tests of message sending install their doubles over it.
#include <gtest/gtest.h>

#include "objects/ScriptEngine.h"
#include "script/CompiledScriptEngine.h"

namespace {

class CompiledEngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { gScriptEngine = compiledScriptEngine(); }
};

[[maybe_unused]] const ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new CompiledEngineEnvironment);

}  // namespace
