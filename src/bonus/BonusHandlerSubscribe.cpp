/*
 * Runs the mailing-list bonus in two separate steps: open marks the bonus for a later check and
 * prepares the mail, and check asks the statistics server. An answer arrives through newResponse
 * or newError, which store a result in the pending check and pass on to finish. Result 0 means a
 * first success, -1 a repeated one and 1 a failure. finish runs the callback, so nothing may touch
 * the handler after it.
 */
#include "bonus/BonusHandlerSubscribe.h"

#include "bonus/BonusChecker.h"
#include "bonus/OfferWallHandler.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"

namespace {

ofxHttpUtils* g_subscribeHttp = nullptr;

} // namespace

void BonusHandlerSubscribe::setHttp(ofxHttpUtils* http)
{
    g_subscribeHttp = http;
}

std::string BonusHandlerSubscribe::checkUrl(const std::string& statsUrl, const std::string& udid)
{
    return statsUrl + "?cmd=check_email&udid=" + udid;
}

void BonusHandlerSubscribe::init(const Json& description)
{
    CommodityManager* manager = CommodityManager::instance();
    const std::string name = description.get("id").toString();
    // A missing manager ends the same way as an unknown pack: m_pack is left as it was.
    const BonusPack* named = manager != nullptr ? manager->getBonusPack(name) : nullptr;
    if (named == nullptr) {
        // Nothing to copy: the reward box shows its text alone.
        ofLog(OF_WARNING, "Subscription bonus names the pack \"%s\", which does not exist.", name.c_str());
        return;
    }
    // A private copy, so that filling in the stat below leaves the manager's own pack unchanged.
    m_pack = std::make_unique<BonusPack>(*named);
    if (m_pack->stat.empty())
        m_pack->stat = "subscribe";
}

void BonusHandlerSubscribe::open(const std::string& bonusId)
{
    OfferWallHandler::markForCheck(bonusId);
    Device* device = Device::instance();
    Config* config = GoodsServices::instance().config();
    if (device == nullptr || !device->canSendMail())
        return;
    const std::string recipient = config != nullptr ? config->getString("offer_subscribe_email") : "";
    device->sendSupportMail(recipient, "Subscribe", "{" + device->getUDID() + "}");
}

void BonusHandlerSubscribe::check(const std::string& bonusId, BonusCheckCallback callback)
{
    // Made before the tests below, because newError drops a report when no check is pending. A
    // second call replaces a check that has not finished.
    m_check = std::make_unique<PendingCheck>(PendingCheck{callback, bonusId, 1, "", this});
    Config* config = GoodsServices::instance().config();
    Device* device = Device::instance();
    const std::string statsUrl = config != nullptr ? config->getString("server_stats_url") : "";
    if (g_subscribeHttp == nullptr || statsUrl.empty() || device == nullptr) {
        ofxHttpResponse offline;
        offline.status = 400;
        offline.reasonForStatus = "the game is offline";
        // This runs the callback before it returns, so the handler may already be gone and no
        // member may be used afterwards.
        newError(offline);
        return;
    }
    g_subscribeHttp->addUrl(checkUrl(statsUrl, device->getUDID()), this);
}

void BonusHandlerSubscribe::newResponse(const ofxHttpResponse& response)
{
    if (m_check == nullptr)
        return;
    Config* config = GoodsServices::instance().config();
    // Only a clear yes settles the entry; "0", another status or a broken answer leave it
    // waiting, as a failed request does.
    if (response.status != 200 || response.responseBody == "0" || config == nullptr) {
        m_check->result = 1;
        m_check->message = response.reasonForStatus;
        finish();
        return;
    }
    // Read before the next line sets the flag: the first yes finds it unset and gives 0, a later
    // one finds it set and gives -1.
    m_check->result = config->getBool("offer_subscribe") ? -1 : 0;
    config->setUInt("offer_subscribe", 1);
    if (BonusChecker* checker = BonusChecker::instance())
        checker->setBonusState(m_check->bonusId, BonusChecker::kStateCompleted, true);
    finish();
}

void BonusHandlerSubscribe::newError(const ofxHttpResponse& response)
{
    if (m_check == nullptr)
        return;
    m_check->result = 1;
    m_check->message = response.reasonForStatus;
    finish();
}

void BonusHandlerSubscribe::finish()
{
    // The callback deletes this handler: everything it needs is taken out first.
    std::unique_ptr<PendingCheck> check = std::move(m_check);
    if (check->callback != nullptr)
        check->callback(check->bonusId, check->result, check->message, check->handler);
}
