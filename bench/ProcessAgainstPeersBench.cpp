// Whole programs side by side: xk on a script file in the no-user-interface mode, tclsh with the
// same work inside a proc and lua5.4 in a local function, each process timed as a whole (start-up
// included), best of the benchmark's iterations. Every program prints a checksum; the case fails
// when they disagree. Counters: ours_ns, tcl_ns, lua_ns and ours_per_tcl.
#include <benchmark/benchmark.h>

#include "PeerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The program xk built beside the benchmarks, or empty when it is not there.
std::string xkProgram() {
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "xk";
  return std::filesystem::exists(program) ? program.string() : std::string();
}

// Best time and checksum of one program over a benchmark's iterations.
struct Timing {
  explicit Timing(std::string label) : name(std::move(label)) {}

  std::string name;
  double best = std::numeric_limits<double>::infinity();
  std::string checksum;
  std::string error;

  // Runs the program once and keeps the faster time; records an error when it fails or prints
  // another checksum than its earlier runs.
  void runOnce(const std::string& program, const std::vector<std::string>& arguments) {
    if (!error.empty()) return;
    const ProcessRun run = runProgram(program, arguments);
    if (!run.ok || run.output.empty()) {
      error = name + " failed";
      return;
    }
    if (!checksum.empty() && checksum != run.output) error = name + " printed two different checksums";
    checksum = run.output;
    best = std::min(best, run.nanoseconds);
  }
};

// The script files of one case: xk's, Tcl's and Lua's.
struct PeerScripts {
  std::string xk;
  std::string tcl;
  std::string lua;
};

// Fails the benchmark with the first error among the timings or a checksum they disagree on;
// true when all is well.
bool checkTimings(benchmark::State& state, const std::vector<const Timing*>& timings) {
  for (const Timing* timing : timings)
    if (!timing->error.empty()) {
      state.SkipWithError(timing->error.c_str());
      return false;
    }
  for (const Timing* timing : timings)
    if (timing->checksum != timings.front()->checksum) {
      std::string message = "the checksums differ:";
      for (const Timing* each : timings) message += " " + each->name + " " + each->checksum;
      state.SkipWithError(message.c_str());
      return false;
    }
  return true;
}

void reportSideBySide(benchmark::State& state, const Timing& ours, const Timing& tcl, const Timing& lua) {
  state.counters["ours_ns"] = ours.best;
  state.counters["tcl_ns"] = tcl.best;
  state.counters["lua_ns"] = lua.best;
  state.counters["ours_per_tcl"] = ours.best / tcl.best;
}

// Times the three programs on their scripts once per iteration and reports the best of each.
void runAgainstPeers(benchmark::State& state, const PeerScripts& scripts) {
  const std::string program = xkProgram();
  if (program.empty()) {
    state.SkipWithError("the program xk is not built next to the benchmarks");
    return;
  }
  const TemporaryFile xkFile(scripts.xk, ".xks"), tclFile(scripts.tcl, ".tcl"), luaFile(scripts.lua, ".lua");
  Timing ours{"xk"}, tcl{"tclsh"}, lua{"lua5.4"};
  for (auto _ : state) {
    ours.runOnce(program, {"-nw", xkFile.path()});
    tcl.runOnce("tclsh", {tclFile.path()});
    lua.runOnce("lua5.4", {luaFile.path()});
  }
  if (checkTimings(state, {&ours, &tcl, &lua})) reportSideBySide(state, ours, tcl, lua);
}

void BM_ProcessAddOneAgainstTclAndLua(benchmark::State& state) {
  runAgainstPeers(state, {R"(on startup
  put 0 into x
  repeat with i = 1 to 3000000
    add 1 to x
  end repeat
  put x
end startup
)",
                          R"(proc run {} {
  set x 0
  for {set i 1} {$i <= 3000000} {incr i} {incr x}
  puts $x
}
run
)",
                          R"(local function run()
  local x = 0
  for i = 1, 3000000 do x = x + 1 end
  print(x)
end
run()
)"});
}
BENCHMARK(BM_ProcessAddOneAgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProcessSumIntoVariableAgainstTclAndLua(benchmark::State& state) {
  runAgainstPeers(state, {R"(on startup
  put 0 into x
  repeat with i = 1 to 3000000
    put x + i into x
  end repeat
  put x
end startup
)",
                          R"(proc run {} {
  set x 0
  for {set i 1} {$i <= 3000000} {incr i} {set x [expr {$x + $i}]}
  puts $x
}
run
)",
                          R"(local function run()
  local x = 0
  for i = 1, 3000000 do x = x + i end
  print(x)
end
run()
)"});
}
BENCHMARK(BM_ProcessSumIntoVariableAgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProcessFib25AgainstTclAndLua(benchmark::State& state) {
  runAgainstPeers(state, {R"(on startup
  put fib(25)
end startup

function fib n
  if n < 2 then return n
  return fib(n - 1) + fib(n - 2)
end fib
)",
                          R"(proc fib n {
  if {$n < 2} {return $n}
  return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}]
}
puts [fib 25]
)",
                          R"(local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
