#pragma once

#include <string>

class Config;

// The game server's "key value" lines with the ones removed that would store a value of the
// wrong kind: where the current value is a number, the server's must be one of the same kind
// (a whole number for a whole number, not negative for one that is not), read by readNumber.
// A key with no value is left to the store (it stores the empty value). Each line removed
// is logged with its key and value.
std::string checkServerConfig(const Config& config, const std::string& text);
