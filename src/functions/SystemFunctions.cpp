// Facts about the machine and the running program: members and destructors.
#include "functions/SystemFunctions.h"

XK_EVALUATE_NOT_BUILT(SystemTextAFunction)

XK_EVALUATE_NOT_BUILT(ConstantNumberFunction)

XK_EVALUATE_NOT_BUILT(FileListFunction)

XK_EVALUATE_NOT_BUILT(SystemNumberFunction)

XK_EVALUATE_NOT_BUILT(SystemFillFunction)

SystemQueryAFunction::~SystemQueryAFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(SystemQueryAFunction)

SystemQueryBFunction::~SystemQueryBFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(SystemQueryBFunction)

XK_EVALUATE_NOT_BUILT(EnvironmentFunction)

XK_EVALUATE_NOT_BUILT(FolderListFunction)

CanAllocateFunction::~CanAllocateFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(CanAllocateFunction)

XK_EVALUATE_NOT_BUILT(ConstantTextFunction)

XK_EVALUATE_NOT_BUILT(HostFlagFunction)

XK_EVALUATE_NOT_BUILT(PlatformFillAFunction)

FalseOfTwoFunction::~FalseOfTwoFunction() {
  delete first;
  delete second;
}

XK_FUNCTION_NOT_BUILT(FalseOfTwoFunction)

FalseOfOptionalFunction::~FalseOfOptionalFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(FalseOfOptionalFunction)

XK_EVALUATE_NOT_BUILT(LoadedStacksFunction)

XK_EVALUATE_NOT_BUILT(EmptyFunction)

XK_EVALUATE_NOT_BUILT(OpenFilesFunction)

XK_EVALUATE_NOT_BUILT(OpenProcessesFunction)

XK_EVALUATE_NOT_BUILT(OpenProcessIdsFunction)

XK_EVALUATE_NOT_BUILT(OpenSocketsFunction)

XK_EVALUATE_NOT_BUILT(OpenStackWindowsFunction)

XK_EVALUATE_NOT_BUILT(GlobalTextFunction)

XK_EVALUATE_NOT_BUILT(SystemTextBFunction)

XK_EVALUATE_NOT_BUILT(ProcessIdFunction)

XK_EVALUATE_NOT_BUILT(PlatformReportBFunction)

XK_EVALUATE_NOT_BUILT(PlatformFillBFunction)

XK_EVALUATE_NOT_BUILT(PlatformReportAFunction)
