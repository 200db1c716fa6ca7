// What the EngineProperties*.cpp files share: each family's get and set, and the helpers they use.
#pragma once
#include <cstdint>
#include <string>

#include "values/StringRef.h"

struct Color;
class PropertyRef;
class ScriptValue;
class Stack;

// Only the EngineProperties*.cpp files include it; the rest of the engine uses EngineProperties.h.
namespace engine_properties {

// The families. The table (EngineProperties.cpp) gives each special and get-only code the family
// that reads and writes it. A get gives 1, or 0 after a run-time error; a set gives 1 when the
// setting is stored or has no effect, 0 after a run-time error or a refusal (setEngineProperty).
// A code the family does not hold gives 0.
//
// The settings of the running handler and of the run: delimiters, number format, the default
// stack, folders, limits, the network, security, the stack file version (EngineRuntimeProperties).
int getRuntimeProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setRuntimeProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
// The window system and the look: screen updates, the layer's settings, looks, colours, the
// backdrop, menus and the screen (EngineScreenProperties).
int getScreenProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setScreenProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
// Cursors, the current tool and the paint tools' settings (EngineToolProperties).
int getToolProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setToolProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
// Drag and drop and the clipboard (EngineDragProperties).
int getDragProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setDragProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
// The play loudness and the recording settings (EngineSoundProperties).
int getSoundProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setSoundProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
// The print settings (EnginePrintProperties).
int getPrintProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setPrintProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
// The debugger's tables and the trace stack (EngineDebugProperties).
int getDebugProperty(PropertyRef& node, uint32_t code, ScriptValue& value);
int setDebugProperty(PropertyRef& node, uint32_t code, ScriptValue& value);

// Records the run-time error at the node's position; 0.
int fail(const PropertyRef& node, uint32_t code, StringRef source = StringRef());

// The text of the value as a zero-terminated owned copy; null for the empty text.
char* copyOrNull(ScriptValue& value);
// Frees the slot's text and stores the new one (which the slot then owns).
void replaceText(char*& slot, char* text);

void redrawOpenStacks();

// A flag from the value; 0 after kRuntimeBadBooleanSetting (not a boolean), the flag then unchanged.
int setFlagFromValue(PropertyRef& node, ScriptValue& value, uint8_t& flag);
// A 16-bit setting: the value rounded, its low 16 bits kept as an unsigned number. 0 after the
// run-time error given (with the conversion's own).
int readNumber16(PropertyRef& node, ScriptValue& value, uint32_t error, uint16_t& out);
// Reads a decimal whole number from text[i..]; false when none starts there.
bool readDecimal(const std::string& text, size_t& i, int32_t& out);

void putPoint(ScriptValue& value, int32_t x, int32_t y);
void putRect(ScriptValue& value, int32_t left, int32_t top, int32_t right, int32_t bottom);
void putString(ScriptValue& value, const std::string& text);

// The index of the word in the list that equals the text without regard to case, or -1.
template <size_t N>
int matchWord(StringRef text, const char* const (&words)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (text.equalsNoCase(StringRef::fromCString(words[i]))) return static_cast<int>(i);
  return -1;
}

// Colour settings (EngineScreenProperties): reads a colour text into the setting of the code;
// kRuntimeBadColorSetting (with the text) when it names no colour, the setting then unchanged. The get
// gives the name it was set by, or its red, green and blue. A setting kept elsewhere (the paint
// colours) also goes to, and is read from, that colour.
int setColorSetting(PropertyRef& node, int code, ScriptValue& value, Color* kept = nullptr);
void getColorSetting(int code, ScriptValue& value);
void getColorSetting(int code, ScriptValue& value, const Color& kept);

}  // namespace engine_properties
