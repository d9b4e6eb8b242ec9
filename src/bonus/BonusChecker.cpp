/*
 * Checks bonuses that must be confirmed before they are paid, and pays them. checkPendingBonuses()
 * fills the table of pending bonuses from the config and starts listening; events then run pass(),
 * which asks a social network or a custom handler. A confirmed answer reaches onBonusChecked(),
 * which stores the bonus as completed and calls giveBonus() for the reward and its box. The same
 * events drive the daily bonus and the invitations to connect. Finished entries leave the table
 * after a pass, not during it.
 */
#include "bonus/BonusChecker.h"

#include "bonus/BonusHandler.h"
#include "bonus/MessageBoxFacebookGreeting.h"
#include "bonus/ShopBonusMessageBox.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsServices.h"
#include "online/ShareInfo.h"
#include "online/SocialShareHelper.h"
#include "render/widgets/Widget.h"
#include "screens/Dialog.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

BonusChecker* g_bonusChecker = nullptr;
// Both flags belong to the process, not to a hub: a new hub does not repeat an invitation until
// resetInvitations() is called.
bool g_facebookInvited = false;
bool g_googlePlusInvited = false;

// The layout event is in the list but has a listening flag of its own, because
// releaseLayoutListener() can drop it alone.
const char* const kHubEvents[] = {
    "event_layout_did_change",  "event_element_reaction",    "event_element_discovered",
    "event_force_check_bonus",  "event_daily_bonus_receive", "event_social_net_connection_success",
    "event_application_return",
};

// May be null, so callers test the result before use.
Config* hubConfig()
{
    return GoodsServices::instance().config();
}

std::string upperAscii(std::string text)
{
    // The cast to unsigned char matters for bytes above 127: as negative values they would be
    // undefined input for toupper.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The address of a bonus's "uri": the game's page on a network, or the text itself.
std::string resolveBonusLink(const std::string& uri)
{
    Config* config = hubConfig();
    // "twitter" is looked up under "social_net_twitter_account"; without a config the result is
    // empty.
    for (const char* network : {"facebook", "twitter", "googleplus"}) {
        if (uri == network)
            return config != nullptr ? config->getString(std::string("social_net_") + network + "_account") : "";
    }
    return uri;
}

} // namespace

BonusChecker* BonusChecker::create()
{
    auto* checker = new BonusChecker();
    // Only the first hub becomes the instance. A later one is returned without being registered,
    // so destroyInstance() does not delete it.
    if (g_bonusChecker == nullptr)
        g_bonusChecker = checker;
    return checker;
}

BonusChecker* BonusChecker::instance()
{
    return g_bonusChecker;
}

void BonusChecker::destroyInstance()
{
    delete g_bonusChecker;
    g_bonusChecker = nullptr;
}

void BonusChecker::resetInvitations()
{
    g_facebookInvited = false;
    g_googlePlusInvited = false;
}

BonusChecker::BonusChecker() = default;

BonusChecker::~BonusChecker()
{
    unlistenAll();
    // The boxes are the application's; they must not report to a hub that has gone.
    GoodsServices::instance().forgetDialogDelegate(this);
    if (g_bonusChecker == this)
        g_bonusChecker = nullptr;
}

void BonusChecker::checkPendingBonuses()
{
    // Entries with a social check under way (state 1) stay, as their answer is still to come; the
    // others are dropped and read afresh below.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.state != 1)
            it = m_pending.erase(it);
        else
            ++it;
    }
    if (Config* config = hubConfig()) {
        std::vector<std::string> keys;
        config->getKeysWithNumberSuffix(keys, kBonusPrefix);
        // A bonus uses three config keys: the id itself holds the description as JSON, "_state"
        // its progress and "_last_use" the time of completion. Only those in state "check" are
        // taken up.
        for (const std::string& key : keys) {
            if (config->getString(key + "_state") == "check")
                addPendingCheck(key, config->getString(key));
        }
    }
    // The flags let this method run again without registering a listener twice. A layout listener
    // that was released in the meantime is restored here.
    if (!m_listening) {
        for (const char* name : kHubEvents) {
            if (std::string_view(name) != "event_layout_did_change")
                listen(name);
        }
        m_listening = true;
    }
    if (!m_layoutListening) {
        listen("event_layout_did_change");
        m_layoutListening = true;
    }
}

