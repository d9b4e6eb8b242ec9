#include "core/config/Config.h"

#include "core/codec/AesDecryptor.h"
#include "core/codec/Base64.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/config/ExternalConfig.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/app/ZMutexLocker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <set>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool containsSpace(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), isSpace);
}

} // namespace

Config::Config() = default;

Config::~Config() = default;

std::string Config::userFilePath() const
{
    return m_userFileNameFunction ? m_userFileNameFunction() : m_userFileName;
}

void Config::setDefault(const std::string& key, const std::string& value)
{
    m_defaults[key] = value;
}

void Config::setDefaultULong(const std::string& key, std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    m_defaults[key] = text;
}

void Config::setDefaultUInt(const std::string& key, std::uint32_t value)
{
    m_defaults[key] = uint32ToString(value);
}

void Config::setDefaultLongPair(const std::string& key, long first, long second)
{
    m_defaults[key] = longPairToString(first, second);
}

std::string Config::lookupLocked(const std::string& key) const
{
    if (m_provider != nullptr && m_provider->has(key))
        return m_provider->getString(key);
    if (auto it = m_values.find(key); it != m_values.end())
        return it->second;
    if (auto it = m_defaults.find(key); it != m_defaults.end())
        return it->second;
    return {};
}

std::string Config::getString(const std::string& key) const
{
    ZMutexLocker lock(m_mutex);
    return lookupLocked(key);
}

bool Config::has(const std::string& key) const
{
    if (key.empty())
        return false;
    ZMutexLocker lock(m_mutex);
    if (m_provider != nullptr && m_provider->has(key))
        return true;
    return m_values.contains(key) || m_defaults.contains(key);
}

void Config::setString(const std::string& key, const std::string& value)
{
    if (m_provider != nullptr && m_provider->has(key)) {
        m_provider->setString(key, value);
        return;
    }
    // The per-user file has one "key value" line per entry: a key that is empty or holds
    // white space cannot be read back, and a line break inside a value would start a
    // line of its own that sets some other key when the file is read again.
    if (key.empty() || containsSpace(key)) {
        ofLog(OF_ERROR, "Config: the key \"%s\" is empty or holds white space and is not stored", key.c_str());
        return;
    }
    std::string stored = value;
    if (stored.find_first_of("\r\n") != std::string::npos) {
        std::replace(stored.begin(), stored.end(), '\r', ' ');
        std::replace(stored.begin(), stored.end(), '\n', ' ');
        ofLog(OF_WARNING, "Config: the value of %s holds line breaks; they are stored as blanks", key.c_str());
    }
    if (getString(key) == stored)
        return;
    {
        ZMutexLocker lock(m_mutex);
        m_values[key] = std::move(stored);
    }
    m_dirty = true;
}

void Config::setULong(const std::string& key, unsigned long value)
{
    setString(key, uintToString(value));
}

void Config::setLong(const std::string& key, long value)
{
    setString(key, longToString(value));
}

void Config::setUInt(const std::string& key, std::uint32_t value)
{
    setString(key, uint32ToString(value));
}

unsigned long Config::getULong(const std::string& key) const
{
    bool ok = false;
    unsigned long value = parseUnsigned(getString(key), ok);
    return ok ? value : 0;
}

long Config::getLong(const std::string& key) const
{
    bool ok = false;
    long value = parseLong(getString(key), ok);
    return ok ? value : 0;
}

bool Config::getBool(const std::string& key) const
{
    return getULong(key) != 0;
}

std::pair<long, long> Config::getLongPair(const std::string& key) const
{
    bool ok = false;
    std::pair<long, long> value = parseLongPair(getString(key), ok);
    return ok ? value : std::pair<long, long>(0, 0);
}

std::string Config::getDecrypted(const std::string& key) const
{
    const std::string value = getString(key);
    const std::size_t length = value.size() * 3 / 4;
    // length + 1 bytes, zero-filled beyond the decoded ones, so the result always ends.
    std::string buffer = base64Decode(value);
    const std::string secret = sharedKey();
    AesDecryptor aes;
    if (aes.setKey(reinterpret_cast<const unsigned char*>(secret.data()), 128) != 0)
        return {};
    const std::array<unsigned char, AesDecryptor::kBlockSize> iv{};
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    if (!aes.decryptCbc(bytes, bytes, length, iv.data()))
        return {};
    return std::string(buffer.c_str());
}

void Config::remove(const std::string& key)
{
    if (getString(key).empty())
        return;
    {
        ZMutexLocker lock(m_mutex);
        m_values.erase(key);
    }
    m_dirty = true;
}

void Config::collectKeys(std::vector<std::string>& list, const std::string& text, bool prefixOnly) const
{
    std::set<std::string> found;
    auto visit = [&](const std::map<std::string, std::string>& map) {
        for (const auto& [key, value] : map) {
            if (text.empty() || (prefixOnly ? key.starts_with(text) : key.find(text) != std::string::npos))
                found.insert(key);
        }
    };
    {
        ZMutexLocker lock(m_mutex);
        visit(m_values);
        visit(m_defaults);
    }
    list.insert(list.end(), found.begin(), found.end());
}

