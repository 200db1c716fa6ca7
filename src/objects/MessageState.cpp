// Definitions of the engine-wide message state and its small helpers.
#include "objects/MessageState.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "shell/ShellGlobals.h"

uint8_t gAbortScripts = 0;
BaseObject* gMessageTarget = nullptr;
uint16_t gTryDepth = 0;
BaseObject* gErrorReportTarget = nullptr;
uint16_t gLookupFrameIndex = 0xFFFF;
NativeWindow* gDebugWindow = nullptr;
Card* gHookCard = nullptr;
uint8_t gHookPending = 0;
ListNode* gFrontScripts = nullptr;
ListNode* gBackScripts = nullptr;
std::vector<Stack*> gStacksInUse;
uint8_t gHandlerPassed = 0;
uint8_t gMessageWatch = 0;
uint8_t gCheckStackDepth = 1;
uint32_t gStackDepthLimit = defaultStackDepthLimit();
uint16_t gMessageRepeatInterval = 200;
NativeWindow* gMessageWindow = nullptr;
BaseObject* gDebuggerObject = nullptr;
uint8_t gDebugResume = 1;
uint16_t gSendNesting = 0;
uint16_t gQuietFailureLevel = 0;
uint8_t gTraceEnabled = 0;
uint64_t gMessagePathGeneration = 1;
HandlerReach* gCallReach = nullptr;

namespace {
double gDispatchTimeout = 0.0;
}  // namespace

void setDispatchTimeout(double seconds) { gDispatchTimeout = seconds; }

uint32_t defaultStackDepthLimit() {
  constexpr uint32_t kMaximum = 2u * 1024 * 1024;
  struct rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaximum;
  rlim_t half = limit.rlim_cur / 2;
  return half < kMaximum ? static_cast<uint32_t>(half) : kMaximum;
}

uint32_t stackDepthLimitFor(uint64_t threadStackSize, bool mainThread, uint64_t stackLimit) {
  // The size assumed where nothing bounds the stack: the usual resource limit of a main thread.
  constexpr uint64_t kAssumedStack = 8u * 1024 * 1024;
  uint64_t size = threadStackSize;
  if (mainThread) {
    // The main thread's stack grows on demand up to the resource limit; without one it would
    // grow into gigabytes before a runaway recursion failed, so it is taken to be the usual size.
    // What the thread reports bounds it too: the room below it up to the next mapping.
    const uint64_t bound = stackLimit == RLIM_INFINITY ? kAssumedStack : stackLimit;
    size = size == 0 ? bound : std::min(size, bound);
  }
  if (size == 0) size = kAssumedStack;
  // A quarter stays free for the frames between two depth checks and for the error report.
  const uint64_t usable = size - size / 4;
  return usable > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(usable);
}

uint32_t maximumStackDepthLimit() {
  size_t size = 0;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  struct rlimit limit;
  const uint64_t stackLimit = getrlimit(RLIMIT_STACK, &limit) == 0 ? uint64_t{limit.rlim_cur} : RLIM_INFINITY;
  return stackDepthLimitFor(size, gettid() == getpid(), stackLimit);
}

bool namesEngineMessage(StringRef name, EngineMessage message) {
  return name.equalsNoCase(engineMessageText(message));
}

void addScriptObject(ListNode*& ring, BaseObject* object) {
  noteMessagePathChanged();
  ScriptObjectEntry* entry = new (std::nothrow) ScriptObjectEntry(object);
  if (entry) entry->appendTo(ring);
}

void freeScriptObjects(ListNode*& ring) {
  noteMessagePathChanged();
  while (ring) {
    ListNode* entry = ring;
    entry->removeFrom(ring);
    delete entry;
  }
}