void BonusChecker::addPendingCheck(const std::string& bonusId, const std::string& description)
{
    auto found = m_pending.find(bonusId);
    if (found == m_pending.end()) {
        PendingBonus entry;
        entry.description = std::make_unique<Json>(description);
        found = m_pending.emplace(bonusId, std::move(entry)).first;
        // processEvent() holds back an unforced pass until the clock has moved beyond this time,
        // so a bonus is not checked at the very moment it is added.
        m_lastAdded = std::max(m_lastAdded, GoodsServices::instance().now());
    }
    // An id that is already in the table keeps its parsed description and only becomes due for a
    // check again.
    found->second.state = 0;
}

// Changes the config only; the table of pending bonuses is left to the caller. Going back to
// "check" keeps the time of last use, while kStateNone clears it.
void BonusChecker::setBonusState(const std::string& bonusId, int state, bool stamp)
{
    Config* config = hubConfig();
    if (config == nullptr)
        return;
    switch (state) {
    case kStateNone:
        config->setString(bonusId + "_state", "");
        config->setULong(bonusId + "_last_use", 0);
        break;
    case kStateCheck:
        config->setString(bonusId + "_state", "check");
        break;
    case kStateCompleted:
        config->setString(bonusId + "_state", "completed");
        if (stamp)
            config->setULong(bonusId + "_last_use", static_cast<unsigned long>(GoodsServices::instance().now()));
        break;
    default:
        break;
    }
}

// Holds a payment back until the device reports what became of the link. The listeners are added
// at the first use. A link entered twice has two payments, and each report settles one of them,
// the older first.
void BonusChecker::payWhenOpened(const std::string& link, std::function<void()> pay)
{
    if (!m_linkListening) {
        listen(Device::kLinkOpenedEvent);
        listen(Device::kLinkNotOpenedEvent);
        m_linkListening = true;
    }
    m_linkPayments.emplace_back(link, std::move(pay));
}

bool BonusChecker::processEvent(Event* event)
{
    const bool opened = event->name == Device::kLinkOpenedEvent;
    if (opened || event->name == Device::kLinkNotOpenedEvent) {
        const std::string* link = event->paramAs<std::string>();
        const auto found = link == nullptr ? m_linkPayments.end()
                                           : std::find_if(m_linkPayments.begin(), m_linkPayments.end(),
                                                          [link](const auto& entry) { return entry.first == *link; });
        if (found == m_linkPayments.end())
            return false;
        // Taken out of the list before the call: pay() may add a payment of its own, which could
        // move the entries and leave the iterator invalid.
        std::function<void()> pay = std::move(found->second);
        m_linkPayments.erase(found);
        if (opened && pay)
            pay();
        else if (!opened)
            ofLog(OF_NOTICE, "The page of \"%s\" did not open: its bonus is not paid", link->c_str());
        // Reports about links end here and start no pass.
        return false;
    }
    const char* forced = nullptr;
    const bool isForced = event->name == "event_force_check_bonus";
    // The parameter names the handler class to check. Without one, the event still forces a pass,
    // but over the whole table.
    if (isForced)
        forced = event->paramAs<char>();
    if (m_lastAdded < GoodsServices::instance().now() || isForced)
        pass(forced);
    // Swapped out first, so that ids added later go into a fresh list. A social answer that
    // arrives between two events is cleared away here at the next one.
    std::vector<std::string> removed;
    removed.swap(m_toRemove);
    for (const std::string& id : removed)
        m_pending.erase(id);

    // The times are written after the pass, so a check that ran within it on this same event still
    // found the previous ones.
    if (event->name == "event_element_reaction") {
        if (Config* config = hubConfig())
            config->setULong("db_last_reaction", static_cast<unsigned long>(GoodsServices::instance().now()));
    } else if (event->name == "event_element_discovered") {
        if (Config* config = hubConfig())
            config->setULong("db_last_element_open", static_cast<unsigned long>(GoodsServices::instance().now()));
    } else if (event->name == "event_layout_did_change") {
        if (Widget* layout = event->paramAs<Widget>())
            onLayoutChanged(layout);
    } else if (event->name == "event_daily_bonus_receive") {
        onDailyBonusReceived();
    } else if (event->name == "event_social_net_connection_success") {
        const char* network = event->paramAs<char>();
        onConnectionSuccess(network != nullptr ? network : "");
    }
    return false;
}

