#pragma once

#include "core/json/JsonRef.h"

#include <string>
#include <string_view>

// Writes the node as JSON text. `separator` is the line break of the indented form
// (empty: compact), `indent` the indentation of this node, `withName` whether a member
// writes its name in front. Strings and names are escaped so the text parses back.
std::string writeJson(JsonRef node, std::string_view separator, std::string_view indent, bool withName);
// Appends to `out` instead.
void writeJson(std::string& out, JsonRef node, std::string_view separator, std::string_view indent, bool withName);
