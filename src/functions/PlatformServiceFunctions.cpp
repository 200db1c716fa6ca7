// Services of the system layer: members and destructors.
#include "functions/PlatformServiceFunctions.h"

PlatformServiceEFunction::~PlatformServiceEFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(PlatformServiceEFunction)

PlatformServiceCFunction::~PlatformServiceCFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(PlatformServiceCFunction)

XK_EVALUATE_NOT_BUILT(PlatformServiceFFunction)

PlatformServiceAFunction::~PlatformServiceAFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(PlatformServiceAFunction)

PlatformServiceDFunction::~PlatformServiceDFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(PlatformServiceDFunction)

PlatformServiceBFunction::~PlatformServiceBFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(PlatformServiceBFunction)

XK_EVALUATE_NOT_BUILT(PlatformTextFunction)

XK_EVALUATE_NOT_BUILT(TemporaryFileNameFunction)
