// The function nodes of ObjectQueryFunctions.h: members and destructors.
#include "functions/ObjectQueryFunctions.h"

#include "script/ObjectRef.h"

ParentNameFunction::~ParentNameFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(ParentNameFunction)

XK_EVALUATE_NOT_BUILT(TargetFunction)

ContentHeightFunction::~ContentHeightFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(ContentHeightFunction)

OpenStackNameFunction::~OpenStackNameFunction() { delete index; }

XK_FUNCTION_NOT_BUILT(OpenStackNameFunction)

WithinFunction::~WithinFunction() {
  delete object;
  delete point;
}

XK_FUNCTION_NOT_BUILT(WithinFunction)
