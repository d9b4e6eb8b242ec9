/*
 * Lets a test set a device's answers up front and inspect afterwards what was requested of it. The
 * query overrides read the public fields at the moment of the call, so a test may change an answer
 * between two calls. The string and boolean lookups share one map of strings, and the boolean one
 * interprets the text that the string one finds. Ad and bonus requests change nothing but their
 * records.
 */
#pragma once

#include "core/device/DeviceServices.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// DeviceServices whose answers are plain fields: a configuration map, texts, the ad
// manager's state and the social connections. Records what the device asked it to do.
class FakeDeviceServices : public DeviceServices {
public:
    bool configExists = true;
    std::map<std::string, std::string> config;
    std::map<std::string, std::string> texts;
    int languages = 0;
    bool adManagerExists = false;
    bool videoAvailable = false;
    bool offerWallAvailable = false;
    bool noAdsVisible = false;
    bool digitalStartEnabled = false;
    bool gameOver = false;
    std::vector<std::string> connectedNetworks;

    int factorsBonusRequests = 0;
    std::vector<bool> adsShown;

    bool hasConfig() override { return configExists; }
    std::string getString(const std::string& key) override
    {
        const auto it = config.find(key);
        // A missing key and a key stored with an empty value give the same answer. The lookup
        // doesn't consult configExists, so entries stay readable while hasConfig() says false.
        return it != config.end() ? it->second : "";
    }
    bool getBool(const std::string& key) override
    {
        const std::string value = getString(key);
        // True needs decimal digits only, at least one of them non-zero: "1" and "010" pass, while
        // "0", "000", "-1" and "true" don't. A missing key arrives here as an empty string and
        // gives false.
        return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos &&
               value.find_first_not_of('0') != std::string::npos;
    }
    void setString(const std::string& key, const std::string& value) override { config[key] = value; }
    std::string getText(const std::string& key) override
    {
        const auto it = texts.find(key);
        // An unknown key comes back as itself, so a test can recognise a text it didn't define.
        return it != texts.end() ? it->second : key;
    }
    int languagesNumber() override { return languages; }
    bool hasAdvertisementManager() override { return adManagerExists; }
    bool isVideoAvailable() override { return videoAvailable; }
    bool hasAnyOfferWall() override { return offerWallAvailable; }
    void showAd(bool secondKind) override { adsShown.push_back(secondKind); }
    bool isNoAdsInappVisible() override { return noAdsVisible; }
    void ensureFactorsBonus() override { ++factorsBonusRequests; }
    bool isDigitalStartEnabled() override { return digitalStartEnabled; }
    bool isConnected(const std::string& network) override
    {
        for (const std::string& connected : connectedNetworks) {
            if (connected == network)
                return true;
        }
        return false;
    }
    bool isCurrentGameOver() override { return gameOver; }
};

} // namespace testsupport