void BonusChecker::pass(const char* forcedClass)
{
    // Handlers may call back at once and add to m_toRemove; the map itself stays put.
    std::vector<std::string> ids;
    ids.reserve(m_pending.size());
    for (const auto& [id, entry] : m_pending)
        ids.push_back(id);
    for (const std::string& id : ids) {
        auto found = m_pending.find(id);
        // Looked up again by id, since a check started earlier in this loop may have changed the
        // table.
        if (found == m_pending.end())
            continue;
        PendingBonus& entry = found->second;
        if (forcedClass != nullptr && entry.description->get("class").toString() != forcedClass)
            continue;
        // A social request ends the pass, so at most one goes out per event and the rest wait for
        // later ones. Custom checks return false and let the loop go on.
        if (entry.state == 0 && startCheck(id, entry))
            break;
    }
}

// True only when a social request was sent. A custom entry stays in state 0 and is therefore
// checked again at later passes until it is removed.
bool BonusChecker::startCheck(const std::string& bonusId, PendingBonus& entry)
{
    const std::string type = entry.description->get("type").toString();
    if (type == "facebook" || type == "twitter") {
        SocialShareHelper& social = SocialShareHelper::instance();
        if (!social.isConnected(type)) {
            releaseLayoutListener();
            return false;
        }
        ShareInfo info;
        info.set(type, type == "facebook" ? "check_like" : "check_follow", "",
                 resolveBonusLink(entry.description->get("uri").toString()));
        // The tag carries the bonus id through the request; onSocialCheckDone() finds the entry by
        // it.
        info.tag = bonusId;
        // Keeps later passes from sending the same question again. A refusal does not reset it:
        // the entry is due again once checkPendingBonuses() has run.
        entry.state = 1;
        social.perform(info, [](const ShareInfo& done, int error, const std::string&) {
            // The hub is looked up when the answer arrives, because it may have been destroyed
            // while the request was out.
            if (BonusChecker* checker = BonusChecker::instance())
                checker->onSocialCheckDone(done, error);
        });
        return true;
    }
    if (type == "custom") {
        std::unique_ptr<BonusHandler> handler = createBonusHandler(entry.description->get("class").toString());
        if (handler != nullptr) {
            handler->init(*entry.description);
            // The callback owns the handler from here on.
            handler.release()->check(bonusId, &BonusChecker::onHandlerChecked);
        }
    }
    return false;
}

void BonusChecker::onHandlerChecked(const std::string& bonusId, int result, const std::string&, BonusHandler* handler)
{
    // Takes the handler over at once, so it is deleted on each way out, even when the hub has
    // gone. It must live through onBonusChecked(), which uses the pack it hands out.
    std::unique_ptr<BonusHandler> owned(handler);
    BonusChecker* checker = instance();
    if (checker == nullptr)
        return;
    // Zero confirms the bonus and a positive result refuses it; a negative one changes nothing
    // here.
    if (result == 0)
        checker->onBonusChecked(bonusId, handler);
    else if (result > 0)
        checker->onBonusNotConfirmed(bonusId);
}

void BonusChecker::onSocialCheckDone(const ShareInfo& info, int error)
{
    // Both are needed: a request can succeed and still report that the player does not follow the
    // page.
    if (error == 0 && info.result == "true")
        onBonusChecked(info.tag, nullptr);
    else
        onBonusNotConfirmed(info.tag);
}

void BonusChecker::onBonusNotConfirmed(const std::string&)
{
    releaseLayoutListener();
}

void BonusChecker::onBonusChecked(const std::string& bonusId, BonusHandler* handler)
{
    auto found = m_pending.find(bonusId);
    const std::string type = found != m_pending.end() ? found->second.description->get("type").toString() : "";
    BonusPack* pack = nullptr;
    std::string textKey;
    std::unique_ptr<BonusPack> socialPack;
    if (handler != nullptr) {
        pack = handler->getBonus(false);
        textKey = handler->getMessage();
    } else {
        CommodityManager* manager = CommodityManager::instance();
        const std::string packName = found != m_pending.end() ? found->second.description->get("id").toString() : "";
        // Copied because "stat" is written below, and the manager's own pack must not carry that
        // mark into other uses.
        if (const BonusPack* named = manager != nullptr ? manager->getBonusPack(packName) : nullptr)
            socialPack = std::make_unique<BonusPack>(*named);
        pack = socialPack.get();
        // For "twitter" the key is "SHOP_BONUS_MESSAGEBOX_TWITTER".
        textKey = "SHOP_BONUS_MESSAGEBOX_" + upperAscii(type);
    }
    if ((type == "facebook" || type == "twitter") && pack != nullptr)
        pack->stat = type;
    // Stored before the reward is given, so checkPendingBonuses() no longer takes the bonus up.
    setBonusState(bonusId, kStateCompleted, true);
    giveBonus(nullptr, pack, textKey, nullptr, false);
    // Not erased here: a handler may answer at once, while pass() and startCheck() still hold a
    // reference to this entry.
    m_toRemove.push_back(bonusId);
    releaseLayoutListener();
}

