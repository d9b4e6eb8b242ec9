#include "core/config/Config.h"

#include "core/app/ZMutexLocker.h"
#include "core/codec/AesDecryptor.h"
#include "core/codec/Base64.h"
#include "core/config/ConfigKeys.h"
#include "core/config/ExternalConfig.h"
#include "core/device/BrokenFile.h"
#include "core/device/Device.h"
#include "core/text/NumberReader.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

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

// Text, not garbage: UTF-8 with no control bytes but line ends and tabs. Random bytes,
// UTF-16 and a torn binary write fail it.
bool isConfigText(const std::string& text)
{
    if (!isValidUtf8(text))
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7f;
    });
}

// A configuration text as the store writes it: each line a key, then a blank and the value
// ("key " is a saved empty value).
bool isWholeConfigText(const std::string& text)
{
    if (!isConfigText(text))
        return false;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(begin, end - begin);
        const std::size_t key = line.find_first_not_of(" \t\v\f\r");
        if (key != std::string::npos && line.find_first_of(" \t\v\f", key) == std::string::npos)
            return false;
        begin = end + 1;
    }
    return true;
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
    ZMutexLocker lock(m_mutex);
    m_defaults[key] = value;
}

void Config::setDefaultULong(const std::string& key, std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    ZMutexLocker lock(m_mutex);
    m_defaults[key] = text;
}

void Config::setDefaultUInt(const std::string& key, std::uint32_t value)
{
    ZMutexLocker lock(m_mutex);
    m_defaults[key] = uint32ToString(value);
}

void Config::setDefaultLongPair(const std::string& key, long first, long second)
{
    ZMutexLocker lock(m_mutex);
    m_defaults[key] = longPairToString(first, second);
}

std::string Config::lookupLocked(const std::string& key) const
{
    if (m_provider != nullptr && m_provider->has(key))
        return m_provider->getString(key);
    if (auto it = m_values.find(key); it != m_values.end())
        return it->second;
    if (auto it = m_bundle.find(key); it != m_bundle.end())
        return it->second;
    if (auto it = m_defaults.find(key); it != m_defaults.end())
        return it->second;
    return {};
}

void Config::setExternalProvider(ExternalConfig* provider)
{
    bool dropped = false;
    {
        ZMutexLocker lock(m_mutex);
        m_provider = provider;
        dropped = dropProviderKeysLocked(m_values);
    }
    if (dropped) {
        // The file still holds them, and the platform keeps its previous content as a
        // backup: written twice, neither copy keeps the provider's values.
        m_scrubBackup = true;
        m_dirty = true;
    }
}

bool Config::dropProviderKeysLocked(std::map<std::string, std::string>& values) const
{
    if (m_provider == nullptr)
        return false;
    return std::erase_if(values, [this](const auto& entry) { return m_provider->has(entry.first); }) != 0;
}

std::string Config::getString(const std::string& key) const
{
    ZMutexLocker lock(m_mutex);
    return lookupLocked(key);
}

bool Config::hasDefault(const std::string& key) const
{
    ZMutexLocker lock(m_mutex);
    return m_defaults.contains(key);
}

bool Config::has(const std::string& key) const
{
    if (key.empty())
        return false;
    ZMutexLocker lock(m_mutex);
    if (m_provider != nullptr && m_provider->has(key))
        return true;
    return m_values.contains(key) || m_bundle.contains(key) || m_defaults.contains(key);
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
    // A count stored as "-5" must not read as 2^64 - 5.
    const std::string text = getString(key);
    return text.empty() ? 0 : readNumberOr<unsigned long>(text, 0, {"config", key});
}

long Config::getLong(const std::string& key) const
{
    const std::string text = getString(key);
    return text.empty() ? 0 : readNumberOr<long>(text, 0, {"config", key});
}

bool Config::getBool(const std::string& key) const
{
    return getULong(key) != 0;
}

