/*
 * Runs the automatic sales: it decides when a preset starts, records its time span, shows its box
 * and answers questions about prices and time left. Two modes exclude each other. In trigger mode
 * the timer and game events start presets, recorded under the preset's id; in super sale mode an
 * attempted purchase starts one, recorded under the sale product's key. Both modes share m_state,
 * which is saved after each change and read back by setup(). setup() must run first, as it loads
 * the presets and registers the timer and the events. Past sales stay in m_state, so a key found
 * there does not mean that its sale still runs.
 */
#include "shop/AutoOffers.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "game/Game.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Widget.h"
#include "shop/InAppManager.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/SaleHost.h"
#include "shop/boxes/MessageBoxShowInAppBonus.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>

namespace {

constexpr char kAutoOffersEnabled[] = "auto_offers_enabled";
constexpr char kMinPriorEnabled[] = "auto_offers_minPrior_enabled";
constexpr char kShopDiscountEnabled[] = "auto_shop_discount_bonuses_enabled";
constexpr char kDivx2Enabled[] = "inapp_divx2_bonuses_enabled";
constexpr char kLowMana[] = "auto_offer_lt_100_mp";
constexpr char kFirstArtifact[] = "auto_offer_create_i_artifact";
constexpr char kShopMoney[] = "ShopMoney";
constexpr char kScrollField[] = "scroll_field_left";
constexpr char kUpdateInappWidget[] = "e_update_inapp_widget";

// Stands in for an unknown id so that preset() can return a reference. Its period of 0 stops
// trigger(), startLowManaOffers() and startSaleOffer().
const OfferPreset kNoPreset{};

} // namespace

AutoOffers::AutoOffers(Config& config, InAppManager& inApp, SaleHost& host, SchedulerTime* scheduler)
    : m_config(config), m_inApp(inApp), m_host(host), m_scheduler(scheduler)
{
}

AutoOffers::~AutoOffers()
{
    // The scheduler and the events were given this object's address, so both must let go of it
    // before it is gone.
    if (m_scheduler != nullptr)
        m_scheduler->remove(this);
    unlistenAll();
}

void AutoOffers::setup(const std::string& presetsPath, const std::string& statePath)
{
    m_shopPassDone = false;
    m_statePath = statePath;
    // The modes are set before anything else is loaded, so the queries answer for the right mode
    // even before the first tick.
    refreshModes();
    Device* device = Device::instance();
    std::string text;
    // Cleared before reading, so a second setup() with an unreadable file does not keep the former
    // presets.
    m_presets.clear();
    if (device != nullptr && device->readResourceFile(presetsPath, text))
        m_presets = parseOfferPresets(text, presetsPath);
    else
        ofLog(OF_WARNING, "Automatic offers: no presets in \"%s\"; no sale starts", presetsPath.c_str());
    m_state.clear();
    // The callback's answer tells the file object whether the text could be read; a failed parse
    // leaves no recorded sales.
    m_stateFile.load(statePath, [&](const std::string& state) {
        bool parsed = false;
        m_state = parseOfferTimes(state, statePath, &parsed);
        return parsed;
    });
    if (m_scheduler != nullptr)
        m_scheduler->add(this, -1, kTickSeconds);
    for (const char* event : {kEventArtifactCreation, kEventStepNextEpisode, kEventGameComplete, kEventInappBuy})
        listen(event);
}

void AutoOffers::refreshModes()
{
    // Runs on a timer in every screen: keys made once, so the frame it falls in allocates nothing.
    static const std::string enabled = kAutoOffersEnabled;
    static const std::string minPriorEnabled = kMinPriorEnabled;
    m_triggerMode = m_config.getBool(enabled);
    // Trigger mode wins when both switches are on, and an active starter kit holds super sales
    // back. With neither mode on, running() is false for every sale, though its record stays.
    m_superSaleMode = !m_triggerMode && m_config.getBool(minPriorEnabled) && !m_inApp.isStarterKitActive();
}

bool AutoOffers::running(const OfferTime& time, std::int64_t now) const
{
    // Both ends count, so a sale whose end is the current second still runs until the second is
    // over.
    return (m_triggerMode || m_superSaleMode) && time.timeStart <= now && now <= time.timeEnd;
}

const OfferPreset& AutoOffers::preset(const std::string& id) const
{
    const auto it = m_presets.find(id);
    return it != m_presets.end() ? it->second : kNoPreset;
}

