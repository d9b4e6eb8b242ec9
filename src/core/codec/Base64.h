#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Base64 with the standard alphabet of RFC 4648 and "=" padding.

// Encodes with "=" padding and no line breaks; "" for a length of 0.
std::string base64Encode(const void* bytes, std::size_t length);

// Decodes from the start up to the first "=", the first character outside the
// alphabet (a blank or a line break too) or the end; a final single character
// gives nothing. Never fails: decoding just stops. The buffer must hold at least
// text.size() * 3 / 4 bytes. Returns the number of bytes written.
std::size_t base64Decode(std::string_view text, unsigned char* out);

// The decoded bytes padded with zero bytes to exactly text.size() * 3 / 4 + 1
// bytes, so the result always reads as a zero-terminated text as well.
std::string base64Decode(std::string_view text);

// As base64Decode(text), into output; input and output may be the same string.
void base64DecodeToString(const std::string& text, std::string& output);
