/*
 * Translates game events into statistics. A table pairs each event name with a handler function
 * and a statistic name; the handler reads the event's parameter or sender, builds a text value and
 * passes it to the StatisticsManager. Handlers differ in what they do without a usable parameter:
 * some send an empty value, others send nothing. Several take the statistic name from the event
 * itself, and their rows carry an empty name. init sets the sink before it installs the table, so
 * the rows are not installed without a place to send to.
 */
#include "online/StatisticsEventListener.h"

#include "achievements/Achievement.h"
#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/text/StringUtils.h"
#include "core/time/ZTime.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "online/HttpForm.h"
#include "online/SocialShareHelper.h"
#include "online/StatisticsManager.h"
#include "progress/BaseInfo.h"
#include "screens/Layout.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Row = IStatisticsEventListener::Row;

// A parameter of another kind than the row reads: nothing is sent (paramAs logs it once).
bool hasOtherKind(const Event& event, EventParamKind kind)
{
    // An event without a parameter passes, so that handlers can still send an empty value for it;
    // a wrong kind must not be mistaken for that case.
    return event.paramKind != EventParamKind::None && event.paramKind != kind;
}

void sendEmpty(const Event&, const char* statName, StatisticsManager& sink)
{
    sink.sendEvent(statName, "");
}

// The text parameter percent-encoded; empty without a parameter.
void sendEncodedText(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::Text))
        return;
    const std::string* text = event.paramAs<std::string>();
    sink.sendEvent(statName, text != nullptr ? urlEncode(*text) : std::string());
}

// Unlike sendEncodedText, this sends nothing when the event has no text.
void sendLanguage(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (const std::string* text = event.paramAs<std::string>())
        sink.sendEvent(statName, urlEncode(*text));
}

// The text parameter as it is; nothing without one.
void sendPlainText(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (const std::string* text = event.paramAs<std::string>())
        sink.sendEvent(statName, *text);
}

void sendCommonStat(const Event& event, const char*, StatisticsManager& sink)
{
    // The sender is not an object here but the statistic's name as a C string. The cast below
    // cannot check that, so whoever posts this event must pass a terminated string.
    if (event.sender == nullptr || hasOtherKind(event, EventParamKind::CText))
        return;
    const char* value = event.paramAs<char>();
    sink.sendEvent(static_cast<const char*>(event.sender), value != nullptr ? urlEncode(value) : std::string());
}

void sendLaunch(const Event&, const char* statName, StatisticsManager& sink)
{
    const Application* application = Application::instance();
    const Application::LaunchSource source =
        application != nullptr ? application->getLaunchSource() : Application::LaunchSource::None;
    // Stays empty for a launch that came from neither kind of notification; the statistic is sent
    // all the same.
    std::string value;
    if (source == Application::LaunchSource::PushNotification)
        value = "launch_push_notification";
    else if (source == Application::LaunchSource::LocalNotification)
        value = "launch_local_notification";
    sink.sendEvent(statName, value);
}

const Commodity* commodityOf(const Event& event)
{
    // The parameter is read as the interface first and then narrowed. A good that is not a
    // Commodity gives null, which the callers send as an empty value.
    const ICommodity* good = event.paramAs<ICommodity>();
    return good != nullptr ? dynamic_cast<const Commodity*>(good) : nullptr;
}

void sendGoodEncoded(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::Commodity))
        return;
    const Commodity* good = commodityOf(event);
    sink.sendEvent(statName, good != nullptr ? urlEncode(good->getName()) : std::string());
}

// Differs from sendGoodEncoded only in sending the name without percent-encoding.
void sendGoodPlain(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::Commodity))
        return;
    const Commodity* good = commodityOf(event);
    sink.sendEvent(statName, good != nullptr ? good->getName() : std::string());
}

// The store's id and receipt; an id of the "fortumo" kind carries its price and currency.
void sendInAppBuy(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::Json))
        return;
    const Json* purchase = event.paramAs<Json>();
    // Without a purchase both texts stay empty, and the statistic still goes out with an empty
    // value.
    const std::string id = purchase != nullptr ? purchase->get("id").toString() : std::string();
    const std::string ticket = purchase != nullptr ? purchase->get("ticket").toString() : std::string();
    HttpForm form;
    if (!ticket.empty())
        form.addField("ticket", urlEncode(ticket));
    std::string value = id;
    // The id is a blank-separated list here: "fortumo_a pack 0.99 EUR" sends the value "fortumo_a
    // pack" with price 0.99 and currency EUR. Pieces missing at the end are left out.
    if (id.find("fortumo") != std::string::npos) {
        std::vector<std::string> pieces;
        splitString(pieces, id, " ", true);
        value = pieces.empty() ? std::string() : pieces[0];
        if (pieces.size() > 1)
            value += " " + pieces[1];
        if (pieces.size() > 2)
            form.addField("price", urlEncode(pieces[2]));
        if (pieces.size() > 3)
            form.addField("currency", urlEncode(pieces[3]));
    }
    // Set even when the form has no fields, so a purchase is sent as a POST either way.
    form.method = HttpForm::kPost;
    sink.sendEvent(statName, value, std::move(form));
}

