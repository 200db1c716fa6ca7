// The main event loop.
#include "shell/EventLoop.h"

#include <algorithm>

#include "net/Socket.h"
#include "objects/BaseObject.h"
#include "objects/BusyState.h"
#include "objects/Card.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Tooltip.h"
#include "objects/VisualEffectPlayer.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Allocator.h"
#include "shell/CommandLine.h"
#include "shell/ShellGlobals.h"

namespace {

// Sends an engine message without parameters to an object, as the loop's own steps do.
void sendNotice(BaseObject* object, EngineMessage message, bool callerHandles) {
  if (!object) return;
  // The loop goes on whatever a notice's handlers answer.
  (void)object->sendMessage(engineMessageText(message), nullptr,
                            callerHandles ? kSendSetsTarget | kSendCallerHandles : kSendSetsTarget);
}

// A message already due (the error or close message of the last socket, say) is delivered before the
// program ends; messages due later keep nothing running.
bool nothingKeepsRunning() {
  return gKeepRunning == 0 && gIconifiedStackCount == 0 && (!gPlatform || gPlatform->ownWindowCount == 0) &&
         (!gOpenStacks || !gOpenStacks->hasWindows()) && gSockets.empty() &&
         (!gPlatform || !gPlatform->hasMessageDueBy(gPlatform->now()));
}
}  // namespace

void runIdle(int) {}

void finishLoopTurn() {}

bool runLoopTurn() {
  // No handler runs between turns: the abort that stopped the last ones (exit to top, the
  // debugger's abort) must not refuse the messages that come later, the shutdown message first.
  gAbortScripts = 0;
  // The sweep removes closed sockets and notices passed deadlines; the wait ends by the next one.
  double wait = gMaxEventWait;
  if (!gSockets.empty() && gPlatform)
    wait = std::min(wait, serviceSocketDeadlines(gPlatform->now()) - gPlatform->now());
  if (nothingKeepsRunning()) {
    BaseObject* card = gDefaultStack ? gDefaultStack->getCard(0) : nullptr;
    sendNotice(card, kMessageShutdownNotice, true);
    gQuitFlag = 1;
    return false;
  }
  // Effects the handlers of the last turn queued and nothing played are not kept for a later card
  // change.
  clearQueuedVisualEffects();
  endBusyBeforeWait();
  gPlatform->wait(wait, 1, 1);
  runIdle(1);
  rearmMemoryReserves();
  if (gPendingTraceDone) {
    BaseObject* target = gPendingTraceDone;
    gPendingTraceDone = nullptr;
    sendNotice(target, kMessageTraceDoneNotice, false);
  }
  if ((gStacksToRelease && !gStacksToRelease->isEmpty()) || gDeferredDeletions) {
    if (gTooltip) gTooltip->setText(nullptr);
    while (gDeferredDeletions) {
      ListNode* node = gDeferredDeletions;
      node->removeFrom(gDeferredDeletions);
      delete node;
    }
    if (gStacksToRelease) gStacksToRelease->releaseAll();
  }
  finishLoopTurn();
  gPlatform->afterTurn();
  gDefaultStack = gHomeStack;
  setDispatchTimeout(0.0);
  return true;
}

void runEventLoop() {
  while (gQuitFlag == 0) {
    if (!runLoopTurn()) return;
  }
}
