// The command nodes of StreamCommands.h: open, close, seek, kill, read and write over the tables
// of open files and processes and the standard streams.
#include "commands/StreamCommands.h"
#include "commands/CommandClauses.h"
#include "commands/PrintJobOperations.h"
#include "commands/ResultText.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "net/Socket.h"
#include "objects/Stack.h"
#include "platform/EventPump.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/TokenClass.h"
#include "script/VariableNode.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/ChildProcess.h"
#include "stackfile/OpenFileTable.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// --- Fixed texts ------------------------------------------------------------------------------

constexpr const char* kCannotOpenText = "can't open";
// These texts reach scripts through the result while the handler goes on, so a changed wording
// changes what a script that compares the result will see.
constexpr const char* kAlreadyOpenText = "already open";
constexpr const char* kNotOpenText = "not open";
constexpr const char* kDidNotExitText = "process did not exit";
constexpr const char* kNotOpenForReadText = "not open for read";
constexpr const char* kNotOpenForWriteText = "not open for write";
constexpr const char* kCannotSeekText = "can't seek";
constexpr const char* kReadErrorText = "error reading";
constexpr const char* kEndOfDataText = "eof";
constexpr const char* kTimedOutText = "timed out";
constexpr const char* kNoInputText = "no input";
constexpr const char* kWriteErrorText = "error writing file";
// A position of "eof" (any case) or one that starts with the byte 4 means the end.
constexpr const char* kEndWord = "eof";
// In text mode, a write to a process that holds this byte closes the process's input after it.
constexpr uint8_t kEndOfInputByte = 4;
// Items of a read end at a comma, lines at a line feed.
constexpr const char* kItemTerminator = ",";
constexpr const char* kLineTerminator = "\n";
// How long a read waits for a process's output unless told, and the steps it waits in.
constexpr double kDefaultReadTimeout = 60.0;
// A poll costs this much of the time-out, so the default of 60 seconds allows about 6000 empty
// polls of a pipe before a read gives up.
constexpr double kPollInterval = 0.01;
// How many times, and how long each time, kill waits for a process to end.
constexpr int kKillWaits = 19;
// Nineteen waits of 0.05 seconds give a process about 0.95 seconds to end before kill reports that
// it did not.
constexpr double kKillWaitInterval = 0.05;

// A text the result keeps a copy of: the text goes when its caller returns.
void setResultText(const std::string& text) {
  // With no result variable in place the text is dropped, so callers of this helper need no test
  // of their own.
  if (gResultVariable)
    (void)gResultVariable->value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

// The standard streams, made on first use and kept for the life of the program.
FileStream* standardStream(int which) {
  // The slots are 0 for input, 1 for output and 2 for errors; ReadCommand asks for 0 and
  // WriteCommand for 1 or 2. The index is not checked here, so a caller must stay within these
  // three.
  static FileStream* streams[3] = {};
  if (!streams[which])
    streams[which] = FileStream::openStandard(which == 0 ? stdin : which == 1 ? stdout : stderr);
  return streams[which];
}

// Evaluates an expression into a copy of the context's settings and answers its text as a
// zero-terminated string; false when the evaluation failed.
bool evaluateText(Expression* expression, ScriptValue& context, std::string& out) {
  ScriptValue scratch(context);
  scratch.clear();
  if (!expression || !expression->evaluate(scratch)) return false;
  // An array has no text of its own here. It counts as a successful evaluation that yields an
  // empty string, so the caller goes on with an empty name, position or message instead of raising
  // an error.
  if (scratch.kind == kValueArray) {
    out.clear();
    return true;
  }
  StringRef text = scratch.getText();
  // The text is copied by length because the scratch value goes away on return. Zero bytes inside
  // it survive in the string, but callers that pass c_str() on hand over only what stands before
  // the first one.
  out.assign(reinterpret_cast<const char*>(text.pointer), text.length);
  return true;
}

// The open socket of the name, or null.
Socket* findSocket(const std::string& name) {
  size_t index = 0;
  if (!findSocketByName(StringRef(name.data(), static_cast<uint32_t>(name.size())), index)) return nullptr;
  return gSockets[index];
}

// Evaluates an optional message clause; false when the evaluation failed.
bool evaluateMessage(Expression* expression, ScriptValue& context, std::optional<std::string>& out) {
  // A missing clause and an empty message must stay apart: the first leaves the optional without a
  // value, the second gives it an empty string. readSocket decides from this whether the read
  // blocks, so the two may not be merged into one empty text.
  out.reset();
  if (!expression) return true;
  std::string text;
  if (!evaluateText(expression, context, text)) return false;
  out = std::move(text);
  return true;
}

// An empty text is not an end position. It falls through to parseNumberText, which refuses it too,
// so moveToPosition answers -1 for it.
bool isEndPosition(const std::string& text) {
  return (!text.empty() && text[0] == 4) || equalCStringsNoCase(text.c_str(), kEndWord);
}

// Parses a number the way the language reads one; false when the text is none.
bool parseNumberText(const std::string& text, double& out) {
  ScriptValue scratch;
  scratch.setText(text.data(), static_cast<uint32_t>(text.size()));
  // Emptiness is tested on its own so that an empty text is never taken for a number, whatever
  // tryNumber makes of it. On failure the output is left as it was.
  if (text.empty() || !scratch.tryNumber()) return false;
  out = scratch.number;
  return true;
}

// Moves a file stream for a position clause: the end word moves to the end, a negative number
// counts back from the end, another number is an offset from the start less `base` (read
// counts positions from 1, write from 0). 1 moved, 0 the file refused, -1 no number.
int moveToPosition(FileStream* stream, const std::string& position, int64_t base) {
  // With base 1, "5" moves to offset 4 and "1" to the first byte; with base 0, "5" moves to offset
  // 5. "-10" moves to ten bytes before the end with either base, since the base applies only to
  // offsets from the start.
  if (isEndPosition(position)) return stream->seek(0, FileStream::kFromEnd) ? 1 : 0;
  double number = 0;
  if (!parseNumberText(position, number)) return -1;
  // The cast drops the fraction toward zero: "3.7" becomes 3, and "-0.5" becomes 0 and is
  // therefore counted from the start, not from the end.
  const int64_t offset = static_cast<int64_t>(number);
  if (offset < 0) return stream->seek(offset, FileStream::kFromEnd) ? 1 : 0;
  // Position 0 with base 1 would give offset -1; it is raised to 0, so a read at 0 starts at the
  // first byte just as a read at 1 does.
  return stream->seek(offset - base < 0 ? 0 : offset - base, FileStream::kFromStart) ? 1 : 0;
}

// Marks the entries of processes that end while the program waits.
class ProcessEndWatcher : public ChildProcessWatcher {
 public:
  void childEnded(pid_t process, int) override { noteProcessEnded(process); }
};
// The watcher has no state, so one object serves all processes. OpenCommand hands its address to
// the platform, and at namespace scope it outlives the commands that registered it.
ProcessEndWatcher gProcessEndWatcher;

// Whether the process entry at the index still runs; reaps it when it ended.
bool processRuns(int index) {
  // An index outside the table answers false, the same as a process that has ended, because the
  // table can shrink while a caller waits.
  if (index < 0 || index >= gOpenProcessCount) return false;
  OpenFileEntry& entry = gOpenProcesses[index];
  // Only a positive handle is asked about, since waitpid with 0 would take any child of the
  // program's process group. WNOHANG returns 0 at once while the child runs, so the comparison
  // holds only when it has ended, and that same call reaps it.
  if (entry.processHandle > 0 && waitpid(entry.processHandle, nullptr, WNOHANG) == entry.processHandle)
    noteProcessEnded(entry.processHandle);
  // The handle is read again here because noting the end is what marks the entry; a handle of 0
  // stands for a process that is no longer followed.
  return entry.processHandle > 0;
}

// Waits one polling step through the event pump; false when the user interrupted the wait.
bool waitStep(double seconds) { return !(gPlatform && gPlatform->wait(seconds, 1, 1)); }

// --- Parsing helpers --------------------------------------------------------------------------

bool atLineEnd(Scanner& scanner) {
  // This only peeks: a token that was read is pushed back, and when none was read there is nothing
  // to push back. KillCommand uses it to refuse a bare command before it tries to parse a signal
  // expression.
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return true;
  scanner.pushBack();
  return false;
}

}  // namespace