void sendBonusPack(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::BonusPack))
        return;
    const BonusPack* pack = event.paramAs<BonusPack>();
    // The whole pack travels as JSON, encoded because its quotes and braces are not fit for a
    // plain value.
    sink.sendEvent(statName, pack != nullptr ? urlEncode(pack->toJson()) : std::string());
}

void sendAchievement(const Event& event, const char* statName, StatisticsManager& sink)
{
    const Achievement* achievement = event.paramAs<Achievement>();
    // An achievement without a name is dropped rather than sent as an empty value.
    if (achievement != nullptr && !achievement->name.empty())
        sink.sendEvent(statName, achievement->name);
}

void sendArtifact(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::CatalogueRecord))
        return;
    const BaseInfo* artifact = event.paramAs<BaseInfo>();
    sink.sendEvent(statName, artifact != nullptr ? urlEncode(artifact->getId()) : std::string());
}

// The artifact (the sender) and the elements tried, in byte order: id_a_b_c.
void sendArtifactAttempt(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::TextList))
        return;
    // The event's sender must point to a BaseInfo, as nothing checks this cast.
    const auto* artifact = static_cast<const BaseInfo*>(event.sender);
    const std::vector<std::string>* names = event.paramAs<std::vector<std::string>>();
    if (artifact == nullptr || names == nullptr) {
        sink.sendEvent(statName, "");
        return;
    }
    // Sorts a copy, since the event's own list is read-only. The order of the attempt then does
    // not matter: artifact "sword" with "iron" and "fire" gives "sword_fire_iron", just as with
    // "fire" and "iron".
    std::vector<std::string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    std::string value = artifact->getId();
    for (const std::string& name : sorted)
        value += "_" + name;
    sink.sendEvent(statName, value);
}

void sendProgress(const Event&, const char* statName, StatisticsManager& sink)
{
    // Remains 0 without a current game or when the total is 0, which also avoids a division by
    // zero.
    std::uint64_t percent = 0;
    if (Game* game = GameServices::instance().getCurrentGame()) {
        // Multiplying before dividing keeps the integer result useful: 3 of 8 gives 300 / 8 = 37,
        // rounded down, while 3 / 8 would give 0.
        const auto [found, total] = game->getProgress(false, false, false);
        if (total != 0)
            percent = static_cast<std::uint64_t>(found) * 100 / total;
    }
    sink.sendEvent(statName, std::to_string(percent));
}

void sendGameComplete(const Event& event, const char*, StatisticsManager& sink)
{
    Game* game = event.paramAs<Game>();
    if (game == nullptr)
        return;
    const std::string type = game->getGameType();
    // The game type chooses the statistic, which is why the row's own name is empty and ignored. A
    // type outside these three sends nothing.
    const char* name = type == "puzzle"  ? "STAT_PUZZLE_COMPLETE"
                       : type == "quest" ? "STAT_QUEST_COMPLETE"
                       : type == "main"  ? "STAT_MAIN_COMPLETE"
                                         : nullptr;
    if (name != nullptr)
        sink.sendEvent(name, sink.currentGameName());
}

void sendGameReset(const Event&, const char* statName, StatisticsManager& sink)
{
    sink.sendEvent(statName, sink.currentGameName());
}

// Straight to the platform's analytics, not through the queue.
void sendReactionFailed(const Event& event, const char* statName, StatisticsManager&)
{
    if (hasOtherKind(event, EventParamKind::Json))
        return;
    const Json* pair = event.paramAs<Json>();
    Device* device = Device::instance();
    // Both the pair and the device are needed; "fire" and "water" are sent as "fire_water".
    if (pair == nullptr || device == nullptr)
        return;
    device->sendPlatformStat(statName, pair->get("element1").toString() + "_" + pair->get("element2").toString());
}

void sendPentagramDepleted(const Event& event, const char* statName, StatisticsManager& sink)
{
    const std::uint64_t* power = event.paramAs<std::uint64_t>();
    // Any power above 0 is ignored, so only an event that reports exactly 0 counts as depleted.
    if (power != nullptr && *power == 0)
        sink.sendEvent(statName, "");
}