bool AutoOffers::hasSaleOffer(const OfferPreset& preset) const
{
    // The key is first turned into the product for the current mode, so in trigger mode with
    // doubled mana an offer "inapp4" needs a setting named "inapp4_x2".
    return !m_config.getString(getSaleProductId(preset.saleKey)).empty();
}

// Steps shared by every start: the preset exists, its switch is on, it is not running
// already unless it repeats; then it is recorded and saved.
bool AutoOffers::record(const std::string& key, const OfferPreset& preset)
{
    // Entries are not erased when a sale ends, so a preset that does not repeat starts once for as
    // long as its record is kept, also across restarts.
    if (m_state.contains(key) && !preset.repeat)
        return false;
    const std::int64_t now = Clock::nowSeconds();
    // With a period of 3600 at second 1000 the sale spans 1000 to 4600. A repeating preset that
    // starts again while it runs gets a new span from now on.
    m_state[key] = {now, now + preset.period};
    saveState();
    return true;
}

bool AutoOffers::trigger(const std::string& id, bool showBox)
{
    const OfferPreset& found = preset(id);
    if (found.period == 0)
        return false;
    // Each kind has its own switch: shop discounts need one, doubled mana needs another and also a
    // product to sell. The other kinds pass without a test here.
    if (found.kind == 0 && !m_config.getBool(kShopDiscountEnabled))
        return false;
    if (found.kind == 2 && (!m_config.getBool(cfg::kInappMulx2BonusesEnabled) || !hasSaleOffer(found)))
        return false;
    // This comes after all tests because it changes and saves the state; a refused preset must
    // leave no record.
    if (!record(id, found))
        return false;
    if (showBox)
        showOfferBox(id);
    if (found.kind == 1 || found.kind == 2)
        m_inApp.init(); // the doubled products become known
    return true;
}

void AutoOffers::startLowManaOffers()
{
    const OfferPreset& found = preset(kLowMana);
    // Unlike in trigger(), a doubled mana preset is not asked for its product here. record()
    // stands last, so it is reached only when the preset may start.
    if (found.period == 0 || (found.kind == 0 && !m_config.getBool(kShopDiscountEnabled)) ||
        (found.kind == 2 && !m_config.getBool(cfg::kInappMulx2BonusesEnabled)) || !record(kLowMana, found))
        return;
    // The further presets start only together with the first and without boxes of their own, so
    // the player sees a single box. Each of them still passes the tests in trigger().
    for (const char* chained :
         {"auto_offer_lt_100_mp3", "auto_offer_lt_100_mp4", "auto_offer_lt_100_mp5", "auto_offer_lt_100_mp6"})
        trigger(chained, false);
    showOfferBox(kLowMana);
}

bool AutoOffers::startSaleOffer(const std::string& offerKey)
{
    if (!m_superSaleMode)
        return false;
    const OfferPreset& found = preset(offerKey);
    // A preset that names no sale product (the sale product's own, kept for its timer)
    // starts nothing: its purchase goes to the store.
    if (found.period == 0 || found.saleKey.empty() || !record(found.saleKey, found))
        return false;
    showOfferBox(offerKey);
    return true;
}

void AutoOffers::showOfferBox(const std::string& id)
{
    const OfferPreset& found = preset(id);
    if (m_triggerMode) {
        // The low mana preset has a fixed box whatever its kind. In this mode other presets show a
        // box only for doubled mana, so a shop discount starts silently.
        if (id == kLowMana)
            m_host.showSaleBox(*this, "inapp4", "", false);
        else if (found.kind == 2)
            m_host.showSaleBox(*this, found.saleKey, "", false);
    } else if (m_superSaleMode && found.period != 0 && !id.empty()) {
        m_host.showSaleBox(*this, id, found.saleKey, true);
    }
}

void AutoOffers::onTimer(const ZTime&)
{
    // The switches may have changed since the last tick, and the branches below must act on the
    // current mode.
    refreshModes();
    if (m_triggerMode) {
        const std::uint32_t elements = m_host.openedMainElements();
        // The two limits are tested one after the other, not as alternatives: 60 elements try both
        // presets. Repeated calls do no harm to a preset that does not repeat, as record() refuses
        // it.
        if (elements >= 32)
            trigger("auto_offer_gt_32_elements", true);
        if (elements >= 50)
            trigger("auto_offer_gt_50_elements", true);
        CommodityManager* goods = CommodityManager::instance();
        if (const Commodity* mana = goods != nullptr ? goods->getCommodity("mana") : nullptr) {
            // Nothing happens from 101 to 2499 mana; exactly 100 and exactly 2500 already count.
            if (mana->getAmount() <= 100)
                startLowManaOffers();
            if (mana->getAmount() >= 2500)
                trigger("auto_offer_gt_2500_mp", true);
        }
    } else if (m_superSaleMode) {
        superSaleShopPass();
    }
}

