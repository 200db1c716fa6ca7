// The JavaScript that the sandbox runs before any script: the predefined functions of proxy
// auto-configuration scripts.
#pragma once

// A script whose value is a function: called with the milliseconds since 1970 and the local
// offset in minutes, it sets the time that the date and time functions see. Running it defines
// the predefined functions as globals; `dnsResolve` and `myIpAddress`, which some of them call,
// are the program's host functions, defined later.
extern const char kPreludeScript[];