void sendManaAmount(const Event& event, const char* statName, StatisticsManager& sink)
{
    const std::uint64_t* amount = event.paramAs<std::uint64_t>();
    // A missing amount and an amount of 0 are both left out, as neither is a gain.
    if (amount != nullptr && *amount != 0)
        sink.sendEvent(statName, std::to_string(*amount));
}

void sendKidsSafe(const Event& event, const char* statName, StatisticsManager& sink)
{
    // The parameter serves as a flag: only whether the pointer is set matters, and it is never
    // followed.
    sink.sendEvent(statName, event.param != nullptr ? "on" : "off");
}

void sendTeaserWatchTime(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (hasOtherKind(event, EventParamKind::Duration))
        return;
    // The teaser screen sends itself as a widget.
    const auto* widget = static_cast<const Widget*>(event.sender);
    // dynamic_cast cannot start from an untyped pointer, so the sender is first restored to the
    // Widget type it was sent as. A widget that is not a Layout gives null and leads to the empty
    // value.
    const auto* layout = dynamic_cast<const Layout*>(widget);
    const ZTime* watched = event.paramAs<ZTime>();
    if (layout == nullptr || watched == nullptr) {
        sink.sendEvent(statName, "");
        return;
    }
    // Converted to an integer so that the text has no decimals: a layout "teaser" watched for 2.5
    // seconds gives "teaser_2500".
    const auto milliseconds = static_cast<std::int64_t>(watched->milliseconds());
    sink.sendEvent(statName, layout->getName() + "_" + std::to_string(milliseconds));
}

// Puts the text into a throwaway document and writes only that value, so the JSON writer adds the
// quotes and escapes. Joining quotes by hand would break on a text that contains one.
std::string jsonQuoted(const std::string& text)
{
    Json document;
    JsonRef value = document.add("v", JsonType::String);
    value.setString(text);
    return writeJson(value, "", "", false);
}

void sendSocialConnected(const Event& event, const char* statName, StatisticsManager& sink)
{
    const std::string* network = event.paramAs<std::string>();
    if (network == nullptr)
        return;
    // Empty when the network has no handler, in which case the value still holds the network's
    // name beside an empty string.
    const std::string userId = SocialShareHelper::instance().getUserId(*network);
    // Before encoding, the value looks like { "facebook" : "123" }.
    sink.sendEvent(statName, urlEncode("{ " + jsonQuoted(*network) + " : " + jsonQuoted(userId) + " }"));
}

void sendUnlockedForMana(const Event& event, const char* statName, StatisticsManager& sink)
{
    // Here the game is the sender, not the parameter, and the cast relies on the event being
    // posted that way.
    const auto* game = static_cast<const Game*>(event.sender);
    if (game == nullptr)
        return;
    const LogicEpisode* episode = game->getEpisode();
    // A game without an episode is still reported, with an empty value.
    sink.sendEvent(statName, episode != nullptr ? episode->getName() : std::string());
}

void sendMiniGameEncoded(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (const Json* document = event.paramAs<Json>())
        sink.sendEvent(statName, urlEncode(document->toString()));
}

// Sends the document's text unencoded, unlike sendMiniGameEncoded.
void sendMiniGamePlain(const Event& event, const char* statName, StatisticsManager& sink)
{
    if (const Json* document = event.paramAs<Json>())
        sink.sendEvent(statName, document->toString());
}

void sendJoinedList(const Event& event, const char* statName, StatisticsManager& sink)
{
    const std::vector<std::string>* texts = event.paramAs<std::vector<std::string>>();
    if (texts == nullptr)
        return;
    // The texts "a" and "b" give "a,b"; an empty list sends an empty value, while a missing list
    // sends nothing.
    std::string value;
    for (std::size_t i = 0; i < texts->size(); ++i)
        value += (i == 0 ? "" : ",") + (*texts)[i];
    sink.sendEvent(statName, value);
}

// The first non-empty text is the name, the next non-empty one the value.
bool pickNameAndValue(const Event& event, std::string& name, std::string& value)
{
    // Both outputs must be empty on entry, as emptiness decides which one is filled next. The
    // texts "", "STAT_X", "", "open", "late" give the name "STAT_X" and the value "open"; the rest
    // is ignored. A name without a value still counts as success.
    const std::vector<std::string>* texts = event.paramAs<std::vector<std::string>>();
    if (texts == nullptr)
        return false;
    for (const std::string& text : *texts) {
        if (name.empty())
            name = text;
        else if (value.empty())
            value = text;
    }
    return !name.empty();
}

