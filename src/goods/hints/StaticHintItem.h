#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <cstdint>
#include <string>

class Commodity;
class HintDialogDelegate;
class Label;
class ProgressBarWidget;
class ZButton;

// One row of the hint dialog ("StaticHintItem"), named after its hint's number: the amount
// of the good "hint" + name, its recharge countdown, and a video offer once the good is used
// up. "use_enable" hands the hint to the hint user; "buy" and "use_disable" open the shop
// at the hint's entry.
class StaticHintItem : public Widget, public ZButtonDelegate {
public:
    StaticHintItem() = default;
    explicit StaticHintItem(const std::string& name) : Widget(name) { }

    void onShow() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;

    // Amount, buttons, icons, countdown and bar from the good; texts change only when their
    // value does.
    void refresh();
    // Whether a video is offered in place of the used-up hint; asks the advertising side.
    bool isAdOffered();

    // Not owned.
    void setHintUser(HintDialogDelegate* user) { m_hintUser = user; }
    HintDialogDelegate* getHintUser() const { return m_hintUser; }
    void setVideoPresent(bool present) { m_videoPresent = present; }
    bool isVideoPresent() const { return m_videoPresent; }
    std::string commodityName() const { return "hint" + getName(); }

private:
    void findChildren();

    HintDialogDelegate* m_hintUser = nullptr;
    bool m_videoPresent = false;
    // Children found on show; not owned.
    ZButton* m_useEnable = nullptr;
    ZButton* m_useDisable = nullptr;
    ZButton* m_buy = nullptr;
    Widget* m_disabledText = nullptr;
    Widget* m_iconOn = nullptr;
    Widget* m_iconOff = nullptr;
    Label* m_remain = nullptr;
    Label* m_time = nullptr;
    ProgressBarWidget* m_bar = nullptr;
    // What the texts and the bar show now, so that a frame without change sets nothing.
    std::uint64_t m_shownAmount = 0;
    bool m_amountShown = false;
    std::int64_t m_shownSecondsLeft = -1;
    bool m_barWhole = false;
};
