// Facts about the machine and the running program: the working folder's files and folders, the
// open files and processes, the process id, the mode the program runs in, and the values the
// system and window-system layers report.
#include "functions/SystemFunctions.h"

#include <dirent.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/Socket.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/Statement.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/AttachedStack.h"
#include "stackfile/ChildProcess.h"
#include "stackfile/FolderListing.h"
#include "stackfile/OpenFileTable.h"
#include "values/ScriptValue.h"

namespace {

// The texts of the environment function.
constexpr const char* kNoUserInterfaceText = "command line";
constexpr const char* kRestrictedText = "restricted browser";
constexpr const char* kEngineText = "development";
// Reported only when there is a user interface and the run is not restricted, since
// EnvironmentFunction tests those two conditions first.
constexpr const char* kStandaloneText = "standalone application";
// The program's build number and the constant text of heapSpace.
constexpr int32_t kBuildNumber = 1;
constexpr const char* kConstantText = "1000000";

// Replaces the value with the strings, one per line. The last argument of appendText is true for
// the first string alone, so {"a", "b"} becomes a, a line feed and b.
void setLines(ScriptValue& value, const std::vector<std::string>& lines) {
  value.clear();
  for (size_t i = 0; i < lines.size(); ++i)
    value.appendText(
        StringRef(reinterpret_cast<const uint8_t*>(lines[i].data()), static_cast<uint32_t>(lines[i].size())),
        kAppendLineFeed, i == 0);
  // With no strings the loop never runs, so the value is set to the empty text explicitly instead
  // of being left as clear() leaves it.
  if (lines.empty()) value.setText(gEmptyText);
}

// True means the call is refused and the error is already recorded, so the caller must return 0 at
// once without recording another. Callers test this before evaluating an argument or touching the
// disk, so a refused call has no side effects.
bool refuseRestricted(const Expression& node) {
  if (!gRestrictedMode) return false;
  recordFunctionError(node, kRuntimeRestricted);
  return true;
}

// The names of the entries of a folder that begin with one of the prefixes, sorted.
std::vector<std::string> devicesNamed(const char* folder, std::initializer_list<const char*> prefixes) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, the same result as a folder with no
  // matching entry.
  if (DIR* dir = opendir(folder)) {
    while (dirent* entry = readdir(dir))
      for (const char* prefix : prefixes)
        if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0)
          names.push_back(std::string(folder) + "/" + entry->d_name);
    closedir(dir);
  }
  // readdir promises no order, so the sort makes the result repeatable. It compares bytes, not
  // numbers: /dev/ttyS10 comes before /dev/ttyS2.
  std::sort(names.begin(), names.end());
  return names;
}

// The mount points of devices, from /proc/mounts, in its order.
std::vector<std::string> mountedDrives() {
  std::vector<std::string> points;
  if (FILE* mounts = std::fopen("/proc/mounts", "r")) {
    char device[512], point[512];
    // The width 511 leaves room for the terminating zero in each 512-byte buffer. The rest of the
    // line is skipped by a suppressed conversion that does not count, so 2 means that both fields
    // were read. Only sources under /dev/ are kept, which drops entries such as proc and sysfs.
    while (std::fscanf(mounts, "%511s %511s %*[^\n]", device, point) == 2)
      if (std::strncmp(device, "/dev/", 5) == 0) points.emplace_back(point);
    std::fclose(mounts);
  }
  return points;
}

}  // namespace

// The shared body of files and folders. The result of the listing is ignored: whatever text was
// gathered becomes the value, and the script sees success.
static int listFilesOrFolders(ScriptValue& value, bool folders, bool detailed) {
  std::string text;
  (void)listFolderEntries(folders, detailed, text);
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
  return 1;
}

// --- The working folder ------------------------------------------------------------------------

int FileListFunction::evaluate(ScriptValue& context) {
  if (refuseRestricted(*this)) return 0;
  return listFilesOrFolders(context, false, false);
}

int FolderListFunction::evaluate(ScriptValue& context) {
  if (refuseRestricted(*this)) return 0;
  return listFilesOrFolders(context, true, false);
}

// --- System queries ----------------------------------------------------------------------------

SystemQueryAFunction::~SystemQueryAFunction() { delete argument; }

ScanStatus SystemQueryAFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  if (parseOptionalArgument(scanner, argument, articleFlag)) return kScanToken;
  return failParse(kCompileDriverNamesArgument, scanner);
}

