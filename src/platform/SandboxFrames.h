// The frames the program and its script sandbox exchange over their two pipes.
#pragma once
#include <cstdint>

// A frame is a type byte, a big-endian 32-bit payload length and the payload. Payloads are lists
// of texts; each text is a presence byte (0 for null), a big-endian 32-bit length, the bytes and
// a zero byte, so that a decoded text stays zero-terminated where it lies.
//
// The program asks, the sandbox answers; while it works on a request the sandbox may ask the
// program for a host function's answer, once at a time.
enum SandboxFrame : uint8_t {
  kFrameClock = 'T',       // to the sandbox: the time (milliseconds since 1970, local offset in minutes)
  kFrameDefine = 'D',      // to the sandbox: a host function's name; answered by a result
  kFrameEvaluate = 'E',    // to the sandbox: a script text; answered by a result
  kFrameCall = 'C',        // to the sandbox: a function name and its arguments; answered by a result
  kFrameHostAnswer = 'A',  // to the sandbox: a host function's answer (one text or null)
  kFrameHostCall = 'H',    // from the sandbox: a host function's name and its arguments
  kFrameResult = 'R',      // from the sandbox: one text, or null for a failure or no answer
  kFrameLost = 'L',        // from the sandbox: its memory ran out; it ends at once
};

inline constexpr uint32_t kFrameHeaderSize = 5;
// The most texts a frame carries (a name and its arguments).
inline constexpr int kFrameMaxTexts = 16;

// Fills the five header bytes.
void writeFrameHeader(uint8_t* out, uint8_t type, uint32_t payloadLength);
// The payload length of a header.
uint32_t frameLength(const uint8_t* header);
// The bytes a text of `length` bytes takes in a payload.
inline uint32_t encodedTextSize(uint32_t length) { return 6 + length; }
// Writes one text (null for none) at `out` and answers the bytes written.
uint32_t encodeText(uint8_t* out, const char* text, uint32_t length);
// Splits a payload into at most `max` texts, pointing into the payload: a null text has a null
// pointer and length 0. False when the payload is malformed or holds more texts.
bool decodeTexts(const uint8_t* payload, uint32_t length, const char** texts, uint32_t* lengths, int& count,
                 int max);