void BonusChecker::releaseLayoutListener()
{
    // The daily box shows on screen changes too: with it on, the hub keeps listening, or a
    // confirmed bonus would silence the daily bonus until the next restart.
    Config* config = hubConfig();
    if (config != nullptr && config->getBool("social_net_db_enabled"))
        return;
    if (m_pending.empty() && m_layoutListening) {
        unlisten("event_layout_did_change");
        m_layoutListening = false;
    }
}

void BonusChecker::sendRewardStat(const BonusPack* bought, const BonusPack* free)
{
    // The free pack is reported when both are given. A pack without mana sends nothing.
    const BonusPack* reference = free != nullptr ? free : bought;
    if (reference == nullptr || reference->getAmount("mana") == 0)
        return;
    std::string text = reference->toJson();
    if (text.empty())
        text = "unknown_bonus";
    char sender[] = "STAT_MANA_REWARD_RECEIVED";
    dispatchNamedEvent("event_common_send_stat_cstring", sender, text.data());
}

void BonusChecker::purgeClosedBoxes()
{
    std::erase_if(m_boxes, [](const auto& entry) { return entry.second.closed; });
}

// The hub makes itself the delegate of the box and passes the dialog's calls on to the given
// delegate, which may be null. Closed boxes are cleared out here, at the next reward, rather than
// when they close.
void BonusChecker::giveBonus(BonusPack* bought, BonusPack* free, const std::string& textKey, DialogDelegate* delegate,
                             bool videoOffer)
{
    sendRewardStat(bought, free);
    purgeClosedBoxes();
    auto box = std::make_unique<ShopBonusMessageBox>();
    fillRewardBox(*box, bought, free, textKey);
    if (videoOffer) {
        FactorsBonus::instance();
        if (GoodsServices::instance().hasVideoAvail())
            box->setOfferVideo(true);
    }
    ShopBonusMessageBox* shown = box.get();
    // Entered before queueing, so that dialogShown() finds the delegate even if the box appears at
    // once. The pointer serves as the key after ownership has moved to the queue.
    m_boxes[shown] = {delegate, false};
    // Applied before the box is queued: the counters show the new amounts with it.
    if (const BonusPack* pack = shown->pack(); pack != nullptr && pack->needApply)
        pack->apply(shown->isBought());
    GoodsServices::instance().queueMessageBox(std::move(box), this, 0, "DISMISS");
}

void BonusChecker::dialogShown(Dialog* dialog, unsigned tag)
{
    auto found = m_boxes.find(dialog);
    if (found != m_boxes.end() && found->second.delegate != nullptr)
        found->second.delegate->dialogShown(dialog, tag);
}

void BonusChecker::dialogClosed(Dialog* dialog, unsigned tag)
{
    // Tested before the lookup, which returns early for a box that giveBonus() did not make.
    if (dialog == m_dailyBox)
        m_dailyBox = nullptr;
    auto found = m_boxes.find(dialog);
    if (found == m_boxes.end())
        return;
    if (found->second.delegate != nullptr)
        found->second.delegate->dialogClosed(dialog, tag);
    // Marked only after the delegate has run: it may call giveBonus(), whose purge would otherwise
    // erase the entry still in use here.
    found->second.closed = true;
}

void BonusChecker::onLayoutChanged(Widget* layout)
{
    // Invitations are considered on intermediate screens too, the daily bonus only on the others.
    showInvitations(layout);
    if (!layout->isIntermediate())
        showDailyBonus();
}