// --- Open --------------------------------------------------------------------------------------

OpenCommand::~OpenCommand() {
  // The node owns the parts its parser made. A parse that fails halfway leaves the rest null, and
  // deleting null does nothing, so a half-built node can be destroyed as it is. The other nodes
  // here rely on the same rule.
  delete name;
  delete message;
  delete goCommand;
}

// The order is: an optional secure or datagram word, the stream kind, the name, an optional mode
// clause, then message and verification clauses in any order. Parsing stops at the first failure
// with the compile error that belongs to that place.
ScanStatus OpenCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategorySocketOption, 0, kSocketOptionSecure) == kScanToken) secure = 1;
  else if (scanner.expectKeyword(kCategorySocketOption, 0, kSocketOptionDatagram) == kScanToken) datagram = 1;
  // nextWordOf answers the word's code, -1 for a word outside the category and -2 when no word is
  // left. The parsers here keep the two negatives apart so that a missing word and a wrong word
  // can give different compile errors.
  const int word = nextWordOf(scanner, kCategoryStreamKind);
  if (word == -2) return failParse(kCompileOpenNothing, scanner);
  if (word == -1) {
    // Waiting: opening a stack by name goes through the go command, which comes with navigation.
    return parseNotBuilt(scanner);
  }
  kind = static_cast<uint32_t>(word);
  // Printing has no name, so this branch returns before the name is parsed and leaves it null. For
  // that reason execute must handle printing before it evaluates the name, which would fail on a
  // null expression.
  if (kind == kStreamPrinting) {
    if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
      if (scanner.expectKeyword(kCategoryLockSetting, 0, kLockError) != kScanToken)
        return failParse(kCompileOpenClause, scanner);
      withDialog = 1;
      if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAs) == kScanToken) {
        if (scanner.expectKeyword(kCategoryDialogKind, 0, kDialogSheet) != kScanToken)
          return failParse(kCompileOpenClause, scanner);
        asSheet = 1;
      }
    }
    return kScanToken;
  }
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, name))
    return failParse(kCompileOpenName, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionFor) == kScanToken) {
    // The text and binary words share a category with the modes, so the first word may be either.
    // After "text", textMode is set and a real mode must follow; a second text or binary word is
    // an error. With a mode alone, textMode keeps its initial value.
    int mode = nextWordOf(scanner, kCategoryOpenMode);
    if (mode == -2) return failParse(kCompileOpenNoMode, scanner);
    if (mode == -1) return failParse(kCompileOpenModeWord, scanner);
    if (mode == kOpenModeText || mode == kOpenModeBinary) {
      textMode = mode == kOpenModeText;
      mode = nextWordOf(scanner, kCategoryOpenMode);
      if (mode == -2) return failParse(kCompileOpenNoMode, scanner);
      if (mode == -1 || mode == kOpenModeText || mode == kOpenModeBinary)
        return failParse(kCompileOpenModeWord, scanner);
    }
    // The local variable hides the field of the same name, hence the explicit this.
    this->mode = static_cast<uint32_t>(mode);
  }
  // The clauses may come in any order and repeat. Verification may be switched more than once and
  // the last one holds, while a second message is refused. The loop ends at the first word that
  // starts neither clause.
  for (;;) {
    if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
      // The verification word has to be tried before the message, because both follow the same
      // preposition and the message is a free expression that could take the word as its own.
      if (scanner.expectKeyword(kCategorySecurityOption, kWordStatement, kSecurityVerification) ==
          kScanToken) {
        verify = 1;
        continue;
      }
      if (message) return failParse(kCompileOpenClause, scanner);
      (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);  // the optional "message"
      if (!scanner.parseExpression(kWholeExpression, kCommaJoins, message))
        return failParse(kCompileOpenClause, scanner);
      continue;
    }
    if (scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout) == kScanToken) {
      if (scanner.expectKeyword(kCategorySecurityOption, kWordStatement, kSecurityVerification) != kScanToken)
        return failParse(kCompileOpenClause, scanner);
      verify = 0;
      continue;
    }
    return kScanToken;
  }
}

// Failures to open are not run-time errors: they put a text in the result and the handler goes on.
// Only restricted mode and expressions that cannot be evaluated stop it. The result is cleared
// first, so after a successful open it holds no text from an earlier command.
ExecStatus OpenCommand::execute(ScriptValue& context) {
  clearResult();
  // The test stands before the name is evaluated, so in restricted mode none of the expressions of
  // the command run.
  if (gRestrictedMode) return failRun(kRuntimeOpenRestricted);
  if (kind == kStreamPrinting) {
    openPrintJob(withDialog != 0, asSheet != 0);
    return kExecContinue;
  }
  std::string path;
  if (!evaluateText(name, context, path)) return failRun(kRuntimeStreamName);
  // A file that is already open under this name is closed first and opened afresh, even if the new
  // open then fails. Processes and sockets differ: a second open of the same name leaves the
  // running one alone and reports that it is already open.
  if (kind == kStreamFile || kind == kStreamDriver) {
    (void)closeOpenFile(path.c_str());
    const char* modeText = nullptr;
    // The streams are opened in binary for text files too; line ends are converted later, in
    // ReadCommand. "r+b" keeps the contents but needs an existing file, which is why "w+b", which
    // empties a file, is tried only after it failed. A mode without a case here leaves no stream
    // and ends in the cannot-open text.
    switch (mode) {
      case kOpenModeRead: modeText = "rb"; break;
      case kOpenModeAppend: modeText = "ab"; break;
      case kOpenModeWrite: modeText = "wb"; break;
      case kOpenModeUpdate: modeText = "r+b"; break;
      default: break;
    }
    FileStream* stream = modeText ? FileStream::open(path.c_str(), modeText) : nullptr;
    // An update of a file that is not there yet makes it.
    if (!stream && mode == kOpenModeUpdate) stream = FileStream::open(path.c_str(), "w+b");
    // The table entry needs a name that outlives the local path, so a separate copy is made. It is
    // null when there is no stream, which lets the single test on the copy below cover both a
    // failed open and a failed copy.
    char* copy = stream ? StringRef::fromCString(path.c_str()).toCString() : nullptr;
    OpenFileEntry entry;
    entry.name = copy;
    entry.mode = mode;
    entry.textMode = textMode;
    // An update puts one and the same stream in both fields, so reading and writing share a
    // position. The other modes fill just one field, and the null one is how read and write find
    // out that the file is not open for them.
    entry.readStream = mode == kOpenModeRead || mode == kOpenModeUpdate ? stream : nullptr;
    entry.writeStream = mode == kOpenModeRead ? nullptr : stream;
    // The stream and the name copy belong to this function until appendOpenFile accepts the entry,
    // and to the table after that. They are released here only when the entry was not taken.
    if (!copy || !appendOpenFile(entry)) {
      delete stream;
      freeMemory(copy);
      setResultText(kCannotOpenText);
    }
    return kExecContinue;
  }
  if (kind == kStreamProcess) {
    uint16_t index = 0;
    if (findOpenProcess(path.c_str(), index)) {
      setResultText(kAlreadyOpenText);
      return kExecContinue;
    }
    // The two flags decide which pipes the process gets. An update has both, append and write are
    // the same for a process, and a mode such as detached has neither, so the entry serves only to
    // name the process.
    const bool readable = mode == kOpenModeRead || mode == kOpenModeUpdate;
    const bool writable = mode == kOpenModeAppend || mode == kOpenModeWrite || mode == kOpenModeUpdate;
    StartedProcess started;
    std::string error;
    if (!startProcess(StringRef::fromCString(path.c_str()), StringRef(), readable, writable,
                      mode == kOpenModeDetached, started, error)) {
      const std::string reason = std::string(kCannotOpenText) + ": " + error;
      if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(reason.c_str()));
      return kExecContinue;
    }
    OpenFileEntry entry;
    entry.name = StringRef::fromCString(path.c_str()).toCString();
    entry.mode = mode;
    entry.textMode = textMode;
    // The directions are named from opposite ends: what the process puts out is what the script
    // reads, and the process's input is what the script writes to.
    entry.readStream = started.output;
    entry.writeStream = started.input;
    entry.processHandle = started.process;
    if (gPlatform) (void)gPlatform->watchChildProcess(started.process, &gProcessEndWatcher);
    if (!entry.name || !appendOpenProcess(entry)) {
      // The process runs on without the script: no entry could be made for it.
      delete started.output;
      delete started.input;
      freeMemory(entry.name);
      setResultText(kCannotOpenText);
    }
    return kExecContinue;
  }
  if (kind == kStreamSocket) {
    if (findSocket(path)) {
      setResultText(kAlreadyOpenText);
      return kExecContinue;
    }
    std::optional<std::string> callback;
    if (!evaluateMessage(message, context, callback)) return failRun(kRuntimeOpenMessage);
    std::string error;
    Socket* socket = openSocket(path, datagram, context.target, std::move(callback), secure, verify, error);
    // The socket belongs to this function until appendSocket takes it. Setting the pointer to null
    // after the delete sends a full table and a failed connection through the same report below.
    if (socket && !appendSocket(socket)) {
      delete socket;
      socket = nullptr;
    }
    if (!socket) setResultText(error);
    return kExecContinue;
  }
  return kExecContinue;
}

