// How the cost grows with the size of a script and of a card: compiling a script of many
// handlers, and messages and lookups on a card holding many groups. Each case runs at two sizes
// ten times apart in the same run and reports both times and their ratio (10 is linear). The
// card sizes both hold more groups than the processor caches do (a message visits every group),
// so that the ratio shows how the work grows rather than where the caches end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "script/CompiledScriptEngine.h"
#include "script/ErrorList.h"
#include "script/Script.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

namespace {

// The engine-wide state a compile or a message needs, set up once.
void setUpEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  static ErrorList compileErrors;
  static ErrorList runtimeErrors;
  static Variable result{StringRef::fromCString("result")};
  gCompileErrors = &compileErrors;
  gRuntimeErrors = &runtimeErrors;
  gResultVariable = &result;
  gPlatform = new HeadlessPlatform();
  gApplication = new Application();
  gScriptEngine = compiledScriptEngine();
  gNoUserInterface = 1;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportTwoSizes(benchmark::State& state, const char* unit, int small, int large, double smallTime,
                    double largeTime, int64_t rounds) {
  const double n = static_cast<double>(rounds ? rounds : 1);
  state.counters["ms_" + std::to_string(small) + unit] = smallTime / n * 1e3;
  state.counters["ms_" + std::to_string(large) + unit] = largeTime / n * 1e3;
  state.counters["growth"] = smallTime > 0 ? largeTime / smallTime : 0;
}

// Seconds to compile a script of that many handlers (every tenth name defined twice); negative
// when the compile failed.
double compileOnce(int handlers) {
  std::string text;
  for (int i = 0; i < handlers; ++i) {
    const std::string name = "handler" + std::to_string(i % 10 == 9 ? i - 1 : i);
    text += "on " + name + " x\n  put x + 1 into y\nend " + name + "\n";
  }
  Script script;
  const auto start = std::chrono::steady_clock::now();
  const int compiled = script.compile(nullptr, text.c_str());
  const double elapsed = secondsSince(start);
  return compiled ? elapsed : -1;
}

void BM_CompileManyHandlers(benchmark::State& state) {
  setUpEngine();
  double small = 0, large = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const double a = compileOnce(10000);
    const double b = compileOnce(100000);
    if (a < 0 || b < 0) {
      state.SkipWithError("the script did not compile");
      return;
    }
    small += a;
    large += b;
    ++rounds;
  }
  reportTwoSizes(state, "_handlers", 10000, 100000, small, large, rounds);
}
BENCHMARK(BM_CompileManyHandlers)->Unit(benchmark::kMillisecond)->Iterations(2);

// Seconds for a round of messages and lookups on a card (not open) that holds that many
// background groups: each message goes through every group down to the bottom one, which
// handles it; each lookup names the top group. Negative when a message failed.
double messagesOnce(int groupCount) {
  constexpr int kRounds = 20;
  Stack* stack = new Stack();
  stack->owner = gApplication;
  Card* card = new Card();
  card->owner = stack;
  card->id = stack->newObjectId();
  card->appendTo(stack->cards);
  stack->currentCard = card;
  std::vector<Group*> groups;
  for (int i = 0; i < groupCount; ++i) {
    Group* group = new Group();
    group->id = stack->newObjectId();
    group->setName(StringRef::fromCString(("g" + std::to_string(i)).c_str()));
    group->flags &= ~kGroupCardOnly;
    group->owner = stack;
    stack->registerObject(group);
    card->addControl(group, false);
    groups.push_back(group);
  }
  groups.front()->setScript(StringRef::fromCString("on ping\n  add 1 to gPings\nend ping\n"));
  const std::string topName = "g" + std::to_string(groupCount - 1);
  const ControlDescriptor top{27, StringRef(topName.data(), static_cast<uint32_t>(topName.size())), kGroupType,
                              kAnyLayer};
  bool ok = true;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds && ok; ++round) {
    ok = card->sendMessage(StringRef::fromCString("ping"), nullptr, true, false, false) == kSendHandled;
    ok = ok && card->findControl(top) == groups.back();
  }
  const double elapsed = secondsSince(start);
  delete stack;
  return ok ? elapsed : -1;
}

void BM_MessagesToACardWithManyGroups(benchmark::State& state) {
  setUpEngine();
  double small = 0, large = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const double a = messagesOnce(50000);
    const double b = messagesOnce(500000);
    if (a < 0 || b < 0) {
      state.SkipWithError("a message or lookup failed");
      return;
    }
    small += a;
    large += b;
    ++rounds;
  }
  reportTwoSizes(state, "_groups", 50000, 500000, small, large, rounds);
}
BENCHMARK(BM_MessagesToACardWithManyGroups)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
