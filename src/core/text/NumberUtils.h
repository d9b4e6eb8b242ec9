#pragma once

// Numbers to text and back in the "C" locale, lists of numbers in attribute texts, and
// colour blending. Readers report through an ok flag: true when the conversion used the
// whole text (so the empty text reads as 0 with the flag set).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct NumberSource;

// Strict, through readNumber (NumberReader.h): "-5" is no unsigned number, "5x" no number.
long parseLong(const std::string& text, bool& ok);
unsigned long parseUnsigned(const std::string& text, bool& ok);
// Base 16, the whole text: an optional 0x prefix, then digits only (no sign or blank).
// A refused text gives 0.
unsigned long parseHex(const std::string& text, bool& ok);
bool parseBoolNumber(const std::string& text, bool& ok);
// The default for the empty text, a text that is not wholly hexadecimal, or a value past
// 32 bits.
std::uint32_t parseHexOr(const std::string& text, std::uint32_t defaultValue);
// As above; a refused text other than the empty one is logged with the source.
std::uint32_t parseHexOr(const std::string& text, std::uint32_t defaultValue, const NumberSource& source);
// Two whole numbers separated by blanks; ok when the text is exactly that. A number not
// read is 0.
std::pair<long, long> parseLongPair(const std::string& text, bool& ok);

std::string longToString(long value);
// Zero-padded to `width` digits when width is not 0.
std::string uintToString(unsigned long value, unsigned width = 0);
std::string uint32ToString(std::uint32_t value);
std::string longPairToString(long first, long second);

// Split at blank, comma or semicolon (empty pieces dropped); the first `count` pieces go
// into `values` in order, the rest of the array is left as it was. A piece that is not a
// number (readNumber) leaves its value and makes the answer false.
bool parseIntList(const std::string& text, int* values, std::size_t count);
bool parseFloatList(const std::string& text, float* values, std::size_t count);
// Appends every piece that is a number; the vector is not emptied first. False when a piece
// was not one.
bool parseFloatVector(const std::string& text, std::vector<float>& values);

// Blends each 8-bit channel of two 0xAARRGGBB colours; t from 0 (a) to 1 (b), clamped.
std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, float t);
