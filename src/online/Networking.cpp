/*
 * Turns requests into signed URLs and sorts the answers by the command found in the URL. The
 * request methods build a query, send adds the address and signature, and the answer comes back
 * through newResponse or newError. Configuration and reward answers go through a separate read
 * whose result update applies; the start answer goes straight to the delegate. A reward passes
 * from update to bookReward, and the mana still to be announced waits in a setting until onReward
 * has shown it.
 */
#include "online/Networking.h"

#include "core/codec/Md5.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/config/ServerConfigCheck.h"
#include "core/device/Device.h"
#include "core/device/NetworkingDelegate.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "goods/Commodity.h"
#include "goods/GoodsServices.h"
#include "online/HttpForm.h"
#include "online/RewardAnswer.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// These are searched for in the answer's URL, so they must match the text the request methods
// send. requestConfig and requestReward spell the same commands out again; change both places
// together.
constexpr char kCmdGetConfig[] = "?cmd=get_config";
constexpr char kCmdStartGame[] = "?cmd=start_game";
constexpr char kCmdReward[] = "?cmd=reward";
constexpr char kNoAnswer[] = "no answer: the game server's address is not set";

} // namespace

Networking::Networking(ofxHttpUtils& http, Config& config) : m_http(http), m_config(config)
{
    m_rewardPack.name = "serverreward";
    m_rewardPack.needApply = false;
}

Networking::~Networking() = default;

// Without a device the result is empty, and requestConfig and requestReward still send their
// command, only without the keys. The start and token requests give up instead.
std::string Networking::commonQuery() const
{
    Device* device = Device::instance();
    if (device == nullptr)
        return {};
    std::string query = "udid=" + device->getUDID();
    query += "&version=" + device->getVersion();
    query += "&platform=" + device->getPlatform();
    query += "&store=" + device->getStore();
    query += "&game_type=" + device->getGameTypeName();
    // The ID and the variant are joined without a separator: "12" and "b" go out as game_id=12b.
    query += "&game_id=" + device->getGameID() + device->getGameVariant();
    return query;
}

std::string Networking::signature(const std::string& query) const
{
    // The digest covers the query from "?cmd=" on, not the script address, and the key is appended
    // after the query. Anything added to the query must be added before this call.
    return "&sig=" + md5Hex(query + Config::sharedKey());
}

std::string Networking::scriptUrl(const std::string& key)
{
    std::string url = m_config.getString(key);
    // One flag serves both address settings, so only the first missing address is logged. The
    // exchange runs only for an empty address, so a configured one leaves the flag unset.
    if (url.empty() && !m_offlineLogged.exchange(true))
        ofLog(OF_NOTICE, "Game server: no address in \"%s\"; the game is offline.", key.c_str());
    return url;
}

void Networking::send(const std::string& scriptKey, const std::string& query)
{
    const std::string script = scriptUrl(scriptKey);
    // The URL is built even without an address, because newError recognises a failed configuration
    // fetch by the command in it.
    const std::string url = script + query + signature(query);
    if (script.empty()) {
        m_http.addFailure(url, this, kNoAnswer);
        return;
    }
    m_http.addUrl(url, this);
}

void Networking::requestStartGame()
{
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    // Stays empty when there is no localization; the lang key is sent all the same.
    std::string language;
    if (Localization* localization = Localization::instance())
        language = localization->resolveLanguage(localization->currentLanguage());
    std::string query = std::string(kCmdStartGame) + "&" + commonQuery();
    // Encoded so that a character such as & in the token cannot split the query; the region and
    // the device description get the same treatment.
    query += "&token=" + urlEncode(device->getPushToken());
    query += "&lang=" + language;
    query += "&region=" + urlEncode(device->getRegion());
    query += "&timestamp=" + std::to_string(Clock::nowSeconds());
    query += "&timezone=" + device->getTimeZoneOffset();
    query += "&tags=";
    // Progress counts as 0 until setProgressSource has been called.
    query += "&progress=" + std::to_string(m_progress ? m_progress() : 0);
    query += "&device=" + urlEncode(device->getDeviceDesc());
    query += "&scr=" + device->getDeviceResolution();
    send(cfg::kServerStatsUrl, query);
}

void Networking::requestSetToken()
{
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    send(cfg::kServerStatsUrl, "?cmd=set_token&" + commonQuery() + "&token=" + urlEncode(device->getPushToken()));
}

void Networking::requestConfig()
{
    send(cfg::kServerConfigUrl, "?cmd=get_config&" + commonQuery());
}

void Networking::requestReward()
{
    send(cfg::kServerStatsUrl, "?cmd=reward&" + commonQuery());
}

