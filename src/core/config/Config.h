#pragma once

#include "core/app/IReload.h"
#include "core/app/ZMutex.h"
#include "core/device/BrokenFile.h"
#include "core/time/ZTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ExternalConfig;

// The one store of settings and small persistent values: string values under string keys.
// A value comes from the outside settings provider (for the keys it answers for), else from
// the stored values (per-user file, server texts, setters), else from the bundle file,
// else from the built-in defaults. Only the stored values are written to the per-user
// file, one "key value" line each, in byte-wise key order; `update` saves them when they
// changed. The provider's keys are never stored.
class Config : public IReload {
public:
    using UserFileNameFunction = std::function<std::string()>;
    // Tells whether a parsed per-user file was written by an older version of the game
    // and must go through the save converters instead of being merged.
    using ConverterSelector = std::function<bool(const Config& userFile)>;

    // After a failed save the autosave waits this long before it tries again.
    static constexpr double kSaveRetryDelayMs = 5000.0;

    Config();
    ~Config() override;
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // The bundle file, read through Device::readResourceFile; empty reads nothing.
    void setFileName(const std::string& path) { m_fileName = path; }
    const std::string& getFileName() const { return m_fileName; }
    // The per-user path comes from the function when one is set, else from setUserFileName.
    // The function is called without the store's lock.
    void setUserFileNameCallback(UserFileNameFunction function) { m_userFileNameFunction = std::move(function); }
    void setUserFileName(const std::string& path) { m_userFileName = path; }
    std::string userFilePath() const;
    // Not owned; null removes the provider. Stored values of the keys it answers for are
    // dropped (and the per-user file rewritten without them).
    void setExternalProvider(ExternalConfig* provider);
    ExternalConfig* getExternalProvider() const { return m_provider; }
    // Consulted by `load` with a store of the per-user file's values; without one no
    // per-user file is held back.
    void setConverterSelector(ConverterSelector selector) { m_converterSelector = std::move(selector); }
    // Asked for the remote configuration at the end of `reload` (Networking::requestConfig).
    void setRemoteConfigRequest(std::function<void()> request) { m_remoteConfigRequest = std::move(request); }

    // Built-in defaults; written only while the store is being created.
    void setDefault(const std::string& key, const std::string& value);
    void setDefaultULong(const std::string& key, std::uint64_t value);
    void setDefaultUInt(const std::string& key, std::uint32_t value);
    void setDefaultLongPair(const std::string& key, long first, long second);
    // Installs the whole table of built-in defaults and stores the values kept from creation.
    void setDefaults();

    // Provider, else stored value, else default, else "".
    std::string getString(const std::string& key) const;
    // False for the empty key; else whether the provider or either map holds the key.
    bool has(const std::string& key) const;
    // Stores the value unless it equals the current one; a provider key goes to the provider.
    void setString(const std::string& key, const std::string& value);
    void setULong(const std::string& key, unsigned long value);
    void setLong(const std::string& key, long value);
    void setUInt(const std::string& key, std::uint32_t value);
    // Whole decimal numbers only (readNumber); 0, logged, otherwise: "-5" is no unsigned count.
    unsigned long getULong(const std::string& key) const;
    long getLong(const std::string& key) const;
    // True for a whole unsigned decimal number other than 0.
    bool getBool(const std::string& key) const;
    // "%ld %ld"; (0, 0) unless both numbers were read.
    std::pair<long, long> getLongPair(const std::string& key) const;
    // The value as base64 text of data enciphered with the shared key (AES-128-CBC, zero IV).
    std::string getDecrypted(const std::string& key) const;
    // Erases the stored value (the bundle's and the default stay) when the current value is
    // not empty.
    void remove(const std::string& key);

    // Appends the stored and default keys that begin with `text` (or contain it, unless
    // prefixOnly), in byte-wise order without duplicates; `list` is not emptied first.
    void collectKeys(std::vector<std::string>& list, const std::string& text, bool prefixOnly) const;
    // Replaces `list` with the keys made of the prefix and a decimal number, in number order.
    void getKeysWithNumberSuffix(std::vector<std::string>& list, const std::string& prefix) const;

    // Merges "key value" lines into the stored values; a key followed by white space and
    // nothing else stores the empty value; lines of a provider's keys are skipped. Takes
    // the lock only when `lock` is set.
    void parse(const std::string& text, bool lock);
    // Sets the values as parse sets the lines it reads (an outside provider's keys aside).
    void merge(const std::map<std::string, std::string>& values);
    // Reads the bundle file into its own layer, then merges the per-user file (held back
    // when the converter selector claims it). Per-user values equal to the bundle's (copies
    // older versions saved) are dropped, and the store is then marked for a save.
    // No lock is held while the device reads.
    void load();
    // Writes the stored values to the per-user file. False, and the store stays dirty so the
    // autosave tries again, when the file could not be written or while an old per-user
    // file is held back for conversion (it must not be overwritten before that is done).
    // No lock of the store is held while the device writes (it reports failures through
    // the event bus, whose listeners may read this store).
    bool save();
    // Saves and waits for the device: true only once the file is on disk (a write the device
    // took and then failed gives false; the device keeps trying it).
    bool saveAndWait();
    // The autosave, once per frame: saves when dirty (after a failure, not before
    // kSaveRetryDelayMs of frame time have passed).
    void update(const ZTime& elapsed);
    // Drops the stored values, loads again and asks for the remote configuration.
    void reload() override;

    // The held-back per-user file parsed into a new store, or null when there is none.
    std::unique_ptr<Config> takePendingUserConfig() const;
    void clearPendingUserConfig();
    bool hasPendingUserConfig() const;

    bool isDirty() const { return m_dirty; }
    // The stored values (not the bundle's, not the defaults), for tests and tools.
    std::map<std::string, std::string> storedValues() const;
    // The defaults, for tests and tools.
    const std::map<std::string, std::string>& defaultValues() const { return m_defaults; }
    // Whether the key has a built-in default; safe from any thread (defaults are added later too).
    bool hasDefault(const std::string& key) const;

    // The shared 16-character key: the bundle setting "ZDSharedKey" when it holds exactly
    // 16 bytes, else the built-in default. Never logged.
    static std::string sharedKey();

private:
    // The per-user file's text; a damaged or unreadable file is moved aside (logged) and
    // its backup read when that is whole, or nothing. A damaged backup is moved aside too,
    // before the device's next write of the file replaces it.
    std::string readUserText();
    // True when it skipped a line of a provider's key.
    bool parseLocked(const std::string& text, std::map<std::string, std::string>& values) const;
    bool dropProviderKeysLocked(std::map<std::string, std::string>& values) const;
    std::string lookupLocked(const std::string& key) const;
    std::string serializeLocked() const;

    std::map<std::string, std::string> m_defaults;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::string> m_bundle;
    ExternalConfig* m_provider = nullptr;
    std::atomic<bool> m_dirty{false};
    std::atomic<bool> m_scrubBackup{false};
    std::string m_fileName;
    UserFileNameFunction m_userFileNameFunction;
    std::string m_userFileName;
    std::string m_pendingUserText;
    ConverterSelector m_converterSelector;
    std::function<void()> m_remoteConfigRequest;
    double m_retryWaitMs = 0.0;
    bool m_saveFailureLogged = false;
    // A damaged per-user file and backup, until each is kept aside: no save writes over them.
    BrokenFile m_brokenUser;
    BrokenFile m_brokenBackup;
    mutable ZMutex m_mutex;
    std::recursive_mutex m_saveMutex;
};