std::pair<long, long> Config::getLongPair(const std::string& key) const
{
    bool ok = false;
    const std::string text = getString(key);
    std::pair<long, long> value = parseLongPair(text, ok);
    if (!ok && !text.empty())
        ofLog(OF_ERROR, "config: %s: \"%s\" is not two whole numbers; 0 0 is used.", key.c_str(), text.c_str());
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
        visit(m_bundle);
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
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& entry : numbered)
        list.push_back(std::move(entry.second));
}

void Config::parse(const std::string& text, bool lock)
{
    if (lock) {
        ZMutexLocker locker(m_mutex);
        parseLocked(text, m_values);
    } else {
        parseLocked(text, m_values);
    }
}

void Config::merge(const std::map<std::string, std::string>& values)
{
    ZMutexLocker locker(m_mutex);
    for (const auto& [key, value] : values)
        if (m_provider == nullptr || !m_provider->has(key))
            m_values[key] = value;
}

bool Config::parseLocked(const std::string& text, std::map<std::string, std::string>& values) const
{
    bool skipped = false;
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
        std::string key(keyBegin, keyEnd);
        // A provider's keys (tokens among them) never enter the stored values, so they
        // never reach the per-user file.
        if (m_provider != nullptr && m_provider->has(key)) {
            skipped = true;
            continue;
        }
        values[std::move(key)] = trim(std::string(keyEnd, line.end()));
    }
    return skipped;
}

void Config::load()
{
    // The files are read with no lock held: the device may report through the event bus,
    // whose listeners read this store.
    Device* device = Device::instance();
    std::string bundleText;
    if (!m_fileName.empty() && device != nullptr) {
        // A missing file reads as empty; a damaged one too, but it is named.
        if (!device->readResourceFile(m_fileName, bundleText) && device->resourceFileExists(m_fileName))
            ofLog(OF_ERROR, "Config: the bundle's configuration %s cannot be read; its values are not used.",
                  m_fileName.c_str());
        if (!isWholeConfigText(bundleText)) {
            ofLog(OF_ERROR, "Config: the bundle's configuration %s is damaged; its values are not used.",
                  m_fileName.c_str());
            bundleText.clear();
        }
    }
    const std::string userText = readUserText();

    bool convert = false;
    if (m_converterSelector && !userText.empty()) {
        Config userFile;
        userFile.parse(userText, true);
        convert = m_converterSelector(userFile);
    }

    bool copiesDropped = false;
    bool providerKeysSkipped = false;
    {
        ZMutexLocker lock(m_mutex);
        // The bundle's values stay a layer of their own, below the values set at run
        // time, so that a newer release's bundle takes effect.
        m_bundle.clear();
        parseLocked(bundleText, m_bundle);
        if (convert) {
            m_pendingUserText = userText;
        } else {
            m_pendingUserText.clear();
            providerKeysSkipped = parseLocked(userText, m_values);
            // Earlier versions saved a copy of every bundle value into the per-user file;
            // a copy equal to the bundle's value is dropped, so a later change of the
            // bundle is not masked by it.
            copiesDropped = std::erase_if(m_values, [this](const auto& entry) {
                                const auto bundled = m_bundle.find(entry.first);
                                return bundled != m_bundle.end() && bundled->second == entry.second;
                            }) != 0;
        }
    }

    // Rewritten without the copies and the provider's values at the next autosave.
    if (providerKeysSkipped)
        m_scrubBackup = true;
    m_dirty = copiesDropped || providerKeysSkipped;
    m_retryWaitMs = 0.0;
    if (m_provider != nullptr)
        m_provider->onLoaded();
}

