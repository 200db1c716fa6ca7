// Host names, addresses and socket ends: evaluations over the socket table and the lookups.
#include "functions/NetworkFunctions.h"

#include <string>

#include "net/Socket.h"
#include "net/SocketAddress.h"
#include "script/ErrorCodes.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// This text becomes the function's value while the evaluation still succeeds, so a script has to
// compare the value to notice a socket that is not open.
constexpr const char* kLocalNotOpenText = "socket is not open";  // 18 characters
constexpr const char* kPeerNotOpenText = "not an open socket";   // 18 characters

// Copies by explicit length, so the text needs no closing zero byte and may contain one. The copy
// also stays valid when the same value is overwritten later.
std::string textOf(ScriptValue& value) {
  const StringRef text = value.getText();
  return std::string(reinterpret_cast<const char*>(text.pointer), text.length);
}

// Without a result variable the text is dropped, and a failure to store it does not affect the
// evaluation.
void setResult(const std::string& text) {
  if (gResultVariable)
    (void)gResultVariable->value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

// The address of one end of the named socket, or the not-open text.
int socketEnd(Expression& node, Expression* argument, ScriptValue& value, uint32_t error, bool peer,
              const char* notOpen) {
  // The evaluation of the name is the one step here that records a run-time error.
  if (!argument->evaluate(value)) return recordFunctionError(node, error);
  size_t index = 0;
  // The index is meaningful only when the search succeeds, so gSockets is not touched before this
  // test has passed.
  if (!findSocketByName(value.getText(), index)) {
    value.setCString(notOpen);
    return 1;
  }
  // The flag picks the far end or the near end of the connection. The string is kept in a local so
  // that its bytes are still there while setText reads them.
  const std::string address = peer ? gSockets[index]->peerAddress() : gSockets[index]->localAddress();
  value.setText(address.data(), static_cast<uint32_t>(address.size()));
  return 1;
}

}  // namespace

SocketLocalAddressFunction::~SocketLocalAddressFunction() { delete socketName; }

ScanStatus SocketLocalAddressFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, socketName, articleFlag, kCompileHostAddressArgument);
}

int SocketLocalAddressFunction::evaluate(ScriptValue& value) {
  // The false asks socketEnd for the local end.
  return socketEnd(*this, socketName, value, kRuntimeHostAddressArgument, false, kLocalNotOpenText);
}

SocketPeerAddressFunction::~SocketPeerAddressFunction() { delete socketName; }

ScanStatus SocketPeerAddressFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, socketName, articleFlag, kCompilePeerAddressArgument);
}

int SocketPeerAddressFunction::evaluate(ScriptValue& value) {
  // The true asks for the far end, with its own error code and its own wording for a socket that
  // is not open.
  return socketEnd(*this, socketName, value, kRuntimePeerAddressArgument, true, kPeerNotOpenText);
}

HostNameOfAddressFunction::~HostNameOfAddressFunction() { delete argument; }

ScanStatus HostNameOfAddressFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileHostAddressToNameArgument);
}

int HostNameOfAddressFunction::evaluate(ScriptValue& value) {
  // A lookup asks the network's name servers: restricted mode keeps scripts off the network.
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  // This comes after the restricted-mode test, so a refused call does not run the argument and
  // cause its side effects.
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeHostAddressToNameArgument);
  std::string name, error;
  // The lookup gets a copy of the text, because the next statement replaces the contents of value.
  const bool found = lookupHostName(textOf(value), name, error);
  value.setText(name.data(), static_cast<uint32_t>(name.size()));
  // The result is written on both outcomes: a success empties it, so an error text left by an
  // earlier call cannot be taken for this one's.
  setResult(found ? std::string() : error);
  return 1;
}

HostAddressesFunction::~HostAddressesFunction() { delete argument; }

ScanStatus HostAddressesFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileHostNameToAddressArgument);
}

// The reverse of the lookup above, with the same order: refuse, evaluate, look up, store the
// value, then set the result.
int HostAddressesFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeHostNameToAddressArgument);
  std::string lines, error;
  const bool found = lookupHostAddresses(textOf(value), lines, error);
  value.setText(lines.data(), static_cast<uint32_t>(lines.size()));
  setResult(found ? std::string() : error);
  // A failed lookup still answers 1. Scripts learn of it from the result, not from a run-time
  // error.
  return 1;
}

// Takes no argument, makes no restricted-mode test and leaves the result variable as it was.
int LocalHostNameFunction::evaluate(ScriptValue& value) {
  const std::string name = localHostName();
  value.setText(name.data(), static_cast<uint32_t>(name.size()));
  return 1;
}