print(fib(25))
)"});
}
BENCHMARK(BM_ProcessFib25AgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lua strings are immutable, so its way to build a text piece by piece is a table of pieces
// joined once.
void BM_ProcessAppendsThenLengthAgainstTclAndLua(benchmark::State& state) {
  runAgainstPeers(state, {R"(on startup
  put empty into s
  repeat with i = 1 to 200000
    put "ab" after s
  end repeat
  put the number of chars of s
end startup
)",
                          R"(proc run {} {
  set s {}
  for {set i 1} {$i <= 200000} {incr i} {append s ab}
  puts [string length $s]
}
run
)",
                          R"(local function run()
  local pieces = {}
  for i = 1, 200000 do pieces[i] = "ab" end
  local s = table.concat(pieces)
  print(#s)
end
run()
)"});
}
BENCHMARK(BM_ProcessAppendsThenLengthAgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(3);

// Chunks by number: a text of n chunks, each its own number followed by the delimiter, built by
// appending; then every chunk read by its number and added up. xk reads it with `get <unit> i
// of t`, Tcl with lindex on the list split from the text, Lua by table index after splitting.
// The side-by-side figures are those of one pass over 100,000 chunks going up. For the growth xk
// also runs ten passes over 10,000 and over 100,000 chunks, going up and going down, so that the
// work stands well above the start-up: growth_up and growth_down are the 100,000-chunk time over
// the 10,000-chunk one, each less xk's start-up on a script that only prints (10 is linear). Each
// figure is the best of thirty runs, of ten when it takes over 20 ms, of three over 0.2 s and of
// one when it takes seconds.
struct ChunkUnit {
  const char* word;          // the chunk's word in xk
  const char* xkDelimiter;   // the expression for its delimiter in xk
  const char* tclDelimiter;  // the same as a Tcl word
  const char* luaDelimiter;  // the same inside a Lua string and pattern
};

// The script with every "@name" replaced by its text (no name begins another).
std::string fillIn(std::string script, const std::vector<std::pair<std::string, std::string>>& names) {
  for (const auto& [name, text] : names) {
    const std::string mark = "@" + name;
    for (size_t at = script.find(mark); at != std::string::npos; at = script.find(mark, at + text.size()))
      script.replace(at, mark.size(), text);
  }
  return script;
}

std::string xkChunkScript(const ChunkUnit& unit, int count, bool down, int passes) {
  const std::string n = std::to_string(count);
  return fillIn(R"(on startup
  put empty into t
  repeat with i = 1 to @n
    put i & @delimiter after t
  end repeat
  put 0 into total
  repeat @passes times
    repeat with i = @range
      get @unit i of t
      add it to total
    end repeat
  end repeat
  put total
end startup
)",
                {{"n", n},
                 {"delimiter", unit.xkDelimiter},
                 {"unit", unit.word},
                 {"passes", std::to_string(passes)},
                 {"range", down ? n + " down to 1" : "1 to " + n}});
}

std::string tclChunkScript(const ChunkUnit& unit, int count) {
  return fillIn(R"(proc run {n} {
  set t {}
  for {set i 1} {$i <= $n} {incr i} {append t $i @delimiter}
  set chunks [split $t @delimiter]
  set total 0
  for {set i 0} {$i < $n} {incr i} {incr total [lindex $chunks $i]}
  puts $total
}
run @n
)",
                {{"n", std::to_string(count)}, {"delimiter", unit.tclDelimiter}});
}

std::string luaChunkScript(const ChunkUnit& unit, int count) {
  return fillIn(R"(local function run(n)
  local pieces = {}
  for i = 1, n do pieces[i] = i .. "@delimiter" end
  local t = table.concat(pieces)
  local chunks = {}
  for chunk in t:gmatch("([^@delimiter]*)@delimiter") do chunks[#chunks + 1] = chunk end
  local total = 0
  for i = 1, n do total = total + tonumber(chunks[i]) end
  print(total)
end
run(@n)
)",
                {{"n", std::to_string(count)}, {"delimiter", unit.luaDelimiter}});
}

