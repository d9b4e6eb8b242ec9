#pragma once

#include <optional>
#include <string>

// Conversions at the border between the game's byte strings and what the host platform hands
// over: C strings that may be null, text that must be valid UTF-8, and base64 data.
namespace host {

// The bytes of a platform string; null gives "".
std::string ofxNSStringToString(const char* text);
// The text up to its first zero byte when that is valid UTF-8; none otherwise.
std::optional<std::string> ofxStringToNSString(const std::string& text);

// Base64 (RFC 4648 alphabet, "=" padding) in lines of 64 characters separated by CR LF;
// no line break after the last line.
std::string base64EncodedString(const std::string& bytes);
// Decodes skipping every character outside the alphabet ("=", line breaks, blanks, ...);
// a final group of 2 or 3 characters gives 1 or 2 bytes, a final single character nothing.
std::string dataFromBase64String(const std::string& text);

} // namespace host
