// The stack-file road of the Application: locating, loading and saving stack files, finding
// stacks by name, and opening the first stack at start-up.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "import/ImportStackFile.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/ShellGlobals.h"
#include "stackfile/AttachedStack.h"
#include "stackfile/ReplacementFile.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// Finds, reads and writes stack files and keeps the ring of open stacks that starts at stacks.
// openStackFile turns a name into a stream and a full path, loadStackFile checks the header, and
// readStackContents builds the stack, which joins the ring only after it has been read whole.
// findStack tries the open stacks first and falls back on these loaders, while openStartupStack
// uses them for a named file but reads a standalone program's own stack directly. Functions with
// an int status return 0 for success and 2 for failure, with the reason usually left as text in
// gResultVariable.
uint8_t gSharedScriptsPending = 0;

namespace {

// The program's own file, whatever name it was started by and whatever the search paths say.
constexpr char kOwnProgramFile[] = "/proc/self/exe";
// Sub-paths of the home folder searched for a stack file (home folder, then file name).
constexpr const char* kHomeSubPaths[3] = {"%s/stacks/%s", "%s/lib/xk/%s", "%s/%s"};
// The second byte after the header. saveStackFile writes it, and readFileSettings reads past it
// without checking its value.
constexpr uint8_t kWrittenByte = 2;

const char* programPath() { return gProgramPath ? gProgramPath : "xk"; }

// Does nothing while there is no result variable, so loading code can report at any stage of
// start-up.
void setResult(const char* text) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(text));
}

// A missing variable counts as empty. A false answer therefore also proves that gResultVariable
// can be dereferenced, which openStartupStack relies on.
bool resultIsEmpty() { return !gResultVariable || gResultVariable->value.text.length == 0; }

void clearResult() {
  if (gResultVariable) gResultVariable->clear();
}

// A path that does not exist is no folder, and a symbolic link to a folder is one, because stat
// follows links.
bool isFolder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string currentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Reads the bytes that follow the header: the charset byte, a byte, and a string.
int readFileSettings(FileStream* stream, uint8_t& charset) {
  uint8_t written;
  // Starts as null because the release below also runs when an earlier read fails and no string
  // was ever allocated.
  char* unused = nullptr;
  int r = readByte(charset, stream);
  if (r == kStreamOk) r = readByte(written, stream);
  if (r == kStreamOk) r = readLengthPrefixedString(unused, stream, 2);
  freeMemory(unused);
  return r;
}

// Reads a whole file (from its start) with a line feed and a terminator appended.
char* readWholeFile(FileStream* stream) {
  if (!stream->seek(0, FileStream::kFromStart)) return nullptr;
  uint64_t size = stream->size();
  // The limit keeps the narrowing to 32 bits exact and leaves room for the two added bytes:
  // 0x7FFFFFF0 plus 2 is 0x7FFFFFF2, which still fits.
  if (size > 0x7FFFFFF0ull) return nullptr;
  char* text = static_cast<char*>(allocateMemory(static_cast<uint32_t>(size) + 2));
  if (!text) return nullptr;
  uint32_t n = static_cast<uint32_t>(size);
  // An empty file skips the read and gives just a line feed and the terminator. A file holding abc
  // fills five bytes: the three letters, the line feed and the zero.
  if (n && readFromStream(text, 1, n, stream) != kStreamOk) {
    freeMemory(text);
    return nullptr;
  }
  text[n] = '\n';
  text[n + 1] = '\0';
  return text;
}

// Reads the stack record tag, the record, the contents and the closing byte.
int readStackBody(Stack* stack, FileStream* stream, const char* version, bool inProgramFile,
                  bool& contentsFailed) {
  contentsFailed = false;
  uint8_t tag;
  int r = readByte(tag, stream);
  if (r == kStreamOk) r = stack->loadRecord(stream, version, tag);
  if (r != kStreamOk) return r;
  // From here on a failure lies in the contents and not in the stack record; the callers choose
  // their error text by this flag.
  contentsFailed = true;
  if ((r = stack->loadContents(stream, version, inProgramFile)) != kStreamOk) return r;
  // The file has to end in the zero byte that saveStackFile writes last. Any other value means
  // that reading has lost its place, and it counts as a contents failure.
  uint8_t last = 1;
  if ((r = readByte(last, stream)) != kStreamOk) return r;
  return last == 0 ? kStreamOk : kStreamReadFailed;
}

