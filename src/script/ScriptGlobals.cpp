// Definitions of the engine's variables for scripts.
#include "script/ScriptGlobals.h"

Variable* gGlobalVariables = nullptr;
Variable* gResultVariable = nullptr;
Variable* gAuxiliaryVariable = nullptr;
Variable* gDialogDataVariable = nullptr;
Variable* gSortItemVariable = nullptr;
Variable* gSortAuxVariable = nullptr;
