// The proxy auto-configuration function: loading the script into the JavaScript interpreter,
// asking its entry function, and the two host functions it is given.
#include "functions/ProxyAutoConfigFunction.h"

#include <cstring>
#include <string>

#include "net/SocketAddress.h"
#include "platform/Platform.h"
#include "platform/ScriptInterpreter.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

ScriptInterpreter* gProxyScriptEngine = nullptr;

namespace {

// The names the proxy auto-configuration format gives the interpreter's language, the entry
// function and the two host functions.
constexpr const char* kInterpreterName = "javascript";
constexpr const char* kEntryFunction = "FindProxyForURL";
constexpr const char* kResolveFunction = "dnsResolve";
constexpr const char* kLocalAddressFunction = "myIpAddress";

char* newText(const std::string& text) {
  if (text.empty()) return nullptr;
  return StringRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()))
      .toCString();
}

// dnsResolve(host): the host's first IPv4 address, dotted; null for another count or no address.
char* resolveHostCallback(const char* const* arguments, int count) {
  return count == 1 ? newText(resolveHostAddress(arguments[0])) : nullptr;
}

// myIpAddress(): the first IPv4 interface that is up and no loopback; null otherwise.
char* localAddressCallback(const char* const*, int count) {
  return count == 0 ? newText(localInterfaceAddress()) : nullptr;
}

// Evaluates an argument as a new zero-terminated text; null when it did not evaluate (it
// recorded its error) or memory ran out.
char* evaluateText(Expression* argument, ScriptValue& value) {
  if (!argument->evaluate(value) || !value.ensureText()) return nullptr;
  return value.getText().toCString();
}

// Loads a script in place of the loaded one; an empty script only releases it.
void loadScript(const char* text) {
  releaseProxyScriptEngine();
  if (!*text || !gPlatform) return;
  ScriptInterpreter* interpreter =
      gPlatform->createScriptInterpreter(StringRef::fromCString(kInterpreterName));
  if (!interpreter) return;
  char* result = nullptr;
  if (!interpreter->defineFunction(kResolveFunction, resolveHostCallback) ||
      !interpreter->defineFunction(kLocalAddressFunction, localAddressCallback) ||
      !(result = interpreter->evaluate(text))) {
    interpreter->release();
    return;
  }
  freeMemory(result);
  gProxyScriptEngine = interpreter;
}

}  // namespace

void releaseProxyScriptEngine() {
  if (gProxyScriptEngine) gProxyScriptEngine->release();
  gProxyScriptEngine = nullptr;
}

ProxyAutoConfigFunction::~ProxyAutoConfigFunction() {
  delete url;
  delete host;
  delete script;
}

ScanStatus ProxyAutoConfigFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseTwoOrThreeArguments(scanner, url, host, script)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileProxyForUrlArguments, scanner);
  return kScanError;
}

int ProxyAutoConfigFunction::evaluate(ScriptValue& value) {
  char* urlText = evaluateText(url, value);
  char* hostText = urlText ? evaluateText(host, value) : nullptr;
  char* scriptText = hostText && script ? evaluateText(script, value) : nullptr;
  if (!urlText || !hostText || (script && !scriptText)) {
    freeMemory(urlText);
    freeMemory(hostText);
    value.clear();
    return 0;
  }
  if (scriptText) loadScript(scriptText);
  freeMemory(scriptText);
  char* answer = nullptr;
  if (gProxyScriptEngine) {
    const char* arguments[] = {urlText, hostText};
    answer = gProxyScriptEngine->callFunction(kEntryFunction, arguments, 2);
    // A script that ran past its time or memory is gone with its interpreter.
    if (!gProxyScriptEngine->isAlive()) releaseProxyScriptEngine();
  }
  value.setCString(answer);
  freeMemory(answer);
  freeMemory(urlText);
  freeMemory(hostText);
  return 1;
}
