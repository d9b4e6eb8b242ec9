/*
 * Keeps a fixed set of named settings in memory and mirrors them to one JSON file. The constructor
 * reads the file once; after that, setting a registered key changes m_values and rewrites the
 * whole file before the call returns, while reads answer from m_values and fall back to the
 * registered default. A failed write leaves m_dirty set, so that onSaved tries again. Access to
 * m_values after construction happens under m_mutex, which the public methods take; save and
 * valueOf take no lock of their own.
 */
#include "linux/HostExternalConfig.h"

#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "linux/AtomicFile.h"

#include <array>
#include <cerrno>
#include <strings.h>

namespace host {

namespace {

struct Registered {
    const char* key;
    std::variant<std::string, bool> value;
};

// The keys this store answers for, with their defaults. Tokens and secrets are here so that
// they never land in the plain configuration file.
const std::array<Registered, 10>& registered()
{
    // The size must match the entries: with fewer, the last ones would have a null key, which
    // findRegistered would compare. The texts are spelled std::string because older variant rules
    // turn a bare literal into a bool.
    static const std::array<Registered, 10> table = {{
        {"options_language", std::string("AUTO")},
        {"options_notifications", true},
        {"social_net_PushToken", std::string()},
        {"options_2816", false},
        {"social_net_FaceBookToken", std::string()},
        {"social_net_TwitterToken", std::string()},
        {"social_net_TwitterSecret", std::string()},
        {"social_net_TwitterVerifier", std::string()},
        {"TwitterConnected", false},
        {"social_net_facebook_app_secret", std::string()},
    }};
    return table;
}

const Registered* findRegistered(const std::string& key)
{
    for (const Registered& entry : registered()) {
        if (key == entry.key)
            return &entry;
    }
    return nullptr;
}

// "yes", "true", "no", "false" or a whole number (not 0 is true); any other text is logged
// with the file and the key, and is false.
bool textAsBool(const std::string& text, const std::string& path, const std::string& key)
{
    if (strcasecmp(text.c_str(), "yes") == 0 || strcasecmp(text.c_str(), "true") == 0)
        return true;
    // Empty text leaves here, before the number reader, so asking a token that was never set for a
    // flag answers false.
    if (text.empty() || strcasecmp(text.c_str(), "no") == 0 || strcasecmp(text.c_str(), "false") == 0)
        return false;
    return readNumberOr<long>(text, 0, {path, key}) != 0;
}

} // namespace

HostExternalConfig::HostExternalConfig(std::string documentsFolder)
{
    if (!documentsFolder.empty() && documentsFolder.back() != '/')
        documentsFolder += '/';
    // The slash added above makes "docs" and "docs/" name the same file; an empty folder leaves
    // the bare file name, relative to the working directory.
    m_path = documentsFolder + kFileName;
    load();
}

void HostExternalConfig::load()
{
    std::string text;
    std::string error;
    // A file that does not load is moved aside at once: the next save writes in its place.
    if (!readWholeFile(m_path, text, &error)) {
        // A missing file is the ordinary first run and is not logged. The test reads errno as
        // readWholeFile left it, so another call placed in between could change the outcome.
        if (errno != ENOENT) {
            ofLog(OF_ERROR, "External settings file %s cannot be read (%s); using the defaults", m_path.c_str(),
                  error.c_str());
            (void)moveAside(m_path, "External settings file");
        }
        return;
    }
    Json document(text);
    if (document.hasError() || !document.root().isObject()) {
        ofLog(OF_ERROR, "External settings file %s is not a JSON object; using the defaults", m_path.c_str());
        (void)moveAside(m_path, "External settings file");
        return;
    }
    for (JsonRef member = document.firstChild(); !member.isNull(); member.next()) {
        const std::string key(member.name());
        // An ignored key does not survive the next save, which writes m_values alone.
        if (!findRegistered(key)) {
            ofLog(OF_WARNING, "External settings file %s: unknown key \"%s\" ignored", m_path.c_str(), key.c_str());
            continue;
        }
        // The type in the file decides what is held, not the registered type: "yes" stored under a
        // flag key stays a text, and getBool converts it on reading.
        if (member.type() == JsonType::Bool)
            m_values[key] = member.isTrue();
        else if (member.type() == JsonType::String)
            m_values[key] = member.toString();
        else
            ofLog(OF_WARNING, "External settings file %s: key \"%s\" holds neither a text nor a flag", m_path.c_str(),
                  key.c_str());
    }
}

// Called with m_mutex held; locking it again here would deadlock, as std::mutex is not recursive.
// Only values loaded or set are written, so a key left at its default follows a later change of
// that default.
bool HostExternalConfig::save()
{
    Json document;
    for (const auto& [key, value] : m_values) {
        if (const bool* flag = std::get_if<bool>(&value))
            document.add(key, JsonType::Bool).setBool(*flag);
        else
            document.add(key, JsonType::String).setString(std::get<std::string>(value));
    }
    std::string error;
    if (!writeFileAtomically(m_path, document.toString(), 0600, &error)) {
        // The values themselves may be secrets: only the file and the reason are logged.
        ofLog(OF_ERROR, "External settings file %s cannot be written: %s", m_path.c_str(), error.c_str());
        m_dirty = true;
        return false;
    }
    m_dirty = false;
    return true;
}

HostExternalConfig::Value HostExternalConfig::valueOf(const std::string& key) const
{
    // A stored value wins over the default, even when it is an empty text or false.
    const auto it = m_values.find(key);
    if (it != m_values.end())
        return it->second;
    const Registered* entry = findRegistered(key);
    return entry ? entry->value : Value(std::string());
}

void HostExternalConfig::onLoaded()
{
}

void HostExternalConfig::onSaved()
{
    std::lock_guard lock(m_mutex);
    // Without a failed write there is nothing to do, since each setter has already saved.
    if (m_dirty)
        save();
}

bool HostExternalConfig::has(const std::string& key)
{
    // True for a registered key even if nobody has set it. It reads only the constant table, so
    // callers may ask before they take the lock.
    return findRegistered(key) != nullptr;
}

void HostExternalConfig::setString(const std::string& key, const std::string& value)
{
    if (!has(key))
        return;
    std::lock_guard lock(m_mutex);
    // This replaces the held type too: after "yes" is set on a flag key, getString answers "yes"
    // rather than "1".
    m_values[key] = value;
    save();
}

std::string HostExternalConfig::getString(const std::string& key)
{
    if (!has(key))
        return "";
    std::lock_guard lock(m_mutex);
    const Value value = valueOf(key);
    // textAsBool reads "1" and "0" back as the same flag, so a flag copied through its text keeps
    // its meaning.
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? "1" : "0";
    return std::get<std::string>(value);
}

void HostExternalConfig::setBool(const std::string& key, bool value)
{
    if (!has(key))
        return;
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
    save();
}

bool HostExternalConfig::getBool(const std::string& key)
{
    if (!has(key))
        return false;
    std::lock_guard lock(m_mutex);
    const Value value = valueOf(key);
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag;
    return textAsBool(std::get<std::string>(value), m_path, key);
}

} // namespace host
