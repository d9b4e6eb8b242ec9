/*
 * Looks up web addresses in the bundle settings on each call, and joins the social app page with
 * the game's id, platform and type into the link of share posts.
 */
#include "online/UrlTable.h"

#include "core/device/Device.h"
#include "core/text/StringUtils.h"

namespace {

std::string setting(const char* key)
{
    Device* device = Device::instance();
    return device != nullptr ? device->getBundleValue(key) : std::string();
}

} // namespace

namespace UrlTable {

std::string bannerHost()
{
    return setting("BannerHost");
}

std::string productWebPage()
{
    return setting("ProductWebPage");
}

std::string socialAppPage()
{
    return setting("SocialAppPage");
}

std::string openGraphHost()
{
    return setting("OpenGraphHost");
}

} // namespace UrlTable

std::string buildSharePostUrl()
{
    Device* device = Device::instance();
    // Without a device the page is empty as well, so the result is just "?post_type=".
    if (device == nullptr)
        return UrlTable::socialAppPage() + "?post_type=";
    return UrlTable::socialAppPage() + "?post_type=" + device->getShortGameID() + "_" + toLower(device->getPlatform()) +
           "_" + toLower(device->getGameTypeName());
}
