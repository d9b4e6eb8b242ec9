#pragma once

#include <string>
#include <string_view>

// The 32-byte HMAC-SHA256 of the message under the key (RFC 2104), as raw bytes.
std::string hmacSha256(std::string_view key, std::string_view message);
