// Construction of variable nodes; their reading and writing are not built yet.
#include "script/VariableNode.h"

VariableNode::VariableNode(Handler* handler_, uint16_t slot_, bool parameterFlag)
    : handler(handler_), slot(slot_), flags(parameterFlag ? 1 : 0) {}

VariableNode::~VariableNode() { delete keyPart; }

int VariableNode::parseKey(Scanner& scanner) { return parseNotBuilt(scanner); }

int VariableNode::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
