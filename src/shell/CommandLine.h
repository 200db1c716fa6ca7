// The command line: options, start-up mode keywords, the quit keyword and the version option.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "values/StringRef.h"

struct CommandLineOption {
  std::string_view shortForm;
  std::string_view longForm;
  const char* valueName;  // null for options without a value
  const char* help;
};

// The command-line options by number, in the order they are tested (kOptionNone: no option).
enum CommandLineOptionNumber : int {
  kOptionNone = 0,
  kOptionDisplay = 1,
  kOptionRestricted = 2,
  kOptionGeometry = 3,
  kOptionDepth = 4,
  kOptionSync = 5,
  kOptionTraceMessages = 6,
  kOptionNoSharedMemory = 7,
  kOptionLockMessages = 8,
  kOptionPrivateColorMap = 9,
  kOptionIconified = 10,
  kOptionNoUserInterface = 11,
  kOptionWindowId = 12,
  kOptionKeepOpen = 13,
};

// Options 1-13; index = option number - 1.
inline constexpr int kCommandLineOptionCount = 13;
inline constexpr CommandLineOption kCommandLineOptions[kCommandLineOptionCount] = {
    {"-d", "-display", "name", "X display to connect to"},
    {"-r", "-nosys", nullptr, "restricted mode: no files, processes or system access"},
    {"-g", "-geometry", "geometry", "place the first stack (WIDTHxHEIGHT+X+Y)"},
    {"-b", "-depth", "bits", "colour depth, a number or a visual class such as TrueColor"},
    {"-y", "-sync", nullptr, "synchronous window-system requests"},
    {"-t", "-tracemsgs", nullptr, "switch on the engine flag read by globalFlag65"},
    {"-m", "-noxshm", nullptr, "do not use shared-memory pictures"},
    {"-l", "-lockmessages", nullptr, "switch on the engine flag read by globalFlag66"},
    {"-p", "-privcmaps", nullptr, "use a private colour map"},
    {"-i", "-iconised", nullptr, "open the first stack window iconified"},
    {"-n", "-nw", nullptr, "no user interface: run headless, output to the standard streams"},
    {"-w", "-windowid", "id", "show the first stack in the existing window with this id"},
    {"-k", "-keepopen", "n", "a non-zero n keeps running with no stack window open"},
};

// Start-up modes, chosen by their keywords (kStartupModeNone: no keyword).
enum StartupMode : int32_t {
  kStartupModeNone = 0,
  kStartupModeSingle = 1,
  kStartupModeCheck = 2,
  kStartupModeInstall = 3,
  kStartupModeUninstall = 4,
  kStartupModeRegister = 5,
  kStartupModeUnregister = 6,
};

// Start-up mode names indexed by mode.
inline constexpr int kStartupModeCount = 7;
extern const char* const kStartupModeNames[kStartupModeCount];
extern const std::string_view kQuitKeyword;
extern const std::string_view kVersionOption;

// What the command line leaves for start-up.
extern std::vector<const char*>* gArgumentTexts;      // plain command-line words; null once consumed
extern std::vector<StringRef> gStartupVariableNames;  // names of argument, count and environment globals
extern int32_t gStartupMode;                          // a StartupMode
extern int32_t gKeepRunning;                          // -k: non-zero runs on without stack windows

// Values stored by command-line options (see the option table above).
extern char* gCommandLineSetting1;     // X display name
extern int32_t gCommandLineSetting4;   // colour depth
extern uint8_t gCommandLineSetting5;   // asynchronous window-system requests (1) or synchronous (0)
extern uint8_t gCommandLineSetting7;   // use of shared-memory pictures
extern uint8_t gCommandLineSetting9;   // private colour map
extern uint8_t gCommandLineSetting10;  // start with windows iconified
extern int32_t gCommandLineSetting12;  // window to embed the first stack in (0 = none)

// Outcome of reading the command line.
enum class CommandLineResult { Continue, Failed, QuitNow };

// Reads words 1 .. count-1 by the option table: stores option values in their globals, sets the
// start-up mode, and hands every other non-empty word to addArgumentVariable. The placement
// text of kOptionGeometry is returned through `placement`. Failed means start-up must fail (a notice
// naming the program path was printed: a missing or bad value, or the version line); QuitNow
// means the quit keyword was read.
CommandLineResult readCommandLineWords(int count, char** words, const char*& placement);

// The usage notice: every option, keyword and what it does.
void printUsage();
