// Shutdown: everything is torn down in a fixed order, the window-system layer last.
#include <cstdlib>

#include "controls/Button.h"
#include "controls/ButtonMarks.h"
#include "controls/EpsObject.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "controls/Type59Control.h"
#include "functions/ProxyAutoConfigFunction.h"
#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "images/ImageCache.h"
#include "images/paint/ImageCursors.h"
#include "images/paint/PaintBuffers.h"
#include "media/AudioClip.h"
#include "media/MciCommands.h"
#include "media/Player.h"
#include "media/VideoClip.h"
#include "net/Socket.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/Group.h"
#include "objects/LookColors.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "objects/Tooltip.h"
#include "objects/UndoRecorder.h"
#include "objects/VisualEffectPlayer.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "print/PrintSettings.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "script/SoundRecording.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/EventLoop.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "stackfile/OpenFileTable.h"
#include "text/Field.h"
#include "values/Variable.h"

namespace {
// No null test is needed, as delete ignores null. The pointer is cleared after the destructor has
// run, so code called from the destructor still sees the old value, and later steps see null.
template <typename T>
void deleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

void freeAndClear(char*& text) {
  std::free(text);
  text = nullptr;
}

// Variables are released through destroy(1), not delete. It is a member call, so unlike delete it
// needs the null test.
void deleteVariable(Variable*& variable) {
  if (variable) variable->destroy(1);
  variable = nullptr;
}
}  // namespace

// Ends the program's state step by step and returns the exit code. Many steps rely on something a
// later step removes, above all gPlatform, so a new step belongs before the deletion of whatever
// it uses. Most objects are tested for null or deleted through helpers that accept null, so those
// that were never made are passed over.
int shutdownProgram() {
  if (!gNoUserInterface && gPlatform) {
    gPlatform->hideBackdrop(0);
    gPlatform->hideBackdrop(1);
  }

  // Stacks are closed and the selection is emptied while the Application, the templates and the
  // layer still exist, and before gMessagesLocked is set.
  if (gOpenStacks) gOpenStacks->closeAll();
  if (gObjectSelection) gObjectSelection->clear(0);
  if (gPlatform) gPlatform->notify(PlatformNotice::Shutdown);

  gMessagesLocked = 1;
  if (gPlatform) gPlatform->beforeFinalDeletions();

  // The head is read again on each pass, so an object that a destructor adds to the list is
  // deleted too. The node is unlinked before its deletion, which keeps the list from pointing at
  // freed memory.
  while (gDeferredDeletions) {
    ListNode* node = gDeferredDeletions;
    node->removeFrom(gDeferredDeletions);
    delete node;
  }
  deleteAndClear(gTooltip);

  // Files that scripts left open are written out and closed; processes lose their pipes (a
  // process reading its input sees the end). Sockets are closed, the last opened first.
  closeAllOpenFiles();
  closeAllSockets();
  // The sound stops; a temporary clip that was playing goes with it. A recording is written.
  stopCurrentSound();
  stopSoundRecording();
  // The media control devices close.
  mci::closeAllDevices();
  // The list may already be null if start-up has consumed it, and delete accepts that.
  delete gArgumentTexts;
  gArgumentTexts = nullptr;
  gStartupVariableNames.clear();
  // clear() leaves the capacity allocated; this asks for that memory to be given back as well.
  gStartupVariableNames.shrink_to_fit();
  // The proxy script's sandbox ends.
  releaseProxyScriptEngine();

  // These two are only cleared, not deleted here. From this point the destructors below find no
  // home or default stack through the globals.
  gHomeStack = nullptr;
  gDefaultStack = nullptr;
  gStacksInUse.clear();
  // The layer lives on until the end, but once this pointer is null ApplicationWindowEvents drops
  // the events it still receives.
  deleteAndClear(gApplication);
  while (gUngroupedGroups) {
    Control* group = gUngroupedGroups;
    group->removeFrom(gUngroupedGroups);
    delete group;
  }
  freeScriptObjects(gFrontScripts);
  freeScriptObjects(gBackScripts);

  deleteAndClear(gTemplateStack);
  deleteAndClear(gTemplateAudioClip);
  deleteAndClear(gTemplateVideoClip);
  deleteAndClear(gTemplateGroup);
  deleteAndClear(gTemplateCard);
  deleteAndClear(gTemplateButton);
  deleteAndClear(gTemplateGraphic);
  deleteAndClear(gTemplateEpsObject);
  deleteAndClear(gTemplateScrollbar);
  deleteAndClear(gTemplatePlayer);
  deleteAndClear(gTemplateType59);
  if (gPlatform) gPlatform->releaseResources(1);
  // The buffers and cursors are freed with the layer's help, so both calls must come before
  // gPlatform is deleted.
  freePaintBuffers(gPlatform);
  freeImageCursors(gPlatform);
  deleteAndClear(gTemplateImage);
  deleteAndClear(gTemplateField);

  // The selection was emptied near the start; the object itself goes only now, after the groups
  // and templates.
  deleteAndClear(gObjectSelection);
  deleteAndClear(gStacksToRelease);
  deleteAndClear(gOpenStacks);
  deleteAndClear(gPushedCards);
  deleteAndClear(gRecentCards);
  clearQueuedVisualEffects();
  // The cache's contents are freed while the cache object is still whole and reachable through
  // gImageCache.
  if (gImageCache) gImageCache->freeAll();
  deleteAndClear(gImageCache);
  freeBuiltInImageStack();
  destroyMarkImages();

  deleteVariable(gResultVariable);
  deleteVariable(gAuxiliaryVariable);
  deleteVariable(gDialogDataVariable);

  finishLoopTurn();
  while (gGlobalVariables) {
    // The link is read first because the variable can't be touched after destroy(1). The head
    // moves on only once the variable is gone.
    Variable* next = gGlobalVariables->next;
    gGlobalVariables->destroy(1);
    gGlobalVariables = next;
  }
  // The sort variables are cleared without a destroy, unlike the result, auxiliary and dialog
  // variables above.
  gSortItemVariable = nullptr;
  gSortAuxVariable = nullptr;

  deleteAndClear(gCompileErrors);
  deleteAndClear(gRuntimeErrors);
  releaseMemoryReserves();

  deleteAndClear(gClipboard);
  deleteAndClear(gDragData);
  deleteAndClear(gSelectionTransfer);
  freeAndClear(gGlobalText75);
  freeAndClear(gStackFileTypeText);
  freeAndClear(gOtherFileTypeText);
  freeAndClear(gGlobalText142);
  freeAndClear(gCommandLineSetting1);
  // Waiting: the buttons' shared mark images are freed here too once buttons make them.
  if (gLookCode == kLookFlat && !gThemeRenderer) freeLookColors();

  if (gPrintSettings) gPrintSettings->freeStrings();
  deleteAndClear(gPrintSettings);

  deleteAndClear(gUndoRecorder);
  // The renderer has to outlast the look colour step above, which tests gThemeRenderer to decide
  // whether there are colours to free.
  deleteAndClear(gThemeRenderer);

  freeAndClear(gProgramPath);
  // The layer goes last because steps throughout this function call it or take it as an argument.
  deleteAndClear(gPlatform);
  return gExitCode;
}
