// How the cost grows with the size of a script and of a card: compiling a script of many
// handlers, and messages and lookups on a card holding many groups. Each case runs at sizes ten
// times apart in the same run and reports the times and their ratios (10 is linear, 100 would
// be quadratic). A message visits only the groups with a script; a lookup by name walks every
// entry of the card: 700 and 7,000 groups lie in the processor's caches, 70,000 do not, so the
// last step of the lookups also shows where the caches end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "script/CompiledScriptEngine.h"
#include "script/ErrorList.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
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

// The fewest seconds of three compiles of a script of that many handlers (every tenth name
// defined twice); negative when a compile failed. The fewest is the run least disturbed by
// whatever else the machine does.
double compileTime(int handlers) {
  std::string text;
  for (int i = 0; i < handlers; ++i) {
    const std::string name = "handler" + std::to_string(i % 10 == 9 ? i - 1 : i);
    text += "on " + name + " x\n  put x + 1 into y\nend " + name + "\n";
  }
  double fewest = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Script script;
    const auto start = std::chrono::steady_clock::now();
    const int compiled = script.compile(nullptr, text.c_str());
    const double elapsed = secondsSince(start);
    if (!compiled) return -1;
    if (fewest < 0 || elapsed < fewest) fewest = elapsed;
  }
  return fewest;
}

void BM_CompileManyHandlers(benchmark::State& state) {
  setUpEngine();
  for (auto _ : state) {
    const double small = compileTime(10000);
    const double large = compileTime(100000);
    if (small < 0 || large < 0) {
      state.SkipWithError("the script did not compile");
      return;
    }
    state.counters["ms_10000_handlers"] = small * 1e3;
    state.counters["ms_100000_handlers"] = large * 1e3;
    state.counters["growth"] = large / small;
  }
}
BENCHMARK(BM_CompileManyHandlers)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fewest seconds of five rounds on a card (not open) that holds that many background groups,
// for messages and for lookups apart: a round of messages sends 1,000 messages that each pass
// every group down to the bottom one, which handles it; a round of lookups names the top group
// ten times. Negative when a message or a lookup failed.
struct CardTimes {
  double messages = -1;
  double lookups = -1;
};
CardTimes cardTimes(int groupCount) {
  constexpr int kMessagesPerRound = 1000;
  constexpr int kLookupsPerRound = 10;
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
  const ControlDescriptor top{27, StringRef(topName.data(), static_cast<uint32_t>(topName.size())),
                              kGroupType, kAnyLayer};
  CardTimes fewest;
  bool ok = true;
  auto keepFewest = [](double& slot, double elapsed) {
    if (slot < 0 || elapsed < slot) slot = elapsed;
  };
  for (int round = 0; round < 5 && ok; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessagesPerRound && ok; ++i)
      ok = card->sendMessage(StringRef::fromCString("ping"), nullptr, kSendSetsTarget) == kSendHandled;
    keepFewest(fewest.messages, secondsSince(start));
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookupsPerRound && ok; ++i) ok = card->findControl(top) == groups.back();
    keepFewest(fewest.lookups, secondsSince(start));
  }
  delete stack;
  return ok ? fewest : CardTimes();
}

void BM_MessagesToACardWithManyGroups(benchmark::State& state) {
  setUpEngine();
  for (auto _ : state) {
    const CardTimes smallest = cardTimes(700);
    const CardTimes small = cardTimes(7000);
    const CardTimes large = cardTimes(70000);
    if (smallest.messages < 0 || small.messages < 0 || large.messages < 0) {
      state.SkipWithError("a message or lookup failed");
      return;
    }
    state.counters["messages_ms_700_groups"] = smallest.messages * 1e3;
    state.counters["messages_ms_70000_groups"] = large.messages * 1e3;
    state.counters["messages_growth_700_to_7000"] = small.messages / smallest.messages;
    state.counters["messages_growth_7000_to_70000"] = large.messages / small.messages;
    // A lookup by name walks the card's entries from the bottom: linear, and at 70,000 groups
    // the walk no longer fits the processor's caches.
    state.counters["lookups_ms_70000_groups"] = large.lookups * 1e3;
    state.counters["lookups_growth_700_to_7000"] = small.lookups / smallest.lookups;
    state.counters["lookups_growth_7000_to_70000"] = large.lookups / small.lookups;
  }
}
BENCHMARK(BM_MessagesToACardWithManyGroups)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
