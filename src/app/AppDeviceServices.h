#pragma once

#include "core/device/DeviceServices.h"

class Application;

// The Device's questions answered from the Application: its configuration, its texts and
// its save archive. Services that do not exist on this host keep the base answers.
class AppDeviceServices : public DeviceServices {
public:
    explicit AppDeviceServices(Application& application) : m_application(application) { }

    bool hasConfig() override;
    std::string getString(const std::string& key) override;
    bool getBool(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    std::string getText(const std::string& key) override;
    int languagesNumber() override;
    std::string packSaves() override;
    // The partner offers' handler, made on first use; false until its partner layer speaks.
    bool isDigitalStartEnabled() override;
    // SocialShareHelper::isConnected.
    bool isConnected(const std::string& network) override;
    // The AdvertisementManager's answers; none while the host shell has made none.
    bool hasAdvertisementManager() override;
    bool isVideoAvailable() override;
    bool hasAnyOfferWall() override;
    void showAd(bool secondKind) override;
    bool isNoAdsInappVisible() override;

private:
    Application& m_application;
};
