// Screens, window coordinates and media lists of the window-system layer.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// flushEvents: a named action of the window-system layer.
class NamedPlatformActionFunction : public Expression {
 public:
  ~NamedPlatformActionFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// globalLoc: a point of the default stack's window on the screen.
class WindowToScreenPointFunction : public Expression {
 public:
  ~WindowToScreenPointFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* point = nullptr;
};

// localLoc: a screen point in the default stack's window.
class ScreenToWindowPointFunction : public Expression {
 public:
  ~ScreenToWindowPointFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* point = nullptr;
};

// recordCompressionTypes: the sound compressors.
class SoundCompressorsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// qtEffects: the movie effects.
class MovieEffectsFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// qtVersion: the movie library's version.
class MovieLibraryVersionFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// screenDepth.
class ScreenDepthFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// screenLoc: the centre of the first screen.
class ScreenCentreFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// screenName: a text of the window-system layer.
class PlatformInfoTextFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// screenType: the kind of the window system.
class PlatformKindFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// recordLoudness: the sound input level.
class SoundInputLevelFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};
