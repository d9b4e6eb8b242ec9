#pragma once

#include "bonus/BonusHandler.h"
#include "online/ofxHttpEventListener.h"

#include <memory>
#include <string>

class ofxHttpUtils;

// Rewards subscribing to the mailing list once: opening prepares a mail carrying the
// device's id; checking asks the statistics server whether that id has subscribed.
class BonusHandlerSubscribe : public BonusHandler, public ofxHttpEventListener {
public:
    struct PendingCheck {
        BonusCheckCallback callback = nullptr;
        std::string bonusId;
        int result = 1;
        std::string message;
        BonusHandlerSubscribe* handler = nullptr;
    };

    // The request thread the checks go out on; not owned, null while there is none.
    static void setHttp(ofxHttpUtils* http);

    void init(const Json& description) override;
    BonusPack* getBonus(bool) override { return m_pack.get(); }
    std::string getButtonText() override { return "SHOP_BONUS_BTN_SUBSCRIBE"; }
    std::string getDescription() override { return "SHOP_BONUS_DESC_SUBSCRIBE"; }
    std::string getIcon() override { return "SUBSCRIBE"; }
    std::string getMessage() override { return "SHOP_BONUS_MESSAGEBOX_SUBSCRIBE"; }
    std::string getIconBox() override { return ""; }
    void open(const std::string& bonusId) override;
    void check(const std::string& bonusId, BonusCheckCallback callback) override;

    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;

    // The address asked: the statistics script with "cmd=check_email&udid=" and the id.
    static std::string checkUrl(const std::string& statsUrl, const std::string& udid);

private:
    void finish();

    std::unique_ptr<PendingCheck> m_check;
};
