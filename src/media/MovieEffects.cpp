// The movie layer's effects: an empty list and a chooser that reports it.
#include "media/MovieEffects.h"

#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

void listMovieEffects(ScriptValue& value) { value.setText(gEmptyText); }

bool chooseMovieEffect(ScriptValue& value) {
  value.clear();
  if (gResultVariable) gResultVariable->setText(StringRef::fromCString(kNoMovieEffectsText));
  return false;
}
