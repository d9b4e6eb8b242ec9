#pragma once

#include "core/time/TimerListener.h"
#include "screens/ZMessageBox.h"

#include <string>

class InAppSales;
class Label;
class SchedulerTime;

// Announces a super sale. The blue first page offers the sale product with the old and new
// mana and a countdown; refusing turns it to the red second page, accepting buys the sale
// product ("buy_energy") once the box has gone. Only the second page closes.
class MessageBoxMinP : public ZMessageBox, public TimerListener {
public:
    static constexpr const char* kTemplate = "message_box/message_box_supersale.xml";
    static constexpr float kTickSeconds = 0.1f;

    // `sales` answers the sale's end; `scheduler` (may be null) runs the countdown. Neither
    // is owned; both must outlive the box.
    MessageBoxMinP(const std::string& templatePath, const std::string& offerKey, const std::string& saleKey,
                   InAppSales& sales, SchedulerTime* scheduler);
    ~MessageBoxMinP() override;

    void onShow() override;
    void onHide() override;
    void dismiss() override;
    void onButtonClicked(ZButton* button) override;
    void onTimer(const ZTime& elapsed) override;

    bool isSecondPage() const { return m_secondPage; }
    const std::string& saleKey() const { return m_saleKey; }
    const std::string& offerKey() const { return m_offerKey; }

private:
    void showPage();

    std::string m_saleKey;
    std::string m_offerKey;
    InAppSales& m_sales;
    SchedulerTime* m_scheduler;
    bool m_secondPage = false;
    bool m_buyOnHide = false;
    Label* m_timeLabel = nullptr;
};
