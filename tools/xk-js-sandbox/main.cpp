// The script sandbox: runs JavaScript for the program over its standard input and output, in a
// process that can do nothing else (a fixed memory arena, no new privileges, seccomp's strict
// mode). Started by the program only; it ends when the program closes its input.
#include <duktape.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Prelude.h"
#include "platform/SandboxArena.h"
#include "platform/SandboxConfinement.h"
#include "platform/SandboxFrames.h"

namespace {

constexpr int kArenaOrder = 25;  // 32 MB for the interpreter and the frames
constexpr int kMaxFunctions = 16;
constexpr const char* kClockKey = "clock";

SandboxArena gArena;
duk_context* gContext = nullptr;
// The host functions' names, by the magic number of their JavaScript functions.
char* gFunctionNames[kMaxFunctions];
int gFunctionCount = 0;

void* arenaAllocate(void*, duk_size_t size) { return gArena.allocate(size); }
void* arenaReallocate(void*, void* block, duk_size_t size) { return gArena.reallocate(block, size); }
void arenaRelease(void*, void* block) { gArena.release(block); }
void fatalError(void*, const char*) { endConfined(70); }

bool readFully(void* bytes, size_t length) {
  uint8_t* at = static_cast<uint8_t*>(bytes);
  while (length) {
    const ssize_t got = ::read(0, at, length);
    if (got <= 0 && !(got < 0 && errno == EINTR)) return false;
    if (got > 0) {
      at += got;
      length -= static_cast<size_t>(got);
    }
  }
  return true;
}

bool writeFully(const void* bytes, size_t length) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  while (length) {
    const ssize_t put = ::write(1, at, length);
    if (put <= 0 && !(put < 0 && errno == EINTR)) return false;
    if (put > 0) {
      at += put;
      length -= static_cast<size_t>(put);
    }
  }
  return true;
}

// Tells the program that the memory ran out, and ends.
[[noreturn]] void lose() {
  uint8_t header[kFrameHeaderSize];
  writeFrameHeader(header, kFrameLost, 0);
  (void)writeFully(header, sizeof header);
  endConfined(0);
}

// Sends a frame of texts (null ones allowed). Ends the sandbox when the program is gone.
void sendTexts(uint8_t type, const char* const* texts, const size_t* lengths, int count) {
  size_t length = 0;
  for (int i = 0; i < count; ++i) length += encodedTextSize(texts[i] ? static_cast<uint32_t>(lengths[i]) : 0);
  uint8_t* frame = static_cast<uint8_t*>(gArena.allocate(kFrameHeaderSize + length));
  if (!frame) lose();
  writeFrameHeader(frame, type, static_cast<uint32_t>(length));
  uint8_t* out = frame + kFrameHeaderSize;
  for (int i = 0; i < count; ++i) out += encodeText(out, texts[i], static_cast<uint32_t>(lengths[i]));
  const bool sent = writeFully(frame, kFrameHeaderSize + length);
  gArena.release(frame);
  if (!sent) endConfined(0);
}

void sendResult(const char* text, size_t length) { sendTexts(kFrameResult, &text, &length, 1); }

// Reads the next frame; its payload is the caller's to release. Ends the sandbox at the end of
// its input.
uint8_t* receive(uint8_t& type, uint32_t& length) {
  uint8_t header[kFrameHeaderSize];
  if (!readFully(header, sizeof header)) endConfined(0);
  type = header[0];
  length = frameLength(header);
  uint8_t* payload = static_cast<uint8_t*>(gArena.allocate(length ? length : 1));
  if (!payload) lose();
  if (!readFully(payload, length)) endConfined(0);
  return payload;
}

// A failed call lost the sandbox when the memory ran out on the way.
void checkMemory() {
  if (gArena.failures()) lose();
}

// The JavaScript side of a host function: sends its name and the arguments as texts, and
// answers the program's text, or null.
duk_ret_t callHost(duk_context* context) {
  const char* texts[kFrameMaxTexts];
  size_t lengths[kFrameMaxTexts];
  int count = duk_get_top(context);
  if (count > kFrameMaxTexts - 1) count = kFrameMaxTexts - 1;
  const char* name = gFunctionNames[duk_get_current_magic(context)];
  texts[0] = name;
  lengths[0] = std::strlen(name);
  for (int i = 0; i < count; ++i) texts[i + 1] = duk_safe_to_lstring(context, i, &lengths[i + 1]);
  sendTexts(kFrameHostCall, texts, lengths, count + 1);
  uint8_t type = 0;
  uint32_t length = 0;
  uint8_t* payload = receive(type, length);
  const char* answer[1];
  uint32_t answerLength[1];
  int found = 0;
  if (type != kFrameHostAnswer || !decodeTexts(payload, length, answer, answerLength, found, 1) || found != 1)
    endConfined(0);
  if (answer[0]) duk_push_lstring(context, answer[0], answerLength[0]);
  else duk_push_null(context);
  gArena.release(payload);
  return 1;
}

