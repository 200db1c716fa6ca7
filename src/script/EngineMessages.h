// The system's own messages: one constant per engine message, and its name.
#pragma once
#include "values/StringRef.h"

// Every message the engine sends by itself. The names live in the vocabulary (Vocabulary.cpp),
// the one place that spells them; the engine recognises its own messages by the identity of
// the name's pointer, so always take the name from engineMessageName.
enum EngineMessage : int {
  kMessageStartupNotice,             // the start-up message, to the default stack's current card
  kMessageShutdownRequest,           // asks whether the program may quit
  kMessageShutdownNotice,            // the program quits
  kMessageInstanceCheckMessage,      // a second start of the program found this one running
  kMessageExecutionErrorNotice,      // a message failed at top level
  kMessageScriptErrorNotice,         // a script failed to compile
  kMessageStackNameConflict,         // a stack with the name of an open one is opened
  kMessageIdleTick,                  // the repeated idle message
  kMessageTimerTick,                 // an object's own timed work (internal)
  kMessageRepeatTick,                // an object's own repeated work (internal)
  kMessageFieldDragTick,             // a field scrolling during a text drag (internal)
  kMessageSoundTimerMessage,         // an audio clip polling its playback (internal)
  kMessageDebugStepNotice,           // the debugger steps to a statement
  kMessageBreakpointNotice,          // a breakpoint was reached
  kMessageErrorHookNotice,           // a statement failed while debugging
  kMessageTraceDoneNotice,           // the debugger finished
  kMessageDebugValueNotice,          // a watched variable changed
  kMessageHandlerEnteredNotice,      // message watch: a handler is about to run
  kMessageMessageUnhandledNotice,    // message watch: a message went unhandled
  kMessagePointerPressed,            // a mouse button was pressed
  kMessagePointerReleased,           // a mouse button was released over the object
  kMessagePointerReleasedOutside,    // a mouse button was released outside the object
  kMessageDoublePressed,             // a double press
  kMessageDoubleReleased,            // a double release
  kMessagePointerMoved,              // the pointer moved
  kMessagePointerEntered,            // the pointer entered the object
  kMessagePointerLeft,               // the pointer left the object
  kMessagePointerInside,             // the pointer rests inside the object
  kMessagePointerStillPressed,       // the button stays pressed
  kMessageKeyTyped,                  // a key with text was typed
  kMessageKeyReleased,               // a key was released
  kMessageRawKeyPressed,             // any key was pressed
  kMessageRawKeyReleased,            // any key was released
  kMessageControlKeyTyped,           // a key was typed with the command (control) modifier
  kMessageOptionKeyTyped,            // a key was typed with the option (alt) modifier
  kMessageFunctionKeyPressed,        // a function key
  kMessageReturnKeyPressed,          // the return key
  kMessageEnterKeyPressed,           // the enter key
  kMessageTabKeyPressed,             // the tab key
  kMessageEscapeKeyPressed,          // the escape key
  kMessageBackspaceKeyPressed,       // the backspace key
  kMessageDeleteKeyPressed,          // the delete key
  kMessageArrowKeyPressed,           // an arrow key
  kMessageCopyKeyPressed,            // the copy key
  kMessageCutKeyPressed,             // the cut key
  kMessagePasteKeyPressed,           // the paste key
  kMessageUndoKeyPressed,            // the undo key
  kMessageReturnInField,             // return typed in a field
  kMessageEnterInField,              // enter typed in a field
  kMessageHelpRequested,             // help asked for an object
  kMessageDragStarted,               // a drag started from the object
  kMessageDragEntered,               // a drag entered the object
  kMessageDragMoved,                 // a drag moved over the object
  kMessageDragLeft,                  // a drag left the object
  kMessageDragDropped,               // a drag was dropped on the object
  kMessageDragEnded,                 // a drag from the object ended
  kMessageFocusGained,               // the object got the keyboard focus
  kMessageFocusLost,                 // the object lost the keyboard focus
  kMessageFieldEditingBegun,         // an editable field got the focus
  kMessageFieldLeft,                 // a field lost the focus unchanged
  kMessageFieldEditedAndLeft,        // a field lost the focus after changes
  kMessageTextSelectionChanged,      // the selected text changed
  kMessageTextRunClicked,            // linked text was clicked
  kMessageObjectSelectionChanged,    // the selected objects changed
  kMessageScrollValueChanged,        // a scrollbar's value changed
  kMessageScrollLineBack,            // a scrollbar stepped one line back
  kMessageScrollLineForward,         // a scrollbar stepped one line on
  kMessageScrollPageBack,            // a scrollbar stepped one page back
  kMessageScrollPageForward,         // a scrollbar stepped one page on
  kMessageScrollToStart,             // a scrollbar went to its start
  kMessageScrollToEnd,               // a scrollbar went to its end
  kMessageMenuLineChosen,            // a menu line was chosen
  kMessageColorPicked,               // a colour was picked
  kMessageObjectMoved,               // a control was moved
  kMessageObjectResized,             // a control was resized
  kMessageObjectRenamed,             // an object was renamed
  kMessageIdChanged,                 // an object's id changed
  kMessageObjectCreated,             // a new group was made
  kMessageStackCreated,              // a new stack was made
  kMessageStackPreOpening,           // a stack is about to open
  kMessageStackOpened,               // a stack opened
  kMessageStackClosing,              // a stack closes
  kMessageStackMoved,                // a stack window moved
  kMessageStackResized,              // a stack window was resized
  kMessageStackDeleting,             // a stack is deleted
  kMessageMainStackChanged,          // a stack's main stack changed
  kMessageCloseRequested,            // the window's close box was used
  kMessageSaveRequested,             // a stack is about to be saved
  kMessageStackInUseNotice,          // a stack was taken into use
  kMessageStackReleasedNotice,       // a stack was released from use
  kMessageCardPreOpening,            // a card is about to open
  kMessageCardOpened,                // a card opened
  kMessageCardLeaving,               // a card closes
  kMessageCardDeleting,              // a card is deleted
  kMessageBackgroundEnteringNotice,  // a background is about to open on the card
  kMessageBackgroundEnteredNotice,   // a background opened on the card
  kMessageBackgroundLeftNotice,      // a background closed on the card
  kMessageGroupEntering,             // a group is about to open
  kMessageGroupEntered,              // a group opened
  kMessageGroupLeaving,              // a group closes
  kMessageBackgroundDeleting,        // a background group is deleted
  kMessageGroupDeleting,             // a group is deleted
  kMessageButtonDeleting,            // a button is deleted
  kMessageFieldDeleting,             // a field is deleted
  kMessageScrollbarDeleting,         // a scrollbar is deleted
  kMessagePlayerDeleting,            // a player is deleted
  kMessageImageDeleting,             // an image is deleted
  kMessageGraphicDeleting,           // a graphic is deleted
  kMessageEpsDeleting,               // an EPS object is deleted
  kMessageType59Deleting,            // a widget is deleted
  kMessageScriptEditRequested,       // a script is to be edited
  kMessagePlaybackStarted,           // a player started playing
  kMessagePlaybackStopped,           // playing stopped
  kMessageMovieTimeChanged,          // a player's time changed
  kMessageMovieTextEvent,            // a movie reached a text sample
  kMessageVrHotspotEvent,            // a panorama hot spot was clicked
  kMessageVrNodeChanged,             // a panorama node changed
  kMessageSocketClosed,              // a socket was closed by the peer
  kMessageSocketError,               // a socket failed
  kMessageSocketTimedOut,            // a socket operation timed out
  kMessageLoadRequest,               // the load command asks scripts to fetch a resource
  kMessageUnloadRequest,             // the unload command asks scripts to drop a resource
  kMessagePostRequest,               // the post command asks scripts to send data
  kMessageUrlDeleteRequest,          // the delete command asks scripts to delete a resource
  kMessageQueryMessage,              // the cached-resources function asks scripts
  kMessageArgumentQueryMessage,      // the resource-status function asks scripts
  kMessageStackActivated,            // a stack window was activated again after losing the focus
  kMessageStackDeactivated,          // a stack window lost the focus
  kMessageStackIconified,            // a stack window was iconified
  kMessageStackUniconified,          // an iconified stack window was restored
  kEngineMessageCount,
};

// The name of an engine message (a constant text; the same pointer every time). An out-of-range
// value gives the empty text.
const char* engineMessageName(EngineMessage message);
StringRef engineMessageText(EngineMessage message);
