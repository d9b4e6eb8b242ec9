#pragma once

#include <string>

// What the Device base asks of the rest of the program: the configuration, texts, the ad
// manager, the social sharing state and the current game. The Application supplies the real
// answers; every default here is the answer for a service that does not exist (yet).
class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    // The application's Config exists.
    virtual bool hasConfig() { return false; }
    // Config::getString / getBool / setString.
    virtual std::string getString(const std::string& key) { return ""; }
    virtual bool getBool(const std::string& key) { return false; }
    virtual void setString(const std::string& key, const std::string& value) { }

    // Localization::getText; the key itself while no Localization exists.
    virtual std::string getText(const std::string& key) { return key; }
    // Number of languages the Localization finds; 0 without one.
    virtual int languagesNumber() { return 0; }

    // The AdvertisementManager exists, and what it answers.
    virtual bool hasAdvertisementManager() { return false; }
    virtual bool isVideoAvailable() { return false; }
    virtual bool hasAnyOfferWall() { return false; }
    // Shows an ad of one of the manager's two kinds.
    virtual void showAd(bool secondKind) { }
    // NoAdsInappControl::isOfferAvailable.
    virtual bool isNoAdsInappVisible() { return false; }
    // FactorsBonus::instance: creates the singleton on first use.
    virtual void ensureFactorsBonus() { }
    // The enabled flag of DigitalStartHandler (created on first use).
    virtual bool isDigitalStartEnabled() { return false; }

    // SocialShareHelper::isConnected for "facebook", "twitter" or "googleplus".
    virtual bool isConnected(const std::string& network) { return false; }

    // An Application with a GameFlow and a current game exists and that game is completed.
    virtual bool isCurrentGameOver() { return false; }

    // Application::packSaves: an archive of the save files; empty when there are none.
    virtual std::string packSaves() { return ""; }
};
