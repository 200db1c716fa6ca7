// What the object-reading fuzz targets set up once: the script engine, the error lists and the
// result variable; and what each run leaves behind to clear.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "objects/ScriptEngine.h"

#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/CompiledScriptEngine.h"
#include "script/ErrorList.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

inline void setUpFuzzEngine() {
  gScriptEngine = compiledScriptEngine();
  gCompileErrors = new ErrorList();
  gRuntimeErrors = new ErrorList();
  gResultVariable = new Variable(StringRef());
}

// A run's Application with one stack of one card, the default stack; endFuzzRun frees them.
inline Stack* makeFuzzStack() {
  gApplication = new Application();
  Stack* stack = new Stack();
  gApplication->addStack(stack);
  stack->owner = gApplication;
  Card* card = new Card();
  card->owner = stack;
  card->appendTo(stack->cards);
  stack->currentCard = card;
  gDefaultStack = stack;
  return stack;
}

// The input cut at its zero bytes into at most `count` parts (the last keeps any further zero
// bytes); missing parts are empty.
inline std::vector<StringRef> splitFuzzInput(const uint8_t* data, size_t size, size_t count) {
  std::vector<StringRef> parts;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i < size && parts.size() + 1 < count; ++i)
    if (data[i] == 0) {
      parts.emplace_back(text + start, static_cast<uint32_t>(i - start));
      start = i + 1;
    }
  parts.emplace_back(text + start, static_cast<uint32_t>(size - start));
  while (parts.size() < count) parts.emplace_back();
  return parts;
}

// Sets the globals of the names to the texts, then runs the statements (which declare them) in
// the stack's context; what they leave in the error lists is cleared.
inline void runWithGlobals(Stack* stack, const std::vector<const char*>& names,
                           const std::vector<StringRef>& texts, const char* statements) {
  for (size_t i = 0; i < names.size() && i < texts.size(); ++i)
    if (Variable* global =
            findOrMakeGlobal(StringRef(names[i], static_cast<uint32_t>(std::strlen(names[i])))))
      global->setText(texts[i]);
  (void)gScriptEngine->executeText(stack,
                                   StringRef(statements, static_cast<uint32_t>(std::strlen(statements))));
  gCompileErrors->clear();
}

// Frees the run's Application with its stacks.
inline void endFuzzRun() {
  delete gApplication;
  gApplication = nullptr;
  gHomeStack = gDefaultStack = nullptr;
  gRuntimeErrors->clear();
}
