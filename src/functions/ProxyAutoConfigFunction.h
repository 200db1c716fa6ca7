// The proxy auto-configuration function.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// proxyForUrl: which proxy a URL should be fetched through.
class ProxyAutoConfigFunction : public Expression {
 public:
  ~ProxyAutoConfigFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* url = nullptr;
  Expression* host = nullptr;
  Expression* script = nullptr;
};
