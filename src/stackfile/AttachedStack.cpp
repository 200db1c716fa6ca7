// The attached-stack marker, kept in the program's data where the attaching tool can patch it.
#include "stackfile/AttachedStack.h"

// volatile keeps the compiler from folding reads of the marker into constants: the tool changes
// these bytes in the program file after it is built.
volatile char gAttachedStackMarker[kAttachedStackMarkerSize] = {
    '\x01', 'x', 'k', 'S', 'T', 'A', 'K', '\x02', 'X'};

bool isStandaloneMode() { return gAttachedStackMarker[kAttachedStackMarkerIdLength] != 'X'; }
