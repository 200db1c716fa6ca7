// The engine-wide state that message sending reads and writes: locks, the target, the front and
// back scripts, the stacks in use, the depth check, message watch and the debugger's switches.
#pragma once
#include <cstdint>
#include <vector>

#include "objects/ListNode.h"
#include "script/EngineMessages.h"
#include "shell/ShellGlobals.h"  // gStackBase
#include "values/StringRef.h"

class BaseObject;
class Card;
class Handler;
class NativeWindow;
class Script;
class Stack;

// An entry of the front or the back scripts: an object whose script stands before or after
// every message path. Entries of deleted objects are marked removed and skipped.
class ScriptObjectEntry : public ListNode {
 public:
  explicit ScriptObjectEntry(BaseObject* entryObject) : object(entryObject) {}
  BaseObject* object;
  uint8_t removed = 0;
};

// Message-send results (the values of the matching ExecStatus results).
// (clang-format 14 misreads an attribute on an enum.)
// clang-format off
enum [[nodiscard]] SendStatus : int {
  kSendError = 0,
  kSendHandled = 1,
  kSendPassed = 8,
  kSendNotHandled = 10,
};
// clang-format on

// Whether a message goes on along its path after a stage answered the status.
inline bool goesOn(SendStatus status) { return status == kSendPassed || status == kSendNotHandled; }
// The status after a later stage: a message an earlier stage passed stays passed when the later
// stage does not handle it.
inline SendStatus combinePassed(SendStatus earlier, SendStatus later) {
  return earlier == kSendPassed && later == kSendNotHandled ? kSendPassed : later;
}

