/*
 * Answers the device layer's questions by asking the service that knows: configuration, texts and
 * the save archive through the Application, partner offers, social networks and advertisements
 * through their own classes. The pointers to these services are fetched again on every call and
 * not kept, so a service that appears or goes between two calls is noticed at once. Where a
 * fetched pointer can be null, the answer falls back to a neutral value: false, zero, an empty
 * string or the key itself.
 */
#include "app/AppDeviceServices.h"

#include "ads/AdvertisementManager.h"
#include "ads/NoAdsInappControl.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/localization/Localization.h"
#include "goods/partner/DigitalStartHandler.h"
#include "online/SocialShareHelper.h"

bool AppDeviceServices::hasConfig()
{
    return m_application.getConfig() != nullptr;
}

std::string AppDeviceServices::getString(const std::string& key)
{
    // Without a configuration the result is an empty string; a caller that must tell this case
    // apart asks hasConfig first.
    Config* config = m_application.getConfig();
    return config != nullptr ? config->getString(key) : std::string();
}

bool AppDeviceServices::isDigitalStartEnabled()
{
    return DigitalStartHandler::instance().isEnabled();
}

bool AppDeviceServices::getBool(const std::string& key)
{
    Config* config = m_application.getConfig();
    return config != nullptr && config->getBool(key);
}

void AppDeviceServices::setString(const std::string& key, const std::string& value)
{
    // With no configuration the value is dropped silently, so a later getString will not return
    // it.
    if (Config* config = m_application.getConfig())
        config->setString(key, value);
}

std::string AppDeviceServices::getText(const std::string& key)
{
    Localization* localization = m_application.getLocalization();
    return localization != nullptr ? localization->getText(key) : key;
}

int AppDeviceServices::languagesNumber()
{
    Localization* localization = m_application.getLocalization();
    return localization != nullptr ? static_cast<int>(localization->listLanguages().size()) : 0;
}

std::string AppDeviceServices::packSaves()
{
    return m_application.packSaves(false);
}

bool AppDeviceServices::isConnected(const std::string& network)
{
    return SocialShareHelper::instance().isConnected(network);
}

bool AppDeviceServices::hasAdvertisementManager()
{
    return AdvertisementManager::instance() != nullptr;
}

bool AppDeviceServices::isVideoAvailable()
{
    AdvertisementManager* ads = AdvertisementManager::instance();
    return ads != nullptr && ads->isVideoAvailable();
}

bool AppDeviceServices::hasAnyOfferWall()
{
    AdvertisementManager* ads = AdvertisementManager::instance();
    return ads != nullptr && ads->hasAnyOfferWall();
}

void AppDeviceServices::showAd(bool secondKind)
{
    if (AdvertisementManager* ads = AdvertisementManager::instance())
        ads->setBannerVisible(secondKind);
}

bool AppDeviceServices::isNoAdsInappVisible()
{
    return NoAdsInappControl::isOfferAvailable();
}
