#pragma once

#include <string>

// An outside settings provider that Config consults before its own store. It answers for a
// fixed set of keys; Config keeps every other key itself, so the provider's values never
// appear in the configuration files.
class ExternalConfig {
public:
    virtual ~ExternalConfig() = default;

    // Called by Config at the end of every load, without Config's lock.
    virtual void onLoaded() = 0;
    // Called by Config at the end of every save, without Config's lock; the provider
    // writes its values out here.
    virtual void onSaved() = 0;
    // True for the keys the provider answers for.
    virtual bool has(const std::string& key) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    // A stored text as is, a flag as "1" or "0"; "" when there is none.
    virtual std::string getString(const std::string& key) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    // False when absent.
    virtual bool getBool(const std::string& key) = 0;
};
