// The running state: clocks, inserted scripts, screens, sound, open stack files and versions.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// cipherNames: the available ciphers.
class CipherNamesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clipboard: the kind of what the clipboard holds.
class ClipboardKindFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// movies: the movies that play.
class MovieNamesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// screenColors.
class ScreenColorsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// scriptLimits: the limits the engine sets on scripts (none).
class ScriptLimitsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// seconds.
class SecondsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// shiftKey: the state of modifier bit 0.
class ModifierKeyFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// sound: the audio clip that plays.
class PlayingSoundFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// stacks: the files of the open stacks.
class OpenStackFilesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// stackSpace: a fixed text.
class FixedTextFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// sysError: the last system error number.
class SystemErrorFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// ticks: the current time in ticks.
class ScaledClockFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// time: the current time.
class CurrentTimeFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// version.
class VersionFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// waitDepth: how many event waits are under way.
class ShortStatusFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// weekdayNames.
class WeekdayNamesFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// backScripts (code 10) and frontScripts (75): the objects whose scripts are inserted.
class InsertedScriptsFunction : public Expression {
 public:
  enum Place : uint8_t { kBack = 0, kFront = 1 };

  explicit InsertedScriptsFunction(Place place) : front(place) {}
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Place front = kBack;
};

// screenRect (code 169, the main screen) and screenRects (170, every screen).
class ScreenRectsFunction : public Expression {
 public:
  explicit ScreenRectsFunction(uint8_t allScreens_) : allScreens(allScreens_) {}
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  uint8_t allScreens = 0;  // 0 for code 169, 1 for code 170
};
