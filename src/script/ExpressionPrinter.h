// A readable form of expression trees, for tests and the scanning tool.
#pragma once
#include <string>

class Expression;

// The tree as a parenthesised prefix form: operators as (op left right), prefix operators as
// (op operand), groups as (group inner), literals as their text (quoted strings in quotes),
// handler calls as (call name arguments...), and other nodes by their class.
std::string describeExpression(const Expression* node);
