// The function nodes of RuntimeFunctions.h: members and destructors.
#include "functions/RuntimeFunctions.h"

XK_EVALUATE_NOT_BUILT(CipherNamesFunction)

XK_EVALUATE_NOT_BUILT(ClipboardKindFunction)

XK_EVALUATE_NOT_BUILT(MovieNamesFunction)

XK_EVALUATE_NOT_BUILT(ScreenColorsFunction)

XK_EVALUATE_NOT_BUILT(ScriptLimitsFunction)

XK_EVALUATE_NOT_BUILT(SecondsFunction)

XK_EVALUATE_NOT_BUILT(ModifierKeyFunction)

XK_EVALUATE_NOT_BUILT(PlayingSoundFunction)

XK_EVALUATE_NOT_BUILT(OpenStackFilesFunction)

XK_EVALUATE_NOT_BUILT(FixedTextFunction)

XK_EVALUATE_NOT_BUILT(SystemErrorFunction)

XK_EVALUATE_NOT_BUILT(ScaledClockFunction)

XK_EVALUATE_NOT_BUILT(CurrentTimeFunction)

XK_EVALUATE_NOT_BUILT(VersionFunction)

XK_EVALUATE_NOT_BUILT(ShortStatusFunction)

XK_EVALUATE_NOT_BUILT(WeekdayNamesFunction)

XK_FUNCTION_NOT_BUILT(InsertedScriptsFunction)

XK_FUNCTION_NOT_BUILT(ScreenRectsFunction)