void Config::getKeysWithNumberSuffix(std::vector<std::string>& list, const std::string& prefix) const
{
    std::vector<std::string> keys;
    collectKeys(keys, prefix, true);
    std::vector<std::pair<unsigned long, std::string>> numbered;
    for (auto& key : keys) {
        bool ok = false;
        unsigned long number = parseUnsigned(key.substr(prefix.size()), ok);
        if (ok)
            numbered.emplace_back(number, std::move(key));
    }
    // The keys arrive in byte-wise order, which a stable sort keeps among equal numbers.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& entry : numbered)
        list.push_back(std::move(entry.second));
}

void Config::parse(const std::string& text, bool lock)
{
    if (lock) {
        ZMutexLocker locker(m_mutex);
        parseLocked(text);
    } else {
        parseLocked(text);
    }
}

void Config::parseLocked(const std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());

        auto keyBegin = std::find_if_not(line.begin(), line.end(), isSpace);
        if (keyBegin == line.end())
            continue;
        // The separator is looked for before trailing white space is dropped, so that a
        // saved empty value ("key" and a blank) reads back as the empty value.
        auto keyEnd = std::find_if(keyBegin, line.end(), isSpace);
        if (keyEnd == line.end())
            continue;
        m_values[std::string(keyBegin, keyEnd)] = trim(std::string(keyEnd, line.end()));
    }
}

void Config::load()
{
    Device* device = Device::instance();
    ZMutexLocker lock(m_mutex);

    std::string text;
    if (!m_fileName.empty() && device != nullptr)
        (void)device->readResourceFile(m_fileName, text); // a missing file reads as empty
    parseLocked(text);

    text.clear();
    const std::string userPath = userFilePath();
    if (!userPath.empty() && device != nullptr)
        (void)device->readFile(userPath, text);

    bool convert = false;
    if (m_converterSelector && !text.empty()) {
        Config userFile;
        userFile.parse(text, true);
        convert = m_converterSelector(userFile);
    }
    if (convert) {
        m_pendingUserText = text;
    } else {
        m_pendingUserText.clear();
        parseLocked(text);
    }

    m_dirty = false;
    m_retryWaitMs = 0.0;
    if (m_provider != nullptr)
        m_provider->onLoaded();
}

std::string Config::serializeLocked() const
{
    std::string text;
    for (const auto& [key, value] : m_values) {
        text += key;
        text += ' ';
        text += value;
        text += '\n';
    }
    return text;
}

bool Config::save()
{
    Device* device = Device::instance();
    bool written = false;
    {
        ZMutexLocker lock(m_mutex);
        const std::string path = userFilePath();
        if (!m_pendingUserText.empty()) {
            if (!m_saveFailureLogged)
                ofLog(OF_WARNING, "Config: %s is kept as it is until its conversion is done", path.c_str());
            m_saveFailureLogged = true;
        } else {
            written = device != nullptr && !path.empty() && device->writeFile(path, serializeLocked());
            if (!written && !m_saveFailureLogged)
                ofLog(OF_ERROR, "Config: cannot write the per-user configuration file \"%s\"; it is tried again later",
                      path.c_str());
            m_saveFailureLogged = !written;
        }
        if (m_provider != nullptr)
            m_provider->onSaved();
    }
    if (!written)
        m_dirty = true;
    return written;
}

void Config::update(const ZTime& elapsed)
{
    if (!m_dirty) {
        m_retryWaitMs = 0.0;
        return;
    }
    if (m_retryWaitMs > 0.0) {
        m_retryWaitMs -= elapsed.milliseconds();
        if (m_retryWaitMs > 0.0)
            return;
    }
    // Cleared first: a value stored while the file is written marks the store again.
    m_dirty = false;
    if (!save())
        m_retryWaitMs = kSaveRetryDelayMs;
}

void Config::reload()
{
    {
        ZMutexLocker lock(m_mutex);
        m_values.clear();
    }
    load();
    if (m_remoteConfigRequest)
        m_remoteConfigRequest();
}

std::unique_ptr<Config> Config::takePendingUserConfig() const
{
    std::string text;
    {
        ZMutexLocker lock(m_mutex);
        text = m_pendingUserText;
    }
    if (text.empty())
        return nullptr;
    auto config = std::make_unique<Config>();
    config->parse(text, true);
    return config;
}

void Config::clearPendingUserConfig()
{
    ZMutexLocker lock(m_mutex);
    m_pendingUserText.clear();
    m_retryWaitMs = 0.0;
}

bool Config::hasPendingUserConfig() const
{
    ZMutexLocker lock(m_mutex);
    return !m_pendingUserText.empty();
}

std::map<std::string, std::string> Config::storedValues() const
{
    ZMutexLocker lock(m_mutex);
    return m_values;
}

std::string Config::sharedKey()
{
    Device* device = Device::instance();
    if (device != nullptr) {
        std::string key = device->getBundleValue(cfg::kBundleSharedKey);
        if (key.size() == 16)
            return key;
        if (!key.empty()) {
            static std::atomic<bool> logged{false};
            if (!logged.exchange(true))
                ofLog(OF_ERROR, "Config: the bundle setting %s must hold 16 bytes; the built-in key is used",
                      cfg::kBundleSharedKey);
        }
    }
    return cfg::kDefaultSharedKey;
}