void Networking::sendStatistics(const HttpForm& form)
{
    // The caller's form is const, so the full address goes into a copy. The signature is taken
    // from the original action, before the script address is put in front.
    HttpForm signedForm = form;
    const std::string script = scriptUrl(cfg::kServerStatsUrl);
    signedForm.action = script + form.action + signature(form.action);
    if (script.empty()) {
        // The failure goes to the form's own listener, not to this object.
        m_http.addFailure(signedForm.action, form.listener, kNoAnswer);
        return;
    }
    m_http.addForm(signedForm);
}

void Networking::newResponse(const ofxHttpResponse& response)
{
    // Any other status ends here: no read is started and the delegate hears nothing.
    if (response.status != 200)
        return;
    if (response.url.find(kCmdGetConfig) != std::string::npos) {
        // One read at a time: a read done before this answer is applied first.
        update();
        // The read runs on another thread and refers to the configuration itself, not to a copy,
        // so the configuration must outlive the read.
        const Config& config = m_config;
        m_configRead.start(response.responseBody,
                           [&config](const std::string& text) { return readServerConfig(config, text); });
    } else if (response.url.find(kCmdStartGame) != std::string::npos) {
        // The featured manager reads the banner list off the frame.
        if (NetworkingDelegate* delegate = m_delegate.load())
            delegate->onFeaturedReceived(response.responseBody);
    } else if (response.url.find(kCmdReward) != std::string::npos) {
        // As with the configuration, a finished earlier read is applied before a new one takes its
        // place.
        update();
        m_rewardRead.start(response.responseBody, [](const std::string& text) { return RewardAnswer::read(text); });
    }
}

void Networking::newError(const ofxHttpResponse& response)
{
    // The application still runs its configuration steps after a failed fetch.
    if (response.url.find(kCmdGetConfig) != std::string::npos)
        applyConfig({});
}

void Networking::update()
{
    // A configuration that is ready in the same frame as a reward is applied first.
    if (std::optional<std::map<std::string, std::string>> values = m_configRead.take())
        applyConfig(*values);
    // The outer optional tells whether a read has finished, the inner one whether the answer held
    // a total. A total of 0 still goes to bookReward; an answer without a total is dropped.
    if (std::optional<std::optional<std::uint64_t>> total = m_rewardRead.take(); total && *total)
        bookReward(**total);
}

void Networking::applyConfig(const std::map<std::string, std::string>& values)
{
    if (NetworkingDelegate* delegate = m_delegate.load())
        delegate->onConfigReceived(values);
}

void Networking::bookReward(std::uint64_t total)
{
    Commodity* good = mana();
    if (good == nullptr) {
        ofLog(OF_WARNING, "Reward answer not booked: there is no mana good.");
        return;
    }
    // The server names a total, while book returns the amount granted by this answer. With a grant
    // of 0 nothing is scheduled and no event is sent.
    std::uint64_t grant = RewardAnswer(m_config, *good).book(total);
    if (grant == 0)
        return;
    if (m_config.getULong(cfg::kSocialNetRewardManaTemp) != 0 && m_scheduler != nullptr)
        m_scheduler->add(this, 0, 0.0f);
    // The event carries the address of a local variable, so a listener must copy the amount and
    // not keep the pointer.
    dispatchNamedEvent(kEventManaRewardReceived, this, &grant);
}

void Networking::onReward()
{
    // Read afresh on each run: once an announcement has brought the setting down to 0, another run
    // does nothing.
    const std::uint64_t pending = m_config.getULong(cfg::kSocialNetRewardManaTemp);
    Commodity* good = mana();
    if (pending == 0 || good == nullptr)
        return;
    // The pack is a member used again for each announcement; without the clear, the previous item
    // would be shown once more.
    m_rewardPack.items.clear();
    BonusPack::Item item;
    item.commodity = good;
    // One box shows at most kMaxAmount. With kMaxAmount + 5 waiting, it shows kMaxAmount and the 5
    // stay in the setting for a later announcement.
    item.amount = static_cast<std::int64_t>(std::min(pending, ICommodity::kMaxAmount));
    item.showAmount = true;
    m_rewardPack.items.push_back(item);
    // Without the bonus checker's box the mana waits to be announced with the next grant.
    if (!GoodsServices::instance().giveBonus(nullptr, &m_rewardPack, kRewardMessage))
        return;
    m_config.setULong(cfg::kSocialNetRewardManaTemp,
                      static_cast<unsigned long>(pending - static_cast<std::uint64_t>(item.amount)));
}
