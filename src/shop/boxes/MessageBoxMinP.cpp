/*
 * Runs a two-page sale box with a countdown. showPage() dresses the box for the current page, at
 * the show and again when a refusal turns the page, and onTimer() rewrites the remaining time at
 * each tick. m_secondPage both chooses the look and permits closing, as dismiss() does nothing
 * before it is set. A purchase is only noted in m_buyOnHide at the click and sent by onHide().
 */
#include "shop/boxes/MessageBoxMinP.h"

#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "core/time/TimeFormat.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "shop/InAppManager.h"
#include "shop/InAppSales.h"
#include "shop/boxes/MessageBoxX2.h"

namespace {

// Null when the box has no such widget or it is not a Label; the callers then leave that text out.
Label* labelOf(Widget* box, const char* name)
{
    return dynamic_cast<Label*>(box->findChild(name, true));
}

void setShown(Widget* box, const char* name, bool shown)
{
    if (Widget* widget = box->findChild(name, true))
        widget->setVisible(shown);
}

} // namespace

MessageBoxMinP::MessageBoxMinP(const std::string& templatePath, const std::string& offerKey, const std::string& saleKey,
                               InAppSales& sales, SchedulerTime* scheduler)
    : ZMessageBox(templatePath), m_saleKey(saleKey), m_offerKey(offerKey), m_sales(sales), m_scheduler(scheduler)
{
}

MessageBoxMinP::~MessageBoxMinP()
{
    // A box freed while its countdown runs must not be ticked afterwards.
    if (m_scheduler != nullptr)
        m_scheduler->remove(this);
}

void MessageBoxMinP::onShow()
{
    ZMessageBox::onShow();
    showPage();
}

void MessageBoxMinP::showPage()
{
    if (m_scheduler != nullptr)
        m_scheduler->add(this, -1, kTickSeconds);
    setButtonDelegate(this, true);
    setShown(this, "bluetape", !m_secondPage);
    setShown(this, "content_blue", !m_secondPage);
    setShown(this, "redtape", m_secondPage);
    setShown(this, "content_red", m_secondPage);
    if (Label* label = labelOf(this, "text_close_button"))
        label->setText(true, m_secondPage ? "MESSAGEBOX_NO2_SUPER_OFFER" : "MESSAGEBOX_NO_SUPER_OFFER");
    if (Label* label = labelOf(this, "text_name"))
        label->setText(true, m_secondPage ? "MESSAGEBOX_MINP_NAME_2" : "MESSAGEBOX_MINP_NAME_1");
    if (!m_secondPage) {
        // offerMana() may have no amount for a key; the page then prints 0.
        const std::string newMana = ofFormatString("%lu", MessageBoxX2::offerMana(m_saleKey, true).value_or(0));
        if (Label* label = labelOf(this, "mana_new"))
            label->setText(false, newMana);
        // The text comes from the translations: its format is checked against the argument.
        if (Label* label = labelOf(this, "text_info"))
            label->setText(false,
                           ofFormatStringChecked(Localization::translate("MESSAGEBOX_MINP_INFO_1").c_str(), newMana));
        if (Label* label = labelOf(this, "mana_old"))
            label->setText(false, ofFormatString("%lu", MessageBoxX2::offerMana(m_offerKey, false).value_or(0)));
    }
    m_timeLabel = labelOf(this, "time");
    // Fills in the time at once; otherwise the label would keep its former text until the first
    // tick, 0.1 seconds later.
    onTimer(ZTime());
}

void MessageBoxMinP::onTimer(const ZTime&)
{
    if (m_timeLabel == nullptr)
        return;
    // With a sale ending at 5000 and the clock at 4940, 60 seconds remain; at 5000 the result is
    // 0, which already counts as over.
    const std::int64_t remaining = m_sales.getOfferTime(m_saleKey) - Clock::nowSeconds();
    if (remaining <= 0)
        onButtonClicked(nullptr);
    m_timeLabel->setText(false, formatTimeSpan(timeFormat, remaining, m_timeLabel->getTextColor()));
}

void MessageBoxMinP::onButtonClicked(ZButton* button)
{
    if (isClosing())
        return;
    ZMessageBox::onButtonClicked(button);
    // onTimer() passes a null button when the time is up; its empty name matches no button and so
    // reaches the last branch.
    const std::string name = button != nullptr ? button->getName() : std::string();
    if (name == "area_update_button")
        return;
    if (name == "ok_button") {
        // Accepting on the first page sets this flag only to get past the check in dismiss(); the
        // look does not change. Both flags must be set before dismiss(), since closing and hiding
        // read them.
        m_secondPage = true;
        m_buyOnHide = true;
        dismiss();
    } else if (name == "close_button" && !m_secondPage) {
        m_secondPage = true;
        showPage();
    } else {
        dismiss();
    }
}

void MessageBoxMinP::dismiss()
{
    // The first page never closes: a refusal turns it to the second.
    if (!m_secondPage)
        return;
    ZMessageBox::dismiss();
    if (m_scheduler != nullptr)
        m_scheduler->remove(this);
}

void MessageBoxMinP::onHide()
{
    if (m_buyOnHide) {
        // Cleared before the command is sent, so that another onHide() does not buy a second time.
        m_buyOnHide = false;
        GoodsServices::instance().applicationCommand(InAppManager::kBuyCommand, {m_saleKey});
    }
    // The generic hide takes the backdrop away and gives the box back.
    ZMessageBox::onHide();
    if (m_scheduler != nullptr)
        m_scheduler->remove(this);
}
