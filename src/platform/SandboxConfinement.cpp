// No-new-privileges and seccomp's strict mode for the script sandbox.
#include "platform/SandboxConfinement.h"

#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Both are raw system calls: a wrapper that a sanitizer intercepts may make further calls after
// strict mode is on.
bool confineProcess() {
  if (syscall(SYS_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_STRICT, 0, nullptr) == 0;
}

void endConfined(int code) {
  for (;;) syscall(SYS_exit, code);
}
