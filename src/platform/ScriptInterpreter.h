// A script interpreter of another language that the window-system layer hands out by name.
#pragma once

// A function of the program that scripts of the interpreter may call: the argument texts and
// their count in; a new zero-terminated text (allocateMemory) or null out. The interpreter takes
// the text and frees it.
using HostFunction = char* (*)(const char* const* arguments, int count);

// One interpreter with its loaded scripts. Texts going in and out are the host's single-byte
// texts, zero-terminated; every text answered is new (allocateMemory) and the caller frees it.
class ScriptInterpreter {
 public:
  virtual ~ScriptInterpreter() = default;
  // Ends the interpreter and deletes this object.
  virtual void release() = 0;
  // Makes a global function of the interpreter that calls `function`; false when the
  // interpreter could not make it.
  virtual bool defineFunction(const char* name, HostFunction function) = 0;
  // Runs the text as a script; its result as a text, or null when it failed to compile or run.
  virtual char* evaluate(const char* text) = 0;
  // Calls a global function of the loaded scripts with texts as arguments; its answer as a
  // text, or null when there is no such function, it failed, or it answered null or nothing.
  virtual char* callFunction(const char* name, const char* const* arguments, int count) = 0;
  // False once the interpreter has lost its state (it ran past its time or its memory); it
  // then answers every call with null.
  virtual bool isAlive() const = 0;
};
