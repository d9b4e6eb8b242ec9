/*
 * Turns the promos of one placement into install offers and serves them to the installed-game
 * bonus. reload has the base class renew its entries, then reads each into an InstallOffer and
 * resets the turn. getOffer and nextOffer return pointers into m_offers, so a caller may keep one
 * just until the next reload. Opening and installation reports go back to the manager as
 * statistics.
 */
#include "bonus/InstallGamePromo.h"

#include "bonus/BonusHandlerInstalledGame.h"
#include "core/device/Device.h"
#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "promo/Promo.h"
#include "promo/PromoContent.h"
#include "promo/PromoManager.h"
#include "promo/PromoTarget.h"

#include <algorithm>

namespace {

InstallGamePromo* g_installGamePromo = nullptr;

constexpr char kShopIconRole[] = "shop_icon";
constexpr char kGameNameRole[] = "game_name";

// Removes inner spaces as well as outer ones: "a, b" becomes "a,b".
std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// A number, or a text holding one whole number; a float is cut to its whole part.
int readReward(const JsonRef& value, int promoId)
{
    if (value.type() == JsonType::Integer || value.type() == JsonType::Float)
        return value.asIntOr(0);
    // Text that is not a whole number gives 0, which readOffer then raises to 1.
    const std::string text = value.toString("");
    return readNumberOr<int>(text, 0, {"promo answer", "game_mana_reward of promo " + std::to_string(promoId)});
}

} // namespace

InstallGamePromo::InstallGamePromo(PromoManager& manager)
    : PromoOperator(manager, {kPlacement}, {kShopIconRole}, {kGameNameRole}, false)
{
    // The offers are read before the object is published, so the bonus does not meet a source that
    // is still empty for lack of reading.
    reload();
    g_installGamePromo = this;
    InstallOffers::setInstance(this);
}

InstallGamePromo::~InstallGamePromo()
{
    // Both pointers are cleared just when they still name this object, so a newer operator that
    // took its place stays registered.
    if (g_installGamePromo == this)
        g_installGamePromo = nullptr;
    if (InstallOffers::instance() == this)
        InstallOffers::setInstance(nullptr);
}

InstallGamePromo* InstallGamePromo::instance()
{
    return g_installGamePromo;
}

void InstallGamePromo::reload()
{
    // Must come first, because the loop below reads the entries that the base class renews.
    PromoOperator::reload();
    m_offers.clear();
    for (const auto& entry : getEntries())
        m_offers.push_back(readOffer(*entry, getManager()));
    m_cursor = 0;
    // The bonus's current offer pointed into the list just freed.
    BonusHandlerInstalledGame::offersReloaded();
}

InstallOffer InstallGamePromo::readOffer(const PromoEntry& entry, const PromoManager& manager)
{
    InstallOffer offer;
    offer.gameName = entry.text(kGameNameRole);
    offer.link = entry.link;
    offer.platform = withoutBlanks(entry.target.platform);
    offer.store = withoutBlanks(entry.target.store);
    offer.gameType = withoutBlanks(entry.target.gameType);
    offer.gameId = withoutBlanks(entry.target.gameId);
    if (const PromoContent* icon = entry.file(kShopIconRole))
        offer.shopIcon = manager.cachePath(icon->getLocalPath());
    const Json json(entry.promo->getJson());
    const JsonRef content = json.get("content");
    // Without a content array the offer is still returned, with the fields taken from the entry
    // above.
    if (!content.isArray())
        return offer;
    for (JsonRef item = content.firstChild(); !item.isNull(); item.next()) {
        // If a parameter name occurs twice, the later value replaces the earlier one.
        if (item.get("type").toString("") != "param")
            continue;
        const std::string name = item.get("name").toString("");
        if (name == "config_game_name") {
            offer.configGameName = withoutBlanks(item.get("value").toString(""));
        } else if (name == "game_platform_id") {
            offer.gamePlatformId = item.get("value").toString("");
        } else if (name == "game_mana_reward") {
            // Any reward named at all is at least 1.
            offer.manaReward = std::max(readReward(item.get("value"), entry.promo->getId()), 1);
        }
    }
    return offer;
}

bool InstallGamePromo::isReady(const PromoEntry& entry)
{
    const PromoContent* icon = entry.file(kShopIconRole);
    return icon != nullptr && getManager().exists(*icon);
}

const InstallOffer* InstallGamePromo::getOffer(int position)
{
    // Guards the unchecked indexing below: with three offers, positions 0 to 2 are valid, while -1
    // and 3 give null.
    if (position < 0 || position >= getCount())
        return nullptr;
    return &m_offers[static_cast<std::size_t>(position)];
}

const InstallOffer* InstallGamePromo::nextOffer()
{
    // Also keeps the remainder below from dividing by zero.
    if (m_offers.empty())
        return nullptr;
    const InstallOffer* offer = getOffer(m_cursor);
    // Wraps at the end: three offers are handed out as 0, 1, 2 and then 0 again.
    m_cursor = (m_cursor + 1) % getCount();
    return offer;
}

bool InstallGamePromo::isOfferReady(const InstallOffer& offer)
{
    Device* device = Device::instance();
    // The offer holds a finished path and no promo content, so the file is looked for through the
    // device and not through the manager as in isReady.
    return !offer.shopIcon.empty() && device != nullptr && device->fileExists(offer.shopIcon);
}

void InstallGamePromo::openOffer(const InstallOffer& offer)
{
    if (Device* device = Device::instance())
        device->openUrl(offer.link);
    // Sent even when there is no device to open the link.
    sendStat("promo_2_0_installgame_promo_click", offer);
}

void InstallGamePromo::reportInstalled(const InstallOffer& offer)
{
    sendStat("promo_2_0_installgame_promo_installed", offer);
}

void InstallGamePromo::lock()
{
    getManager().lock();
}

void InstallGamePromo::unlock()
{
    getManager().unlock();
}

void InstallGamePromo::sendStat(const char* name, const InstallOffer& offer) const
{
    // The target is rebuilt from the offer's own fields, so the statistic carries the values
    // without blanks.
    const PromoTarget target{offer.platform, offer.store, offer.gameType, offer.gameId};
    getManager().sendPromoStat(name, offer.link, &target);
}
