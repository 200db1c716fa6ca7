// The function nodes of SelectionFunctions.h: members and destructors.
#include "functions/SelectionFunctions.h"

#include "script/ObjectRef.h"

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

XK_EVALUATE_NOT_BUILT(SelectedObjectsFunction)
