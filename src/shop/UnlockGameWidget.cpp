/*
 * Leads a locked game from a request to its unlock through a chain of message boxes.
 * processEvent() receives the requests; a box that needs an answer gets this object as delegate
 * and a tag, by which dialogClosed() picks the next step: from the promotion to the buy box, from
 * there to the payment or the bank offer, and from that to the shop. The steps share m_gameName,
 * m_price and m_bankText, which showUnlockBox() has to fill before performUnlock() or offerBank()
 * uses them. m_promotionMode marks a purchase begun by a promotion, whose unlock is followed by
 * the "play_episode" command.
 */
#include "shop/UnlockGameWidget.h"

#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/LogicEpisode.h"
#include "goods/GoodsServices.h"
#include "screens/ZMessageBox.h"

namespace {

constexpr char kQuestUnlock[] = "quest_unlock";
constexpr char kBankFinished[] = "event_bank_finished";
constexpr char kUnlockedForMana[] = "e_game_unlocked_for_mana";
constexpr char kDefaultBuyText[] = "UNLOCK_PUZZLE_BY_MANA";
constexpr char kDefaultBankText[] = "ENOUGH_MANA";
constexpr char kDefaultPromoDialog[] = "message_box/message_box_quests_advert.xml";

std::string member(const Json& json, const char* name)
{
    return json.get(name).toString("");
}

// The statistics side reads both texts as plain character pointers.
void sendStat(const char* stat, const std::string& gameName)
{
    dispatchNamedEvent(kEventCommonSendStatCstring, const_cast<char*>(stat), const_cast<char*>(gameName.c_str()));
}

Config* unlockSettings()
{
    return GoodsServices::instance().config();
}

} // namespace

UnlockGameWidget::UnlockGameWidget(GameFlow& flow) : m_flow(flow)
{
    listen(kQuestUnlock);
    listen(kPromoteGame);
}

UnlockGameWidget::~UnlockGameWidget()
{
    unlistenAll();
    // An open box may still hold this object as its delegate and must not call it once it is gone.
    GoodsServices::instance().forgetDialogDelegate(this);
}

bool UnlockGameWidget::processEvent(Event* event)
{
    if (event->name == kQuestUnlock) {
        if (const Json* json = event->paramAs<const Json>(); json != nullptr && !json->isEmpty())
            onQuestUnlock(member(*json, "game"));
    } else if (event->name == kPromoteGame) {
        if (const std::string* name = event->paramAs<std::string>())
            onPromoteGame(*name);
    } else if (event->name == kBankFinished && m_waitingForBank) {
        m_waitingForBank = false;
        unlisten(kBankFinished);
        // The mana is checked again here, so a visit to the shop that brought too little unlocks
        // nothing. performUnlock() clears the promotion mode only on success, hence the reset
        // after it; a reset before it would lose the "play_episode" command.
        performUnlock();
        m_promotionMode = false;
    }
    return false;
}

std::string UnlockGameWidget::getUnlockParams(const std::string& gameName) const
{
    const Game* game = m_flow.getGame(gameName);
    if (game == nullptr || game->getEpisode() == nullptr)
        return "";
    const auto& params = game->getEpisode()->getParameters();
    auto it = params.find("unlock_params");
    return it != params.end() ? it->second : "";
}

bool UnlockGameWidget::isGameUnlocked(const std::string& gameName) const
{
    const Game* game = m_flow.getGame(gameName);
    return game != nullptr && game->isUnlocked();
}

// Compares each name in the "sellMode" array with the variant this product runs as. Without a
// device, or when "sellMode" is missing or no array, the game counts as not sold: a request then
// ends in a notice, a promotion in nothing.
bool UnlockGameWidget::isSoldInVariant(const Json& params) const
{
    Device* device = Device::instance();
    const JsonRef modes = params.get("sellMode");
    if (device == nullptr || !modes.isArray())
        return false;
    const int variant = device->getGameType();
    for (JsonRef mode = modes.firstChild(); !mode.isNull(); mode.next()) {
        if (gameTypeFromName(mode.toString("")) == variant)
            return true;
    }
    return false;
}

ICommodity* UnlockGameWidget::mana() const
{
    return GameFlowServices::instance().getCommodity("mana");
}

