// Screens, window coordinates and media lists of the window-system layer: members and destructors.
#include "functions/ScreenFunctions.h"

NamedPlatformActionFunction::~NamedPlatformActionFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(NamedPlatformActionFunction)

WindowToScreenPointFunction::~WindowToScreenPointFunction() { delete point; }

XK_FUNCTION_NOT_BUILT(WindowToScreenPointFunction)

ScreenToWindowPointFunction::~ScreenToWindowPointFunction() { delete point; }

XK_FUNCTION_NOT_BUILT(ScreenToWindowPointFunction)

XK_EVALUATE_NOT_BUILT(SoundCompressorsFunction)

XK_EVALUATE_NOT_BUILT(MovieEffectsFunction)

XK_EVALUATE_NOT_BUILT(MovieLibraryVersionFunction)

XK_EVALUATE_NOT_BUILT(ScreenDepthFunction)

XK_EVALUATE_NOT_BUILT(ScreenCentreFunction)

XK_EVALUATE_NOT_BUILT(PlatformInfoTextFunction)

XK_EVALUATE_NOT_BUILT(PlatformKindFunction)

XK_EVALUATE_NOT_BUILT(SoundInputLevelFunction)
