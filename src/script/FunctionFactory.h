// The function factory: the node class of each built-in function code.
#pragma once
#include "script/Expression.h"

// Allocates and constructs the node of a built-in function code (1-240). Codes 202-214 and 233,
// and every code outside 1-240, give a plain Expression. Null only when memory runs out.
Expression* makeFunction(int code);