// --- Close -------------------------------------------------------------------------------------

CloseCommand::~CloseCommand() {
  delete name;
  freeTarget(stack);
}

// A word that is no stream kind is not an error here: it starts a reference to a stack. On that
// path kind is not assigned and keeps its initial value, and execute closes a stack only for kind
// 4.
ScanStatus CloseCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  const int word = nextWordOf(scanner, kCategoryStreamKind);
  if (word == -2) return failParse(kCompileCloseNothing, scanner);
  if (word >= 0) {
    kind = static_cast<uint32_t>(word);
    if (kind == kStreamPrinting) return kScanToken;
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, name))
      return failParse(kCompileCloseName, scanner);
    return kScanToken;
  }
  int tokenClass = 0;
  // A this-word, with or without the stack word after it, leaves the target null, and execute
  // reads null as the default stack. Another token is pushed back whole, so that parseTarget sees
  // the reference from its beginning.
  if (scanner.nextToken(tokenClass) == kScanToken) {
    const KeywordEntry* entry = nullptr;
    if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryThisWord, entry) == kScanToken) {
      (void)scanner.expectKeyword(kCategoryShowWord, 0, kShowStack);
      return kScanToken;  // this stack: the default stack
    }
    scanner.pushBack();
  }
  if (!parseTarget(scanner, stack, kReferenceObject, kOneTarget))
    return failParse(kCompileCloseStack, scanner);
  return kScanToken;
}

// For files, processes and sockets the result is cleared when the name was open and says "not
// open" when it was not; neither case stops the handler. Closing a print job or a stack leaves the
// result alone, and a target that is no stack is a run-time error.
ExecStatus CloseCommand::execute(ScriptValue& context) {
  if (kind == kStreamFile || kind == kStreamDriver || kind == kStreamProcess || kind == kStreamSocket) {
    std::string path;
    if (!evaluateText(name, context, path)) return failRun(kRuntimeCloseName);
    if (kind == kStreamSocket) {
      Socket* socket = findSocket(path);
      if (socket) socket->close();
      if (socket) clearResult();
      else setResultText(kNotOpenText);
      return kExecContinue;
    }
    bool found = false;
    if (kind == kStreamProcess) {
      uint16_t index = 0;
      found = findOpenProcess(path.c_str(), index);
      // The entry goes with its streams: a closed process is no longer the script's to list or
      // use, and the child watch reaps it when it ends.
      if (found) removeOpenProcess(index);
    } else {
      found = closeOpenFile(path.c_str());
    }
    if (found) clearResult();
    else setResultText(kNotOpenText);
    return kExecContinue;
  }
  if (kind == kStreamPrinting) {
    closePrintJob();
    return kExecContinue;
  }
  if (kind != 4) return kExecContinue;
  // The default stack stands in when no target was parsed. A target that cannot be resolved is set
  // to null, so it meets the same error as an object of the wrong type.
  BaseObject* object = gDefaultStack;
  if (stack) {
    uint32_t cardId = 0;
    if (!stack->resolve(context, object, cardId, true)) object = nullptr;
  }
  // The type has to be checked before the cast below, because a reference may resolve to an object
  // that is not a stack and static_cast would not notice.
  if (!object || object->getType() != kStackType) return failRun(kRuntimeCloseNotStack);
  Stack* closing = static_cast<Stack*>(object);
  closing->close();
  closing->releaseIfUnused();
  return kExecContinue;
}

// --- Seek --------------------------------------------------------------------------------------

SeekCommand::~SeekCommand() {
  delete position;
  delete file;
}

ScanStatus SeekCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileSeekNothing, scanner);
  const KeywordEntry* entry = nullptr;
  // The entry is looked at only after the lookup succeeded; the order of the two tests matters,
  // since entry is still null otherwise.
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken ||
      (entry->kind != kWordTo && entry->kind != kWordFrom))
    return failParse(kCompileSeekWord, scanner);
  // The code is kept, not the kind, because execute compares it with kConnectTo to choose between
  // an absolute and a relative move.
  seekWord = entry->code;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, position))
    return failParse(kCompileSeekPosition, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, 0) != kScanToken)
    return failParse(kCompileSeekNoIn, scanner);
  const int word = nextWordOf(scanner, kCategoryStreamKind);
  if (word == -2) return failParse(kCompileSeekNoFile, scanner);
  if (word != kStreamFile) return failParse(kCompileSeekFileWord, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, file))
    return failParse(kCompileSeekFileName, scanner);
  return kScanToken;
}

