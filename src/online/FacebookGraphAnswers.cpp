/*
 * Each reader parses the body afresh and checks for a parse error before it looks up a member, so
 * the readers share no state and can be called in any order. The results steer the login and the
 * stored identity.
 */
#include "online/FacebookGraphAnswers.h"

#include "core/json/Json.h"

namespace graph {

namespace {

// Plain ranges keep the test to ASCII whatever the locale.
bool isGraphIdChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool isValidUserId(std::string_view id)
{
    if (id.empty() || id.size() > kMaxUserIdLength)
        return false;
    for (char c : id) {
        if (!isGraphIdChar(c))
            return false;
    }
    return true;
}

std::optional<std::string> userId(std::string_view body)
{
    const Json json(body);
    if (json.hasError())
        return std::nullopt;
    const JsonRef id = json.get("id");
    // A number is let through and checked as text, so 12345 and "12345" give the same id.
    if (id.isNull() || id.isObject() || id.isArray())
        return std::nullopt;
    std::string text = id.toString();
    if (!isValidUserId(text))
        return std::nullopt;
    return text;
}

std::string exchangedToken(std::string_view body)
{
    const Json json(body);
    if (json.hasError())
        return {};
    const JsonRef token = json.get("access_token");
    // Stricter than the id: a number or null must not become a token through its text form.
    if (token.type() != JsonType::String)
        return {};
    return token.toString();
}

std::optional<int> errorCode(std::string_view body)
{
    const Json json(body);
    if (json.hasError())
        return std::nullopt;
    const JsonRef code = json.get("error").get("code");
    if (code.isNull() || code.isObject() || code.isArray())
        return std::nullopt;
    return code.asInt();
}

bool hasUsername(std::string_view body)
{
    const Json json(body);
    return !json.hasError() && !json.get("username").isNull();
}

bool hasLikes(std::string_view body)
{
    const Json json(body);
    // {"data":[]} gives false, {"data":[{"id":"1"}]} gives true.
    return !json.hasError() && !json.get("data").firstChild().isNull();
}

} // namespace graph
