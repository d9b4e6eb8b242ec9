#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <cstdint>
#include <string>

class InAppWidget;
class InappTimer;

// Advertises the best in-app offer that carries a bonus: shown only while such an offer's
// bonus runs, with its end on the "timer" child; "buy" asks in a box whose middle button
// buys the offer.
class SaleInAppWidget : public Widget, public EventListener, public ZButtonDelegate, public DialogDelegate {
public:
    static constexpr const char* kConfirmTemplate = "message_box/message_box_confirm_inapp.xml";

    ~SaleInAppWidget() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // The screen's delegate stops here: "buy" answers to this widget alone.
    void setButtonDelegate(ZButtonDelegate*, bool) override { }
    bool processEvent(Event* event) override;
    void onButtonClicked(ZButton* button) override;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    bool findOffer();
    void refresh();
    void stopAnimations();
    // The first InAppWidget below the widget, depth-first, after `previous` (the very first
    // for null); null for none.
    static InAppWidget* findInAppWidget(Widget* subtree, const InAppWidget* previous = nullptr);

    const std::string& offerId() const { return m_offerId; }
    std::int64_t bonusEndTime() const { return m_bonusEndTime; }

private:
    InappTimer* m_timer = nullptr; // a descendant, not owned
    std::string m_offerId;
    std::int64_t m_bonusEndTime = 0;
};