void AutoOffers::superSaleShopPass()
{
    Widget* screen = m_host.currentScreen();
    if (m_shopPassDone || screen == nullptr || screen->getName() != kShopMoney)
        return;
    // Marked as done first and taken back for each sale still running. The pass therefore repeats
    // on every tick while there is something left to expire, and rests once all sales have ended.
    m_shopPassDone = true;
    const std::int64_t now = Clock::nowSeconds();
    bool hidden = false;
    for (const auto& [key, time] : m_state) {
        if (running(time, now)) {
            m_shopPassDone = false;
            continue;
        }
        // The recorded key is also the name of the product's widget. One that is absent or already
        // hidden does not cause a new layout.
        Widget* item = dynamic_cast<InAppWidget*>(screen->findChild(key, true));
        if (item != nullptr && item->isVisible()) {
            item->setVisible(false);
            hidden = true;
        }
    }
    // The scroll field is fitted once after the loop, so that it closes the gaps of all the
    // widgets hidden in this pass.
    if (hidden)
        if (Widget* scroll = screen->findChild(kScrollField, false))
            scroll->fitToChildren(false);
}

bool AutoOffers::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    // An event can arrive between two ticks, so the mode is brought up to date before it decides
    // what the event means.
    refreshModes();
    if (m_superSaleMode && event->name == kEventInappBuy && event->hasParam(EventParamKind::Json)) {
        const JsonRef id = event->paramAs<Json>()->get("id");
        // The event names the store product while the sales are recorded by offer key, so the
        // record is needed to get from one to the other.
        const InAppManager::InAppInfo* record = m_inApp.getInAppInfoByName(id.isNull() ? "" : id.toString());
        const std::int64_t now = Clock::nowSeconds();
        if (record != nullptr) {
            const auto it = m_state.find(record->key);
            // A sale already over keeps its original end, and nothing is saved for it.
            if (it != m_state.end() && it->second.timeEnd > now) {
                it->second.timeEnd = now; // bought: the sale ends, also after a restart
                saveState();
            }
        }
    } else if (m_triggerMode) {
        if (event->name == kEventArtifactCreation) {
            // The name is chosen before trigger() records anything. The first artifact therefore
            // starts the first preset, and once that is recorded, later artifacts go to the other
            // one.
            trigger(m_state.contains(kFirstArtifact) ? "auto_offer_create_gt_i_artifact" : kFirstArtifact, true);
        } else if (event->name == kEventStepNextEpisode) {
            trigger("auto_offer_episode_unlock", true);
        } else if (event->name == kEventGameComplete && event->hasParam(EventParamKind::Game)) {
            const Game* game = event->paramAs<Game>();
            if (game != nullptr && game->getGameType() == "quest")
                trigger("auto_offer_quest_completed", true);
        }
    }
    return false;
}

bool AutoOffers::interceptPurchase(const std::string& offerKey)
{
    refreshModes();
    // False lets the purchase go on; true means that a sale has started in its place. A sale
    // already recorded that does not repeat gives false, so the next attempt at the same offer is
    // not held up.
    if (!m_superSaleMode || !startSaleOffer(offerKey))
        return false;
    Widget* screen = m_host.currentScreen();
    if (screen == nullptr || screen->getName() != kShopMoney)
        return true; // the box alone presents the sale
    // The product's widget may have been hidden by an earlier shop pass, so it has to be brought
    // back now that its sale runs.
    const std::string& saleKey = preset(offerKey).saleKey;
    if (auto* item = dynamic_cast<InAppWidget*>(screen->findChild(saleKey, true))) {
        // Lets the shop pass work again; otherwise a pass that had come to rest would not hide
        // this widget when the new sale ends.
        m_shopPassDone = false;
        item->setVisible(true);
        const auto recorded = m_state.find(saleKey);
        // The timer gets the end of the sale as a point in time, not the seconds left.
        if (auto* timer = dynamic_cast<InappTimer*>(item->findChild("timer", true)); timer && recorded != m_state.end())
            timer->setTime(recorded->second.timeEnd);
        // The widget has to be visible before the field is fitted, so that the new layout takes it
        // into account.
        if (Widget* scroll = screen->findChild(kScrollField, false))
            scroll->fitToChildren(false);
        dispatchNamedEvent(kUpdateInappWidget, this);
    }
    return true;
}

