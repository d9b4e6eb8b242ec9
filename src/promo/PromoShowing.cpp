/*
 * Connects a promo entry to the screen, the statistics and the device. It keeps no state: each
 * call looks up the process-wide manager or device and quietly skips its step when there is none.
 */
#include "promo/PromoShowing.h"

#include "core/device/Device.h"
#include "promo/PromoEntry.h"
#include "promo/PromoManager.h"
#include "render/widgets/ZImage.h"

void PromoShowing::showPicture(Widget& root, const PromoEntry& entry, const std::string& role)
{
    auto* image = childAs<ZImage>(&root, "promo_image");
    PromoContent* content = entry.file(role);
    PromoManager* manager = PromoManager::instance();
    if (image == nullptr || content == nullptr || manager == nullptr)
        return;
    // The content's local path is relative, so cachePath puts the cache folder before it.
    image->setTexture(manager->loadImage(manager->cachePath(content->getLocalPath())));
}

void PromoShowing::report(const PromoEntry& entry, const std::string& stat)
{
    if (PromoManager* manager = PromoManager::instance())
        manager->sendPromoStat(stat, entry.link, &entry.target);
}

void PromoShowing::open(const PromoEntry& entry, const std::string& clickStat)
{
    if (Device* device = Device::instance())
        device->openUrl(entry.link);
    // An entry without a promo still opens its link but sends no click event.
    if (entry.promo != nullptr)
        report(entry, clickStat);
}