void sendAdsAction(const Event& event, const char*, StatisticsManager& sink)
{
    std::string name;
    std::string value;
    if (!pickNameAndValue(event, name, value))
        return;
    // Only these listed names are sent. The first three pass their value on, the other two report
    // "open" whatever the event says, and an unlisted name is dropped.
    if (name == "STAT_OFFER_ACTION" || name == "STAT_VIDEO_ACTION" || name == "STAT_INTERSTITIAL_ACTION")
        sink.sendEvent(name, value);
    else if (name == "STAT_BANNER_ACTION" || name == "STAT_FAKE_OFFER_ACTION")
        sink.sendEvent(name, "open");
}

void sendAdsInsteadOfInApp(const Event& event, const char*, StatisticsManager& sink)
{
    std::string name;
    std::string value;
    // Takes the name from the event without comparing it with a list, so the poster decides which
    // statistic is sent.
    if (pickNameAndValue(event, name, value))
        sink.sendEvent(name, value);
}

void sendDigitalStar(const Event& event, const char*, StatisticsManager& sink)
{
    const std::string* text = event.paramAs<std::string>();
    // The text is itself the statistic's name; anything but these two is ignored.
    if (text != nullptr && (*text == "STAT_DIGITAL_OPEN" || *text == "STAT_DIGITAL_DOWNLOAD"))
        sink.sendEvent(*text, "");
}

} // namespace

StatisticsEventListener& StatisticsEventListener::instance()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static StatisticsEventListener* listener = new StatisticsEventListener();
    return *listener;
}

void StatisticsEventListener::init(StatisticsManager* sink)
{
    // A null sink keeps the one set earlier and only installs the rows again. If none was ever
    // set, nothing is installed.
    if (sink != nullptr)
        setSink(sink);
    else if (this->sink() == nullptr)
        return;
    setRows(rows());
}

