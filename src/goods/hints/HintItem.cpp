/*
 * Turns the state of one good into what its row shows, and turns the row's buttons into events for
 * other parts of the game. Showing looks up the good and the children, settles the video offer and
 * then calls refresh, which update and processEvent call again when something may have changed.
 * The good and child pointers are null until the first show, and a layout may lack any of them.
 * Buying runs through message boxes: their answers reach dialogClosed, which tells them apart by
 * tag and may call buyForMana.
 */
#include "goods/hints/HintItem.h"

#include "core/config/Config.h"
#include "core/events/AdPresenceQuery.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "core/time/TimeFormat.h"
#include "goods/Commodity.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/hints/AdHintListener.h"
#include "goods/hints/HintRowParts.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ProgressBarWidget.h"
#include "screens/ZMessageBox.h"

HintItem::HintItem()
{
    AdHintListener::instance().setHintUser(nullptr);
}

HintItem::~HintItem() = default;

void HintItem::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // The current value serves as the default here and for the texts below, so an absent attribute
    // leaves the field as it was.
    m_commodityName = getAttrString(element, "commodity", m_commodityName);
    // The attribute holds the name of a config key, not the price itself; a row without it costs
    // the default 50.
    const std::string priceKey = getAttrString(element, "price", "");
    if (priceKey.empty()) {
        m_price = kDefaultPrice;
    } else {
        const Config* config = goodsConfig();
        m_price = config != nullptr ? config->getULong(priceKey) : 0;
    }
    const std::string quantity = getAttrString(element, "qty", "");
    m_quantity = quantity.empty() ? kDefaultQuantity : getAttrInt(element, "qty", kDefaultQuantity);
    if (m_quantity < 0) {
        // A negative count would turn into a huge one when added.
        ofLog(OF_ERROR, "hint row \"%s\" (%s): qty %d is below 0; %d is used", getName().c_str(), basePath.c_str(),
              m_quantity, kDefaultQuantity);
        m_quantity = kDefaultQuantity;
    }
    m_buyMessage = getAttrString(element, "msg_buy", m_buyMessage);
    m_noManaMessage = getAttrString(element, "msg_no_mana", m_noManaMessage);
    m_description = getAttrString(element, "desc", m_description);
}

void HintItem::findChildren()
{
    m_use = childAs<ZButton>(this, "use");
    m_useD = childAs<ZButton>(this, "use_d");
    m_buy = childAs<ZButton>(this, "buy");
    m_useDisable = findChild("use_disable", true);
    m_remain = childAs<Label>(this, "remain");
    m_timer = childAs<Label>(this, "timer");
    m_text = childAs<Label>(this, "text");
    m_borderEnable = findChild("border_enable", true);
    m_borderDisable = findChild("border_disable", true);
    m_bar = childAs<ProgressBarWidget>(this, "bar");
}

void HintItem::onShow()
{
    Widget::onShow();
    // Has to come before placeAdPanel: isAdOffered sends its request there and reads
    // m_videoPresent as soon as the dispatch returns, so a row that listened later would miss the
    // answer.
    listen("EVENT_AD_PRESENCE_RESPONSE");
    m_commodity = findGood(m_commodityName);
    findChildren();
    for (ZButton* button : {m_use, m_useD, m_buy}) {
        if (button != nullptr)
            button->setDelegate(this);
    }
    if (auto* desc = childAs<Label>(this, "desc"))
        desc->setText(true, m_description);
    hintrow::placeAdPanel(this, this, m_use, m_useD, isAdOffered());
    refresh();
    listen("commodity_cgf_changed");
    listen("event_inapp_config_change");
}

void HintItem::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void HintItem::update(const ZTime& dt)
{
    Widget::update(dt);
    // Only a recharging good has a countdown that moves with time; for other rows the per-frame
    // refresh is skipped.
    if (m_commodity != nullptr && m_commodity->needsRecharge())
        refresh();
}

// Shows one of three states: in stock, used up and recharging, or used up with no recharge
// running. A good that is not in the registry leaves the row as its layout made it.
void HintItem::refresh()
{
    if (m_commodity == nullptr)
        return;
    const std::uint64_t amount = m_commodity->getAmount();
    hintrow::setPlain(m_remain, std::to_string(amount));
    setShown(m_use, amount > 0);
    setShown(m_useD, amount == 0);
    setShown(m_useDisable, amount == 0);

    const auto* hint = dynamic_cast<const CommodityHint*>(m_commodity);
    // The countdown is for an empty stock only: with 2 hints left and a recharge running, the row
    // still shows the plain in-stock state. A good that is no CommodityHint has no recharge and
    // falls through as well.
    if (hint != nullptr && amount == 0 && hint->needsRecharge()) {
        const std::int64_t left = hintrow::secondsUntil(hint->getRechargeTime());
        if (m_timer != nullptr)
            hintrow::setPlain(m_timer, formatTimeSpan(timeFormat, left, m_timer->getTextColor()));
        setShown(m_timer, true);
        setShown(m_text, false);
        // With 90 seconds left of a 300 second period the bar stands at 0.7.
        if (m_bar != nullptr)
            m_bar->setValue(hintrow::rechargeProgress(left, hint->getRechargePeriod()));
        setShown(m_borderEnable, true);
        setShown(m_borderDisable, true);
        return;
    }
    setShown(m_timer, false);
    setShown(m_text, true);
    if (m_bar != nullptr)
        m_bar->layoutParts();
    setShown(m_borderEnable, amount > 0);
    setShown(m_borderDisable, amount == 0);
}