void defineFunction(const char* name, uint32_t length) {
  char* copy = gFunctionCount < kMaxFunctions ? static_cast<char*>(gArena.allocate(length + 1)) : nullptr;
  if (!copy) {
    sendResult(nullptr, 0);
    return;
  }
  std::memcpy(copy, name, length + 1);
  gFunctionNames[gFunctionCount] = copy;
  duk_push_c_function(gContext, callHost, DUK_VARARGS);
  duk_set_magic(gContext, -1, gFunctionCount++);
  duk_put_global_string(gContext, copy);
  sendResult("1", 1);
}

void setClock(const char* milliseconds, const char* offset) {
  duk_push_heap_stash(gContext);
  duk_get_prop_string(gContext, -1, kClockKey);
  duk_push_string(gContext, milliseconds);
  duk_to_number(gContext, -1);
  duk_push_string(gContext, offset);
  duk_to_number(gContext, -1);
  if (duk_pcall(gContext, 2) != DUK_EXEC_SUCCESS) checkMemory();
  duk_pop_2(gContext);
}

void evaluate(const char* text, uint32_t length) {
  if (duk_peval_lstring(gContext, text, length) != 0) {
    checkMemory();
    sendResult(nullptr, 0);
  } else {
    size_t resultLength = 0;
    const char* result = duk_safe_to_lstring(gContext, -1, &resultLength);
    sendResult(result, resultLength);
  }
  duk_pop(gContext);
}

void callFunction(const char* const* texts, const uint32_t* lengths, int count) {
  if (!duk_get_global_string(gContext, texts[0]) || !duk_is_callable(gContext, -1)) {
    duk_pop(gContext);
    sendResult(nullptr, 0);
    return;
  }
  for (int i = 1; i < count; ++i) duk_push_lstring(gContext, texts[i] ? texts[i] : "", lengths[i]);
  if (duk_pcall(gContext, count - 1) != DUK_EXEC_SUCCESS) {
    checkMemory();
    sendResult(nullptr, 0);
  } else if (duk_is_null_or_undefined(gContext, -1)) {
    sendResult(nullptr, 0);
  } else {
    size_t resultLength = 0;
    const char* result = duk_safe_to_lstring(gContext, -1, &resultLength);
    sendResult(result, resultLength);
  }
  duk_pop(gContext);
}

// Answers the program's requests until it closes the input.
[[noreturn]] void serve() {
  for (;;) {
    uint8_t type = 0;
    uint32_t length = 0;
    uint8_t* payload = receive(type, length);
    const char* texts[kFrameMaxTexts];
    uint32_t lengths[kFrameMaxTexts];
    int count = 0;
    if (!decodeTexts(payload, length, texts, lengths, count, kFrameMaxTexts) || count < 1 || !texts[0])
      endConfined(0);
    gArena.clearFailures();
    if (type == kFrameClock && count == 2 && texts[1]) setClock(texts[0], texts[1]);
    else if (type == kFrameDefine) defineFunction(texts[0], lengths[0]);
    else if (type == kFrameEvaluate) evaluate(texts[0], lengths[0]);
    else if (type == kFrameCall) callFunction(texts, lengths, count);
    else endConfined(0);
    gArena.release(payload);
  }
}

}  // namespace

int main() {
  if (!gArena.reserve(kArenaOrder)) return 2;
  gContext = duk_create_heap(arenaAllocate, arenaReallocate, arenaRelease, nullptr, fatalError);
  if (!gContext) return 2;
  // The predefined functions, and the clock setter they leave, kept in the heap's stash.
  if (duk_peval_string(gContext, kPreludeScript) != 0) return 2;
  duk_push_heap_stash(gContext);
  duk_dup(gContext, -2);
  duk_put_prop_string(gContext, -2, kClockKey);
  duk_pop_2(gContext);
  // The local time zone is read now, while files can still be opened.
  tzset();
  if (!confineProcess()) return 3;
  serve();
}
