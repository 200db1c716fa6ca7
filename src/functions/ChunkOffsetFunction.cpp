// The chunk offset functions: members and destructors.
#include "functions/ChunkOffsetFunction.h"

ChunkOffsetFunction::~ChunkOffsetFunction() {
  delete target;
  delete text;
  delete skip;
}

XK_FUNCTION_NOT_BUILT(ChunkOffsetFunction)
