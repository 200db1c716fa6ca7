// Files, drivers, processes, sockets and the standard streams: open, close, seek, kill, accept, read and
// write.
#pragma once
#include <cstdint>
#include <string>

#include "script/Statement.h"
#include "script/VocabularyCodes.h"

class Expression;
class ObjectRef;
class VariableNode;

// Opens a file, a process, a socket, the print job, or a stack (through a go command).
class OpenCommand : public Statement {
 public:
  ~OpenCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* name = nullptr;
  Expression* message = nullptr;
  uint32_t kind = 0;
  uint32_t mode = kOpenModeUpdate;
  uint8_t textMode = 1;
  uint8_t withDialog = 0;
  uint8_t datagram = 0;
  Statement* goCommand = nullptr;  // a delegated go command, or null
  uint8_t asSheet = 0;
  uint8_t secure = 0;
  uint8_t verify = 1;
};

// Closes a stream or a stack.
class CloseCommand : public Statement {
 public:
  ~CloseCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 4;  // 4: a stack
  Expression* name = nullptr;
  ObjectRef* stack = nullptr;
};

// Moves the position of an open file.
class SeekCommand : public Statement {
 public:
  ~SeekCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t seekWord = 0;
  Expression* position = nullptr;
  Expression* file = nullptr;
};

// Signals a process.
class KillCommand : public Statement {
 public:
  ~KillCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* signal = nullptr;
  Expression* process = nullptr;
};

// Opens a listening socket.
class AcceptCommand : public Statement {
 public:
  ~AcceptCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* port = nullptr;
  Expression* message = nullptr;
  uint8_t datagram = 0;
  uint8_t secure = 0;
  uint8_t verify = 0;
};

// Reads from a file, driver, process, socket or the standard input.
class ReadCommand : public Statement {
 public:
  ~ReadCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
  Expression* name = nullptr;
  uint32_t clause = 0;
  Expression* amount = nullptr;
  uint32_t unit = kUnitCharacter;
  Expression* timeout = nullptr;
  uint32_t timeUnit = 0;
  VariableNode* result = nullptr;
  Expression* positionOrMessage = nullptr;

 private:
  // The socket form: the count, terminator or message, then Socket::read.
  ExecStatus readSocket(ScriptValue& context, const std::string& path);
};

// Writes to a file, driver, process, socket or the standard output or error.
class WriteCommand : public Statement {
 public:
  ~WriteCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* data = nullptr;
  uint32_t kind = 0;
  Expression* name = nullptr;
  uint32_t unit = kUnitCharacter;
  Expression* positionOrMessage = nullptr;

 private:
  // The socket form: the message and the data, then Socket::write.
  ExecStatus writeSocket(ScriptValue& context, const std::string& path);
};
