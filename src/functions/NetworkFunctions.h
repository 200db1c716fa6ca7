// Host names, addresses and socket ends.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// hostAddress: the local end of a socket.
class SocketLocalAddressFunction : public Expression {
 public:
  ~SocketLocalAddressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* socketName = nullptr;
};

// hostAddressToName: the host name of an address.
class HostNameOfAddressFunction : public Expression {
 public:
  ~HostNameOfAddressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// hostName: the name of this host.
class LocalHostNameFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// hostNameToAddress: the addresses of a host.
class HostAddressesFunction : public Expression {
 public:
  ~HostAddressesFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// peerAddress: the far end of a socket.
class SocketPeerAddressFunction : public Expression {
 public:
  ~SocketPeerAddressFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* socketName = nullptr;
};
