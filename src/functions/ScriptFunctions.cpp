// The script's own context, the vocabulary listings, objects and arrays: members and destructors.
#include "functions/ScriptFunctions.h"

#include "script/ObjectRef.h"

XK_EVALUATE_NOT_BUILT(CommandWordsFunction)

XK_EVALUATE_NOT_BUILT(ConstantNamesFunction)

ObjectExistsFunction::~ObjectExistsFunction() { delete object; }

XK_FUNCTION_NOT_BUILT(ObjectExistsFunction)

ArrayShapeFunction::~ArrayShapeFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ArrayShapeFunction)

XK_EVALUATE_NOT_BUILT(FunctionWordsFunction)

ObjectsIntersectFunction::~ObjectsIntersectFunction() {
  delete first;
  delete second;
}

XK_FUNCTION_NOT_BUILT(ObjectsIntersectFunction)

ArrayKeysFunction::~ArrayKeysFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ArrayKeysFunction)

XK_EVALUATE_NOT_BUILT(LocalNamesFunction)

XK_EVALUATE_NOT_BUILT(ContextObjectFunction)

XK_EVALUATE_NOT_BUILT(TrackedObjectNameFunction)

MergeFunction::~MergeFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(MergeFunction)

ParamFunction::~ParamFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ParamFunction)

XK_EVALUATE_NOT_BUILT(ParamCountFunction)

XK_EVALUATE_NOT_BUILT(PropertyWordsFunction)

ArrayDecodeFunction::~ArrayDecodeFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ArrayDecodeFunction)

ArrayEncodeFunction::~ArrayEncodeFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ArrayEncodeFunction)
