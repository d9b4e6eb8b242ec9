#pragma once

#include "core/json/JsonValue.h"

#include <cstddef>

class block_allocator;

// Parses `text` in place (strings are decoded over themselves and ended by a zero byte).
// text[length] must be a zero byte followed by at least kJsonParsePadding readable bytes.
// Returns the root, or null with the offending position, message and line filled in.
inline constexpr std::size_t kJsonParsePadding = 16;

json_value* json_parse(char* text, std::size_t length, block_allocator& allocator, char** errorPosition,
                       const char** errorMessage, int* errorLine);
