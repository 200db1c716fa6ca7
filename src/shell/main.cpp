// Program entry of xk.
#include <unistd.h>

#include "shell/Startup.h"

int main(int argc, char** argv) { return runProgram(argc, argv, environ) & 0xFF; }
