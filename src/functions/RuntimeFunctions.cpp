// The function nodes of RuntimeFunctions.h: members and destructors; the current time and the
// weekday names.
#include "functions/RuntimeFunctions.h"

#include "functions/CryptoLibrary.h"
#include "functions/PointerFunctions.h"
#include "platform/Platform.h"
#include "script/ScriptGlobals.h"
#include "values/DateConversion.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// The list stays empty and the result says why when the crypto library cannot be started.
int CipherNamesFunction::evaluate(ScriptValue& context) {
  if (!listCiphers(context) && gResultVariable)
    gResultVariable->value.setText(StringRef::fromCString(kCryptoNotAvailableText));
  return 1;
}

XK_EVALUATE_NOT_BUILT(ClipboardKindFunction)

XK_EVALUATE_NOT_BUILT(MovieNamesFunction)

XK_EVALUATE_NOT_BUILT(ScreenColorsFunction)

XK_EVALUATE_NOT_BUILT(ScriptLimitsFunction)

XK_EVALUATE_NOT_BUILT(SecondsFunction)

int ModifierKeyFunction::evaluate(ScriptValue& context) {
  context.setCString(keyStateWord(gPlatform && (gPlatform->getModifierState() & kShiftKeyBit)));
  return 1;
}

XK_EVALUATE_NOT_BUILT(PlayingSoundFunction)

XK_EVALUATE_NOT_BUILT(OpenStackFilesFunction)

XK_EVALUATE_NOT_BUILT(FixedTextFunction)

XK_EVALUATE_NOT_BUILT(SystemErrorFunction)

XK_EVALUATE_NOT_BUILT(ScaledClockFunction)

int CurrentTimeFunction::evaluate(ScriptValue& value) {
  formatCurrentTime(0, value);
  return 1;
}

XK_EVALUATE_NOT_BUILT(VersionFunction)

XK_EVALUATE_NOT_BUILT(ShortStatusFunction)

int WeekdayNamesFunction::evaluate(ScriptValue& value) {
  listWeekdayNames(0, value);
  return 1;
}

XK_FUNCTION_NOT_BUILT(InsertedScriptsFunction)

XK_FUNCTION_NOT_BUILT(ScreenRectsFunction)
