// The option table and the reading of command-line words.
#include "shell/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/ScriptGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/SystemLayer.h"

// Turns the words of the command line into start-up settings. readCommandLineWords tries each word
// as an option, then as a mode keyword, then as the quit or version word, and passes what is left
// to addArgumentVariable. Results are left in the globals defined here and in a few of the
// shell's, apart from the placement text, which goes back through a parameter. Reading stops at
// the first failure, and settings already stored by earlier words stay in place.
std::vector<const char*>* gArgumentTexts = nullptr;
std::vector<StringRef> gStartupVariableNames;
int32_t gStartupMode = kStartupModeNone;
int32_t gKeepRunning = 0;

char* gCommandLineSetting1 = nullptr;
int32_t gCommandLineSetting4 = 0;
uint8_t gCommandLineSetting5 = 1;
uint8_t gCommandLineSetting7 = 1;
uint8_t gCommandLineSetting9 = 0;
uint8_t gCommandLineSetting10 = 0;
int32_t gCommandLineSetting12 = 0;

// The long forms have these lengths; the option code relies on nothing else.
static_assert(kCommandLineOptions[0].longForm.size() == 8);
static_assert(kCommandLineOptions[1].longForm.size() == 6);
static_assert(kCommandLineOptions[2].longForm.size() == 9);
static_assert(kCommandLineOptions[3].longForm.size() == 6);
static_assert(kCommandLineOptions[4].longForm.size() == 5);
static_assert(kCommandLineOptions[5].longForm.size() == 10);
static_assert(kCommandLineOptions[6].longForm.size() == 7);
static_assert(kCommandLineOptions[7].longForm.size() == 13);
static_assert(kCommandLineOptions[8].longForm.size() == 10);
static_assert(kCommandLineOptions[9].longForm.size() == 9);
static_assert(kCommandLineOptions[10].longForm.size() == 3);
static_assert(kCommandLineOptions[11].longForm.size() == 9);
static_assert(kCommandLineOptions[12].longForm.size() == 9);

// The order must follow the StartupMode values, since the index of the matching name is stored as
// the mode: "install" is at index 3, which is kStartupModeInstall.
const char* const kStartupModeNames[kStartupModeCount] = {"",          "single",   "check",     "install",
                                                          "uninstall", "register", "unregister"};
const std::string_view kQuitKeyword = "quit";
const std::string_view kVersionOption = "-v";

