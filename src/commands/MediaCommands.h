// Playing sounds and movies, and starting and stopping activities.
#pragma once
#include <cstdint>

#include "script/Statement.h"
#include "values/StringRef.h"

class Expression;
class ObjectRef;
class Player;
class Stack;

// play (code 71) and prepare (75) an audio clip or a movie. Compile errors 274 (nothing to play),
// 275 and 276 (a movie's position and options), 277 (the tempo), 278 (the stack after "of");
// run-time errors 391 (the stack or the name), 392 (a movie's location) and 393 (its options).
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

 private:
  // The words before the name, in their order; sets the flags they stand for.
  void parseOptionWords(Scanner& scanner);
  // What follows the name: the movie's position and options, or the audio clip's tempo and notes.
  ScanStatus parseTrailingClauses(Scanner& scanner);
  ExecStatus playAudioClip(Stack* stack, StringRef key);
  // A player control (the player word), an open movie (by name or id), or else a temporary player
  // for a video clip, a movie file or movie data. Outcomes go to the result.
  ExecStatus playMovie(Stack* stack, StringRef key, ScriptValue& context);
  // Opens (prepare) or plays the movie of a clip, file or data in a new temporary player on the
  // default stack's current card, fitted about the location (the card's centre without one).
  // Run-time errors 392 (the location) and 393 (the options); the other failures leave their text
  // in the result and no player.
  ExecStatus playInTemporaryPlayer(Stack* stack, StringRef key, ScriptValue& context);
  // Pauses, steps, stops (pauses) or plays the player by the words given; prepare only opens.
  void controlPlayer(Player* target);
};

// start: players, editing, moving, recording and stacks in use (code 55, library, presets using).
// Compile errors 388 (the object or stack), 389 (no activity word), 390 (nothing after start);
// run-time errors 568 (no such object or stack, or a script that does not compile), 569 (the
// group's stack cannot be modified), 570 (neither player nor group).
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

// stop: the same activities. Compile errors 388 (the stack of using), 401 (the object), 402 (no
// activity word), 403 (nothing after stop); run-time errors 568 (no such stack), 575 (no such
// object, or none where one is needed), 576 (editing ended on no group).
class StopCommand : public Statement {
 public:
  ~StopCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* name = nullptr;
  uint32_t kind = 0;
};
