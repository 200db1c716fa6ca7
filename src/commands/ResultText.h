// The result's fixed texts: how commands report the outcome of an operation in the result.
#pragma once
#include "script/ScriptGlobals.h"
#include "values/Variable.h"

// Puts the fixed text into the result (a failure's outcome).
inline void setResultText(const char* text) {
  if (gResultVariable) gResultVariable->setText(StringRef::fromCString(text));
}

// Whether the result holds no text.
inline bool resultIsEmpty() { return !gResultVariable || gResultVariable->value.text.length == 0; }

// Empties the result (success).
inline void clearResult() {
  if (gResultVariable) gResultVariable->clear();
}
