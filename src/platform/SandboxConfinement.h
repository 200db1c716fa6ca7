// Shutting a process in for good: after it, the process can only read and write the
// descriptors it holds and end.
#pragma once

// Sets no-new-privileges and enters seccomp's strict mode: from then on every system call but
// read, write, exit and sigreturn kills the process (exit_group too, so the C library's exit
// cannot be used: see endConfined). False when the kernel refuses strict mode (inside a
// seccomp filter, for example); the process is then not confined and must not run what it was
// to confine.
bool confineProcess();

// Ends the calling process with the one exit call strict mode allows. The process must have a
// single thread.
[[noreturn]] void endConfined(int code);