// A file that is not open or a move that is refused stops the handler with a run-time error. Read
// and write are milder with their position clauses: there a refused move only puts a text in the
// result.
ExecStatus SeekCommand::execute(ScriptValue& context) {
  std::string path;
  if (!evaluateText(file, context, path)) return failRun(kRuntimeSeekName);
  uint16_t index = 0;
  if (!findOpenFile(path.c_str(), index) ||
      (!gOpenFiles[index].readStream && !gOpenFiles[index].writeStream)) {
    ScriptValue::recordError(kRuntimeSeekNotOpen, line, column, StringRef::fromCString(path.c_str()));
    return kExecError;
  }
  OpenFileEntry& entry = gOpenFiles[index];
  // A file open for update has the same stream in both fields, so either choice moves both reading
  // and writing. A file open for writing only is moved through its write stream.
  FileStream* stream = entry.readStream ? entry.readStream : entry.writeStream;
  std::string where;
  if (!evaluateText(position, context, where)) return failRun(kRuntimeSeekPosition);
  bool moved = false;
  if (isEndPosition(where)) {
    moved = stream->seek(0, FileStream::kFromEnd);
  } else {
    double number = 0;
    if (!parseNumberText(where, number)) {
      ScriptValue::recordError(kRuntimeSeekPosition, line, column, StringRef::fromCString(where.c_str()));
      return kExecError;
    }
    const int64_t offset = static_cast<int64_t>(number);
    // Positions count from 0 here, unlike the position clause of read: "to 10" skips ten bytes.
    // "to -10" goes to ten bytes before the end. With the other word the number is a step from the
    // current position, forward or backward by its sign.
    if (seekWord == kConnectTo)
      moved = stream->seek(offset, offset < 0 ? FileStream::kFromEnd : FileStream::kFromStart);
    else moved = stream->seek(offset, FileStream::kFromCurrent);
  }
  stream->scriptFlags |= FileStream::kPositioned;
  if (!moved) {
    ScriptValue::recordError(kRuntimeSeekPosition, line, column, StringRef::fromCString(where.c_str()));
    return kExecError;
  }
  return kExecContinue;
}

// --- Kill --------------------------------------------------------------------------------------

namespace {

// Signal names a script may give instead of a number (without the "SIG" prefix, any case).
struct SignalName {
  const char* name;
  int number;
};
// The numbers are those of Linux on common processors. Other systems number usr1, usr2, cont and
// stop differently, so the table has to change with the platform.
constexpr SignalName kSignalNames[] = {{"hup", 1},   {"int", 2},   {"quit", 3},  {"kill", 9}, {"usr1", 10},
                                       {"usr2", 12}, {"term", 15}, {"cont", 18}, {"stop", 19}};

}  // namespace

KillCommand::~KillCommand() {
  delete signal;
  delete process;
}

// The process word is tried first; when it is absent, what stands before it must be a signal. Both
// forms end with the name of the process.
ScanStatus KillCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryStreamKind, 0, kStreamProcess) != kScanToken) {
    if (atLineEnd(scanner)) return failParse(kCompileKillStart, scanner);
    // The signal is read as one operand only, so that the expression ends before the process word
    // instead of running on toward the name.
    if (!scanner.parseExpression(kOneOperand, kCommaJoins, signal))
      return failParse(kCompileKillStart, scanner);
    if (scanner.expectKeyword(kCategoryStreamKind, 0, kStreamProcess) != kScanToken)
      return failParse(kCompileKillStart, scanner);
  }
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, process))
    return failParse(kCompileKillName, scanner);
  return kScanToken;
}

ExecStatus KillCommand::execute(ScriptValue& context) {
  if (gRestrictedMode) return failRun(kRuntimeKillRefused);
  // 15 is the request to terminate. It stays in force when no signal is given, and also when the
  // text is neither a number nor one of the listed names.
  int number = 15;
  if (signal) {
    std::string text;
    if (!evaluateText(signal, context, text)) return failRun(kRuntimeKillSignal);
    double value = 0;
    if (parseNumberText(text, value)) {
      // The sign is dropped, so "-9" sends 9 just as "9" does, and a fraction is cut off.
      number = static_cast<int>(std::fabs(value));
    } else {
      for (const SignalName& entry : kSignalNames)
        if (equalCStringsNoCase(entry.name, text.c_str())) number = entry.number;
    }
  }
  std::string name;
  if (!evaluateText(process, context, name)) return failRun(kRuntimeKillRefused);
  uint16_t index = 0;
  // The name is looked up among the script's own processes first, and only a name that is not
  // found there is read as a process id. A process opened under the name "1234" is therefore
  // preferred to the process with that id.
  if (findOpenProcess(name.c_str(), index)) {
    const pid_t id = gOpenProcesses[index].processHandle;
    if (number == 0) {
      // Signal 0 only asks whether the process is there: its streams and its entry stay.
      if (!sendSignal(id, 0)) setResultText(kNotOpenText);
      return kExecContinue;
    }
    // Before a request to terminate, the streams are closed, so a process that waits for input
    // sees its end and can finish. Other signals leave the streams open, since the process may
    // well go on after them.
    if (number == 15) closeProcessStreams(index);
    (void)sendSignal(id, number);
    if (number == 15) {
      bool ended = false;
      // Each turn first asks whether the process has gone and only then waits, so one that ends at
      // once costs no delay. The search at the end of a turn also refreshes index, because the
      // entry may have moved during the wait.
      for (int i = 0; i < kKillWaits && !ended; ++i) {
        if (!processRuns(index)) {
          ended = true;
          break;
        }
        if (!waitStep(kKillWaitInterval)) {
          ScriptValue::recordError(kRuntimeKillInterrupted, line, column, StringRef());
          return kExecError;
        }
        // The wait may have run handlers that changed the table.
        if (!findNamedEntry(gOpenProcesses, gOpenProcessCount, name.c_str(), index)) ended = true;
      }
      if (!ended) {
        setResultText(kDidNotExitText);
        // A handle of 0 makes processRuns answer false from now on, although the process itself
        // may still be running. The program stops following it and has told the script so in the
        // result.
        gOpenProcesses[index].processHandle = 0;
      }
    }
    pruneExitedProcesses();
    return kExecContinue;
  }
  double id = 0;
  // A name that is neither an open process nor a whole number, such as "12.5", ends the command
  // quietly: no error and no text in the result.
  if (!parseNumberText(name, id) || id != std::floor(id)) return kExecContinue;
  // 1 is the system's first process; 0 and negative ids would reach whole process groups.
  if (id <= 1) {
    ScriptValue::recordError(kRuntimeKillRefused, line, column, StringRef::fromCString(name.c_str()));
    return kExecError;
  }
  // The program's own id is passed over without an error, so a script cannot end its own host this
  // way.
  if (static_cast<pid_t>(id) != currentProcessId()) (void)sendSignal(static_cast<pid_t>(id), number);
  return kExecContinue;
}

// --- Accept ------------------------------------------------------------------------------------

AcceptCommand::~AcceptCommand() {
  delete port;
  delete message;
}

ScanStatus AcceptCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategorySocketOption, 0, kSocketOptionSecure) == kScanToken) secure = 1;
  else if (scanner.expectKeyword(kCategorySocketOption, 0, kSocketOptionDatagram) == kScanToken) datagram = 1;
  // Up to three filler words may stand before the port. None is required, and the loop ends at the
  // first word that is not one of them.
  for (int i = 0; i < 3; ++i)
    if (scanner.expectKeyword(kCategorySocketOption, 0, kSocketOptionNoise) != kScanToken) break;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, port))
    return failParse(kCompileAcceptClause, scanner);
  (void)scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith);
  (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);  // the optional "message"
  // Unlike in open, the message is required: a listener has no blocking form, so the command fails
  // to compile without one.
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, message))
    return failParse(kCompileAcceptClause, scanner);
  for (;;) {
    // The verification words are taken and have no effect on a listener.
    if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
      if (scanner.expectKeyword(kCategorySecurityOption, kWordStatement, kSecurityVerification) != kScanToken)
        return failParse(kCompileOpenClause, scanner);
      verify = 1;
      continue;
    }
    if (scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout) == kScanToken) {
      if (scanner.expectKeyword(kCategorySecurityOption, kWordStatement, kSecurityVerification) != kScanToken)
        return failParse(kCompileOpenClause, scanner);
      verify = 0;
      continue;
    }
    return kScanToken;
  }
}