namespace {

const char* programPath() { return gProgramPath ? gProgramPath : "xk"; }

// The answer is the table index plus one, so the table and CommandLineOptionNumber must keep the
// same order: "-depth" is found at index 3 and gives 4, kOptionDepth. Only whole words match, so
// "-dep" gives kOptionNone.
int matchOption(std::string_view word) {
  for (int i = 0; i < kCommandLineOptionCount; ++i)
    if (word == kCommandLineOptions[i].shortForm || word == kCommandLineOptions[i].longForm) return i + 1;
  return kOptionNone;
}

void missingValue(std::string_view option) {
  std::fprintf(stderr, "%s: option %.*s needs a value\n", programPath(), static_cast<int>(option.size()),
               option.data());
}

// Reads a whole word as a signed 32-bit decimal number.
bool readInt32(const char* word, int32_t& out) {
  // strtol sets errno on overflow but does not reset it on success, so an older error would
  // otherwise make a good number fail.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(word, &end, 10);
  // "24" passes. "24x" fails because end stops at the x, and a word without digits fails because
  // end stays at its start. 3000000000 fails by the range test where long has 64 bits, and by
  // errno where it has 32.
  if (end == word || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

CommandLineResult readCommandLineWords(int count, char** words, const char*& placement) {
  // Word 0 is the program itself, so reading starts at 1. takeValue also moves i on, which keeps
  // an option's value from being read as a word of its own.
  for (int16_t i = 1; i < count; ++i) {
    const char* word = words[i];
    std::string_view text(word);
    int option = matchOption(text);
    const char* value = nullptr;
    auto takeValue = [&](bool mayStartWithDash) {
      // A following word that starts with a dash counts as a missing value, so "-d -r" fails and
      // does not take "-r" as the display name. Geometry lets it through, since a placement such
      // as "-0+0" starts with a dash.
      if (i + 1 >= count || (!mayStartWithDash && words[i + 1][0] == '-')) {
        missingValue(text);
        return false;
      }
      value = words[++i];
      return true;
    };
    switch (option) {
      case kOptionDisplay:
        if (!takeValue(false)) return CommandLineResult::Failed;
        // The setting owns its text, which shutdownProgram releases with std::free. When the
        // option is repeated, the earlier text is freed here and the last one stays.
        std::free(gCommandLineSetting1);
        gCommandLineSetting1 = duplicateCString(value);
        continue;
      case kOptionRestricted: enterRestrictedMode(); continue;
      case kOptionGeometry:
        if (!takeValue(true)) return CommandLineResult::Failed;
        // The pointer is passed on without a copy, so the words must outlive the caller's use of
        // it. Without this option placement is left untouched.
        placement = value;
        continue;
      case kOptionDepth: {
        if (!takeValue(false)) return CommandLineResult::Failed;
        int32_t depth;
        // A number is tried first and a name second: "24" is stored as 24, while "TrueColor" fails
        // readInt32 and goes to lookupDepthName, where -1 means the name is unknown.
        if (!readInt32(value, depth)) {
          depth = lookupDepthName(value, 1);
          if (depth == -1) {
            std::fprintf(stderr, "%s: unknown colour depth \"%s\"\n", programPath(), value);
            return CommandLineResult::Failed;
          }
        }
        gCommandLineSetting4 = depth;
        continue;
      }
      case kOptionSync: gCommandLineSetting5 = 0; continue;
      case kOptionTraceMessages: gGlobalFlag65 = 1; continue;
      case kOptionNoSharedMemory: gCommandLineSetting7 = 0; continue;
      case kOptionLockMessages: gGlobalFlag66 = 1; continue;
      case kOptionPrivateColorMap: gCommandLineSetting9 = 1; continue;
      case kOptionIconified: gCommandLineSetting10 = 1; continue;
      case kOptionNoUserInterface: gNoUserInterface = 1; continue;
      case kOptionWindowId:
      case kOptionKeepOpen: {
        if (!takeValue(false)) return CommandLineResult::Failed;
        int32_t number;
        if (!readInt32(value, number)) {
          std::fprintf(stderr, "%s: option %s needs a number, not \"%s\"\n", programPath(), word, value);
          return CommandLineResult::Failed;
        }
        (option == kOptionWindowId ? gCommandLineSetting12 : gKeepRunning) = number;
        continue;
      }
      // Only kOptionNone gets past the switch, as every option case ends in continue or return.
      default: break;
    }
    bool isMode = false;
    // Index 0 is skipped because it stands for no keyword. A match does not end the reading, so
    // with "check install" the later keyword wins.
    for (int mode = kStartupModeSingle; mode < kStartupModeCount; ++mode) {
      if (text == kStartupModeNames[mode]) {
        gStartupMode = mode;
        isMode = true;
        break;
      }
    }
    if (isMode) continue;
    // Words after the keyword are not looked at, not even to report a bad option.
    if (text == kQuitKeyword) return CommandLineResult::QuitNow;
    // The version word counts only while the list of global variables is empty; otherwise it goes
    // on to addArgumentVariable like a plain word. Failed is returned after printing so that
    // start-up goes no further.
    if (text == kVersionOption && gGlobalVariables == nullptr) {
      std::fprintf(stderr, "%s %s\n", gVersionText, programPath());
      return CommandLineResult::Failed;
    }
    // Unknown words with a leading dash arrive here too, so a mistyped option becomes an argument
    // and gives no error.
    if (!text.empty()) addArgumentVariable(word);
  }
  return CommandLineResult::Continue;
}

void printUsage() {
  std::fprintf(stderr, "usage: %s [options] [mode] [stack file ...] [word ...]\noptions:\n", programPath());
  for (const CommandLineOption& option : kCommandLineOptions) {
    char forms[64];
    // The forms are joined first so that the help texts line up in a column of 26. The longest,
    // "-g, -geometry geometry", takes 22 characters; a longer one would push its help text to the
    // right, and snprintf cuts off at 63.
    std::snprintf(forms, sizeof forms, "%.*s, %.*s%s%s", static_cast<int>(option.shortForm.size()),
                  option.shortForm.data(), static_cast<int>(option.longForm.size()), option.longForm.data(),
                  option.valueName ? " " : "", option.valueName ? option.valueName : "");
    std::fprintf(stderr, "  %-26s %s\n", forms, option.help);
  }
  std::fprintf(stderr, "  %-26s %s\n", "-v", "print the version and the program path");
  // The keywords are written out by hand here, so a new entry in kStartupModeNames must be added
  // to this line as well.
  std::fprintf(stderr, "modes: single check install uninstall register unregister\n");
  std::fprintf(stderr, "  %-26s %s\n", "quit", "end at once with exit code 0");
}
