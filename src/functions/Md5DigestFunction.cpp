// The MD5 digest function: members and destructors.
#include "functions/Md5DigestFunction.h"

Md5DigestFunction::~Md5DigestFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(Md5DigestFunction)
