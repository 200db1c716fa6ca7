// The statement factory: the node class of each statement code.
#pragma once
#include "script/Statement.h"

// Allocates and constructs the node of a statement code (1-128). Codes 84 and 115, and every
// code outside 1-128, give a plain Statement. Null only when memory runs out.
Statement* makeStatement(int code);
