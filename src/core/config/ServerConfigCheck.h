#pragma once

#include <map>
#include <string>
#include <string_view>

class Config;

// Whether the game server may set the key: a setting the game knows (a built-in default, or a
// family of server-made entries: bonus packs, shop bonuses, products, prices, the universe
// entries the answer or the store lists) that is not the player's own state (goods held,
// purchases, options, progress, logins, the booked server total) nor an address or secret
// that only the bundle or the player's own file sets.
bool isServerSettableKey(const Config& config, std::string_view key, std::string_view universeIds);

// The game server's "key value" lines with the ones removed that it may not send: a line
// that is not well-formed UTF-8 or holds a control byte (a tab aside; a line may end in CR),
// a key the server may not set (isServerSettableKey), or a value of the wrong kind: where the
// current value is a number, the server's must be one of the same kind (a whole number for a
// whole number, not negative for one that is not), read by readNumber. A key with no value is
// left to the store (it stores the empty value). Each line removed is logged with its key.
std::string checkServerConfig(const Config& config, const std::string& text);

// The game server's answer as the values it may set: checkServerConfig's lines split as the
// store reads its own. Reads the store under its lock only, so that a large answer is read
// off the frame; Config::merge applies the values.
std::map<std::string, std::string> readServerConfig(const Config& config, const std::string& text);
