#pragma once

#include <optional>
#include <string>
#include <string_view>

// The game's account name in the address of its account page: the last path component that
// is not empty; none without a "/".
std::optional<std::string> twitterAccountName(std::string_view address);

// "true" when the friendship answer's relationship/target/followed_by is true; "false" for
// anything else, text that is not JSON included.
std::string twitterFollowResult(std::string_view answer);
