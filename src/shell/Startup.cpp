// Program entry and start-up: command line, environment, global objects, first stack.
#include "shell/Startup.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/ButtonMarks.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "controls/Type59Control.h"
#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "images/ImageCache.h"
#include "images/paint/ImageCursors.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/Group.h"
#include "objects/RecentCards.h"
#include "objects/ScriptEngine.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "objects/Tooltip.h"
#include "objects/UndoRecorder.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ThemeRenderer.h"
#include "platform/X11Binding.h"
#include "print/PrintSettings.h"
#include "script/CompiledScriptEngine.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ApplicationWindowEvents.h"
#include "shell/CommandLine.h"
#include "shell/EventLoop.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemLayer.h"
#include "stackfile/AttachedStack.h"
#include "text/Field.h"
#include "values/Variable.h"

// Takes the program from its raw argument and environment arrays to a running event loop and on to
// shutdown. runProgram rebuilds those arrays and calls initializeProgram, which reads the command
// line, turns arguments and environment entries into global variables, creates the shared objects,
// picks an X11 or headless platform and opens the first stack. The steps share globals, so order
// matters: argument variables are numbered by the size of gStartupVariableNames, and the
// environment adds to that list only after they are counted. Failure comes back as 0, and this
// flag tells showStartupFailure whether a message has already gone out.
bool gStartupNoticePrinted = false;