ExecStatus AcceptCommand::execute(ScriptValue& context) {
  // A listening socket lets the network in, as an opened one reaches out: both refused.
  if (gRestrictedMode) return failRun(kRuntimeRestricted);
  clearResult();
  ScriptValue number(context);
  number.clear();
  double portNumber = 0;
  // The port is used without a null test because parse succeeds only after it has read one.
  if (!port->evaluate(number)) return failRun(kRuntimeAcceptArgument);
  if (!number.toDouble(portNumber, line, column, kRuntimeAcceptArgument)) return kExecError;
  std::optional<std::string> callback;
  if (!evaluateMessage(message, context, callback)) return failRun(kRuntimeAcceptArgument);
  // The port is taken as 16 bits.
  const uint16_t listenPort = static_cast<uint16_t>(static_cast<int64_t>(portNumber));
  std::string error;
  Socket* socket =
      openListeningSocket(listenPort, context.target, std::move(callback), datagram, secure, error);
  // As in open, the socket belongs to this function until the table takes it, and both kinds of
  // failure end in the result instead of stopping the handler.
  if (socket && !appendSocket(socket)) {
    delete socket;
    socket = nullptr;
  }
  if (!socket) setResultText(error);
  return kExecContinue;
}

// --- Read --------------------------------------------------------------------------------------

namespace {

// What a read ended with.
enum ReadStatus { kReadDone = 0, kReadInterrupted = 2, kReadEnd = 3, kReadTimedOut = 4 };

// Bytes per unit of the binary units; 0 for the units that read bytes as text.
uint32_t unitSize(uint32_t unit) {
  // A size of 0 does double duty: ReadCommand counts such a unit in single bytes and returns the
  // data as text, while any other size makes it return a list of numbers.
  switch (unit) {
    case kUnitInt1:
    case kUnitUint1: return 1;
    case kUnitInt2:
    case kUnitUint2: return 2;
    case kUnitInt4:
    case kUnitUint4:
    case kUnitReal4: return 4;
    case kUnitInt8:
    case kUnitUint8:
    case kUnitReal8: return 8;
    default: return 0;
  }
}

bool isTextUnit(uint32_t unit) {
  return unit == kUnitCharacter || unit == kUnitItem || unit == kUnitLine || unit == kUnitWord;
}

// The first byte is the most significant: 01 02 gives 1 * 256 + 2 = 258. Up to eight bytes fit
// without loss.
uint64_t bigEndian(const uint8_t* bytes, uint32_t size) {
  uint64_t value = 0;
  for (uint32_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

// One number of a binary unit as its decimal text: integers big-endian, reals in the host's
// order, as the write command writes them.
void appendUnitNumber(ScriptValue& out, uint32_t unit, const uint8_t* bytes, bool first) {
  // Copying the output value and then clearing the copy keeps its settings for turning numbers
  // into text but none of the list built so far.
  ScriptValue number(out);
  number.clear();
  const uint64_t raw = bigEndian(bytes, unitSize(unit));
  switch (unit) {
    // The narrowing cast brings back the sign: the byte FF is 255 in raw and becomes -1 here,
    // while the unsigned unit keeps 255. Eight-byte integers pass through a double, so they are
    // exact only up to 2 to the 53rd.
    case kUnitInt1: number.setNumber(static_cast<int8_t>(raw)); break;
    case kUnitInt2: number.setNumber(static_cast<int16_t>(raw)); break;
    case kUnitInt4: number.setNumber(static_cast<int32_t>(raw)); break;
    case kUnitInt8: number.setNumber(static_cast<double>(static_cast<int64_t>(raw))); break;
    case kUnitUint1:
    case kUnitUint2:
    case kUnitUint4:
    case kUnitUint8: number.setNumber(static_cast<double>(raw)); break;
    case kUnitReal4: {
      float real = 0;
      std::memcpy(&real, bytes, 4);
      number.setNumber(real);
      break;
    }
    case kUnitReal8: {
      double real = 0;
      std::memcpy(&real, bytes, 8);
      number.setNumber(real);
      break;
    }
    default: break;
  }
  // The flag for the first number keeps a comma from being put before it, so three numbers come
  // out as "1,2,3".
  out.appendText(number.getText(), kAppendComma, first);
}

// Reads what a stream has into `data` until `wanted` bytes are there. A process's pipe that has
// nothing yet is waited for in polling steps until the time-out; the end of a file or of a
// pipe ends the read.
int readBytes(FileStream* stream, int processIndex, uint64_t wanted, std::vector<uint8_t>& data,
              double& timeout) {
  while (data.size() < wanted) {
    // The buffer grows by at most 64 KB at a time, so a request for everything, made with a huge
    // count, takes memory only as data arrives.
    const uint64_t step = std::min<uint64_t>(wanted - data.size(), 65536);
    const size_t had = data.size();
    data.resize(had + step);
    uint32_t count = static_cast<uint32_t>(step);
    const int status = stream->read(data.data() + had, 1, count);
    // The vector was enlarged before the read and is cut back to what arrived, so it holds real
    // data on each way out of the loop.
    data.resize(had + count);
    if (status == 0) continue;
    // Files and the standard input come with a negative index, and for them a short read is the
    // end. For a process it may only mean that the pipe is empty for now, so the loop goes on.
    if (stream->endReached() || processIndex < 0) return kReadEnd;
    // When some bytes came, the pipe is asked again at once, without a wait and without using up
    // the time-out.
    if (count) continue;
    if (!processRuns(processIndex) && !stream->hasPendingInput()) {
      // The process ended: what it wrote is all there is once the pipe is empty.
      uint32_t more = 1;
      uint8_t byte = 0;
      if (stream->read(&byte, 1, more) != 0 || more == 0) return kReadEnd;
      data.push_back(byte);
      continue;
    }
    // Only waits on an empty pipe are charged. The time is passed by reference, so the many
    // one-byte calls of readUntil share one budget. A time-out of 0 drops below zero here at once:
    // it takes what is ready and never waits.
    timeout -= kPollInterval;
    if (timeout < 0) return kReadTimedOut;
    if (!waitStep(kPollInterval)) return kReadInterrupted;
  }
  return kReadDone;
}

bool isWhite(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Reads until `count` terminators (or, in words mode, `count` words) have been read; the
// terminators stay in the data. A line-feed terminator also ends at a CR, and a CR LF pair
// becomes one line feed. An empty terminator, or one that begins with the byte 4, reads to the
// end.
int readUntil(FileStream* stream, int processIndex, uint32_t count, const std::string& terminator, bool words,
              std::vector<uint8_t>& data, double& timeout) {
  // In words mode the terminator is empty and means nothing, so it must not be mistaken for a read
  // to the end.
  const bool toEnd = !words && (terminator.empty() || terminator[0] == 4);
  // An empty terminator takes what has arrived: a short read ends it at once.
  if (!words && terminator.empty()) processIndex = -1;
  const bool lineFeed = terminator == "\n";
  uint32_t found = 0;
  bool inWord = false;
  // A count of 0 reads nothing and succeeds. When reading to the end, found never rises, so the
  // loop is left only through the status of readBytes.
  while (count == 0 ? false : found < count) {
    std::vector<uint8_t> one;
    // Bytes are taken one by one so that nothing after the last terminator leaves the stream; the
    // next read starts right behind it.
    const int status = readBytes(stream, processIndex, 1, one, timeout);
    if (status != kReadDone) return status;
    uint8_t byte = one[0];
    data.push_back(byte);
    // A word counts when the first white byte after it arrives, and that byte stays in the data.
    // Two words of "ab  cd ef" give "ab  cd " with the trailing blank. White space before a word
    // is kept but not counted, and a last word with nothing after it ends with the end status.
    if (words) {
      if (!isWhite(byte)) {
        inWord = true;
      } else if (inWord) {
        inWord = false;
        ++found;
      }
      continue;
    }
    if (toEnd) continue;
    // The tail of the data is compared from its last byte backward, so terminators of several
    // bytes work. Until as many bytes as the terminator has are there, no match is possible.
    const size_t n = terminator.size();
    if (data.size() < n) continue;
    bool match = true;
    for (size_t i = n; i-- > 0;) {
      const uint8_t want = static_cast<uint8_t>(terminator[i]);
      const uint8_t got = data[data.size() - n + i];
      if (got != want && !(i == 0 && want == '\n' && got == '\r')) {
        match = false;
        break;
      }
    }
    if (!match) continue;
    // After a CR one more byte must be read to tell a pair from a lone CR: "ab\r\ncd" leaves
    // "ab\n" and stops before "cd". Another byte is put back for the next read. If no byte can be
    // had, the CR still ends the line.
    if (lineFeed && byte == '\r') {
      std::vector<uint8_t> next;
      const int status = readBytes(stream, processIndex, 1, next, timeout);
      if (status == kReadDone) {
        if (next[0] == '\n') data.back() = '\n';
        else stream->unreadByte(next[0]);
      }
    }
    ++found;
  }
  return kReadDone;
}

}  // namespace

ReadCommand::~ReadCommand() {
  delete name;
  delete amount;
  delete timeout;
  delete result;
  delete positionOrMessage;
}

// The parts come in this order: source, optional position, a clause with an amount or a
// terminator, unit, time limit, message, and the container for the data. One field holds both
// position and message; execute reads it as a position for files and as a message for sockets.
ScanStatus ReadCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordFrom, 0) != kScanToken)
    return failParse(kCompileReadNoFrom, scanner);
  const int word = nextWordOf(scanner, kCategoryStreamKind);
  if (word == -2) return failParse(kCompileReadNoKind, scanner);
  if (word == -1) return failParse(kCompileReadKindWord, scanner);
  kind = static_cast<uint32_t>(word);
  if (kind != kStreamStdin && !scanner.parseExpression(kWholeExpression, kCommaJoins, name))
    return failParse(kCompileReadName, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, positionOrMessage))
    return failParse(kCompileReadPosition, scanner);
  const int clauseWord = nextWordOf(scanner, kCategoryPreposition);
  if (clauseWord == -2) return failParse(kCompileReadNoClause, scanner);
  if (clauseWord == -1) return failParse(kCompileReadClauseWord, scanner);
  clause = static_cast<uint32_t>(clauseWord);
  if (clause == kPrepositionWith) {
    (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);
    // A message replaces a position parsed earlier, because both live in the same field. The old
    // expression must be deleted first or it would be lost without being freed.
    delete positionOrMessage;
    positionOrMessage = nullptr;
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, positionOrMessage))
      return failParse(kCompileReadMessage, scanner);
    return kScanToken;
  }
  // After the word for nothing, amount stays null. Otherwise a count is read as one operand so
  // that the unit word behind it stays unread, while a terminator may be a whole expression.
  if (scanner.expectKeyword(kCategoryClauseWord, 0, kClauseNothing) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);
  } else if (!scanner.parseExpression(clause == kPrepositionFor ? kOneOperand : kWholeExpression, kCommaJoins,
                                      amount)) {
    return failParse(kCompileReadAmount, scanner);
  }
  if (clause == kPrepositionFor) {
    const int unitWord = nextWordOf(scanner, kCategoryChunkUnit);
    if (unitWord >= 0) unit = static_cast<uint32_t>(unitWord);
  }
  if (!parseTimeClause(scanner, timeout, timeUnit)) return failParse(kCompileReadTimeClause, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
    if (scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0) == kScanToken) {
      delete positionOrMessage;
      positionOrMessage = nullptr;
      if (!scanner.parseExpression(kWholeExpression, kCommaJoins, positionOrMessage))
        return failParse(kCompileReadMessage, scanner);
    }
  }
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileReadName, scanner);
  return kScanToken;
}

