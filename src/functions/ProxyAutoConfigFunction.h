// The proxy auto-configuration function and the one interpreter that holds its script.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

class ScriptInterpreter;

// The interpreter holding the most recently loaded proxy script; null at start, after an empty
// script, and after a script that failed to load or an interpreter that lost its state.
extern ScriptInterpreter* gProxyScriptEngine;

// proxyForUrl(url, host [, script]): the proxy the script's FindProxyForURL names for the URL
// and host, or empty. A script argument first replaces the loaded script (an empty one only
// releases it). Compile error 9 for other argument counts; no run-time error of its own.
class ProxyAutoConfigFunction : public Expression {
 public:
  ~ProxyAutoConfigFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* url = nullptr;
  Expression* host = nullptr;
  Expression* script = nullptr;
};

// Ends the loaded proxy script's interpreter, if any (at shutdown).
void releaseProxyScriptEngine();