// How BaseObject::sendMessage sends; the bits combine.
enum SendOptions : uint8_t {
  kSendPlain = 0,
  kSendSetsTarget = 1,       // the object's stack is the default stack and the object the target
  kSendCallerHandles = 2,    // the caller deals with the result
  kSendReachesDisabled = 4,  // a disabled object gets it under the browse tool too
};
constexpr SendOptions operator|(SendOptions a, SendOptions b) {
  return static_cast<SendOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// How far one stage of the message path (BaseObject::handleMessage) hands a message on.
enum PathReach : uint8_t {
  kStageOnly = 0,              // the object's own and shared scripts
  kPassUp = 1,                 // then, while passed or not handled, the owner's stage
  kPassUpWithBackgrounds = 3,  // for a card or its controls: the background groups before the owner
};

// Handler and message kinds.
enum HandlerKind : int {
  kMessageHandler = 1,
  kFunctionHandler = 2,
  kGetterHandler = 3,
  kSetterHandler = 4,
};

// Bits of the per-object message cache.
enum MessageCacheBits : uint8_t {
  kHandlesIdleTick = 0x01,
  kHandlesPointerInside = 0x02,
  kHandlesPointerStillPressed = 0x04,
  kScriptFailedToCompile = 0x08,
  kHandlesGroupEntering = 0x10,
  kHandlesGroupEntered = 0x20,
  kHandlesObjectResized = 0x40,
  kHandlesGroupLeaving = 0x80,
};

// Bit of the Application's flags word: the home stack's script stands in the path of every
// main stack (else main stacks skip it).
inline constexpr uint32_t kApplicationHomeInPath = 0x8000;

extern uint8_t gAbortScripts;             // set to stop all running handlers
extern BaseObject* gMessageTarget;        // the object that received the message being handled
extern uint16_t gTryDepth;                // try blocks being executed
extern BaseObject* gErrorReportTarget;    // receives error notices when set
extern uint16_t gLookupFrameIndex;        // debugger frame selection; every send sets 0xFFFF
extern NativeWindow* gDebugWindow;        // the debugged stack's window while a notice waits
extern Card* gHookCard;                   // the card that scripts' own sends also offer messages to
extern uint8_t gHookPending;              // gHookCard is to see the message under way
extern ListNode* gFrontScripts;           // ScriptObjectEntry ring
extern ListNode* gBackScripts;            // ScriptObjectEntry ring
extern std::vector<Stack*> gStacksInUse;  // newest last
extern uint8_t gHandlerPassed;            // set when a handler ended with pass
extern uint8_t gMessageWatch;             // message-watch mode
extern uint8_t gCheckStackDepth;          // the depth check runs while set
extern uint32_t gStackDepthLimit;         // bytes of machine stack allowed from gStackBase
extern uint16_t gMessageRepeatInterval;   // milliseconds between idle ticks
extern NativeWindow* gMessageWindow;      // the window a message passed up from
extern BaseObject* gDebuggerObject;       // the stack being debugged, or null
extern uint8_t gDebugResume;              // clear while a debugger notice waits for its resume
extern uint8_t gTraceEnabled;
extern uint16_t gSendNesting;  // message sends under way
// After an error notice the debugger has seen, the failure unwinds with error recording
// suppressed (gErrorSuppressDepth raised once) until the send at this nesting ends; 0: none.
extern uint16_t gQuietFailureLevel;

// Counts the changes that can change which handler a message reaches: scripts compiled or
// dropped, the front and back scripts, the stacks in use, shared scripts, externals, objects
// made, deleted or moved, groups placed or removed, main stacks, stacks opened or closed, and
// the debugger. What a call site remembers of a message's path holds while it is unchanged.
extern uint64_t gMessagePathGeneration;
inline void noteMessagePathChanged() { ++gMessagePathGeneration; }

// What a call site remembers of the path its message took: the handler each script it passed
// answered for the message (null: none that messages reach), for the first kEntries scripts.
// An answer depends only on the script, the kind and the name, so a remembered answer is the
// lookup's own while the generation it was recorded in holds.
struct HandlerReach {
  static constexpr int kEntries = 4;
  HandlerReach(int messageKind, StringRef messageName) : name(messageName.pointer), kind(messageKind) {}
  uint64_t generation = 0;
  const uint8_t* name;  // the call's message: its kind and the name's bytes
  int kind;
  const Script* scripts[kEntries] = {};
  Handler* handlers[kEntries] = {};
  uint8_t count = 0;
};
// The record of the call whose message is being looked up along its path, or null. A call sets
// it around its walk; every handler run and every other send suspends it, so that only the
// lookups of that message use it.
extern HandlerReach* gCallReach;

// Sets how long one dispatch may run before scripts are asked to yield (0 = no limit): every
// message send sets it, and the main loop clears it after each turn.
void setDispatchTimeout(double seconds);

// The depth limit for a machine stack of the process's size: half of it, at most 2 MiB.
uint32_t defaultStackDepthLimit();
// The call-depth limit in bytes of machine stack that a request may raise it to: what the
// thread's stack can hold, less a reserve for the frames between two depth checks.
uint32_t maximumStackDepthLimit();
// The same for a thread whose stack is threadStackSize bytes as the thread reports it (0 when
// unknown), the main thread or another, under a stack resource limit of stackLimit bytes
// (RLIM_INFINITY when unlimited). A main thread's stack counts as at most the resource limit,
// and as 8 MiB without one, as does a stack of unknown size.
uint32_t stackDepthLimitFor(uint64_t threadStackSize, bool mainThread, uint64_t stackLimit);
// The distance in bytes between gStackBase and the caller's frame; 0 when gStackBase is unset.
inline uint32_t machineStackDistance(const void* frame) {
  if (!gStackBase) return 0;
  const uintptr_t base = reinterpret_cast<uintptr_t>(gStackBase);
  const uintptr_t here = reinterpret_cast<uintptr_t>(frame);
  const uintptr_t distance = base > here ? base - here : here - base;
  return distance > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(distance);
}

// Whether the name is the engine message itself (the same pointer), as the engine's own sends
// are recognised.
inline bool isEngineMessage(StringRef name, EngineMessage message) {
  return name.pointer == reinterpret_cast<const uint8_t*>(engineMessageName(message));
}
// Whether the name reads as the engine message's name (for names that went through the queue,
// which copies them). Letters are compared without case.
bool namesEngineMessage(StringRef name, EngineMessage message);

// Appends an entry for the object to a front or back script ring.
void addScriptObject(ListNode*& ring, BaseObject* object);
// Frees every entry of a ring.
void freeScriptObjects(ListNode*& ring);
