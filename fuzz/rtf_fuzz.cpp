// Fuzz target: reads arbitrary bytes as RTF, alone and into a field's text, and exports the
// field's text as RTF again, which must read back without error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/RtfReader.h"
#include "values/ScriptValue.h"

namespace {

// Every run's text lies in its record; a paragraph end may come at any time.
void checkRun(void* data, const RtfRun* run) {
  auto* units = static_cast<size_t*>(data);
  if (!run) return;
  if (run->length == 0 || !run->text) __builtin_trap();
  *units += run->length;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  size_t units = 0;
  (void)readRtf(data, static_cast<uint32_t>(size), checkRun, &units);

  Stack* stack = makeFuzzStack();
  auto* field = new Field();
  field->owner = stack->currentCard;
  (void)field->setRtfText(0, StringRef(data, static_cast<uint32_t>(size)));
  for (Paragraph *p = field->paragraphsOfCard(0), *first = p; p;) {
    if (p->getLength() > 0xFFFE) __builtin_trap();
    p = p->nextAs<Paragraph>();
    if (p == first) break;
  }
  // What we write reads back.
  ScriptValue exported;
  if (!field->getRtfText(0, exported)) __builtin_trap();
  const StringRef text = exported.getText();
  size_t again = 0;
  if (readRtf(text.pointer, text.length, checkRun, &again) != kRtfOk) __builtin_trap();
  delete field;
  endFuzzRun();
  return 0;
}