// The name from the event only finds the parameters; the game that is checked for kids' safety and
// sold is the one in their "game" member.
void UnlockGameWidget::onQuestUnlock(const std::string& gameName)
{
    const std::string text = getUnlockParams(gameName);
    if (text.empty())
        return;
    const Json params(text);
    if (params.hasError()) {
        ofLog(OF_ERROR, "Unlock offer of %s: \"unlock_params\" is not JSON (%s); nothing is offered.", gameName.c_str(),
              params.errorMessage());
        return;
    }
    GoodsServices& services = GoodsServices::instance();
    if (m_flow.isKidsSafeBlocked(member(params, "game"))) {
        services.openMessageBox(nullptr, kNoticeTag, "PINCODE_TITLE", "MESSAGEBOX_CONTINUE", "");
    } else if (isSoldInVariant(params)) {
        showUnlockBox(params);
    } else {
        const std::string message = member(params, "unlockMsg");
        const std::string name = member(params, "unlock_gamename");
        const std::string notice = name.empty() ? message
                                                : ofFormatStringChecked(Localization::translate(message).c_str(),
                                                                        Localization::translate(name));
        services.openMessageBoxOver(nullptr, kNoticeTag, notice, "MESSAGEBOX_CONTINUE", "");
    }
}

void UnlockGameWidget::showUnlockBox(const Json& params)
{
    const std::string name = member(params, "game");
    if (mana() == nullptr || isGameUnlocked(name))
        return;
    m_gameName = name;
    // The price is fixed here, so performUnlock() takes what the box shows even if the
    // configuration changes while it is open.
    m_price = getUnlockPrice(name);
    const std::string first = Localization::translate(member(params, m_promotionMode ? "promoMsg" : "unlockMsg"));
    m_bankText = member(params, "bankMsg");
    // The default replaces only a missing "buyMsg"; one that is present but empty is used as it
    // is.
    const JsonRef buy = params.get("buyMsg");
    const std::string line = Localization::translate(buy.isNull() ? std::string(kDefaultBuyText) : buy.toString(""));
    if (ZMessageBox* box = GoodsServices::instance().openMessageBox(this, kBuyTag, first + "\n" + line,
                                                                    "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
        box->setPrice(std::to_string(m_price));
}

// Searches from the narrowest key to the widest. For a game "a" of type "t" in variant "v" the
// first four keys end in "game_a_v", "game_a", "t_v" and "t"; the default key follows, with and
// without "_v". If "game_a" holds 0 and "t" holds 30, the result is 50, because the search ends at
// the first key present.
std::uint64_t UnlockGameWidget::getUnlockPrice(const std::string& gameName) const
{
    const Config* settings = unlockSettings();
    // An empty name costs 0, whatever the configuration; a named game without a configuration
    // costs the default.
    if (gameName.empty() || settings == nullptr)
        return gameName.empty() ? 0 : kDefaultPrice;
    const std::string variant = Device::instance() != nullptr ? Device::instance()->getGameTypeName() : "";
    const Game* game = m_flow.getGame(gameName);
    const std::string type = game != nullptr ? game->getGameType() : "";
    const std::string prefix = cfg::kPriceUnlockPrefix;
    const std::string keys[] = {
        prefix + "game_" + gameName + "_" + variant,
        prefix + "game_" + gameName,
        prefix + type + "_" + variant,
        prefix + type,
        std::string(cfg::kPriceUnlockDef) + "_" + variant,
        cfg::kPriceUnlockDef,
    };
    for (const std::string& key : keys) {
        if (!settings->has(key))
            continue;
        // The first key present decides; a price of 0 (or no number) falls back to the default.
        const std::uint64_t price = settings->getULong(key);
        return price != 0 ? price : kDefaultPrice;
    }
    return kDefaultPrice;
}

// Unlimited mana skips both the lookup and the payment. Otherwise the amount is compared before
// subtract(): with 30 mana and a price of 50 nothing is taken, and false lets dialogClosed() offer
// the bank. An amount equal to the price is enough.
bool UnlockGameWidget::performUnlock()
{
    Config* settings = unlockSettings();
    const bool unlimited = settings != nullptr && settings->getBool(cfg::kManaUnlimitedPurchased);
    if (!unlimited) {
        ICommodity* good = mana();
        if (good == nullptr || good->getAmount() < m_price)
            return false;
        good->subtract(m_price);
    }
    onGameUnlocked(m_gameName);
    if (m_promotionMode) {
        GoodsServices::instance().applicationCommand("play_episode", {m_gameName});
        m_promotionMode = false;
    }
    return true;
}

void UnlockGameWidget::onGameUnlocked(const std::string& gameName)
{
    if (Game* game = m_flow.sendUnlockNotification(gameName, true))
        dispatchNamedEvent(kUnlockedForMana, game);
}

void UnlockGameWidget::onPromoteGame(const std::string& gameName)
{
    if (isGameUnlocked(gameName))
        return;
    const std::string text = getUnlockParams(gameName);
    if (text.empty())
        return;
    const Json params(text);
    if (params.hasError() || !isSoldInVariant(params))
        return;
    m_gameName = gameName;
    std::string dialog = member(params, "promoDialog");
    if (dialog.empty())
        dialog = kDefaultPromoDialog;
    GoodsServices& services = GoodsServices::instance();
    Config* settings = unlockSettings();
    const std::string shownKey = std::string(cfg::kQuestPromoLastShow) + "_" + gameName;
    // A promotion is held back when the game's last one falls in this session: with a session
    // begun at 1000 and a box shown at 1200 it stays away, and a session begun at 5000 allows it
    // again. Without a configuration both times are 0 and only m_promotionShown limits it; that
    // flag covers all games while a promotion box is open.
    const unsigned long lastShown = settings != nullptr ? settings->getULong(shownKey) : 0;
    const unsigned long sessionBegin = settings != nullptr ? settings->getULong(cfg::kSocialNetSessionBegin) : 0;
    if (!services.hasAspectResource(dialog) || lastShown > sessionBegin || m_promotionShown)
        return;
    m_promotionShown = true;
    sendStat("STAT_GAME_PROMO_SHOWN", gameName);
    services.openMessageBoxTemplate(dialog, this, kPromoTag, " ", " ", " ");
    if (settings != nullptr)
        settings->setULong(shownKey, static_cast<unsigned long>(services.now()));
}

void UnlockGameWidget::offerBank()
{
    GoodsServices& services = GoodsServices::instance();
    if (!services.hasInAppSupport()) {
        services.openMessageBox(this, kNoManaTag, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "");
        return;
    }
    const ICommodity* good = mana();
    const std::uint64_t have = good != nullptr ? good->getAmount() : 0;
    // Both amounts are unsigned, so they are subtracted only when something is missing: a price of
    // 50 with 30 mana asks for 20, with 60 mana for 0 instead of a huge wrapped number.
    const std::uint64_t missing = m_price > have ? m_price - have : 0;
    const std::string format = Localization::translate(m_bankText.empty() ? std::string(kDefaultBankText) : m_bankText);
    const std::string text = format.empty() ? format : ofFormatStringChecked(format.c_str(), missing);
    services.openMessageBox(this, kBankTag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void UnlockGameWidget::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    // An answer other than 1 ends the chain, whichever box it comes from: the next purchase starts
    // as a plain one and a promotion may open again.
    if (box->getResult() != 1) {
        m_promotionMode = false;
        m_promotionShown = false;
        return;
    }
    if (tag == kPromoTag) {
        m_promotionShown = false;
        // The game may have been unlocked while the promotion was open.
        if (isGameUnlocked(m_gameName))
            return;
        const std::string text = getUnlockParams(m_gameName);
        // Has to be set before showUnlockBox(), which chooses "promoMsg" over "unlockMsg" by it.
        m_promotionMode = true;
        if (text.empty())
            return;
        const Json params(text);
        if (params.hasError())
            return;
        showUnlockBox(params);
        sendStat("STAT_GAME_PROMO_CONFIRMED", m_gameName);
    } else if (tag == kBankTag) {
        // The offer may be accepted again before the shop reports back; the flag keeps the event
        // from being subscribed to twice.
        if (!m_waitingForBank) {
            m_waitingForBank = true;
            listen(kBankFinished);
        }
        GoodsServices::instance().changeLayout("ShopMoney", "");
    } else if (tag == kBuyTag) {
        // performUnlock() also returns false when there is no mana commodity; the check keeps that
        // case from ending in a bank offer.
        if (mana() != nullptr && !performUnlock())
            offerBank();
    }
}
