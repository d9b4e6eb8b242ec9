/*
 * Two pure text helpers for the follow check: one cuts the account name from an address, the other
 * reads the service's answer.
 */
#include "social/TwitterAnswers.h"

#include "core/json/Json.h"

std::optional<std::string> twitterAccountName(std::string_view address)
{
    std::size_t end = address.size();
    while (end > 0 && address[end - 1] == '/')
        --end;
    // The search starts before the trailing slashes: "a/b//" gives end 3 and slash 1, hence "b".
    // Text of slashes only leaves end 0 and gives none.
    const std::size_t slash = address.rfind('/', end == 0 ? 0 : end - 1);
    if (end == 0 || slash == std::string_view::npos)
        return std::nullopt;
    return std::string(address.substr(slash + 1, end - slash - 1));
}

std::string twitterFollowResult(std::string_view answer)
{
    const Json json(answer);
    if (json.hasError())
        return "false";
    const bool followed = json.get("relationship").get("target").get("followed_by").isTrue();
    return followed ? "true" : "false";
}
