// The proxy auto-configuration function: members and destructors.
#include "functions/ProxyAutoConfigFunction.h"

ProxyAutoConfigFunction::~ProxyAutoConfigFunction() {
  delete url;
  delete host;
  delete script;
}

XK_FUNCTION_NOT_BUILT(ProxyAutoConfigFunction)