// The serial drivers of the machine, one device path per line.
int SystemQueryAFunction::evaluate(ScriptValue& context) {
  if (refuseRestricted(*this)) return 0;
  // The argument is evaluated into the context only so that its failure can be reported; its value
  // plays no part, and setLines overwrites it.
  if (argument && !argument->evaluate(context))
    return recordFunctionError(*this, kRuntimeDriverNamesArgument);
  setLines(context, devicesNamed("/dev", {"ttyS", "ttyUSB", "ttyACM"}));
  return 1;
}

SystemQueryBFunction::~SystemQueryBFunction() { delete argument; }

ScanStatus SystemQueryBFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  if (parseOptionalArgument(scanner, argument, articleFlag)) return kScanToken;
  return failParse(kCompileDrivesArgument, scanner);
}

// The mount points of the machine's devices, one per line.
int SystemQueryBFunction::evaluate(ScriptValue& context) {
  if (refuseRestricted(*this)) return 0;
  if (argument && !argument->evaluate(context)) return recordFunctionError(*this, kRuntimeDrivesArgument);
  // A /proc/mounts that cannot be opened yields no mount points, so the answer is then the empty
  // text and not an error.
  setLines(context, mountedDrives());
  return 1;
}

// The free bytes of the file system that holds the working folder.
int SystemNumberFunction::evaluate(ScriptValue& context) {
  struct statvfs info {};
  // A failed query is answered with the empty text and still counts as success, so a script must
  // be ready for a result that is not a number.
  if (statvfs(".", &info) != 0) {
    context.setText(gEmptyText);
    return 1;
  }
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Both are made
  // doubles before multiplying, so no integer product can overflow: 5,000,000 blocks of 4096 bytes
  // give 20,480,000,000.
  context.setNumber(static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize));
  return 1;
}

// The colours of the display are the window-system layer's to know; the system has none.
int SystemFillFunction::evaluate(ScriptValue& context) {
  context.setText(gEmptyText);
  return 1;
}

// Other languages of the system's texts: none on Linux.
int SystemTextAFunction::evaluate(ScriptValue& context) {
  context.setText(gEmptyText);
  return 1;
}

// The operating system's name.
int SystemTextBFunction::evaluate(ScriptValue& context) {
  struct utsname names {};
  if (uname(&names) != 0) std::strcpy(names.sysname, "Linux");
  context.setCString(names.sysname);
  // The name lies in a local structure that ends with this call, so the value must take its own
  // copy before the return.
  context.makeTextOwned();
  return 1;
}

// --- The program ------------------------------------------------------------------------------

int ConstantNumberFunction::evaluate(ScriptValue& context) {
  context.setInteger(kBuildNumber);
  return 1;
}

int ConstantTextFunction::evaluate(ScriptValue& context) {
  // The constant lives as long as the program, so no owned copy is needed here, unlike the system
  // name in SystemTextBFunction.
  context.setCString(kConstantText);
  return 1;
}

int EnvironmentFunction::evaluate(ScriptValue& context) {
  // The first condition that holds wins, so the order matters: a restricted program without a user
  // interface answers "command line", not "restricted browser".
  const char* text = gNoUserInterface     ? kNoUserInterfaceText
                     : gRestrictedMode    ? kRestrictedText
                     : isStandaloneMode() ? kStandaloneText
                                          : kEngineText;
  context.setCString(text);
  return 1;
}

CanAllocateFunction::~CanAllocateFunction() { delete argument; }

ScanStatus CanAllocateFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileHasMemoryArgument);
}

int CanAllocateFunction::evaluate(ScriptValue& context) {
  double number = 0;
  if (!evaluateNumber(argument, context, number))
    return recordFunctionError(*this, kRuntimeHasMemoryArgument);
  // The number goes back into the context because toNonNegativeInt reads it from there; both the
  // allocation and the zero test below use that conversion.
  context.number = number;
  // The system is asked directly: a refusal here is an answer, not a memory error.
  void* block = std::malloc(context.toNonNegativeInt());
  // malloc(0) may return null, so a request for zero bytes is counted as possible whatever the
  // pointer says.
  const bool could = block != nullptr || context.toNonNegativeInt() == 0;
  // The block is released at once, so a true answer reserves nothing for the script. Freeing null
  // is harmless.
  std::free(block);
  context.setText(booleanText(could));
  return 1;
}

int HostFlagFunction::evaluate(ScriptValue& context) {
  context.setText(booleanText(0));
  return 1;
}

FalseOfTwoFunction::~FalseOfTwoFunction() {
  delete first;
  delete second;
}

