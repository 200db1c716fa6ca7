// The state of the one popup-menu tracking under way, which the pointer and key code of every
// object reads; the tracking itself is BaseObject's (beginTracking, endTracking).
#pragma once
#include <cstdint>

class BaseObject;
class Stack;

// The menu stack being tracked; null while no tracking is under way.
extern Stack* gCurrentTracker;
// The pointer's place, in the tracking object's stack window, when the tracking began.
extern int16_t gTrackPressX;
extern int16_t gTrackPressY;
// Raised when a tracking begins and lowered when it ends.
extern uint8_t gTrackingDepth;
// The object that began the tracking under way (scripts' tracked object); null without one.
extern BaseObject* gTrackedObject;
// A release closer than this many pixels to the press point in both axes counts as a click at
// the press point: the menu stays up (the engine-wide drag delta).
extern uint16_t gClickSlop;
// Set while a menu stack chooses its item by a release.
extern uint8_t gMenuReleaseInProgress;

// The menu stack the last ended tracking closed, while it exists: handlers that ran as the
// tracking ended may have deleted it (then null).
Stack* lastTrackedMenu();

// A stack is going away: a tracking of it ends without touching it (the tracking object lets the
// pointer and the events go), and it is no longer the last tracked menu.
void forgetMenuStack(Stack* stack);
