// Conversion of HyperCard texts, scripts and text style words into the system's forms.
#pragma once
#include <cstdint>
#include <string>

// Carriage returns become line feeds; every other byte goes from Mac Roman to the host set.
std::string convertImportedText(const uint8_t* bytes, uint32_t count);
// As convertImportedText, and the operators the script language spells in two characters
// become those: not-equal "<>", less-or-equal "<=", greater-or-equal ">="; the line
// continuation character becomes "\". An empty script gives an empty text.
std::string convertImportedScript(const uint8_t* bytes, uint32_t count);
// A HyperCard text style word as the system's style word: 0xFFFF (no style) and plain give
// 0x55; bold sets the bold weight (0x57), italic 0x100, underline 0x1000, the link style
// 0x4000; the other HyperCard styles have no counterpart and are dropped.
uint16_t convertImportedTextStyle(uint16_t style);
