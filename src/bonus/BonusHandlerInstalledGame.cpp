/*
 * Pays mana for installing other games, remembering each offer's progress as two configuration
 * flags. pickCurrentOffer chooses the one offer to show, and init, the row texts and open read it
 * through the shared g_current, so the pick has to come before init for the pack to carry that
 * offer's reward. open marks the offer as wanted and sends the player to it. check later walks the
 * source's whole list, not just the current offer, and credits what is both wanted and installed
 * in one pack.
 */
#include "bonus/BonusHandlerInstalledGame.h"

#include "bonus/BonusChecker.h"
#include "bonus/InstallOffers.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"

#include <memory>

namespace {

// Points into the source's list; cleared whenever that list is freed.
const InstallOffer* g_current = nullptr;

// Store "s", platform "p", id "7" and type "t" give "s_p_7_t". Changing this format orphans the
// flags already stored, so credited offers would count as new.
std::string offerSuffix(const InstallOffer& offer)
{
    return offer.store + "_" + offer.platform + "_" + offer.gameId + "_" + offer.gameType;
}

bool flagSet(const std::string& key)
{
    const Config* config = GoodsServices::instance().config();
    // Without a configuration each flag reads as unset, so check finds no wanted offer and credits
    // nothing.
    return config != nullptr && config->getBool(key);
}

void setFlag(const std::string& key)
{
    if (Config* config = GoodsServices::instance().config())
        config->setUInt(key, 1);
}

bool isInstalled(const InstallOffer& offer)
{
    Device* device = Device::instance();
    // Installed means that the device can open the game's URL scheme; with no device the answer is
    // no.
    return device != nullptr && device->canOpenUrlScheme(offer.gamePlatformId);
}

} // namespace

BonusHandlerInstalledGame::BonusHandlerInstalledGame()
{
    m_locked = InstallOffers::instance();
    if (m_locked != nullptr)
        m_locked->lock();
}

BonusHandlerInstalledGame::~BonusHandlerInstalledGame()
{
    // A source replaced meanwhile is not this one's to unlock.
    if (m_locked != nullptr && m_locked == InstallOffers::instance())
        m_locked->unlock();
}

std::string BonusHandlerInstalledGame::needInstallKey(const InstallOffer& offer)
{
    return "need_install_d" + offerSuffix(offer);
}

std::string BonusHandlerInstalledGame::installedKey(const InstallOffer& offer)
{
    return "installed_d" + offerSuffix(offer);
}

const InstallOffer* BonusHandlerInstalledGame::currentOffer()
{
    return g_current;
}

void BonusHandlerInstalledGame::offersReloaded()
{
    g_current = nullptr;
}

void BonusHandlerInstalledGame::pickCurrentOffer()
{
    g_current = nullptr;
    Device* device = Device::instance();
    InstallOffers* source = InstallOffers::instance();
    if (device == nullptr || source == nullptr || !device->canQueryInstalledApps())
        return;
    // One round of the list at most, so the search ends even when every offer is refused.
    const int count = source->getCount();
    for (int i = 0; i < count; ++i) {
        const InstallOffer* offer = source->nextOffer();
        if (offer != nullptr && !flagSet(installedKey(*offer)) && !isInstalled(*offer)) {
            g_current = offer;
            return;
        }
    }
}

void BonusHandlerInstalledGame::init(const Json& description)
{
    if (description.root().isNull())
        return;
    m_pack = std::make_unique<BonusPack>();
    m_pack->stat = "installed_game";
    m_pack->header = "Install Game";
    BonusPack::Item item;
    CommodityManager* goods = CommodityManager::instance();
    item.commodity = goods != nullptr ? goods->getCommodity("mana") : nullptr;
    item.showAmount = true;
    // An offer worth 40 beats a description reward of 10; with no current offer, or one worth 0,
    // the 10 is used.
    item.amount =
        g_current != nullptr && g_current->manaReward > 0 ? g_current->manaReward : description.get("reward").asInt();
    m_pack->items.push_back(item);
    m_pack->text = g_current != nullptr ? std::to_string(g_current->manaReward) : description.get("text").toString();
}

bool BonusHandlerInstalledGame::isAvailable()
{
    InstallOffers* source = InstallOffers::instance();
    return g_current != nullptr && source != nullptr && source->isOfferReady(*g_current);
}

BonusPack* BonusHandlerInstalledGame::getBonus(bool textRequired)
{
    if (m_pack == nullptr || (textRequired && m_pack->text.empty()))
        return nullptr;
    return m_pack.get();
}

std::string BonusHandlerInstalledGame::getDescription()
{
    return g_current != nullptr ? g_current->gameName : std::string();
}

std::string BonusHandlerInstalledGame::getIconBox()
{
    return g_current != nullptr ? g_current->shopIcon : std::string();
}

void BonusHandlerInstalledGame::open(const std::string& bonusId)
{
    InstallOffers* source = InstallOffers::instance();
    if (g_current == nullptr || source == nullptr)
        return;
    // Kept before the hub's check: that check may pick another current offer.
    const InstallOffer* offer = g_current;
    if (BonusChecker* checker = BonusChecker::instance()) {
        checker->setBonusState(bonusId, BonusChecker::kStateCheck, false);
        checker->checkPendingBonuses();
    }
    // Set before the store opens, because check skips any offer without this flag.
    setFlag(needInstallKey(*offer));
    source->openOffer(*offer);
}

void BonusHandlerInstalledGame::check(const std::string& bonusId, BonusCheckCallback callback)
{
    int sum = 0;
    std::string name;
    if (InstallOffers* source = InstallOffers::instance()) {
        const int count = source->getCount();
        for (int i = 0; i < count; ++i) {
            const InstallOffer* offer = source->getOffer(i);
            if (offer == nullptr || flagSet(installedKey(*offer)) || !flagSet(needInstallKey(*offer)) ||
                !isInstalled(*offer))
                continue;
            // Marked before it is summed, so a later check skips the offer and pays it only once.
            setFlag(installedKey(*offer));
            name = offer->gameName;
            source->reportInstalled(*offer);
            sum += offer->manaReward;
        }
    }
    if (sum > 0) {
        // A handler that was never initialised still needs a pack with one item; its amount is
        // replaced by the sum just below.
        if (m_pack == nullptr)
            init(Json("{\"reward\":0}"));
        // Two offers worth 30 and 50 pay 80 together, under the name of the last one found.
        m_pack->items.front().amount = sum;
        m_pack->header = name;
        // The credited offers are already flagged, so the new pick passes over them before the
        // buttons are told to update.
        pickCurrentOffer();
        dispatchNamedEvent("event_shop_bonus_update_buttons", this);
        if (BonusChecker* checker = BonusChecker::instance())
            checker->setBonusState(bonusId, BonusChecker::kStateNone, false);
        // Comes last because the callback deletes this handler.
        if (callback != nullptr)
            callback(bonusId, 0, "", this);
        return;
    }
    if (callback != nullptr)
        callback(bonusId, 1, "", this);
}
