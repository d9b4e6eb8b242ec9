#pragma once

#include "core/json/Json.h"

#include <string>

class Config;

// The JSON object of an offer key; an empty document for a value that is no object (plain
// numbers such as "inapp_pressed" share the prefix and are not parsed, so they log nothing).
Json offerJson(const Config& config, const std::string& key);
// A field of the offer as text; "" when absent.
std::string offerText(const Json& offer, const char* name);