// A file name made from a stack name: folded to lower case, the extension appended and the
// characters a file name cannot hold replaced.
std::string fileNameForStack(StringRef stackName, const char* extension) {
  std::string fileName;
  for (uint32_t i = 0; i < stackName.length; ++i) {
    char c = static_cast<char>(foldCaseChar(stackName.pointer[i]));
    // strchr also finds the terminator of the character list, so a zero byte would match; the test
    // of c keeps it from being replaced.
    fileName += std::strchr(kUnsafeFileNameCharacters, c) && c ? '_' : c;
  }
  return fileName + extension;
}

}  // namespace

bool Application::openInBaseFolders(const char* fileName, char*& path, FileStream*& stream) {
  // The folder the program was started in goes before the folder that holds the program. On
  // success the caller owns both the stream and the path.
  for (const char* folder : {baseFolder, programFolder}) {
    if (!folder) continue;
    std::string candidate = std::string(folder) + "/" + fileName;
    stream = FileStream::open(candidate.c_str(), "rb");
    if (stream) {
      path = duplicateCString(candidate.c_str());
      return true;
    }
  }
  return false;
}

bool Application::findOnSearchPath(const char* fileName, const char* variable, char*& path,
                                   FileStream*& stream, uint32_t offset) {
  const char* value = std::getenv(variable);
  if (!value) return false;
  std::string folders(value);
  size_t start = 0;
  // Semicolon and colon both separate folders. For /a:/b the first round takes 0 to 2 and moves
  // start to 3, the second takes 3 to 5, and start 6 is past the size of 5 and ends the loop.
  while (start <= folders.size()) {
    size_t end = folders.find_first_of(";:", start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // An empty entry, as between two separators, is skipped and does not stand for the current
    // folder.
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + fileName;
    stream = FileStream::open(candidate.c_str(), "rb", offset);
    if (stream) {
      path = duplicateCString(candidate.c_str());
      return true;
    }
  }
  return false;
}

int Application::openStackFile(StringRef fileName, Stack*& stack) {
  stack = nullptr;
  char* name = fileName.toCString();
  if (!name || !name[0]) {
    freeMemory(name);
    setResult("can't open file");
    return 2;
  }
  char* path = nullptr;
  FileStream* stream = FileStream::open(name, "rb");
  if (stream) {
    // A leading slash or a colon as second character, as in c:, marks a full path. Relative names
    // get the current folder put in front, because loadStackFile recognises an already open file
    // by comparing path texts.
    bool absolute = name[0] == '/' || (name[0] && name[1] == ':');
    path = absolute ? duplicateCString(name) : duplicateCString((currentFolder() + "/" + name).c_str());
  } else if (!isFolder(name)) {
    // Only the last part of the name is searched for: a/b/tools is looked up as tools. A name
    // ending in a slash has no last part and is not searched at all.
    const char* slash = std::strrchr(name, '/');
    const char* leaf = slash ? slash + 1 : name;
    if (*leaf) {
      // The places are tried in order and the first that opens wins: current folder, base folders,
      // the two path variables, then the home sub-paths.
      stream = FileStream::open(leaf, "rb");
      if (stream) path = duplicateCString((currentFolder() + "/" + leaf).c_str());
      if (!stream) openInBaseFolders(leaf, path, stream);
      if (!stream) findOnSearchPath(leaf, kStackPathVariable, path, stream, 0);
      if (!stream) findOnSearchPath(leaf, kSecondStackPathVariable, path, stream, 0);
      const char* home = std::getenv(kHomeFolderVariable);
      if (!stream && home && *home) {
        // Trailing slashes are dropped, but a lone slash stays. /home/me/ becomes /home/me, and
        // the first pattern with the leaf tools then gives /home/me/stacks/tools.
        std::string folder(home);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        for (const char* pattern : kHomeSubPaths) {
          char candidate[PATH_MAX];
          // snprintf returns the length it needed, so a value that reaches the buffer size means
          // the path was cut; such a candidate is skipped and not opened under a wrong name.
          if (std::snprintf(candidate, sizeof candidate, pattern, folder.c_str(), leaf) >=
              static_cast<int>(sizeof candidate))
            continue;
          stream = FileStream::open(candidate, "rb");
          if (stream) {
            path = duplicateCString(candidate);
            break;
          }
        }
      }
    }
  }
  if (!stream) {
    freeMemory(name);
    freeMemory(path);
    setResult("can't open file");
    return 2;
  }
  // loadStackFile leaves the stream to its caller, so it is deleted here whatever the result.
  int result = loadStackFile(path, name, stream, stack, false);
  delete stream;
  freeMemory(name);
  freeMemory(path);
  return result;
}

int Application::loadStackFile(const char* path, const char* displayName, FileStream* stream, Stack*& stack,
                               bool inProgramFile) {
  // The caller keeps the stream. A result of 0 can still come with a null stack after a name
  // conflict, so callers test both.
  stack = nullptr;
  char version[16];
  clearResult();
  const char* refusal = nullptr;
  int header = readStackFileHeader(stream, version, refusal);
  if (header != kStreamOk) {
    // A stack file that was recognised but refused (newer, damaged) is never run as a script.
    if (refusal) {
      setResult(refusal);
      return 2;
    }
    // The header check has used up some bytes, and the importer has to see the file from its
    // start.
    stream->seek(0, FileStream::kFromStart);
    // A script is accepted only while no stack is open. Later on, a file without a stack header is
    // handed to the importer instead.
    if (!stacks) {
      // The first file named is no stack file: it is a script, run without a user interface.
      if (!gNoUserInterface) {
        gNoUserInterface = 1;
        // The change to the headless platform comes before the script stack is made, so nothing of
        // that stack is set up against the old platform.
        delete gPlatform;
        gPlatform = new (std::nothrow) HeadlessPlatform();
      }
      Stack* scriptStack = new (std::nothrow) Stack();
      if (!scriptStack) return 2;
      scriptStack->setName(StringRef::fromCString(kScriptStackName));
      scriptStack->owner = this;
      addStack(scriptStack);
      gHomeStack = gDefaultStack = scriptStack;
      // Asking a stack without cards for its card gives it one from the card template: the
      // start-up message that runs the script goes to it.
      scriptStack->findObject(kOrdinalThis, StringRef(), kCardType);
      char* text = readWholeFile(stream);
      if (!text) return 2;
      if (!scriptStack->installScript(text)) {
        // Tells openStartupStack to return without printing a second message.
        scriptFileFailed = true;  // the script's own notice says why
        return 2;
      }
      stack = scriptStack;
      return 0;
    }
    if (importStackFile(path, stream, stack) == 0) return 0;  // it joins the open stacks
    setResult(kNotAStackText);
    return 2;
  }

  Stack* loaded = readStackContents(path, stream, version, inProgramFile);
  if (!loaded) return 2;

  // A stack of the same name is open already: the same file answers that stack; another file
  // is offered to scripts as a name conflict.
  if (stacks) {
    Stack* clash = nullptr;
    Stack* s = stacks;
    do {
      // Two unnamed stacks clash as well. Once the first test has passed, both names are null or
      // neither is, so strcmp is not given a null.
      if ((s->name == nullptr) == (loaded->name == nullptr) &&
          (!s->name || std::strcmp(s->name, loaded->name) == 0)) {
        clash = s;
        break;
      }
      s = s->nextAs<Stack>();
    } while (s != stacks);
    if (clash) {
      // A copy, because the message sent below runs script code that may rename or close the
      // clashing stack.
      std::string clashName = clash->name ? clash->name : "";
      // The stack that is already open wins in either case, and the newly read one is dropped
      // before it joins the ring.
      deleteStack(loaded, false);
      if (clash->filePath && path && std::strcmp(clash->filePath, path) == 0) {
        stack = clash;
        return 0;
      }
      if (gDefaultStack) {
        if (Card* card = gDefaultStack->getCard(0)) {
          Parameter* first = new (std::nothrow)
              Parameter(StringRef(clashName.c_str(), static_cast<uint32_t>(clashName.size())));
          Parameter* second = new (std::nothrow) Parameter(StringRef::fromCString(path));
          // The message carries the stack name and then the path. If the first parameter could not
          // be made there is no list to hang the second on, so it is deleted alone.
          if (first) first->next = second;
          else delete second;
          // a notice
          (void)card->sendMessage(engineMessageText(kMessageStackNameConflict), first, kSendSetsTarget);
          deleteParameterList(first);
        }
      }
      // Looked up afresh because the handler may have closed the clashing stack or opened another
      // of that name; the pointer from before the message may be stale.
      stack = findOpenStackByName(StringRef(clashName.c_str(), static_cast<uint32_t>(clashName.size())));
      (void)displayName;
      return 0;
    }
  }
  addStack(loaded);
  loaded->realizeShared();
  // The flag was reset when reading began, so a nonzero value here comes from this load.
  if (gSharedScriptsPending) loaded->finishLoad();
  stack = loaded;
  return 0;
}

Stack* Application::readStackContents(const char* path, FileStream* stream, const char* version,
                                      bool inProgramFile) {
  // Expects the stream just behind a header that has been accepted. The stack returned is not yet
  // in the ring, so the caller must add it or delete it.
  gSharedScriptsPending = 0;
  uint8_t charset = 0;
  if (readFileSettings(stream, charset) != kStreamOk) {
    setResult(kHeaderCutText);
    return nullptr;
  }
  gForeignCharsetFile = charset != 0;

  Stack* loaded = new (std::nothrow) Stack();
  if (!loaded) return nullptr;
  loaded->owner = stacks ? static_cast<BaseObject*>(stacks) : this;
  loaded->filePath = duplicateCString(path);
  if (inProgramFile) loaded->stackStateFlags |= kStackInProgramFile;
  // Emptied so that a text found after a failed read is known to come from that read; it is then
  // kept in place of the general one.
  clearResult();
  bool contentsFailed = false;
  if (readStackBody(loaded, stream, version, inProgramFile, contentsFailed) != kStreamOk) {
    // The key is dropped after success and failure alike, so it cannot carry over to the next file
    // read or written.
    gStreamTransformKey = nullptr;
    if (resultIsEmpty()) setResult(contentsFailed ? kBadContentsText : kBadStackRecordText);
    deleteStack(loaded, false);
    return nullptr;
  }
  gStreamTransformKey = nullptr;
  return loaded;
}

bool Application::isLoadableStackFile(const char* path) {
  // A full trial load: the stack is read completely and then deleted without joining the ring. On
  // failure the result text says why, on success it is cleared.
  FileStream* stream = path && path[0] ? FileStream::open(path, "rb") : nullptr;
  if (!stream) {
    setResult("can't open file");
    return false;
  }
  char version[16];
  const char* refusal = nullptr;
  Stack* loaded = nullptr;
  if (readStackFileHeader(stream, version, refusal) != kStreamOk)
    setResult(refusal ? refusal : kNotAStackText);
  else loaded = readStackContents(path, stream, version, false);
  delete stream;
  if (!loaded) return false;
  deleteStack(loaded, false);
  clearResult();
  return true;
}

Stack* Application::findStack(StringRef stackName) {
  if (stackName.length == 0) return nullptr;
  // The ring is circular, so a pass ends on returning to its first stack and not at a null.
  if (Stack* first = stacks) {
    Stack* s = first;
    do {
      if (Stack* found = s->findStackByName(stackName)) return found;
      s = s->nextAs<Stack>();
    } while (s != first);
    // Then through each open stack's file references: the file a reference of that name gives
    // is opened, and the stacks are looked through again.
    std::vector<Stack*> open;
    // The stacks are listed beforehand because opening a referenced file can add to the ring or
    // remove from it while it is being walked.
    s = first;
    do {
      open.push_back(s);
      s = s->nextAs<Stack>();
    } while (s != first);
    for (Stack* each : open) {
      // An earlier round may have closed this stack, so the stored pointer is checked against the
      // open stacks before it is used.
      if (!isOpenStack(each) || !each->openReferencedStack(stackName)) continue;
      s = stacks;
      do {
        if (Stack* found = s->findStackByName(stackName)) return found;
        s = s->nextAs<Stack>();
      } while (s != stacks);
    }
  }
  StringRef entryName;
  uint32_t offset = 0;
  // Stacks attached to the program file come before files on disk, and a failure to load one ends
  // the search without trying the disk.
  if (findAttachedStack(stackName, entryName, offset)) {
    FileStream* stream = FileStream::open(kOwnProgramFile, "rb", offset);
    if (!stream) return nullptr;
    Stack* stack = nullptr;
    int result = loadStackFile(gProgramPath, gProgramPath, stream, stack, true);
    delete stream;
    if (result != 0 || !stack) return nullptr;
    freeMemory(stack->filePath);
    // The load recorded the program file as the path. The entry name replaces it, so stacks from
    // the same program file can be told apart.
    stack->filePath = entryName.toCString();
    stack->stackStateFlags |= kStackInProgramFile;
    return stack;
  }
  Stack* stack = nullptr;
  // The name is first tried as a file name just as given, then folded to lower case with each
  // extension: Notes is next looked for as notes plus the extension.
  if (openStackFile(stackName, stack) == 0 && stack) return stack;
  for (const char* extension : {kStackFileExtension, kSecondStackFileExtension}) {
    std::string fileName = fileNameForStack(stackName, extension);
    if (openStackFile(StringRef(fileName.c_str(), static_cast<uint32_t>(fileName.size())), stack) == 0 &&
        stack)
      return stack;
  }
  return nullptr;
}

int Application::saveStackFile(Stack* target, StringRef pathText) {
  if (!target) return 2;
  // A file holds a main stack as a whole, so saving any stack below it writes the main stack.
  Stack* stack = target->getMainStack();
  // A standalone program's first stack was read from the program file itself, so it cannot be
  // saved back.
  if (isStandaloneMode() && stack == stacks) {
    setResult(kStandaloneSaveText);
    return 2;
  }
  std::string path = pathText.length ? std::string(pathText.chars(), pathText.length)
                                     : std::string(stack->filePath ? stack->filePath : "");
  if (path.empty()) {
    setResult(kNoFileNameText);
    return 2;
  }
  if (isFolder(path.c_str())) {
    setResult(kFolderPathText);
    return 2;
  }

  // The new file is written beside the old one and renamed over it only once it is whole and
  // on the disk: until then the path holds the old file untouched. It keeps the old file's
  // permissions; a new file is an ordinary data file, read and write as the umask allows.
  mode_t mask = umask(0);
  umask(mask);
  ReplacementFile file;
  char* typeText = gStackFileTypeText;
  // The other type text applies just while the file is opened and is put back whether or not that
  // succeeds.
  gStackFileTypeText = gOtherFileTypeText;
  bool opened = file.open(path.c_str(), 0666 & ~mask);
  gStackFileTypeText = typeText;
  if (!opened) {
    setResult(kOpenForWriteText);
    return 2;
  }

  clearResult();
  FileStream* stream = file.stream();
  // The order has to match what the loader reads: header, charset byte, a second byte, a string,
  // the stack, and the closing zero. Each step runs only if those before it succeeded.
  int r = writeStackFileHeader(stream);
  if (r == kStreamOk) r = writeByte(0, stream);
  if (r == kStreamOk) r = writeByte(kWrittenByte, stream);
  if (r == kStreamOk) r = writeLengthPrefixedString("", stream, 2);
  if (r == kStreamOk) r = stack->save(stream, 0);
  if (r == kStreamOk) r = writeByte(0, stream);
  if (r != kStreamOk) {
    gStreamTransformKey = nullptr;
    if (resultIsEmpty()) setResult(kWriteFailedText);
    // Gives up the unfinished replacement, and the stack keeps its old path.
    file.abandon();
    return 2;
  }
  // Writing out what is buffered shows a full disk here at the latest.
  if (!file.commit()) {
    switch (file.failedStep()) {
      case ReplacementStep::kSync: setResult(kSyncFailedText); break;
      case ReplacementStep::kRename: setResult(kReplaceFailedText); break;
      default: setResult(kWriteFailedText); break;
    }
    return 2;
  }

  if (stack->filePath != nullptr && path != stack->filePath) {
    // Waiting: further file attributes of the stack's old file are carried over once the
    // system layer copies them.
  }
  // Changed only after the commit, so a failed save leaves the stack tied to its old file. path is
  // a copy, so freeing the old text is fine even when the path came from it.
  freeMemory(stack->filePath);
  stack->filePath = duplicateCString(path.c_str());
  return 0;
}

int Application::openStartupStack(const char* firstStackName, const char* placement) {
  // Taken once at start, so later searches still use this folder if the current folder changes.
  baseFolder = duplicateCString(currentFolder().c_str());
  const char* slash = gProgramPath ? std::strrchr(gProgramPath, '/') : nullptr;
  // For /usr/bin/xk the last slash is at index 8, which gives /usr/bin. A program name without a
  // slash gives an empty folder.
  std::string folder = slash ? std::string(gProgramPath, static_cast<size_t>(slash - gProgramPath)) : "";
  programFolder = duplicateCString(folder.c_str());

  if (isStandaloneMode()) {
    uint32_t offset = 0;
    FileStream* stream =
        attachedStackOffset(offset) ? FileStream::open(kOwnProgramFile, "rb", offset) : nullptr;
    if (!stream) {
      std::fprintf(stderr, "%s: can't open the program file to read its stack (system error %d)\n",
                   programPath(), errno);
      return 2;
    }
    char version[16];
    uint8_t charset = 0;
    clearResult();
    const char* refusal = nullptr;
    // The settings are read only if the header was accepted, as they follow it directly in the
    // stream.
    if (readStackFileHeader(stream, version, refusal) != kStreamOk ||
        readFileSettings(stream, charset) != kStreamOk) {
      if (refusal) setResult(refusal);
      std::fprintf(stderr, "%s: the stack stored in the program file is damaged (its header)\n",
                   programPath());
      delete stream;
      return 2;
    }
    gForeignCharsetFile = charset != 0;
    gSharedScriptsPending = 0;
    Stack* stack = new (std::nothrow) Stack();
    if (!stack) {
      delete stream;
      return 2;
    }
    stack->owner = this;
    stack->filePath = duplicateCString(gProgramPath);
    stack->stackStateFlags |= kStackInProgramFile;
    // This stack joins the ring before its body is read, unlike in readStackContents, so a failed
    // read has to delete a stack that is already listed.
    addStack(stack);
    bool contentsFailed = false;
    if (readStackBody(stack, stream, version, true, contentsFailed) != kStreamOk) {
      gStreamTransformKey = nullptr;
      std::fprintf(stderr, "%s: the stack stored in the program file is damaged (%s)\n", programPath(),
                   contentsFailed ? "its objects" : "the stack record");
      delete stream;
      deleteStack(stack, true);
      return 2;
    }
    gStreamTransformKey = nullptr;
    gHomeStack = gDefaultStack = stack;
    delete stream;
    stack->realizeShared();
    if (gSharedScriptsPending) stack->finishLoad();
    // The start-up message goes out once the home stack is complete but before any window opens.
    // Its handlers may set gQuitFlag or gKeepRunning, and then no window is shown.
    sendStartupMessage(1);
    if (!gQuitFlag && !gKeepRunning) openStackWindow(stack);
    return 0;
  }

  if (!firstStackName) return 2;
  Stack* stack = nullptr;
  int result = openStackFile(StringRef::fromCString(firstStackName), stack);
  if (result != 0) {
    // The script has already reported its own error, so only the status is passed on.
    if (scriptFileFailed) return result;
    std::fprintf(stderr, "%s: can't open stack file \"%s\"", programPath(), firstStackName);
    if (!resultIsEmpty())
      std::fprintf(stderr, ": %.*s", static_cast<int>(gResultVariable->value.text.length),
                   gResultVariable->value.text.chars());
    std::fputc('\n', stderr);
    return result;
  }
  // The first stack in the ring is taken, not the one openStackFile returned, and the check below
  // covers a load that succeeded without leaving an open stack.
  gHomeStack = gDefaultStack = stacks;
  if (!stacks) {
    std::fprintf(stderr, "%s: \"%s\" holds no stack\n", programPath(), firstStackName);
    return 2;
  }
  sendStartupMessage(1);
  if (!gNoUserInterface) {
    // Applied before the window opens, so it first appears in the requested place.
    if (placement) stacks->applyPlacement(StringRef::fromCString(placement));
    if (!gQuitFlag && !gKeepRunning) openStackWindow(stacks);
  }
  return 0;
}
