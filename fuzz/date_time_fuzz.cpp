// Fuzz target: converts arbitrary text between date and time forms; the first four bytes pick
// the source form, its second form, the target form and its second form.
#include <cstddef>
#include <cstdint>

#include "values/DateConversion.h"
#include "values/ScriptValue.h"

namespace {

// Detection, the zone form, seconds, date items, the time and date forms, and the same with the
// English and the system's names.
int formOf(uint8_t byte) {
  constexpr int kForms[] = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const int form = kForms[byte % 13];
  const int names = (byte / 13) % 3;
  return form == 0 ? 0 : form + names * 1000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  ScriptValue value;
  value.setText(data + 4, static_cast<uint32_t>(size - 4));
  const int secondFrom = data[1] % 2 ? formOf(data[1] / 2) : 0;
  const int secondTo = data[3] % 2 ? formOf(data[3] / 2) : 0;
  // The target is never detection, which only reads.
  const int to = formOf(data[2]) == 0 ? 5 : formOf(data[2]);
  (void)convertDateTime(value, formOf(data[0]), secondFrom, to, secondTo);
  return 0;
}
