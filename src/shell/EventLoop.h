// The main event loop and the work deferred until no handler runs.
#pragma once

// Runs turns until gQuitFlag is set. A turn first clears gAbortScripts (no handler runs between
// turns). It ends the program when nothing keeps it alive (no keep-running option, no stack
// window, no iconified stack, no window of the layer's own, no socket): it then sends the shutdown message
// and sets gQuitFlag. Otherwise it waits for and dispatches events, re-arms the memory reserves, sends the
// debugger's pending trace-done message, deletes parked objects and releases closed stacks, and makes the
// home stack the default stack again.
void runEventLoop();

// The idle step after each wait of the main loop and of the modal loops.
void runIdle(int afterWait);
// The end-of-turn step of the system layer (also run once at shutdown).
void finishLoopTurn();
// One turn of the loop; answers false when the loop must end.
bool runLoopTurn();
