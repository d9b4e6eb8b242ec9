#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace host {

// The application's bundle settings (what an information list holds on other platforms),
// read once from one JSON file of the resources. Values are texts, flags or nested objects;
// a dotted key ("ZDFullGameAppID.iPad") walks into nested objects.
class BundleSettings {
public:
    static constexpr const char* kFileName = "data/bundle_settings.json";

    BundleSettings() = default;
    // Parses the text; a broken text logs one line naming `origin` and leaves no setting.
    BundleSettings(const std::string& text, const std::string& origin);

    // The text at the key; none when absent or not a text.
    std::optional<std::string> text(const std::string& key) const;
    // The text at the key, or "" when absent or not a text.
    std::string textOr(const std::string& key) const { return text(key).value_or(""); }
    // The flag at the key; none when absent or not a flag.
    std::optional<bool> flag(const std::string& key) const;

private:
    // Flattened: nested objects become dotted keys; objects themselves are not values.
    std::map<std::string, std::variant<std::string, bool>> m_values;
};

} // namespace host