bool AutoOffers::showPendingOffer()
{
    // Only the low mana sale is brought up again; other running sales are not looked at.
    const auto it = m_state.find(kLowMana);
    if (it == m_state.end() || !running(it->second, Clock::nowSeconds()))
        return false;
    showOfferBox(kLowMana);
    return true;
}

bool AutoOffers::shouldShowInAppBonus()
{
    return MessageBoxShowInAppBonus::shouldShow(m_host.openedMainElements());
}

void AutoOffers::showInAppBonus(const std::string& templatePath)
{
    GoodsServices::instance().queueMessageBox(std::make_unique<MessageBoxShowInAppBonus>(templatePath), nullptr);
}

int AutoOffers::getOfferKind(const std::string& offerKey)
{
    const std::int64_t now = Clock::nowSeconds();
    for (const auto& [key, time] : m_state) {
        const OfferPreset& found = preset(key);
        // An offer counts as doubled only while a running sale names it and its doubled product is
        // configured. The answer is 2 or -1; the other kinds are not reported here.
        if (running(time, now) && found.kind == 2 && found.saleKey == offerKey && hasSaleOffer(found))
            return 2;
    }
    return -1;
}

std::string AutoOffers::getSaleProductId(const std::string& key) const
{
    // With doubled mana in trigger mode "inapp4" becomes "inapp4_x2"; otherwise the key stays as
    // it is.
    return m_triggerMode && m_config.getBool(cfg::kInappMulx2BonusesEnabled) ? key + "_x2" : key;
}

std::string AutoOffers::getSaleBonusName(const std::string& name) const
{
    // The same condition as for the product, so that product and bonus change together, but the
    // mark goes in front: "mana" becomes "x2_mana".
    return m_triggerMode && m_config.getBool(cfg::kInappMulx2BonusesEnabled) ? "x2_" + name : name;
}

std::int64_t AutoOffers::getOfferTime(const std::string& key) const
{
    const auto it = m_state.find(key);
    // This is the recorded end, not the time left, and it is still returned after the sale is
    // over. In trigger mode the answer is 0 even for a recorded key.
    return m_superSaleMode && it != m_state.end() ? it->second.timeEnd : 0;
}

std::int64_t AutoOffers::getRemainingTime() const
{
    const std::int64_t now = Clock::nowSeconds();
    std::int64_t result = 0;
    // Keeps the shortest time, with 0 standing for nothing found yet: 500, 200 and 900 seconds
    // left give 200.
    const auto consider = [&](std::int64_t left) {
        if (result == 0 || left < result)
            result = left;
    };
    const bool doubled = m_config.getBool(cfg::kInappMulx2BonusesEnabled);
    if (m_triggerMode && (doubled || m_config.getBool(kDivx2Enabled))) {
        for (const auto& [key, time] : m_state) {
            const OfferPreset& found = preset(key);
            if (running(time, now) && found.kind == 2 && doubled && hasSaleOffer(found))
                consider(time.timeEnd - now);
        }
    } else if (m_superSaleMode) {
        for (const auto& [key, time] : m_state) {
            const OfferPreset& found = preset(key);
            // Super sales are recorded under the sale product's key, so the preset found here is
            // the one with that product's id. Without such a preset the period is 0 and the sale
            // does not count.
            if (running(time, now) && found.period != 0 && found.kind == -1)
                consider(time.timeEnd - now);
        }
    }
    return result;
}

int AutoOffers::getShopDiscount(const Commodity* good) const
{
    CommodityManager* goods = CommodityManager::instance();
    if (!m_triggerMode || good == nullptr || goods == nullptr)
        return 0;
    const std::int64_t now = Clock::nowSeconds();
    int discount = 0;
    for (const auto& [key, time] : m_state) {
        if (!running(time, now) || preset(key).kind != 0)
            continue;
        if (const BonusPack* pack = goods->getBonusPack(key))
            discount = static_cast<int>(std::min<std::int64_t>(discount, pack->getAmount(good->getName())));
    }
    return discount;
}

void AutoOffers::saveState()
{
    if (m_statePath.empty()) {
        ofLog(OF_ERROR, "Automatic offers: no file to write the running sales in");
        return;
    }
    // The whole map is written each time, past sales included, because record() needs them to
    // refuse presets that have already had their turn.
    m_stateFile.save(m_statePath, *offerTimesElement(m_state));
}