ScanStatus FalseOfTwoFunction::parse(Scanner& scanner, ArticleForm) {
  return parseTwoArguments(scanner, first, second);
}

// Neither argument is evaluated, so they must parse but can cause no runtime error or side effect.
int FalseOfTwoFunction::evaluate(ScriptValue& context) {
  context.setText(gFalseText);
  return 1;
}

FalseOfOptionalFunction::~FalseOfOptionalFunction() { delete argument; }

ScanStatus FalseOfOptionalFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOptionalArgument(scanner, argument, articleFlag);
}

// The optional argument is parsed and owned but never evaluated, so the answer does not depend on
// it.
int FalseOfOptionalFunction::evaluate(ScriptValue& context) {
  context.setText(gFalseText);
  return 1;
}

int EmptyFunction::evaluate(ScriptValue& context) {
  context.setText(gEmptyText);
  return 1;
}

// The clear comes first so that, without an application object, nothing of the caller's earlier
// value remains.
int LoadedStacksFunction::evaluate(ScriptValue& context) {
  context.clear();
  if (gApplication) gApplication->listOpenStacks(context);
  return 1;
}

int GlobalTextFunction::evaluate(ScriptValue& context) {
  // A null global is replaced by an empty string, so setCString always gets a valid pointer.
  context.setCString(gGlobalText75 ? gGlobalText75 : "");
  return 1;
}

int ProcessIdFunction::evaluate(ScriptValue& context) {
  context.setUnsigned(static_cast<uint32_t>(currentProcessId()));
  return 1;
}

// --- Open files, processes, sockets and stacks -------------------------------------------------

int OpenFilesFunction::evaluate(ScriptValue& context) {
  std::vector<std::string> names;
  for (uint16_t i = 0; i < gOpenFileCount; ++i) names.emplace_back(gOpenFiles[i].name);
  setLines(context, names);
  return 1;
}

// Exited processes are pruned before the table is read, so the loop uses the updated count.
// Detached processes are left out here, while OpenProcessIdsFunction lists them too; the lines of
// the two answers therefore need not pair up.
int OpenProcessesFunction::evaluate(ScriptValue& context) {
  pruneExitedProcesses();
  std::vector<std::string> names;
  for (uint16_t i = 0; i < gOpenProcessCount; ++i)
    if (gOpenProcesses[i].mode != kOpenModeDetached) names.emplace_back(gOpenProcesses[i].name);
  setLines(context, names);
  return 1;
}

int OpenProcessIdsFunction::evaluate(ScriptValue& context) {
  pruneExitedProcesses();
  std::vector<std::string> ids;
  for (uint16_t i = 0; i < gOpenProcessCount; ++i) {
    // Sixteen characters hold any 32-bit decimal: -2147483648 takes eleven and the terminating
    // zero one more.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(gOpenProcesses[i].processHandle));
    ids.emplace_back(number);
  }
  setLines(context, ids);
  return 1;
}

// The sockets being closed (their last writes still going out) are no longer listed.
int OpenSocketsFunction::evaluate(ScriptValue& context) {
  (void)serviceSocketDeadlines(socketClockNow());
  // The names are gathered only after the deadline pass above, so the list reflects any change
  // that pass made to the sockets.
  std::vector<std::string> names;
  for (const Socket* socket : gSockets)
    if (!socket->closeRequested) names.push_back(socket->name);
  setLines(context, names);
  return 1;
}

int OpenStackWindowsFunction::evaluate(ScriptValue& context) {
  context.clear();
  if (gOpenStacks) gOpenStacks->listProperty(context, kPropertyShortName);
  return 1;
}

// --- The window-system layer's values ----------------------------------------------------------

int PlatformFillAFunction::evaluate(ScriptValue& context) {
  // The four functions from here on share one pattern: the platform object fills the context, and
  // without one the answer is the empty text. They return 1 either way.
  if (gPlatform) gPlatform->fillValueA(context);
  else context.setText(gEmptyText);
  return 1;
}

int PlatformFillBFunction::evaluate(ScriptValue& context) {
  if (gPlatform) gPlatform->fillValueB(context);
  else context.setText(gEmptyText);
  return 1;
}

int PlatformReportAFunction::evaluate(ScriptValue& context) {
  if (gPlatform) gPlatform->systemReportA(context);
  else context.setText(gEmptyText);
  return 1;
}

int PlatformReportBFunction::evaluate(ScriptValue& context) {
  if (gPlatform) gPlatform->systemReportB(context);
  else context.setText(gEmptyText);
  return 1;
}