std::map<std::string, IStatisticsEventListener::Row> StatisticsEventListener::rows()
{
    std::map<std::string, Row> rows;
    // Assigns by event name, so adding the same event twice would leave only the later row.
    const auto add = [&rows](const char* event, Handler handler, const char* statName) {
        rows[event] = Row{handler, statName};
    };
    add(kEventShopOpen, sendEmpty, "STAT_SHOP_OPEN");
    add(kEventFacebookClick, sendEmpty, "STAT_FACEBOOK_CLICK");
    add(kEventTwitterClick, sendEmpty, "STAT_TWITTER_CLICK");
    add(kEventGoogleplusClick, sendEmpty, "STAT_GOOGLEPLUS_CLICK");
    add(kEventVimbleUniverseClick, sendEmpty, "STAT_UNIVERSE_CLICK");
    add(kEventReviewClick, sendEmpty, "STAT_REVIEW_CLICK");
    add(kEventArtifactListOpen, sendEmpty, "STAT_ARTIFACT_LIST_OPEN");
    add(kEventManaDepleted, sendEmpty, "STAT_MANA_DEPLETED");
    add(kEventBankOpen, sendEmpty, "STAT_BANK_OPEN");
    add(kEventEncyclopediaOpen, sendEmpty, "STAT_ENCYCLOPEDIA_OPEN");
    add(kEventOpenUniverse, sendEmpty, "STAT_OPEN_UNIVERSE");
    add(kEventEpisode1Click, sendEmpty, "STAT_EPISODE_1_CLICK");
    add(kEventMainMenuDidappear, sendEmpty, "STAT_MAIN_MENU_DIDAPPEAR");
    add(kEventTeaserShown, sendEmpty, "STAT_TEASER_SHOWN");
    add(kEventTutorialComplete, sendEmpty, "STAT_TUTORIAL_COMPLETE");
    add(kEventPlayClick, sendEmpty, "STAT_PLAY_CLICK");

    // These events carry free text that is percent-encoded before sending; an event without text
    // still counts, with an empty value.
    add(kEventShopItemClick, sendEncodedText, "STAT_SHOP_ITEM_CLICK");
    add(kEventInappClick, sendEncodedText, "STAT_INAPP_CLICK");
    add(kEventBannerClick, sendEncodedText, "STAT_BANNER_CLICK");
    add(kEventInappOfferClick, sendEncodedText, "STAT_INAPP_OFFER_CLICK");
    add(kEventUniverseBannerClick, sendEncodedText, "STAT_UNIVERSE_BANNER_CLICK");
    add(kEventChangeLanguage, sendLanguage, "STAT_CHANGE_LANGUAGE");

    // These values go out exactly as posted, so the poster must supply text that is already fit to
    // send.
    add(kEventShopItemBuyStatistic, sendPlainText, "STAT_SHOP_ITEM_BUY_STATISTIC");
    add(kEventWikipediaClick, sendPlainText, "STAT_WIKIPEDIA_CLICK");
    add(kEventOpenGameUniverse, sendPlainText, "STAT_OPEN_GAME_UNIVERSE");
    add(kEventChangeOptionsAds, sendPlainText, "STAT_CHANGE_OPTIONS_ADS");
    add(kEventAdsButtonPress, sendPlainText, "STAT_ADS_BUTTON_PRESS");
    add(kEventAdsButtonCallback, sendPlainText, "STAT_ADS_BUTTON_CALLBACK");
    add(kEventFortuneSpin, sendPlainText, "STAT_FORTUNE_SPIN");
    add(kEventFortuneAction, sendPlainText, "STAT_FORTUNE_ACTION");
    add(kEventNeedFactor, sendPlainText, "STAT_NEEDED_FACTOR");

    // The empty name is a filler, since this handler takes the name from the event; the other rows
    // with an empty name work likewise or choose from the game type.
    add(kEventCommonSendStatCstring, sendCommonStat, "");
    add(kEventApplicationLaunch, sendLaunch, "STAT_APPLICATION_LAUNCH");
    add(kEventApplicationReturn, sendLaunch, "STAT_APPLICATION_RETURN");
    add(kEventShopItemBuy, sendGoodEncoded, "STAT_SHOP_ITEM_BUY");
    add(kEventShopItemSold, sendGoodEncoded, "STAT_SHOP_ITEM_SOLD");
    add(kEventHintUse, sendGoodPlain, "STAT_HINT_USE");
    add(kEventInappBuy, sendInAppBuy, "STAT_INAPP_BUY");
    add(kEventDailyBonusReceive, sendBonusPack, "STAT_DAILY_BONUS_RECEIVE");
    add(kEventAchievement, sendAchievement, "STAT_ACHIEVEMENT");
    add(kEventArtifactCreation, sendArtifact, "STAT_ARTIFACT_CREATION");
    add(kEventArtifactCreationAttempt, sendArtifactAttempt, "STAT_ARTIFACT_CREATION_ATTEMPT");
    // Opening a puzzle, undoing in it and opening a quest all report the current game's progress
    // in percent.
    add(kEventPuzzleOpen, sendProgress, "STAT_PUZZLE_OPEN");
    add(kEventPuzzleUndoUse, sendProgress, "STAT_PUZZLE_UNDO_USE");
    add(kEventQuestOpen, sendProgress, "STAT_QUEST_OPEN");
    add(kEventGameComplete, sendGameComplete, "");
    add(kEventGameReset, sendGameReset, "STAT_GAME_RESET");
    add(kEventElementReactionFailed, sendReactionFailed, "STAT_REACTION_FAILED");
    add(kPentagramPowerChanged, sendPentagramDepleted, "STAT_PENTAGRAM_DEPLETED");
    add(kEventManaRewardReceived, sendManaAmount, "STAT_MANA_REWARD_RECEIVED");
    add(kEventManaBonusReceived, sendManaAmount, "STAT_MANA_BONUS_RECEIVED");
    add(kEventKidsSafeToggle, sendKidsSafe, "STAT_KIDS_SAFE_TOGGLE");
    add(kEventTeaserWatchTime, sendTeaserWatchTime, "STAT_TEASER_WATCH_TIME");
    add(kEventStatSocialNetConnected, sendSocialConnected, "STAT_SOCIAL_NET_CONNECTED");
    // This event and the two below are keyed by literal names, which must match the posted names
    // letter for letter.
    add("e_game_unlocked_for_mana", sendUnlockedForMana, "STAT_EPISODE_UNLOCKED_FOR_MANA");
    add("e_start_mini_games", sendMiniGameEncoded, "STAT_START_MINI_GAME");
    add("e_finish_mini_games", sendMiniGamePlain, "STAT_FINISH_MINI_GAME");
    add(kEventMessageboxPentagramOpen, sendJoinedList, "STAT_MESSAGEBOX_PENTAGRAM_OPEN");
    add(kEventAdsActionStatic, sendAdsAction, "");
    add(kEventDigitalStar, sendDigitalStar, "");
    add(kEventAdsInstreadOfInapp, sendAdsInsteadOfInApp, "");
    return rows;
}
