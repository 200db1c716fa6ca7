// A script engine double for tests of message sending: handlers are test functions registered
// per object, external libraries and shared scripts are labels, and what ran is logged.
#pragma once
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/ScriptEngine.h"
#include "objects/SharedScripts.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "values/ScriptValue.h"

class ScriptEngineDouble : public ScriptEngine {
 public:
  // A handler body: the object the handler runs for and the arguments; answers the status.
  using Body = std::function<int(BaseObject* target, Parameter* parameters)>;

  struct HandlerDouble {
    BaseObject* owner;
    int kind;
    std::string name;
    bool directOnly;
    Body body;
  };

  ScriptEngineDouble() : previous_(gScriptEngine) { gScriptEngine = this; }
  ~ScriptEngineDouble() override { gScriptEngine = previous_; }

  // Gives the object a script (when it has none) with one more handler.
  Handler* addHandler(BaseObject* object, const char* name, Body body, int kind = kMessageHandler,
                      bool directOnly = false) {
    if (!object->script) object->setScript(StringRef::fromCString("-- handlers of the test\n"));
    handlers_.push_back(HandlerDouble{object, kind, lower(name), directOnly, std::move(body)});
    return reinterpret_cast<Handler*>(&handlers_.back());
  }
  // A handler that logs the label and answers the status.
  Handler* addLogging(BaseObject* object, const char* name, const std::string& label, int status) {
    return addHandler(object, name, [this, label, status](BaseObject*, Parameter*) {
      log.push_back(label);
      return status;
    });
  }
  void failCompiling(BaseObject* object) {
    if (!object->script) object->setScript(StringRef::fromCString("this does not compile\n"));
    failing_.insert(object);
  }
  // Makes the object borrow another object's script (an entry bound to it at once).
  void shareScript(BaseObject* user, BaseObject* scriptObject) {
    SharedScriptUse* use = findSharedScriptEntry(user, static_cast<uint32_t>(++shareCount_), "double");
    use->getEntry()->setObject(scriptObject);
    user->borrowScript(use);
  }
  // A loaded external library that logs its label and answers the status.
  ExternalsLibrary* makeExternal(const std::string& label, int status) {
    externals_.push_back({label, status});
    return reinterpret_cast<ExternalsLibrary*>(&externals_.back());
  }

  Script* compileScript(BaseObject* object, StringRef) override {
    ++compileCount;
    if (failing_.count(object)) return nullptr;
    return reinterpret_cast<Script*>(object);
  }
  Handler* findHandler(Script* script, int kind, StringRef name) override {
    auto* owner = reinterpret_cast<BaseObject*>(script);
    std::string wanted = lower(std::string(name.view()));
    for (HandlerDouble& handler : handlers_)
      if (handler.owner == owner && handler.kind == kind && handler.name == wanted)
        return reinterpret_cast<Handler*>(&handler);
    return nullptr;
  }
  bool isDirectCallOnly(const Handler* handler) override { return cast(handler)->directOnly; }
  int getHandlerKind(const Handler* handler) override { return cast(handler)->kind; }
  StringRef getHandlerName(const Handler* handler) override {
    const std::string& name = cast(handler)->name;
    return StringRef(name.data(), static_cast<uint32_t>(name.size()));
  }
  SendStatus runHandler(Handler* handler, ScriptValue& context, Parameter* parameters) override {
    const auto status = static_cast<SendStatus>(cast(handler)->body(context.target, parameters));
    if (status == kSendPassed) gHandlerPassed = 1;
    return status;
  }
  bool executeText(BaseObject* object, StringRef text) override {
    executed.push_back({object, std::string(text.view())});
    return true;
  }
  SendStatus callExternal(ExternalsLibrary* library, BaseObject*, int, StringRef, Parameter*) override {
    auto* external = reinterpret_cast<External*>(library);
    log.push_back(external->label);
    return static_cast<SendStatus>(external->status);
  }
  void resolveValueSource(ScriptValue& value) override {
    ++resolveCount;
    ScriptEngine::resolveValueSource(value);
  }

  std::vector<std::string> log;
  std::vector<std::pair<BaseObject*, std::string>> executed;
  int compileCount = 0;
  int resolveCount = 0;

 private:
  int shareCount_ = 0;
  struct External {
    std::string label;
    int status;
  };
  static std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(foldCaseChar(static_cast<uint8_t>(c)));
    return text;
  }
  static const HandlerDouble* cast(const Handler* handler) {
    return reinterpret_cast<const HandlerDouble*>(handler);
  }

  ScriptEngine* previous_;
  std::list<HandlerDouble> handlers_;
  std::list<External> externals_;
  std::set<BaseObject*> failing_;
};

// The text of a parameter, for checks.
inline std::string parameterText(Parameter* parameter) {
  if (!parameter) return std::string();
  ScriptValue value;
  parameter->value.toScriptValue(value, false);
  return std::string(value.getText().view());
}