// The work runs in stages: the time limit, the choice of stream, the read by clause, the
// conversion, the result text and last the container. A source that is not open is reported in the
// result and the handler goes on; a bad count, position or terminator stops it.
ExecStatus ReadCommand::execute(ScriptValue& context) {
  double seconds = kDefaultReadTimeout;
  if (timeout) {
    ScriptValue time(context);
    time.clear();
    if (!timeout->evaluate(time)) return failRun(kRuntimeReadTimeout);
    double number = 0;
    if (!time.toDouble(number, line, column, kRuntimeReadTimeoutNumber)) return kExecError;
    seconds = secondsInUnit(number, timeUnit);
  }
  clearResult();
  FileStream* stream = nullptr;
  int processIndex = -1;
  bool text = true;
  std::string path;
  if (kind == kStreamStdin) {
    // With a user interface running, a terminal as standard input is not read: the container is
    // emptied and the result says that there is no input. Piped input, or a run without an
    // interface, goes on to the read.
    if (!gNoUserInterface && isatty(0)) {
      setResultText(kNoInputText);
      if (result) {
        ScriptValue empty(context);
        empty.clear();
        (void)result->assign(context, empty, kPutInto);
      }
      return kExecContinue;
    }
    stream = standardStream(0);
    text = false;
  } else {
    if (!evaluateText(name, context, path)) return failRun(kRuntimeStreamName);
    uint16_t index = 0;
    if (kind == kStreamFile || kind == kStreamDriver) {
      // A file opened only for writing has no read stream and gets the same answer as one that is
      // not open at all.
      if (!findOpenFile(path.c_str(), index) || !gOpenFiles[index].readStream) {
        setResultText(kNotOpenForReadText);
        return kExecContinue;
      }
      stream = gOpenFiles[index].readStream;
      text = gOpenFiles[index].textMode;
      if (positionOrMessage) {
        std::string where;
        if (!evaluateText(positionOrMessage, context, where)) return failRun(kRuntimeReadPosition);
        // Read counts positions from 1, so 1 is the first byte; the position clause of write
        // counts from 0.
        const int moved = moveToPosition(stream, where, 1);
        if (moved < 0) {
          ScriptValue::recordError(kRuntimeReadPosition, line, column, StringRef::fromCString(where.c_str()));
          return kExecError;
        }
        if (moved == 0) {
          setResultText(kCannotSeekText);
          return kExecContinue;
        }
      } else if (stream->scriptFlags & FileStream::kWritten) {
        // The same stream may have been written through an update entry, and a C stream needs a
        // flush or a move between output and input. WriteCommand sets this flag. With a position
        // clause the move has already done the work, so this branch is skipped.
        stream->scriptFlags &= static_cast<uint8_t>(~FileStream::kWritten);
        (void)stream->flushOut();
      }
    } else if (kind == kStreamProcess) {
      if (!findOpenProcess(path.c_str(), index) || !gOpenProcesses[index].readStream) {
        setResultText(kNotOpenForReadText);
        return kExecContinue;
      }
      stream = gOpenProcesses[index].readStream;
      text = gOpenProcesses[index].textMode;
      // A valid index is what makes readBytes wait for more data; left at -1, an empty pipe would
      // look like the end of a file.
      processIndex = index;
    } else if (kind == kStreamSocket) {
      return readSocket(context, path);
    } else {
      setResultText(kNotOpenForReadText);
      return kExecContinue;
    }
  }

  std::vector<uint8_t> data;
  int status = kReadDone;
  bool numbers = false;
  if (clause == kPrepositionFor) {
    ScriptValue counted(context);
    counted.clear();
    double number = 0;
    if (!amount || !amount->evaluate(counted) || !counted.toDouble(number, line, column, kRuntimeReadCount))
      return amount ? kExecError : failRun(kRuntimeReadCount);
    // The count is limited before the cast, since converting a double out of range is undefined:
    // -3 becomes 0, and five thousand million becomes 0xFFFFFFFF.
    const uint64_t count = number <= 0              ? 0
                           : number >= 4294967295.0 ? 0xFFFFFFFFull
                                                    : static_cast<uint64_t>(number);
    if (unit == kUnitItem || unit == kUnitLine) {
      status = readUntil(stream, processIndex, static_cast<uint32_t>(count),
                         unit == kUnitItem ? kItemTerminator : kLineTerminator, false, data, seconds);
    } else if (unit == kUnitWord) {
      status =
          readUntil(stream, processIndex, static_cast<uint32_t>(count), std::string(), true, data, seconds);
    } else {
      const uint32_t size = unitSize(unit);
      // Texts are limited to 32-bit lengths: a count past them is no count.
      const uint64_t wanted = count * (size ? size : 1);
      // The product is made in 64 bits and cannot overflow: at most 0xFFFFFFFF times 8. Three
      // four-byte numbers ask for 12 bytes.
      if (wanted > 0x7FFFFFFFull) {
        ScriptValue::recordError(kRuntimeReadCount, line, column, counted.getText());
        return kExecError;
      }
      status = readBytes(stream, processIndex, wanted, data, seconds);
      numbers = size != 0;
    }
  } else if (clause == kPrepositionUntil) {
    if (!amount) return failRun(kRuntimeReadTerminator);
    std::string terminator;
    if (!evaluateText(amount, context, terminator)) return failRun(kRuntimeReadTerminator);
    // For files and the standard input the rest is taken in large blocks instead of byte by byte,
    // and the status is the end in any case. A process goes through readUntil, which waits for its
    // output.
    if (processIndex < 0 && !terminator.empty() && terminator[0] == 4) {
      std::vector<uint8_t> rest;
      (void)readBytes(stream, -1, 0x7FFFFFFF, rest, seconds);
      data.swap(rest);
      status = kReadEnd;
    } else {
      status = readUntil(stream, processIndex, 1, terminator, false, data, seconds);
    }
  } else {
    // The message clause alone gives neither a count nor a terminator, so it is of use only for
    // sockets, which left this method earlier.
    return failRun(kRuntimeReadClause);
  }
  // An interrupted wait is recorded as an error and what was read is thrown away, yet the method
  // goes on, so the container receives an empty value.
  if (status == kReadInterrupted) {
    ScriptValue::recordError(kRuntimeReadInterrupted, line, column, StringRef());
    data.clear();
  }

  ScriptValue value(context);
  value.clear();
  if (numbers) {
    const uint32_t size = unitSize(unit);
    // Only whole numbers are converted. If a read of four-byte units ends after 10 bytes, two
    // numbers are listed and the last 2 bytes are left out.
    for (size_t at = 0; at + size <= data.size(); at += size)
      appendUnitNumber(value, unit, data.data() + at, at == 0);
  } else {
    value.setText(data.data(), static_cast<uint32_t>(data.size()));
    if (text && kind != kStreamStdin) value.normalizeLineEnds();
  }
  // Data that arrived before the end or the time-out is kept and still goes to the container; the
  // result tells the script that there is less than it asked for.
  switch (status) {
    case kReadInterrupted: setResultText(kReadErrorText); break;
    case kReadEnd: setResultText(kEndOfDataText); break;
    case kReadTimedOut: setResultText(kTimedOutText); break;
    default: clearResult(); break;
  }
  if (result) (void)result->assign(context, value, kPutInto);
  return kExecContinue;
}