void runChunksAgainstPeers(benchmark::State& state, const ChunkUnit& unit) {
  const std::string program = xkProgram();
  if (program.empty()) {
    state.SkipWithError("the program xk is not built next to the benchmarks");
    return;
  }
  const TemporaryFile printOnly("on startup\n  put 0\nend startup\n", ".xks");
  constexpr int kGrowthPasses = 10;
  const TemporaryFile onePassUp(xkChunkScript(unit, 100000, false, 1), ".xks");
  const TemporaryFile smallUp(xkChunkScript(unit, 10000, false, kGrowthPasses), ".xks");
  const TemporaryFile largeUp(xkChunkScript(unit, 100000, false, kGrowthPasses), ".xks");
  const TemporaryFile smallDown(xkChunkScript(unit, 10000, true, kGrowthPasses), ".xks");
  const TemporaryFile largeDown(xkChunkScript(unit, 100000, true, kGrowthPasses), ".xks");
  const TemporaryFile tclFile(tclChunkScript(unit, 100000), ".tcl");
  const TemporaryFile luaFile(luaChunkScript(unit, 100000), ".lua");
  Timing startUp{"xk on a script that only prints"};
  Timing ours{"xk at 100000 going up"};
  Timing ours10000Up{"xk ten passes at 10000 going up"}, ours100000Up{"xk ten passes at 100000 going up"};
  Timing ours10000Down{"xk ten passes at 10000 going down"};
  Timing ours100000Down{"xk ten passes at 100000 going down"};
  Timing tcl{"tclsh"}, lua{"lua5.4"};
  // Each program runs thirty times while it takes under 20 ms, ten times under 0.2 s and three
  // times under 2 s, else once: the growth figures divide by the few milliseconds between the
  // start-up and the 10,000-chunk runs, which a busy machine stretches. The programs take turns,
  // so that a busy spell of the machine falls on all of them alike.
  struct Run {
    Timing* timing;
    const std::string* command;
    const std::string* file;
    bool xk;
  };
  const std::string tclsh = "tclsh", lua54 = "lua5.4";
  const Run runs[] = {{&startUp, &program, &printOnly.path(), true},
                      {&ours10000Up, &program, &smallUp.path(), true},
                      {&ours, &program, &onePassUp.path(), true},
                      {&ours100000Up, &program, &largeUp.path(), true},
                      {&ours10000Down, &program, &smallDown.path(), true},
                      {&ours100000Down, &program, &largeDown.path(), true},
                      {&tcl, &tclsh, &tclFile.path(), false},
                      {&lua, &lua54, &luaFile.path(), false}};
  for (auto _ : state) {
    for (int round = 0; round < 30; ++round) {
      for (const Run& run : runs) {
        if (round > 0 && run.timing->best >= (round < 3 ? 2e9 : round < 10 ? 2e8 : 2e7)) continue;
        run.timing->runOnce(*run.command, run.xk ? std::vector<std::string>{"-nw", *run.file}
                                                 : std::vector<std::string>{*run.file});
      }
    }
  }
  if (!checkTimings(state, {&ours, &tcl, &lua}) || !checkTimings(state, {&ours100000Up, &ours100000Down}) ||
      !checkTimings(state, {&ours10000Up, &ours10000Down}) || !checkTimings(state, {&startUp}))
    return;
  reportSideBySide(state, ours, tcl, lua);
  const double base = startUp.best;
  state.counters["ours_10x10000_up_ns"] = ours10000Up.best;
  state.counters["ours_10x100000_up_ns"] = ours100000Up.best;
  state.counters["ours_10x10000_down_ns"] = ours10000Down.best;
  state.counters["ours_10x100000_down_ns"] = ours100000Down.best;
  state.counters["startup_ns"] = base;
  state.counters["growth_up"] = (ours100000Up.best - base) / (ours10000Up.best - base);
  state.counters["growth_down"] = (ours100000Down.best - base) / (ours10000Down.best - base);
}

void BM_ProcessLineByNumberAgainstTclAndLua(benchmark::State& state) {
  runChunksAgainstPeers(state, {"line", "return", "\\n", "\\n"});
}
BENCHMARK(BM_ProcessLineByNumberAgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProcessWordByNumberAgainstTclAndLua(benchmark::State& state) {
  runChunksAgainstPeers(state, {"word", "space", "{ }", " "});
}
BENCHMARK(BM_ProcessWordByNumberAgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProcessItemByNumberAgainstTclAndLua(benchmark::State& state) {
  runChunksAgainstPeers(state, {"item", "comma", ",", ","});
}
BENCHMARK(BM_ProcessItemByNumberAgainstTclAndLua)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