std::string Config::readUserText()
{
    const std::string userPath = userFilePath();
    std::string text;
    if (userPath.empty() || Device::instance() == nullptr)
        return text;
    BrokenFile& broken = m_brokenUser;
    const BrokenFile::Read read = broken.read(userPath, text);
    const std::string backupPath = userPath.substr(0, userPath.find_last_of('/') + 1) + cfg::kFileUserConfigBackup;
    std::string backup;
    // An unreadable backup is noted to be moved aside by the read.
    const BrokenFile::Read backupRead = m_brokenBackup.read(backupPath, backup);
    if (backupRead == BrokenFile::Read::Read && !isWholeConfigText(backup)) {
        // The device copies the file into the backup at its next write: the damaged text
        // goes aside first.
        ofLog(OF_ERROR, "Config: the per-user configuration's backup %s is damaged; it is set aside.",
              backupPath.c_str());
        m_brokenBackup.noteMove(backupPath);
    }
    (void)m_brokenBackup.keepAside("Configuration backup");
    const bool backupWhole = backupRead == BrokenFile::Read::Read && isWholeConfigText(backup) &&
                             backup.find_first_not_of(" \t\r\n") != std::string::npos;
    // The device writes the backup only beside a file it replaces: a backup alone is what
    // remains of a store whose file went missing.
    if (read == BrokenFile::Read::Missing) {
        if (backupWhole)
            ofLog(OF_ERROR, "Config: the per-user configuration %s is missing; its backup %s is read instead.",
                  userPath.c_str(), backupPath.c_str());
        return backupWhole ? backup : text;
    }
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    // An empty file is a store with no values, unless the backup holds some: then it is a
    // write that did not reach the disk. The store ends every line with a line feed: a
    // text that stops inside a line was cut short.
    const bool torn = !text.empty() && text.back() != '\n';
    if (read == BrokenFile::Read::Read && isWholeConfigText(text) && !torn && !(blank && backupWhole))
        return text;
    // Lines of a text whose bytes are sound are still worth more than the defaults.
    const bool salvage = !backupWhole && read == BrokenFile::Read::Read && isConfigText(text);
    ofLog(OF_ERROR, "Config: the per-user configuration %s is damaged; it is set aside and %s.", userPath.c_str(),
          backupWhole ? ("its backup " + backupPath + " is read instead").c_str()
                      : (salvage ? "its whole lines are read" : "the defaults are used"));
    // Moved, not copied: the device copies the file it writes over into the backup, which
    // must not become the damaged text.
    broken.noteMove(userPath);
    (void)broken.keepAside("Configuration file");
    return backupWhole ? backup : (salvage ? text : std::string());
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
    // Orders whole saves (a later snapshot is written later) without the store's lock:
    // the device writes the file and sends its statistics synchronously, and their
    // listeners read this store. Recursive, for a listener that saves again.
    std::lock_guard order(m_saveMutex);
    Device* device = Device::instance();
    bool held = false;
    std::string text;
    {
        ZMutexLocker lock(m_mutex);
        held = !m_pendingUserText.empty();
        if (!held)
            text = serializeLocked();
    }
    const std::string path = userFilePath();
    bool written = false;
    if (held) {
        if (!m_saveFailureLogged)
            ofLog(OF_WARNING, "Config: %s is kept as it is until its conversion is done", path.c_str());
        m_saveFailureLogged = true;
    } else {
        // A damaged file or backup not yet kept aside is not written over (its keeping is
        // tried again, and logged once, at each save).
        const bool keptAside =
            m_brokenUser.keepAside("Configuration file") && m_brokenBackup.keepAside("Configuration backup");
        if (keptAside && device != nullptr && !path.empty()) {
            // Written twice, at once, when the backup still holds values that must go: the
            // second write moves the clean first one into the backup. Otherwise the device
            // writes it off the main thread (a change of settings never waits on the disk).
            if (m_scrubBackup) {
                written = device->writeFile(path, text) && device->writeFile(path, text);
                if (written)
                    m_scrubBackup = false;
            } else
                written = device->writeFileLater(path, std::move(text));
        }
        if (!written && !m_saveFailureLogged)
            ofLog(OF_ERROR, "Config: cannot write the per-user configuration file \"%s\"; it is tried again later",
                  path.c_str());
        m_saveFailureLogged = !written;
    }
    if (m_provider != nullptr)
        m_provider->onSaved();
    if (!written)
        m_dirty = true;
    return written;
}

bool Config::saveAndWait()
{
    if (!save())
        return false;
    Device* device = Device::instance();
    if (device == nullptr)
        return false;
    device->flushWrites();
    return device->writeFate(userFilePath()) == Device::WriteFate::Landed;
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
        m_bundle.clear();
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
