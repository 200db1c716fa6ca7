// Playing sounds and movies, and starting and stopping activities.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// play (code 71) and prepare (75) an audio clip or a movie.
class PlayCommand : public Statement {
 public:
  enum Form : uint8_t { kPlay = 0, kPrepareOnly = 1 };

  explicit PlayCommand(Form form) : prepareOnly(form) {}
  ~PlayCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* name = nullptr;
  Expression* tempo = nullptr;
  Expression* location = nullptr;
  Expression* options = nullptr;
  ObjectRef* stack = nullptr;
  uint8_t audio = 0;
  uint8_t video = 0;
  uint8_t player = 0;
  uint8_t pause = 0;
  uint8_t stepForward = 0;
  uint8_t stepBack = 0;
  uint8_t looping = 0;
  uint8_t stop = 0;
  uint32_t layer = 45;
  uint32_t keyKind = 27;
  Form prepareOnly = kPlay;
};

// start: players, editing, moving, recording and stacks in use (code 55, library, presets using).
class StartCommand : public Statement {
 public:
  // The kind before the parse: none, the words name it; or an activity word's code.
  static constexpr uint32_t kKindFromWords = 0;

  explicit StartCommand(uint32_t kind_) : kind(kind_) {}
  ~StartCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* name = nullptr;
  uint32_t kind = 0;  // 7 preset for code 55
};

// stop: the same activities.
class StopCommand : public Statement {
 public:
  ~StopCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* name = nullptr;
  uint32_t kind = 0;
};
