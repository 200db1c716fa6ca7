// The function nodes of SelectionFunctions.h: members and destructors.
#include "functions/SelectionFunctions.h"

#include "objects/Selection.h"
#include "script/ObjectRef.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

// Waiting: the highlighted button of a family and the selection of a menu button come with
// buttons; the text selection of a field, the active field and the edited image with the
// field's and the paint tools' selection state.

FamilyHiliteFunction::~FamilyHiliteFunction() {
  delete family;
  delete object;
}

XK_FUNCTION_NOT_BUILT(FamilyHiliteFunction)

SelectedChunkFunction::~SelectedChunkFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(SelectedChunkFunction)

XK_EVALUATE_NOT_BUILT(SelectedFieldFunction)

XK_EVALUATE_NOT_BUILT(SelectedImageFunction)

SelectedLineFunction::~SelectedLineFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(SelectedLineFunction)

SelectedLocationFunction::~SelectedLocationFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(SelectedLocationFunction)

SelectedTextFunction::~SelectedTextFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(SelectedTextFunction)

// The long ids of the objects selected in edit mode, one per line.
int SelectedObjectsFunction::evaluate(ScriptValue& context) {
  if (gObjectSelection) gObjectSelection->getNames(context);
  else context.setText(gEmptyText);
  return 1;
}