namespace {

constexpr int kMaxWords = 256;  // the program path and at most 255 further words

// Fixed names of the engine's own variables and of the argument globals.
constexpr char kResultVariableName[] = "<result>";
constexpr char kAuxiliaryVariableName[] = "<auxiliary>";
constexpr char kDialogDataVariableName[] = "<dialogdata>";
constexpr char kSortItemVariableName[] = "each";
constexpr char kSortAuxVariableName[] = "<s>";
constexpr char kArgumentNameFormat[] = "$%u";
constexpr char kArgumentCountName[] = "$#";
constexpr char kRestrictedModeName[] = "$XK_SECURE";
// sizeof counts the closing NUL, so the text is one shorter: "<result>" takes 9 bytes for 8
// characters. initializeProgram passes the same sizeof - 1 as the name length.
static_assert(sizeof kResultVariableName - 1 == 8);
static_assert(sizeof kAuxiliaryVariableName - 1 == 11);
static_assert(sizeof kDialogDataVariableName - 1 == 12);
static_assert(sizeof kSortItemVariableName - 1 == 4);
static_assert(sizeof kSortAuxVariableName - 1 == 3);
static_assert(sizeof kRestrictedModeName - 1 == 10);

// Stack-file type texts (type and creator), and the prefix of a player build's file name.
constexpr char kStackFileType[] = "XKSTXKEN";
constexpr char kPlayerFileType[] = "XKSTXKPL";
constexpr char kEngineFileType[] = "XKSTTEXT";
constexpr char kPlayerPrefix[] = "xkp";
constexpr char kGlobalText142[] = "Copyright (C) 2026 xk developers";
static_assert(sizeof kGlobalText142 - 1 == 32);

// The three default colours the window system allocates at start-up.
struct DefaultColor {
  const char* name;
  uint16_t red, green, blue;
};
// Channels are 16 bits wide. The grey repeats the 8-bit level 0x80 in both bytes, 128 * 257 =
// 32896 = 0x8080, about half of 0xFFFF.
constexpr DefaultColor kDefaultColors[3] = {
    {"white", 0xFFFF, 0xFFFF, 0xFFFF}, {"black", 0, 0, 0}, {"gray", 0x8080, 0x8080, 0x8080}};

// Makes a variable with an owned copy of the name, not linked anywhere.
Variable* makeNamedVariable(const char* name, size_t length) {
  Variable* variable = new (std::nothrow) Variable(StringRef());
  if (!variable) return nullptr;
  // The extra byte holds the terminator. ownedName and name both point at this one buffer; if it
  // cannot be had, the variable is still returned, with an empty name.
  char* copy = static_cast<char*>(allocateMemory(static_cast<uint32_t>(length + 1)));
  if (copy) {
    std::memcpy(copy, name, length);
    copy[length] = '\0';
  }
  variable->ownedName = reinterpret_cast<uint8_t*>(copy);
  variable->name = StringRef(copy, copy ? static_cast<uint32_t>(length) : 0);
  return variable;
}

// Makes a global variable, links it at the head of gGlobalVariables and records its name.
Variable* makeStartupGlobal(const char* name, size_t length) {
  Variable* variable = makeNamedVariable(name, length);
  if (!variable) return nullptr;
  // The name enters gStartupVariableNames only when the caller also passes the variable to
  // recordStartupName, which is not done for the two sort variables.
  variable->next = gGlobalVariables;
  gGlobalVariables = variable;
  return variable;
}

void recordStartupName(Variable* variable) {
  // The stored StringRef views the variable's own name buffer, so an equal pointer later
  // identifies this very variable. A null variable adds nothing, which leaves its argument number
  // to the next word.
  if (variable) gStartupVariableNames.push_back(variable->name);
}

// Whether an environment entry (NAME=value) switches restricted mode on: XK_SECURE with a value
// that does not begin with '0'.
bool switchesRestrictedModeOn(const char* entry) {
  // The array takes 11 bytes with '$' and NUL; 2 less gives the 9 characters of XK_SECURE.
  const size_t nameLength = sizeof kRestrictedModeName - 2;  // without the '$'
  if (std::strncmp(entry, kRestrictedModeName + 1, nameLength) != 0) return false;
  // XK_SECURE alone, XK_SECURE= and XK_SECURE=1 switch the mode on; XK_SECURE=0 and XK_SECURE=01
  // do not. XK_SECURED=1 is turned down because the character after the ninth is neither '=' nor
  // the end of the entry.
  return entry[nameLength] == '=' ? entry[nameLength + 1] != '0' : entry[nameLength] == '\0';
}

// Whether the global's name is one an environment entry gives: '$' and an upper-case letter
// (argument globals have a digit or '#' there).
bool isEnvironmentGlobal(const Variable& variable) {
  // The test looks at the second character alone: $HOME passes, $1 and $# do not.
  return variable.name.length > 1 && variable.name.pointer[1] >= 'A' && variable.name.pointer[1] <= 'Z';
}

// Environment entries whose name begins with an upper-case letter become '$'-globals, unless
// restricted mode is on (from the command line or from XK_SECURE): then none does, so that a
// restricted script learns nothing of the environment.
void importEnvironment(char** environment) {
  // This pass covers the whole environment before any variable is made from it, so the position of
  // XK_SECURE among the entries makes no difference.
  for (char** entry = environment; entry && *entry; ++entry)
    if (switchesRestrictedModeOn(*entry)) enterRestrictedMode();
  if (gRestrictedMode) return;
  for (char** entry = environment; entry && *entry; ++entry) {
    const char* text = *entry;
    if (text[0] < 'A' || text[0] > 'Z') continue;
    const char* equals = std::strchr(text, '=');
    size_t nameLength = equals ? static_cast<size_t>(equals - text) : std::strlen(text);
    // With the '$' in front, the longest name then has 65535 characters.
    if (nameLength > 65534) nameLength = 65534;
    // The vector carries no terminator, since makeStartupGlobal goes by the size passed to it.
    // HOME=/x gives nameLength 4 and the five characters $HOME.
    std::vector<char> name(nameLength + 1);
    name[0] = '$';
    std::memcpy(name.data() + 1, text, nameLength);
    Variable* variable = makeStartupGlobal(name.data(), name.size());
    if (!variable) continue;
    recordStartupName(variable);
    const char* value = equals ? equals + 1 : "";
    variable->value.setText(StringRef::fromCString(value));
  }
}

void makeTemplates() {
  // A failed allocation leaves its global null and the rest are still tried.
  gTemplateStack = new (std::nothrow) Stack();
  gTemplateAudioClip = new (std::nothrow) AudioClip();
  if (gTemplateAudioClip) gTemplateAudioClip->initSound();
  gTemplateVideoClip = new (std::nothrow) VideoClip();
  gTemplateGroup = new (std::nothrow) Group();
  gTemplateCard = new (std::nothrow) Card();
  gTemplateButton = new (std::nothrow) Button();
  gTemplateGraphic = new (std::nothrow) Graphic();
  gTemplateScrollbar = new (std::nothrow) Scrollbar();
  gTemplatePlayer = new (std::nothrow) Player();
  gTemplateImage = new (std::nothrow) Image();
  gTemplateField = new (std::nothrow) Field();
  gTemplateType59 = new (std::nothrow) Type59Control();
  gTooltip = new (std::nothrow) Tooltip();
  gClipboard = new (std::nothrow) DataTransfer(DataTransfer::kClipboard);
  gDragData = new (std::nothrow) DataTransfer(DataTransfer::kDrag);
  gSelectionTransfer = new (std::nothrow) DataTransfer(DataTransfer::kSelection);
  gUndoRecorder = new (std::nothrow) UndoRecorder();
  gObjectSelection = new (std::nothrow) Selection();
  gOpenStacks = new (std::nothrow) StackList();
  gStacksToRelease = new (std::nothrow) StackList();
  gRecentCards = new (std::nothrow) RecentCards();
  gPushedCards = new (std::nothrow) RecentCards();
}

void makeGlobalTexts() {
  gGlobalText75 = duplicateCString("");
  gStackFileTypeText = duplicateCString(kStackFileType);
  // Only the part after the last slash decides, so /opt/xkp/run is no player while /opt/bin/XKPlay
  // is one; case is ignored. gProgramPath has to be set before this runs.
  const char* slash = gProgramPath ? std::strrchr(gProgramPath, '/') : nullptr;
  const char* fileName = slash ? slash + 1 : (gProgramPath ? gProgramPath : "");
  bool player =
      std::strlen(fileName) >= 3 && compareNoCase(reinterpret_cast<const uint8_t*>(fileName),
                                                  reinterpret_cast<const uint8_t*>(kPlayerPrefix), 3) == 0;
  gOtherFileTypeText = duplicateCString(player ? kPlayerFileType : kEngineFileType);
  gGlobalText142 = duplicateCString(kGlobalText142);
}

// The program path: the executable as the kernel names it, else argument 0.
char* findProgramPath(const char* argument0) {
  char buffer[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  // readlink writes no terminator and returns the byte count, hence the spare byte in the buffer
  // and the NUL stored here. If the link cannot be read, n is -1 and argument 0 is used.
  if (n > 0) {
    buffer[n] = '\0';
    return duplicateCString(buffer);
  }
  return duplicateCString(argument0 ? argument0 : "xk");
}

// The failure notice of the entry, printed when start-up failed without a notice of its own.
void showStartupFailure(int lastError) {
  if (gStartupNoticePrinted) return;
  if (isStandaloneMode()) {
    std::fprintf(stderr, "xk standalone: %s could not start (system error %d, file error %d)\n",
                 gProgramPath ? gProgramPath : "xk", lastError, errno);
  } else if (!gArgumentTexts || gArgumentTexts->empty()) {
    std::fprintf(stderr, "%s: no stack file to open\n", gProgramPath ? gProgramPath : "xk");
    printUsage();
  } else {
    // Null and empty lists went to the branch above, so front() has an element.
    std::fprintf(stderr, "xk: Could not start: \"%s\".\n", gArgumentTexts->front());
  }
}

}  // namespace

void enterRestrictedMode() {
  gRestrictedMode = 1;
  // Globals live until shutdown (handlers hold them), so the ones already made from the
  // environment stay, emptied.
  for (Variable* variable = gGlobalVariables; variable; variable = variable->next) {
    if (!isEnvironmentGlobal(*variable)) continue;
    // Comparing pointers rather than characters singles out variables made at start-up: a global
    // created later under a similar name has its own buffer and keeps its value. When
    // importEnvironment calls in, no environment global exists yet and the sweep empties nothing.
    for (const StringRef& name : gStartupVariableNames)
      if (name.pointer == variable->name.pointer) {
        variable->clear();
        break;
      }
  }
}

void addArgumentVariable(const char* word) {
  char name[8];
  // The number is the count of names recorded so far, so the first word becomes $0 and the next
  // $1. Eight bytes hold '$', up to six digits and the NUL, ample for the 256 words runProgram
  // lets through.
  std::snprintf(name, sizeof name, kArgumentNameFormat, static_cast<unsigned>(gStartupVariableNames.size()));
  Variable* variable = makeStartupGlobal(name, std::strlen(name));
  recordStartupName(variable);
  if (variable) variable->value.setText(StringRef::fromCString(word));
  if (!gArgumentTexts) gArgumentTexts = new std::vector<const char*>();
  // The list keeps the pointer, not a copy, so the word must stay alive for as long as
  // gArgumentTexts is read.
  gArgumentTexts->push_back(word);
}

void addArgumentCountVariable(uint32_t n) {
  Variable* variable = makeStartupGlobal(kArgumentCountName, sizeof kArgumentCountName - 1);
  recordStartupName(variable);
  if (variable) variable->value.setNumber(static_cast<double>(n));
}

int initializeProgram(int count, char** words, char** environment) {
  // The frame of start-up is the deepest one that counts for the depth check of handlers.
  gStackBase = __builtin_frame_address(0);
  // A little-endian host stores the low byte of 1 first, so the first byte reads 1; a big-endian
  // host has 0 there.
  uint16_t probe = 1;
  gHostIsLittleEndian = *reinterpret_cast<uint8_t*>(&probe) == 1 ? 1 : 0;

  rearmMemoryReserves();
  gScriptEngine = compiledScriptEngine();

  gProgramPath = duplicateCString(words[0]);
  // A standalone gets its own path as $0 and as the first argument text, ahead of anything the
  // command line adds.
  if (isStandaloneMode()) addArgumentVariable(words[0]);

  const char* placement = nullptr;
  switch (readCommandLineWords(count, words, placement)) {
    // A failed reading counts as already announced, which keeps showStartupFailure silent.
    case CommandLineResult::Failed: gStartupNoticePrinted = true; return 0;
    case CommandLineResult::QuitNow: std::exit(0);
    case CommandLineResult::Continue: break;
  }
  // The size is taken before $# itself is recorded: with $0, $1 and $2 in the list the value is 3.
  // Moving this below importEnvironment would count the environment names too.
  addArgumentCountVariable(static_cast<uint32_t>(gStartupVariableNames.size()));

  // Check mode ends the process here, before a platform is opened or a stack is read.
  if (gStartupMode == kStartupModeCheck) {
    runCheckModeAction();
    std::exit(0);
  }

  gCompileErrors = new ErrorList();
  gRuntimeErrors = new ErrorList();
  // These three are not linked into gGlobalVariables, so a walk of that list does not meet them;
  // the two sort variables below are linked.
  gResultVariable = makeNamedVariable(kResultVariableName, sizeof kResultVariableName - 1);
  gAuxiliaryVariable = makeNamedVariable(kAuxiliaryVariableName, sizeof kAuxiliaryVariableName - 1);
  gDialogDataVariable = makeNamedVariable(kDialogDataVariableName, sizeof kDialogDataVariableName - 1);

  gImageCache = new (std::nothrow) ImageCache();

  gSortAuxVariable = makeStartupGlobal(kSortAuxVariableName, sizeof kSortAuxVariableName - 1);
  gSortItemVariable = makeStartupGlobal(kSortItemVariableName, sizeof kSortItemVariableName - 1);

  importEnvironment(environment);
  makeTemplates();
  makeGlobalTexts();

  gApplication = new Application();

  // In a standalone the first argument text is the program path pushed above, so it must not be
  // taken for a stack file to open.
  const char* firstStack =
      (!isStandaloneMode() && gArgumentTexts && !gArgumentTexts->empty()) ? gArgumentTexts->front() : nullptr;

  if (gNoUserInterface) {
    gPlatform = new HeadlessPlatform();
  } else {
    X11Options options;
    options.displayName = gCommandLineSetting1;
    options.synchronous = gCommandLineSetting5 == 0;
    options.depth = gCommandLineSetting4;
    options.sharedMemory = gCommandLineSetting7 != 0;
    options.privateColorMap = gCommandLineSetting9 != 0;
    options.iconified = gCommandLineSetting10 != 0;
    // The step through uint32_t stops a negative setting from being sign-extended into the upper
    // half of a 64-bit unsigned long: -2147483648 becomes 0x80000000.
    options.adoptWindow = static_cast<unsigned long>(static_cast<uint32_t>(gCommandLineSetting12));
    std::string failure;
    gPlatform = newX11Platform(options, failure);
    if (!gPlatform) {
      std::fprintf(stderr, "%s: %s (-nw runs without a user interface)\n", gProgramPath ? gProgramPath : "xk",
                   failure.c_str());
      // The reason has just been printed, so the caller must not add a second notice.
      gStartupNoticePrinted = true;
      return 0;
    }
    for (int i = 0; i < 3; ++i) {
      gPlatform->defaultColors[i].red = kDefaultColors[i].red;
      gPlatform->defaultColors[i].green = kDefaultColors[i].green;
      gPlatform->defaultColors[i].blue = kDefaultColors[i].blue;
      gPlatform->allocColor(gPlatform->defaultColors[i], 0);
    }
  }

  // From here on both kinds of platform share the same steps, which use gPlatform and so have to
  // follow the branch that creates it.
  gPlatform->setWindowEvents(&gApplicationWindowEvents);
  gPlatform->setTimeStepHook(&stepOpenPlayers);
  makeBuiltInImageStack(*gPlatform);
  (void)createMarkImages();  // a mark that cannot be made is not drawn
  gPlatformFeature1 = gPlatform->hasFeature(kFeatureFileDialogs) ? 1 : 0;
  gPlatformFeature2 = gPlatform->hasFeature(kFeatureChoiceDialogs) ? 1 : 0;
  gPlatformFeature3 = gPlatform->hasFeature(kFeaturePrintDialogs) ? 1 : 0;

  ThemeRenderer* renderer = new (std::nothrow) ThemeRenderer();
  // The renderer is published only after it has initialised. Otherwise it is deleted,
  // gThemeRenderer and gLookCode keep their values, and start-up goes on.
  if (renderer && renderer->initialize()) {
    gThemeRenderer = renderer;
    gLookCode = renderer->getLookCode();
  } else {
    delete renderer;
  }

  gPrintSettings = gPlatform->getPrinter();
  if (gPrintSettings) gPrintSettings->reset();

  if (gApplication->openStartupStack(firstStack, placement) != 0) {
    // With no named file and no standalone the flag stays down, so showStartupFailure prints the
    // line about the missing stack file and the usage.
    if (firstStack || isStandaloneMode()) gStartupNoticePrinted = true;
    return 0;
  }
  if (gPlatform) gPlatform->resetCursors();
  loadBuiltInCursors(gTemplateImage);

  if (!isStandaloneMode() && gArgumentTexts) {
    // Index 0 is the first stack, opened above. A file that fails to open or yields no stack is
    // passed over without ending start-up.
    for (size_t i = 1; i < gArgumentTexts->size(); ++i) {
      Stack* stack = nullptr;
      if (gApplication->openStackFile(StringRef::fromCString((*gArgumentTexts)[i]), stack) == 0 && stack) {
        gApplication->openStackWindow(stack);
      }
    }
    // The list has served its purpose once the files are open; a standalone skips this block and
    // keeps it. Clearing gRuntimeErrors drops whatever the opens left there.
    delete gArgumentTexts;
    gArgumentTexts = nullptr;
    gRuntimeErrors->clear();
  }

  // A start-up handler may have made it already (reset templateEps).
  if (!gTemplateEpsObject) gTemplateEpsObject = new (std::nothrow) EpsObject();
  gPlatform->flush();
  gPlatform->notify(PlatformNotice::Startup);
  return 1;
}

int runProgram(int argc, char** argv, char** environment) {
  std::vector<char*> words;
  char* programPath = findProgramPath(argc > 0 ? argv[0] : nullptr);
  words.push_back(programPath);
  // The bound includes the program path, so 255 arguments after argv[0] are taken and further ones
  // are dropped without a message.
  for (int i = 1; i < argc && static_cast<int>(words.size()) < kMaxWords; ++i) words.push_back(argv[i]);

  std::vector<char*> entries;
  for (char** entry = environment; entry && *entry; ++entry) entries.push_back(*entry);
  // importEnvironment gets no count and stops at this null.
  entries.push_back(nullptr);

  if (!initializeProgram(static_cast<int>(words.size()), words.data(), entries.data())) {
    // A failed start-up ends the process with status 255; neither the event loop nor
    // shutdownProgram runs.
    showStartupFailure(errno);
    std::exit(255);
  }
  runEventLoop();
  int exitCode = shutdownProgram();
  // In a standalone gArgumentTexts points at this string, so it is freed only after shutdown.
  std::free(programPath);
  return exitCode;
}
