// Construction, parsing and destruction of arguments.
#include "script/Parameter.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Scanner.h"

Parameter::Parameter(StringRef text) { value.setText(text); }

Parameter::~Parameter() {
  delete expression;
  value.clear();
}

int Parameter::parse(Scanner& scanner) {
  line = scanner.line;
  column = scanner.tokenColumn();
  if (scanner.parseExpression(false, false, expression)) return 1;
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileParameter, line, column);
  return 0;
}

void deleteParameterList(Parameter* first) {
  while (first) {
    Parameter* next = first->next;
    delete first;
    first = next;
  }
}
