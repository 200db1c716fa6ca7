// The variables the engine keeps for scripts: the global variables, the result and the
// engine's own helper variables.
#pragma once

class Variable;

// Made at start-up, deleted at shutdown; null before and after.
extern Variable* gGlobalVariables;     // newest first
extern Variable* gResultVariable;      // the result
extern Variable* gAuxiliaryVariable;   // "<auxiliary>"
extern Variable* gDialogDataVariable;  // "<dialogdata>", the dialog data
extern Variable* gSortItemVariable;    // "each", the item a sort key expression reads
extern Variable* gSortAuxVariable;     // "<s>"
