/*
 * Flattens a JSON object into a map from dotted keys to texts or flags, once, at construction. The
 * lookups then only search that map and check the stored type, so a missing key and a value of the
 * other type both give an empty optional.
 */
#include "linux/BundleSettings.h"

#include "core/json/Json.h"
#include "core/text/OfUtils.h"

namespace host {

namespace {

using Values = std::map<std::string, std::variant<std::string, bool>>;

// {"a": {"b": "x"}} is stored as "a.b" = "x": each nested object passes its own key plus a dot
// down as the prefix.
void flatten(JsonRef object, const std::string& prefix, Values& values, const std::string& origin)
{
    for (JsonRef member = object.firstChild(); !member.isNull(); member.next()) {
        const std::string key = prefix + std::string(member.name());
        switch (member.type()) {
        case JsonType::String:
            values[key] = member.toString();
            break;
        case JsonType::Bool:
            values[key] = member.isTrue();
            break;
        case JsonType::Integer:
        case JsonType::Float:
            // Numbers are kept as text, so text() returns them and flag() does not.
            values[key] = member.toString();
            break;
        case JsonType::Object:
            flatten(member, key + ".", values, origin);
            break;
        default:
            ofLog(OF_WARNING, "Bundle settings %s: key \"%s\" has no usable value", origin.c_str(), key.c_str());
            break;
        }
    }
}

} // namespace

BundleSettings::BundleSettings(const std::string& text, const std::string& origin)
{
    Json document(text);
    // Returning here leaves the map empty, so later lookups find nothing.
    if (document.hasError() || !document.root().isObject()) {
        ofLog(OF_ERROR, "Bundle settings %s are not a JSON object; every setting reads as absent", origin.c_str());
        return;
    }
    flatten(document.root(), "", m_values, origin);
}

std::optional<std::string> BundleSettings::text(const std::string& key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    if (const std::string* value = std::get_if<std::string>(&it->second))
        return *value;
    return std::nullopt;
}

std::optional<bool> BundleSettings::flag(const std::string& key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    // Only a JSON true or false matches; the text "true" gives no flag.
    if (const bool* value = std::get_if<bool>(&it->second))
        return *value;
    return std::nullopt;
}

} // namespace host