ExecStatus ReadCommand::readSocket(ScriptValue& context, const std::string& path) {
  std::optional<std::string> callback;
  if (!evaluateMessage(positionOrMessage, context, callback)) return failRun(kRuntimeWriteValue);
  uint32_t count = 0;
  std::optional<std::string> terminator;
  // For bytes, only the count is set. Items, lines and words set a terminator as well, so the
  // count then means how many terminators. With the until clause the count stays 0 and the
  // terminator alone decides.
  if (clause == kPrepositionFor) {
    ScriptValue counted(context);
    counted.clear();
    double number = 0;
    if (!amount || !amount->evaluate(counted)) return failRun(kRuntimeReadCount);
    if (!counted.toDouble(number, line, column, kRuntimeReadCount)) return kExecError;
    count = number <= 0 ? 0 : number >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(number);
    // Items, lines and words are read up to their terminators, the count of them.
    if (unit == kUnitItem) terminator = kItemTerminator;
    else if (unit == kUnitLine) terminator = kLineTerminator;
    else if (unit == kUnitWord) terminator = " ";
  } else if (amount) {
    std::string text;
    if (!evaluateText(amount, context, text)) return failRun(kRuntimeReadTerminator);
    terminator = std::move(text);
  } else if (clause == kPrepositionUntil) {
    return failRun(kRuntimeReadTerminator);
  }
  // Found after the evaluations, which may run handlers that close sockets.
  Socket* socket = findSocket(path);
  if (!socket) {
    setResultText(kNotOpenText);
    return kExecContinue;
  }
  ScriptValue value(context);
  value.clear();
  std::string status;
  // This is noted before the callback is moved away, so the test after the read does not depend on
  // a moved-from value. A read with a callback leaves the container as it was, because value is
  // assigned only for a blocking read.
  const bool blocking = !callback;
  socket->read(value, context.target, count, std::move(terminator), std::move(callback), status);
  setResultText(status);
  if (blocking && result) (void)result->assign(context, value, kPutInto);
  return kExecContinue;
}

// --- Write -------------------------------------------------------------------------------------

namespace {

// Filling from the last byte backward puts the most significant byte first and keeps only the low
// bytes: 258 in two bytes is 01 02, and 300 in one byte is 2C, which is 44.
void putBigEndian(uint8_t* out, uint64_t value, uint32_t size) {
  for (uint32_t i = size; i-- > 0;) {
    out[i] = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

// The bytes of one number in a binary unit: integers truncated toward zero and written most
// significant byte first, reals in the host's order. Eight-byte integers are a sign word and the
// low 32 bits. Answers the byte count (0 for units that write nothing).
uint32_t encodeUnitNumber(uint32_t unit, double number, uint8_t* out) {
  // Converting a double outside the 64-bit range is undefined, so infinities, not-a-number and
  // values from 9.2e18 up become 0. The limit lies just under 2 to the 63rd, about 9.22e18.
  const int64_t whole =
      std::isfinite(number) && std::fabs(number) < 9.2e18 ? static_cast<int64_t>(number) : 0;
  const uint64_t bits = static_cast<uint64_t>(whole);
  switch (unit) {
    case kUnitInt1:
    case kUnitUint1: putBigEndian(out, bits, 1); return 1;
    case kUnitInt2:
    case kUnitUint2: putBigEndian(out, bits, 2); return 2;
    case kUnitInt4:
    case kUnitUint4: putBigEndian(out, bits, 4); return 4;
    case kUnitInt8:
      putBigEndian(out, whole < 0 ? 0xFFFFFFFFu : 0, 4);
      putBigEndian(out + 4, bits, 4);
      return 8;
    case kUnitUint8:
      putBigEndian(out, 0, 4);
      putBigEndian(out + 4, bits, 4);
      return 8;
    case kUnitReal4: {
      const float real = static_cast<float>(number);
      std::memcpy(out, &real, 4);
      return 4;
    }
    case kUnitReal8: std::memcpy(out, &number, 8); return 8;
    default: return 0;
  }
}

}  // namespace

WriteCommand::~WriteCommand() {
  delete data;
  delete name;
  delete positionOrMessage;
}

// The data comes first, then the target. The standard streams take no name. A position or a
// message may follow, and last the unit in which the data is written.
ScanStatus WriteCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, data))
    return failParse(kCompileWriteData, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken)
    return failParse(kCompileWriteNoTo, scanner);
  const int word = nextWordOf(scanner, kCategoryStreamKind);
  if (word == -2) return failParse(kCompileWriteNoKind, scanner);
  if (word == -1) return failParse(kCompileWriteKindWord, scanner);
  kind = static_cast<uint32_t>(word);
  if (kind != kStreamStderr && kind != kStreamStdout &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, name))
    return failParse(kCompileWriteName, scanner);
  // Position and message share one field, as in read. The parser does not check which of them
  // suits the target; execute decides by kind, and for a process or a standard stream the field is
  // not used.
  bool clause = scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken;
  if (!clause && scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken)
    clause = scanner.expectKeyword(kCategoryShowWord, 0, kShowMessage) == kScanToken;
  if (clause && !scanner.parseExpression(kWholeExpression, kCommaJoins, positionOrMessage))
    return failParse(kCompileWritePosition, scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) == kScanToken) {
    const KeywordEntry* entry = nullptr;
    if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken && entry->kind == kWordPosition) {
      const int unitWord = nextWordOf(scanner, kCategoryChunkUnit);
      if (unitWord >= 0) unit = static_cast<uint32_t>(unitWord);
      else scanner.pushBack();
    } else {
      scanner.pushBack();
    }
  }
  return kScanToken;
}

