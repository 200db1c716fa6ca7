// The Application: the root object that owns the open stacks, finds stacks and stack files,
// and ends every message path.
#pragma once
#include <cstdint>

#include "objects/BaseObject.h"
#include "values/StringRef.h"

class FileStream;
class Stack;

// Waiting: the window-event entry points, the back scripts, the default properties, the
// event grabber and the clipboard come with the Application object's own work; this is what
// starting up and the stack-file road need.
class Application : public BaseObject {
 public:
  Application();
  // Deletes every stack of the list.
  ~Application() override;

  // --- Stacks ---
  Stack* getStacks() const { return stacks; }
  void addStack(Stack* stack);
  void removeStack(Stack* stack);
  bool isOpenStack(const Stack* stack) const;
  // Deletes a stack (taken off the list first when `unlink` is set), moving the home and
  // default stacks off it.
  void deleteStack(Stack* stack, bool unlink);
  // The stack of the list whose name equals the text without regard to case.
  Stack* findOpenStackByName(StringRef stackName) const;
  // An open stack or substack of that name; else a stack stored in the program file; else a
  // stack file of that name. Null when none is found.
  Stack* findStack(StringRef stackName);

  // --- Stack files ---
  // Opens the first stack: the one stored in the program file, or the first stack file named
  // on the command line, and sends it the start-up message. Answers 0 started, 2 failed (a
  // notice naming the program path went to standard error, except when no name was given).
  int openStartupStack(const char* firstStackName, const char* placement);
  // Locates a stack file by name (as given, then in the current folder, the base folders, the
  // search paths and the home folder) and loads it. 0 with the stack, or 2 (a reason in the
  // result variable).
  int openStackFile(StringRef fileName, Stack*& stack);
  // Reads a stack file from an open stream. 0 loaded (stack set, or null when its stack was
  // dropped for a name clash), 2 failed (a reason in the result variable). When no stack is
  // open yet and the file is no stack file, it is run as a script without a user interface.
  int loadStackFile(const char* path, const char* displayName, FileStream* stream, Stack*& stack,
                    bool inProgramFile);
  // Saves a stack (its main stack's file) to the path, or to its own file name for an empty
  // path, keeping the old file as a backup until the new one is complete. 0 saved, 2 failed
  // (a reason in the result variable; the old file is left in place under its name).
  int saveStackFile(Stack* stack, StringRef path);
  // Closes the stream, deletes the file at the path and renames the backup back.
  void abandonSave(FileStream*& stream, const char* path, const char* backup);
  // True when baseFolder/name or programFolder/name opens for reading; path is a new text.
  bool openInBaseFolders(const char* fileName, char*& path, FileStream*& stream);
  // True when a folder of the environment variable's value (';' or ':' between folders) holds
  // the file; path is a new text.
  bool findOnSearchPath(const char* fileName, const char* variable, char*& path,
                        FileStream*& stream, uint32_t offset);

  // Opens a loaded stack in its window. Waiting: stack windows come later.
  void openStackWindow(Stack* stack);
  // Sends the start-up message to the default stack's current card, after the instance check
  // when `check` is set.
  void sendStartupMessage(int check);
  // The start-up message's parameter for a mode (empty for mode 0).
  static const char* getStartupModeName(int mode);

  Stack* stacks = nullptr;        // ring of the open stacks; the first is the home stack
  char* baseFolder = nullptr;     // the current folder when the first stack was opened
  char* programFolder = nullptr;  // the program file's folder; empty when the path has none
};

// Raised while a file is read when some object carried a shared-script reference.
extern uint8_t gSharedScriptsPending;

// Names of the environment variables the stack-file road reads.
inline constexpr char kStackPathVariable[] = "XK_STACK_PATH";
inline constexpr char kSecondStackPathVariable[] = "XK_PATH";
inline constexpr char kHomeFolderVariable[] = "XK_HOME";
// The extensions tried when a stack is looked up by name, and the backup suffix.
inline constexpr char kStackFileExtension[] = ".xk";
inline constexpr char kSecondStackFileExtension[] = ".stak";
inline constexpr char kBackupSuffix[] = "~";
// Characters that a file name made from a stack name cannot hold; each becomes '_'.
inline constexpr char kUnsafeFileNameCharacters[] = "/\\:*?\"<>|";
// The name of the stack that holds a script file run without a user interface.
inline constexpr char kScriptStackName[] = "script";
