// The JavaScript interpreter the layer hands out: a sandbox program of ours beside this one,
// talked to over two pipes, with a time limit on every request.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ScriptInterpreter.h"

class SandboxedInterpreter : public ScriptInterpreter {
 public:
  // The seconds the sandbox may work on one request, the host functions' time not counted, and
  // the seconds the request may take with them.
  static constexpr double kRequestSeconds = 2.0;
  static constexpr double kRequestWithHostSeconds = 30.0;
  // The sandbox program's file name, beside the running program.
  static constexpr const char* kProgramName = "xk-js-sandbox";

  // Starts the program from an argument vector, its standard input and output on two pipes
  // and no other descriptor of this program open. `clock` gives the time that scripts see, in
  // seconds since 1970. Null when the pipes or the process cannot be made.
  static SandboxedInterpreter* start(const std::string& program, double (*clock)());
  // The sandbox program beside the running one (by /proc/self/exe); empty when unknown.
  static std::string programBesideThisOne();

  void release() override;
  bool defineFunction(const char* name, HostFunction function) override;
  char* evaluate(const char* text) override;
  char* callFunction(const char* name, const char* const* arguments, int count) override;
  bool isAlive() const override { return process_ > 0; }

 private:
  SandboxedInterpreter(pid_t process, int toSandbox, int fromSandbox, double (*clock)());
  ~SandboxedInterpreter() override;

  // Sends a request of texts (host texts, sent as UTF-8) and serves the sandbox's host calls
  // until its result comes. True with the result in `answer` (null when the sandbox answered
  // null); false when the sandbox was lost: past its time, out of memory, gone, or talking
  // nonsense. A lost sandbox is killed.
  bool request(uint8_t type, const char* const* texts, int count, char*& answer);
  bool sendFrame(uint8_t type, const std::string* texts, const bool* present, int count, double deadline);
  bool readFrame(uint8_t& type, std::string& payload, double deadline);
  bool writeAll(const uint8_t* bytes, size_t length, double deadline);
  bool readAll(uint8_t* bytes, size_t length, double deadline);
  bool sendClock(double deadline);
  bool answerHostCall(const std::string& payload, double& deadline, double limit);
  void kill();

  struct Function {
    std::string name;
    HostFunction function;
  };
  pid_t process_;
  int toSandbox_;
  int fromSandbox_;
  double (*clock_)();
  std::vector<Function> functions_;
};
