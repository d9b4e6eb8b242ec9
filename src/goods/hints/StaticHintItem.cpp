/*
 * Keeps one row of the hint dialog in step with its good by calling refresh at every update, and
 * acts on the row's buttons. The fields for what is shown now spare the labels and the bar
 * needless work, so they have to change together with the widgets and are reset at each show. The
 * row does not listen for events itself: the dialog stores the video answer on it through
 * setVideoPresent.
 */
#include "goods/hints/StaticHintItem.h"

#include "core/app/Application.h"
#include "core/events/AdPresenceQuery.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/text/OfUtils.h"
#include "core/time/TimeFormat.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/hints/AdHintListener.h"
#include "goods/hints/HintDialogDelegate.h"
#include "goods/hints/HintRowParts.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ProgressBarWidget.h"

void StaticHintItem::findChildren()
{
    m_useEnable = childAs<ZButton>(this, "use_enable");
    m_useDisable = childAs<ZButton>(this, "use_disable");
    m_buy = childAs<ZButton>(this, "buy");
    // This text belongs to the disabled button, so it is searched for there and not in the whole
    // row.
    m_disabledText = m_useDisable != nullptr ? m_useDisable->findChild("text") : nullptr;
    m_iconOn = findChild("icon_on", true);
    m_iconOff = findChild("icon_off", true);
    m_remain = childAs<Label>(this, "remain");
    m_time = childAs<Label>(this, "time");
    m_bar = childAs<ProgressBarWidget>(this, "bar");
}

void StaticHintItem::onShow()
{
    Widget::onShow();
    findChildren();
    // Forgetting what was shown makes the refresh below set the texts and the bar anew, on
    // children that may have just been found again.
    m_amountShown = false;
    m_shownSecondsLeft = -1;
    m_barWhole = false;
    for (ZButton* button : {m_useEnable, m_useDisable, m_buy}) {
        if (button != nullptr)
            button->setDelegate(this);
    }
    hintrow::placeAdPanel(this, this, m_useEnable, m_useDisable, isAdOffered());
    refresh();
}

void StaticHintItem::update(const ZTime& dt)
{
    Widget::update(dt);
    refresh();
}

void StaticHintItem::refresh()
{
    // Looked up at each refresh instead of being kept, so no pointer to the good can go stale; an
    // absent good counts as an amount of 0.
    Commodity* good = findGood(commodityName());
    const std::uint64_t amount = good != nullptr ? good->getAmount() : 0;
    setShown(m_useEnable, amount > 0);
    setShown(m_useDisable, amount == 0);
    // The separate flag is needed because 0 is a real amount: without it, a first amount of 0
    // would equal the initial value and never be written.
    if (m_remain != nullptr && (!m_amountShown || m_shownAmount != amount)) {
        hintrow::setPlain(m_remain, std::to_string(amount));
        m_shownAmount = amount;
        m_amountShown = true;
    }

    const auto* hint = dynamic_cast<const CommodityHint*>(good);
    if (amount > 0 || hint == nullptr || !hint->needsRecharge()) {
        setShown(m_disabledText, true);
        setShown(m_iconOn, amount > 0);
        setShown(m_iconOff, amount == 0);
        // layoutParts runs once on entering this state, not in each frame; m_barWhole remembers
        // that it is done.
        if (m_bar != nullptr && !m_barWhole) {
            m_bar->layoutParts();
            m_barWhole = true;
        }
        setShown(m_time, false);
        m_shownSecondsLeft = -1;
        return;
    }

    setShown(m_disabledText, false);
    setShown(m_iconOn, true);
    setShown(m_iconOff, true);
    const std::int64_t left = hintrow::secondsUntil(hint->getRechargeTime());
    setShown(m_time, true);
    if (m_time != nullptr && left != m_shownSecondsLeft)
        hintrow::setPlain(m_time, formatTimeSpan(timeFormat, left, m_time->getTextColor()));
    // Coming from the whole bar, the value is set even if the seconds look unchanged, or the bar
    // would stay whole during the recharge.
    if (m_bar != nullptr && (left != m_shownSecondsLeft || m_barWhole)) {
        m_bar->setValue(hintrow::rechargeProgress(left, hint->getRechargePeriod()));
        m_bar->updateBar();
    }
    m_barWhole = false;
    // Stored last, because both the label and the bar above compare against the seconds of the
    // previous refresh.
    m_shownSecondsLeft = left;
}

bool StaticHintItem::isAdOffered()
{
    const std::string good = commodityName();
    if (Commodity* found = findGood(good); found != nullptr && found->getAmount() > 0)
        return false;
    if (!AdHintListener::instance().isAdHintAvailable(good))
        return false;
    // Answered within the dispatch: the dialog stores the flag on its row.
    AdPresenceQuery query{getName(), false};
    dispatchNamedEvent("EVENT_AD_PRESENCE_REQUEST", nullptr, &query);
    return m_videoPresent;
}

void StaticHintItem::onButtonClicked(ZButton* button)
{
    // Without a hint user none of the buttons does anything, the shop and video ones included.
    if (m_hintUser == nullptr || button == nullptr)
        return;
    int n = 0;
    if (Widget* parent = button->getParent()) {
        n = hintrow::leadingNumber(parent->getName());
        // The video button sits in a panel such as "hint_for_ad_3", whose name starts with no
        // digit and gives 0; the row around that panel, named "3", then gives the number.
        if (n == 0 && parent->getParent() != nullptr)
            n = hintrow::leadingNumber(parent->getParent()->getName());
    }
    if (n == 0)
        return;
    const std::string& name = button->getName();
    if (name == "use_enable") {
        m_hintUser->hintSelected(n);
    } else if (name == "buy" || name == "use_disable") {
        if (Application* application = Application::instance())
            application->getMessageQueue().addMessage("q_scroll_to_element", hintrow::scrollToHintMessage(n));
        GoodsServices::instance().changeLayout("Shop", "");
    } else if (name.find("ad_button") != std::string::npos) {
        std::string hint = commodityName();
        dispatchNamedEvent("event_ad_hint_clicked", nullptr, &hint);
    }
}
