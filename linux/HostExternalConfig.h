#pragma once

#include "core/config/ExternalConfig.h"

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace host {

// The host's outside settings store: the player's language choice, the notifications switch,
// one advertising flag and every login or push token live here, in their own file of the
// documents folder (owner-only permissions, written atomically), never in "config.txt" and
// never in the archives of the save files. A value set here survives restarts; a key that was
// never set answers its registered default.
class HostExternalConfig : public ExternalConfig {
public:
    static constexpr const char* kFileName = "external_settings.dat";

    // Loads the file from `documentsFolder` (a missing or broken file leaves the defaults).
    explicit HostExternalConfig(std::string documentsFolder);

    void onLoaded() override;
    // Writes the values out when a previous write failed.
    void onSaved() override;
    bool has(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    std::string getString(const std::string& key) override;
    void setBool(const std::string& key, bool value) override;
    bool getBool(const std::string& key) override;

    const std::string& filePath() const { return m_path; }

private:
    using Value = std::variant<std::string, bool>;

    void load();
    bool save();
    Value valueOf(const std::string& key) const;

    std::string m_path;
    mutable std::mutex m_mutex;
    std::map<std::string, Value> m_values;
    bool m_dirty = false;
};

} // namespace host