ExecStatus WriteCommand::execute(ScriptValue& context) {
  FileStream* stream = nullptr;
  bool closeInput = false;
  int processIndex = -1;
  OpenFileEntry* fileEntry = nullptr;
  std::string path;
  if (kind == kStreamStderr || kind == kStreamStdout) {
    stream = standardStream(kind == kStreamStderr ? 2 : 1);
  } else if (kind == kStreamFile || kind == kStreamDriver || kind == kStreamProcess ||
             kind == kStreamSocket) {
    if (!evaluateText(name, context, path)) return failRun(kRuntimeWriteValue);
    uint16_t index = 0;
    if (kind == kStreamSocket) return writeSocket(context, path);
    if (kind == kStreamProcess) {
      if (!findOpenProcess(path.c_str(), index) || !gOpenProcesses[index].writeStream) {
        setResultText(kNotOpenForWriteText);
        return kExecContinue;
      }
      stream = gOpenProcesses[index].writeStream;
      processIndex = index;
    } else {
      if (!findOpenFile(path.c_str(), index) || !gOpenFiles[index].writeStream) {
        setResultText(kNotOpenForWriteText);
        return kExecContinue;
      }
      fileEntry = &gOpenFiles[index];
      stream = fileEntry->writeStream;
      if (positionOrMessage) {
        std::string where;
        if (!evaluateText(positionOrMessage, context, where)) return failRun(kRuntimeWriteValue);
        // Base 0 makes "at 0" the first byte, one less than the same place in a read.
        const int moved = moveToPosition(stream, where, 0);
        // A position that is no number is recorded as an error, but the handler goes on with
        // "can't seek" in the result, the same as after a refused move. Read stops the handler in
        // this case.
        if (moved < 0) {
          ScriptValue::recordError(kRuntimeNotANumber, line, column, StringRef::fromCString(where.c_str()));
          ScriptValue::recordError(kRuntimeWriteValue, line, column, StringRef());
        }
        if (moved <= 0) {
          setResultText(kCannotSeekText);
          return kExecContinue;
        }
      }
    }
  }
  ScriptValue value(context);
  value.clear();
  if (!data->evaluate(value)) return failRun(kRuntimeWriteValue);
  // The result is cleared only after the data has been evaluated, so a script can write out the
  // result of the command before.
  clearResult();
  if (value.kind == kValueArray) value.clear();
  StringRef bytes = value.getText();
  // Line feeds are written as they are: CR LF is not this platform's line end.
  if (processIndex >= 0 && gOpenProcesses[processIndex].textMode) {
    // The data is cut at the first such byte: from "abc", byte 4, "def" only "abc" is written. The
    // rest is dropped, since the input is closed right afterward.
    for (uint32_t i = 0; i < bytes.length; ++i)
      if (bytes.pointer[i] == kEndOfInputByte) {
        bytes.length = i;
        closeInput = true;
        break;
      }
  }
  int status = 0;
  if (!stream) {
    // Kinds without a stream write nothing.
  } else if (isTextUnit(unit)) {
    if (bytes.length) status = stream->write(bytes.pointer, 1, bytes.length);
  } else {
    uint32_t start = 0;
    // The index runs one past the end so that the last piece is handled like those before a comma:
    // "1,2,300" in one-byte units writes 01 02 2C. Empty data is one empty piece, which is no
    // number. Pieces written before a bad one stay written.
    for (uint32_t i = 0; i <= bytes.length; ++i) {
      if (i < bytes.length && bytes.pointer[i] != ',') continue;
      const std::string piece(reinterpret_cast<const char*>(bytes.pointer) + start, i - start);
      start = i + 1;
      double number = 0;
      if (!parseNumberText(piece, number)) {
        ScriptValue::recordError(kRuntimeListItemNotANumber, line, column,
                                 StringRef::fromCString(piece.c_str()));
        status = 2;
        break;
      }
      uint8_t encoded[8];
      const uint32_t size = encodeUnitNumber(unit, number, encoded);
      if (size) status = stream->write(encoded, 1, size);
    }
  }
  if (stream && (kind == kStreamStdout || kind == kStreamStderr || processIndex >= 0)) {
    // A process or a terminal on the other side should see the data now, so it is not left in the
    // buffer; files stay buffered. A failed flush counts only when no earlier error was found, and
    // the script sees the same text for each of them.
    if (stream->flushOut() != 0 && status == 0) status = 4;
  }
  if (closeInput) {
    // This has to follow the flush, or the last bytes would be lost to the process. Deleting the
    // stream closes the pipe, and the null field makes later writes answer that the process is not
    // open for writing, while reading goes on if the mode allowed it.
    OpenFileEntry& entry = gOpenProcesses[processIndex];
    delete entry.writeStream;
    entry.writeStream = nullptr;
    entry.mode = entry.mode == kOpenModeUpdate ? kOpenModeRead : kOpenModeNeither;
  }
  if (status != 0) {
    setResultText(kWriteErrorText);
    return kExecContinue;
  }
  // The flag tells a later read on the same stream to flush first. It is set for files only; for
  // the other targets fileEntry is null, which also keeps a stream deleted above from being
  // touched.
  if (fileEntry) stream->scriptFlags |= FileStream::kWritten;
  clearResult();
  return kExecContinue;
}

ExecStatus WriteCommand::writeSocket(ScriptValue& context, const std::string& path) {
  std::optional<std::string> callback;
  // The message is evaluated before the data, and both before the socket is looked up. A failure
  // in either stops the handler with nothing sent.
  if (!evaluateMessage(positionOrMessage, context, callback)) return failRun(kRuntimeWriteValue);
  ScriptValue value(context);
  value.clear();
  if (!data->evaluate(value)) return failRun(kRuntimeWriteValue);
  if (value.kind == kValueArray) value.clear();
  // A blocking write waits while other handlers run: its bytes must not be a variable's.
  value.makeTextOwned();
  // Found after the evaluations, which may run handlers that close sockets.
  Socket* socket = findSocket(path);
  if (!socket) {
    setResultText(kNotOpenText);
    return kExecContinue;
  }
  clearResult();
  std::string status;
  socket->write(value.getText(), context.target, std::move(callback), status);
  // An empty status leaves the result cleared, so a script finds text there only when the socket
  // had something to report.
  if (!status.empty()) setResultText(status);
  return kExecContinue;
}
