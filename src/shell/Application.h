// The Application: the root object that owns the open stacks and ends every message path.
#pragma once
#include <cstdint>

#include "objects/BaseObject.h"
#include "values/StringRef.h"

class Stack;

// Waiting: finding stacks and files, the window-event entry points, the back scripts and the
// clipboard come with the Application object's own work; this is what start-up needs now.
class Application : public BaseObject {
 public:
  Application();
  ~Application() override;

  // Opens the first stack: the one stored in the program file, or the first stack file named
  // on the command line, and sends it the start-up message. Answers 0 started, 2 failed (a
  // notice naming the program path went to standard error, except when no name was given).
  int openStartupStack(const char* firstStackName, const char* placement);
  // Locates a stack file by name and loads it. Answers 0 with the stack, or 2 (a reason in the
  // result variable). Waiting: stack files cannot be read yet, so every load fails.
  int openStackFile(StringRef name, Stack*& stack);
  // Opens a loaded stack in its window. Waiting: stack windows come later.
  void openStackWindow(Stack* stack);
  // Sends the start-up message to the default stack's current card, after the instance check
  // when `check` is set.
  void sendStartupMessage(int check);
  // The start-up message's parameter for a mode (empty for mode 0).
  static const char* getStartupModeName(int mode);

  char* baseFolder = nullptr;     // the current folder when the first stack was opened
  char* programFolder = nullptr;  // the program file's folder; empty when the path has none
};
