// The media control command function: the command string goes to the interpreter of the movie
// layer, the reply becomes the value and an error's text the result.
#include "functions/MciCommandFunction.h"

#include <string>

#include "media/MciCommands.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

MciCommandFunction::~MciCommandFunction() { delete argument; }

// The article form keeps no argument: its evaluation fails with kRuntimeMciSendStringArgument.
ScanStatus MciCommandFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  setPosition(scanner);
  if (articleFlag) return kScanToken;
  if (parseOneArgument(scanner, argument, false)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileMciSendStringArgument, scanner);
  return kScanError;
}

int MciCommandFunction::evaluate(ScriptValue& context) {
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  std::string command;
  if (!evaluateArgumentText(argument, context, command))
    return recordFunctionError(*this, kRuntimeMciSendStringArgument);
  std::string reply;
  const uint32_t error = mci::sendCommand(command, reply);
  char buffer[mci::kReplyCapacity + 1];
  if (error == mci::kNoError) {
    if (gResultVariable) gResultVariable->clear();
    context.setText(buffer, static_cast<uint32_t>(mci::copyReply(reply, buffer, mci::kReplyCapacity)));
    return 1;
  }
  std::string text;
  if (!mci::errorText(error, text)) text = "media control error " + std::to_string(error);
  const size_t length = mci::copyReply(text, buffer, mci::kReplyCapacity);
  if (gResultVariable) (void)gResultVariable->value.setText(StringRef(buffer, static_cast<uint32_t>(length)));
  context.setText(gEmptyText);
  return 1;
}