// The cheap checks come first: a hint still in stock or a listener with no video hint to give ends
// the matter without a request being sent.
bool HintItem::isAdOffered()
{
    // The name is built from the row's own name, so row "2" asks about "hint2" whatever its
    // commodity attribute says.
    const std::string good = "hint" + getName();
    if (Commodity* found = findGood(good); found != nullptr && found->getAmount() > 0)
        return false;
    if (!AdHintListener::instance().isAdHintAvailable(good))
        return false;
    // Answered within the dispatch, to this row's processEvent.
    AdPresenceQuery query{getName(), false};
    dispatchNamedEvent("EVENT_AD_PRESENCE_REQUEST", nullptr, &query);
    return m_videoPresent;
}

void HintItem::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->getName();
    if (name == "use") {
        // The event carries a pointer to this local copy, so a receiver may use it only during the
        // dispatch.
        std::string good = m_commodityName;
        dispatchNamedEvent("event_artifact_use_hint", this, &good);
    } else if (name == "buy" || name == "use_d") {
        // The row has several base classes; the cast makes sure that the pointer sent is the one
        // to its Widget part, which is the type a receiver has to read it as.
        dispatchNamedEvent("event_artifact_need_buy_hint", this, static_cast<Widget*>(this));
    } else if (name.find("ad_button") != std::string::npos) {
        std::string hint = "hint" + getName();
        dispatchNamedEvent("event_ad_hint_clicked", nullptr, &hint);
    }
}

void HintItem::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    // This box acts whichever button closed it. The offer to buy is sent only if the config
    // enables it, while the refresh and the config event follow in either case.
    if (tag == kNoStoreTag) {
        const Config* config = goodsConfig();
        if (config != nullptr && config->getBool("steam_inapp_enable"))
            dispatchNamedEvent("event_artifact_need_buy_hint", this, static_cast<Widget*>(this));
        refresh();
        dispatchNamedEvent("event_inapp_config_change", this);
    }
    // From here on only the left button counts as a yes; any other result leaves mana and goods
    // untouched.
    if (box->getResult() != ZMessageBox::kLeft)
        return;
    if (tag == kBuyOfferTag)
        buyForMana();
    else if (tag == kNoManaTag)
        GoodsServices::instance().applicationCommand("show_bank", {"crossfade"});
}

bool HintItem::buyForMana()
{
    Commodity* mana = findGood("mana");
    // Before the first show m_commodity is still null, so the good is then looked up by name.
    Commodity* good = m_commodity != nullptr ? m_commodity : findGood(m_commodityName);
    if (mana == nullptr || good == nullptr) {
        ofLog(OF_ERROR, "hint row \"%s\": no good \"%s\" or no mana; nothing bought", getName().c_str(),
              m_commodityName.c_str());
        return false;
    }
    const bool unlimited = unlimitedMana();
    // Checked before anything changes, so a refusal leaves both goods as they were. At a price of
    // 50, 49 mana is refused and 50 is enough.
    if (!unlimited && mana->getAmount() < m_price) {
        ofLog(OF_WARNING, "hint row \"%s\": %lu mana for \"%s\" but %llu held; nothing bought", getName().c_str(),
              m_price, m_commodityName.c_str(), static_cast<unsigned long long>(mana->getAmount()));
        return false;
    }
    mana->subtract(m_price);
    good->add(static_cast<std::uint64_t>(m_quantity), false);
    refresh();
    return true;
}

bool HintItem::processEvent(Event* event)
{
    if (event->name == "commodity_cgf_changed" || event->name == "event_inapp_config_change") {
        refresh();
    } else if (event->name == "EVENT_AD_PRESENCE_RESPONSE") {
        // Answers for other rows arrive here too; without the name check the last answer sent
        // would decide the offer of every listening row.
        if (const auto* query = event->paramAs<AdPresenceQuery>(); query != nullptr && query->placement == getName())
            m_videoPresent = query->available;
    }
    return false;
}