void BonusChecker::showInvitations(Widget*)
{
    Config* config = hubConfig();
    if (config == nullptr)
        return;
    // Without a progress source the value is 0, which still passes while no later progress has
    // been stored.
    const std::uint32_t progress = m_progress ? m_progress() : 0;
    if (progress < config->getULong("social_net_messagebox_game_progress_next_show"))
        return;
    // The name the screen was shown under, not its file's root widget's.
    const std::string name = screenServices().currentLayoutName();
    if (name == "MainMenu" || name == "Teaser")
        return;
    SocialShareHelper& social = SocialShareHelper::instance();
    // The progress test above has already been made, so both boxes can be queued on one screen
    // change; the mark set by the first applies from the next change on.
    if (!g_googlePlusInvited && canOfferGooglePlus() && !social.isConnected("googleplus"))
        showConnectBox(false, progress);
    if (!g_facebookInvited && canOfferFacebook() && !social.isConnected("facebook"))
        showConnectBox(true, progress);
}

// The hidden switch overrides the login switch, and a log-out holds the offer back until more than
// 604800 has passed on the clock. onConnectionSuccess() asks the same question before it pays.
bool BonusChecker::canOfferFacebook()
{
    Config* config = hubConfig();
    Device* device = Device::instance();
    if (config == nullptr || device == nullptr)
        return false;
    const std::int64_t since = GoodsServices::instance().now() - config->getLong("facebook_last_logout");
    return !config->getBool("social_net_config_hidden") && config->getBool("facebook_login_enable") &&
           device->hasFacebookSupport() && since > 604800;
}

bool BonusChecker::canOfferGooglePlus()
{
    Config* config = hubConfig();
    if (config == nullptr)
        return false;
    const std::int64_t since = GoodsServices::instance().now() - config->getLong("social_net_google_plus_logout_time");
    // The host has no signed-out Google+ object of its own; the social helper stands for it.
    return !config->getBool("social_net_config_hidden") && config->getBool("social_net_google_plus_login_enable") &&
           SocialShareHelper::instance().hasHandler("googleplus") && since > 604800;
}

void BonusChecker::showConnectBox(bool facebook, std::uint32_t progress)
{
    auto box = std::make_unique<MessageBoxFacebookGreeting>(facebook ? MessageBoxFacebookGreeting::kFacebookTemplate
                                                                     : MessageBoxFacebookGreeting::kGooglePlusTemplate);
    // The box is its own delegate; the pointer is taken before the move leaves the local one
    // empty.
    DialogDelegate* delegate = box.get();
    GoodsServices::instance().queueMessageBox(std::move(box), delegate, 0);
    (facebook ? g_facebookInvited : g_googlePlusInvited) = true;
    // Sets the progress for the next invitation: at progress 10 with a threshold of 5, no box
    // comes before 15.
    if (Config* config = hubConfig())
        config->setULong("social_net_messagebox_game_progress_next_show",
                         progress + config->getULong("social_net_messagebox_game_progress_threshold"));
}

void BonusChecker::onConnectionSuccess(const std::string& network)
{
    std::string name = network;
    // The statistic goes out for whichever network connected, before the tests that limit the
    // reward to two of them.
    dispatchNamedEvent(kEventStatSocialNetConnected, nullptr, &name);
    const bool facebook = network == "facebook";
    if (!(facebook && canOfferFacebook()) && !(network == "googleplus" && canOfferGooglePlus()))
        return;
    Config* config = hubConfig();
    // Paid once per network: a second connection after a log-out earns nothing more.
    const std::string paidKey = "social_net_" + network + "_connect_rewarded";
    if (config == nullptr || config->getBool(paidKey))
        return;
    CommodityManager* manager = CommodityManager::instance();
    BonusPack* pack =
        manager != nullptr ? manager->getBonusPack(facebook ? "facebook_login" : "googleplus_login") : nullptr;
    if (pack == nullptr)
        return;
    // A copy goes to giveBonus(), which takes a pack it may change; the manager's pack stays as it
    // is.
    BonusPack copy = *pack;
    // Marked before paying, so a connection reported again during the payout finds the reward
    // already taken.
    config->setUInt(paidKey, 1);
    giveBonus(nullptr, &copy, facebook ? "MESSAGEBOX_FB_CONNECT_REWARD" : "MESSAGEBOX_GP_CONNECT_REWARD", nullptr,
              false);
    Device* device = Device::instance();
    // Reached only when the reward has just been paid. The store's name is compared in lower case
    // and by part, so "Steam_PC" would match.
    if (device != nullptr && lowerAscii(device->getStore()).find("steam") != std::string::npos) {
        std::string achievement = "Follower";
        dispatchNamedEvent("event_check_achievement", this, &achievement);
    }
}
