// Reading a socket line by line: xk's blocking reads beside tclsh's gets, both reading 1,000,000
// lines of 100 bytes from a loopback socat that serves a file to every connection. Each process is
// timed as a whole, best of the iterations; both print the number of lines. Counters: ours_ns,
// tcl_ns and ours_per_tcl.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include "PeerProcess.h"

namespace {

// Serves both as the number of lines written and as the count that each client must print.
constexpr int kLines = 1000000;

// Looks beside the running benchmark's own executable, through Linux's /proc, and returns an empty
// string when xk is not there.
std::string xkProgram() {
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "xk";
  return std::filesystem::exists(program) ? program.string() : std::string();
}

// Tests a port by really connecting to it, so a successful probe also costs the server one
// connection, which is closed at once.
bool listensOn(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(probe, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  close(probe);
  return ok;
}

// A socat that serves the file to every connection on a free loopback port; stopped with the
// object.
class FileServer {
 public:
  // Tries up to 20 random ports from 20000 to 59999. port_ stays 0 until a server answers, and the
  // caller reads that 0 as failure.
  explicit FileServer(const std::string& path) {
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 20 && port_ == 0; ++attempt) {
      const int port = 20000 + static_cast<int>(random() % 40000);
      // A port that already answers must be skipped, or the probe after the spawn would mistake
      // the other listener for this socat.
      if (listensOn(port)) continue;
      // With fork, socat handles each connection in a child and goes on listening. Without it the
      // first probe would use up the server before either client connected.
      const std::string listen = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork";
      const std::string file = "OPEN:" + path + ",rdonly";
      char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(listen.c_str()),
                      const_cast<char*>(file.c_str()), nullptr};
      // Its complaints about the port probes that hang up at once are not the benchmark's.
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      const int spawned = posix_spawnp(&pid_, "socat", &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      // If socat cannot be started, another port would not help.
      if (spawned != 0) return;
      // The spawn returns before socat is listening, so this polls up to 100 times with 20 ms
      // pauses, about two seconds.
      for (int i = 0; i < 100 && port_ == 0; ++i) {
        if (listensOn(port)) port_ = port;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      // Ends the child that never answered before the next attempt overwrites pid_.
      if (port_ == 0) stop();
    }
  }
  ~FileServer() { stop(); }
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;
  int port() const { return port_; }

 private:
  void stop() {
    // A pid of 0 would make kill signal the whole process group, so this guard matters. It also
    // makes a second call, from the destructor, do nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the child so no zombie remains, and retries when a signal interrupts the wait.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    pid_ = 0;
  }
  pid_t pid_ = 0;
  int port_ = 0;
};

void BM_SocketLinesAgainstTcl(benchmark::State& state) {
  const std::string program = xkProgram();
  if (program.empty()) {
    state.SkipWithError("the program xk is not built next to the benchmarks");
    return;
  }
  const TemporaryFile lines("", ".txt");
  {
    // The inner scope closes the stream, so the file is complete on disk before the server opens
    // it.
    std::ofstream out(lines.path(), std::ios::binary);
    // 99 characters and the line feed make 100 bytes, so each client receives 100,000,000 bytes.
    const std::string line = std::string(99, 'x') + "\n";
    for (int i = 0; i < kLines; ++i) out << line;
  }
  FileServer server(lines.path());
  if (server.port() == 0) {
    state.SkipWithError("socat could not serve the file (is it installed?)");
    return;
  }
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  // An empty read ends the loop. That works as an end mark because every line in the file holds 99
  // characters.
  const TemporaryFile xkScript(
      "on startup\n"
      "  put \"" +
          address +
          "\" into s\n"
          "  open socket s\n"
          "  put 0 into n\n"
          "  repeat forever\n"
          "    read from socket s until LF\n"
          "    if it is empty then exit repeat\n"
          "    add 1 to n\n"
          "  end repeat\n"
          "  close socket s\n"
          "  put n\n"
          "end startup\n",
      ".xks");
  // Binary encoding and lf translation spare Tcl any conversion of the text or line ends; gets
  // returns -1 at the end of the stream.
  const TemporaryFile tclScript("set s [socket 127.0.0.1 " + std::to_string(server.port()) +
                                    "]\n"
                                    "fconfigure $s -encoding binary -translation lf\n"
                                    "set n 0\n"
                                    "while {[gets $s line] >= 0} {incr n}\n"
                                    "close $s\n"
                                    "puts $n\n",
                                ".tcl");
  // Infinity lets the first measured run replace the starting value in std::min.
  double ours = std::numeric_limits<double>::infinity(), tcl = ours;
  for (auto _ : state) {
    // The clients run one after the other, each on its own connection that serves the file from
    // the start.
    const ProcessRun xkRun = runProgram(program, {"-nw", xkScript.path()});
    const ProcessRun tclRun = runProgram("tclsh", {tclScript.path()});
    if (!xkRun.ok || !tclRun.ok) {
      state.SkipWithError(!xkRun.ok ? "xk failed" : "tclsh failed");
      return;
    }
    // A time counts only if both clients saw exactly 1000000 lines, so a connection cut short
    // cannot pass as a fast run.
    if (xkRun.output != std::to_string(kLines) || tclRun.output != xkRun.output) {
      const std::string message = "the line counts differ: xk " + xkRun.output + ", tclsh " + tclRun.output;
      state.SkipWithError(message.c_str());
      return;
    }
    ours = std::min(ours, xkRun.nanoseconds);
    tcl = std::min(tcl, tclRun.nanoseconds);
  }
  state.counters["ours_ns"] = ours;
  state.counters["tcl_ns"] = tcl;
  state.counters["ours_per_tcl"] = ours / tcl;
}
// Each iteration starts two whole processes, so the count is fixed at 3 instead of being left to
// the library.
BENCHMARK(BM_SocketLinesAgainstTcl)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
