// The engine-wide properties: their table, their stored settings, and getting and setting them.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

class PropertyRef;
class ScriptValue;
class Stack;

// Engine-wide property codes run below this bound.
inline constexpr uint32_t kPropertyCodeCount = 546;

// The settings that engine-wide properties only store, by property code, for the code that
// reads them: flags (0 or 1), numbers (a 16-bit setting holds 0-65,535) and owned texts (null
// for none). Codes kept elsewhere (the handler settings in the running ScriptValue, the
// engine's own globals) leave their slots unused.
extern uint8_t gEngineFlags[kPropertyCodeCount];
extern uint32_t gEngineNumbers[kPropertyCodeCount];
extern char* gEngineTexts[kPropertyCodeCount];

// Settings of their own form.
extern uint8_t gKeepScriptLocals;       // script locals keep their values between runs
extern uint8_t gSelectGroupedControls;  // clicks select the controls inside groups
extern uint8_t gSelectByIntersection;   // the selection marquee takes what it touches
extern int32_t gCursorId;               // the script's cursor id; -1 for none
extern int32_t gToolCursorId;           // the tool cursor override; -1 for none
extern int32_t gRandomSeed;             // the last seed given to the random generator
extern char* gProxyHost;                // null for no proxy
extern uint16_t gProxyPort;
extern Rect gGlobalRect169;  // left, top, width and height (at least 1 x 1)
extern uint32_t gCaptureSampleRate;
extern uint8_t gCaptureChannels;
extern uint8_t gCaptureSampleBits;
extern char gCaptureCodec[5];
extern char gCaptureSource[5];
extern uint8_t gCaptureFileFormat;  // 13, 14, 15 or 16
extern char* gBackdropText;         // null for no backdrop

// Whether the code is an engine-wide property (a property that works without an object).
bool isEngineProperty(uint32_t code);
// Whether the code can be read but not set.
bool isGetOnlyEngineProperty(uint32_t code);

// The engine-wide property of the node into the value, which is the running context (the
// handler settings are read from it). 1, or 0 after a run-time error.
int getEngineProperty(PropertyRef& node, ScriptValue& value);
// Stores the value (the running context, holding the new value) into the engine-wide property
// of the node. 1 when stored or when the property has no effect; 0 after a run-time error,
// except for the few window-system settings whose refusal is no error. A failed set leaves the
// setting as it was.
int setEngineProperty(PropertyRef& node, ScriptValue& value);
// The choose command and the tool property: makes a tool word's tool (wordCode, a code of the
// tool words) or, with code 0, the tool the value's text names the current tool. 1; 0 after
// kRuntimePushNotCard (the text as source) when the text names no tool.
int applyWordSetting(ScriptValue& value, uint32_t wordCode, uint32_t line, uint32_t column);
