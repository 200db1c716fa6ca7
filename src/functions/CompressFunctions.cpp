// Compression and decompression of data: members and destructors.
#include "functions/CompressFunctions.h"

CompressFunction::~CompressFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(CompressFunction)

DecompressFunction::~DecompressFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(DecompressFunction)
