#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the game reads from Facebook's Graph answers. Every reader takes any bytes: text that
// is not JSON, or lacks the member, gives the empty answer.
namespace graph {

// The longest player id taken from a /me answer.
inline constexpr std::size_t kMaxUserIdLength = 64;

// The "id" member of a /me answer, as text, when it is 1 to 64 ASCII letters or digits: the id
// names the player's cloud saves, so nothing else may pass.
std::optional<std::string> userId(std::string_view body);
bool isValidUserId(std::string_view id);
// The "access_token" member of a token exchange answer; empty when absent.
std::string exchangedToken(std::string_view body);
// The "code" of the "error" member of a failed request; none when either is absent.
std::optional<int> errorCode(std::string_view body);
// A page answer names the page's "username".
bool hasUsername(std::string_view body);
// A likes answer whose "data" list has a first element.
bool hasLikes(std::string_view body);

} // namespace graph
