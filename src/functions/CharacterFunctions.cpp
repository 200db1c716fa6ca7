// Number bases, character codes and text encodings: members and destructors.
#include "functions/CharacterFunctions.h"

BaseConvertFunction::~BaseConvertFunction() {
  delete digits;
  delete sourceBase;
  delete destinationBase;
}

XK_FUNCTION_NOT_BUILT(BaseConvertFunction)

TextToBytesFunction::~TextToBytesFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(TextToBytesFunction)

BytesToTextFunction::~BytesToTextFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(BytesToTextFunction)

ByteToNumberFunction::~ByteToNumberFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ByteToNumberFunction)

CharToNumberFunction::~CharToNumberFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(CharToNumberFunction)

ScrambleFunction::~ScrambleFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(ScrambleFunction)

IsNumberFunction::~IsNumberFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(IsNumberFunction)

MacToHostTextFunction::~MacToHostTextFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(MacToHostTextFunction)

LengthFunction::~LengthFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(LengthFunction)

FileToHostTextFunction::~FileToHostTextFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(FileToHostTextFunction)

NumberToCharFunction::~NumberToCharFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(NumberToCharFunction)

NumberToByteFunction::~NumberToByteFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(NumberToByteFunction)
