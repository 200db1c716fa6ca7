// Construction and destruction of arguments.
#include "script/Parameter.h"

Parameter::Parameter(StringRef text) { value.setText(text); }

Parameter::~Parameter() {
  // Waiting: expression nodes are deleted here once the script engine defines them.
  value.clear();
}

void deleteParameterList(Parameter* first) {
  while (first) {
    Parameter* next = first->next;
    delete first;
    first = next;
  }
}
