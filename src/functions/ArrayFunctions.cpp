// Functions that make a new array from one or two arrays: the matrix product and the
// transposition of arrays keyed "row,column".
#include "functions/ArrayFunctions.h"

#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

// An argument's array taken over from the value, so that the next evaluation can neither free
// nor reuse it; an owned one is freed with the holder.
class TakenArray {
 public:
  explicit TakenArray(ScriptValue& value) {
    if (value.kind == kValueArray && value.array) {
      variant = value.array;
      owned = value.ownsArray != 0;
    }
    value.array = nullptr;
    value.ownsArray = 0;
    value.text = value.buffer ? StringRef(value.buffer, 0) : gEmptyText;
    value.kind = kValueText;
  }
  TakenArray(const TakenArray&) = delete;
  TakenArray& operator=(const TakenArray&) = delete;
  ~TakenArray() {
    if (owned) delete variant;
  }
  ArrayValue* array() const { return variant ? variant->getArray() : nullptr; }

 private:
  Variant* variant = nullptr;
  bool owned = false;
};

// A new array built by `build` into the value as its owned array; the error code when building
// fails, 0 when memory ran out, else 1.
template <typename Build>
int adoptBuilt(const Expression& node, ScriptValue& value, uint32_t error, Build build) {
  auto* result = new (std::nothrow) Variant();
  if (!result || !result->makeArray()) {
    delete result;
    return 0;
  }
  if (!build(*result->getArray())) {
    delete result;
    return recordFunctionError(node, error);
  }
  value.setArray(result, true);
  return 1;
}

}  // namespace

TwoArrayFunction::~TwoArrayFunction() {
  delete first;
  delete second;
}

ScanStatus TwoArrayFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseTwoArguments(scanner, first, second)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileMatrixMultiplyArguments, scanner);
  return kScanError;
}

int TwoArrayFunction::evaluate(ScriptValue& value) {
  if (!first->evaluate(value)) return recordFunctionError(*this, kRuntimeMatrixMultiplyArgument);
  const TakenArray a(value);
  if (!second->evaluate(value)) return recordFunctionError(*this, kRuntimeMatrixMultiplyArgument);
  const TakenArray b(value);
  if (!a.array() || !b.array()) {
    value.clear();
    return 1;
  }
  return adoptBuilt(*this, value, kRuntimeMatrixMultiply, [&](ArrayValue& out) {
    return ArrayValue::multiplyMatrices(out, *a.array(), *b.array());
  });
}

OneArrayFunction::~OneArrayFunction() { delete argument; }

ScanStatus OneArrayFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileTransposeArgument);
}

int OneArrayFunction::evaluate(ScriptValue& value) {
  if (!argument->evaluate(value)) return recordFunctionError(*this, kRuntimeTransposeArgument);
  if (value.kind != kValueArray) {
    value.clear();
    return 1;
  }
  const TakenArray a(value);
  if (!a.array()) {
    value.clear();
    return 1;
  }
  return adoptBuilt(*this, value, kRuntimeTranspose,
                    [&](ArrayValue& out) { return a.array()->transposeInto(out); });
}
