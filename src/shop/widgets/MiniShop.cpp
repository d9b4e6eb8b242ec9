/*
 * Turns a request event into a confirmed sale paid in mana. The event's JSON goes to showOffer,
 * which checks it, remembers the good and the quantity, and opens a box. The answer comes back
 * later in dialogClosed, where the tag tells a purchase from the offer of the bank. Only the name
 * and the quantity are kept in between, so the good, the price and the mana are looked up afresh
 * before anything is paid.
 */
#include "shop/widgets/MiniShop.h"

#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/WidgetServices.h"
#include "screens/Layout.h"
#include "screens/ZMessageBox.h"

namespace {

// Compares as floats, the type the price also passes through when it is shown and subtracted.
// Without a mana good, nothing is affordable.
bool manaSuffices(const Commodity* mana, std::uint64_t cost)
{
    return mana != nullptr && static_cast<float>(mana->getAmount()) >= static_cast<float>(cost);
}

} // namespace

void MiniShop::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element != nullptr)
        m_event = getAttrString(element, "event", m_event);
}

void MiniShop::onShow()
{
    Widget::onShow();
    if (!m_event.empty())
        listen(m_event);
}

void MiniShop::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool MiniShop::processEvent(Event* event)
{
    if (event == nullptr || event->name != m_event)
        return false;
    // The request is either the event's own document or a JSON parameter of a plain event. One
    // with neither is ignored.
    if (const auto* zevent = dynamic_cast<ZEvent*>(event))
        showOffer(zevent->json().root());
    else if (const Json* json = event->paramAs<Json>())
        showOffer(json->root());
    return false;
}

std::uint64_t MiniShop::cost(const Commodity& good, std::uint64_t quantity)
{
    const std::uint64_t price = good.getInfo().getPrice();
    if (quantity == 0)
        return price;
    const auto amount = static_cast<std::uint64_t>(good.getInfo().getAmount());
    // The unit price is worked out first, in whole mana: a good of 100 units for 250 costs 2 a
    // unit, so 30 units cost 60. The zero test guards the division.
    return amount == 0 ? 0 : quantity * (price / amount);
}

void MiniShop::showOffer(const JsonRef& request)
{
    if (!request.isObject() || request.size() == 0)
        return;
    const std::string name = request.get("commodity").toString("");
    const Commodity* good = findGood(name);
    if (good == nullptr) {
        ofLog(OF_WARNING, "Mini shop \"%s\": no good \"%s\" to sell.", getName().c_str(), name.c_str());
        return;
    }
    // A missing "qty" reads as 0, which sells the good's own amount.
    const int quantity = request.get("qty").asIntOr(0);
    // A good without an amount would be handed over for nothing, and a negative count wraps
    // to a huge one: neither is offered.
    if (good->getInfo().getAmount() <= 0 || quantity < 0) {
        ofLog(OF_WARNING, "Mini shop \"%s\": good \"%s\" with amount %d asked with qty %d is not sold.",
              getName().c_str(), name.c_str(), good->getInfo().getAmount(), quantity);
        return;
    }
    // Stored before the box opens, because dialogClosed has only the tag to go by.
    m_commodity = name;
    m_quantity = static_cast<std::uint64_t>(quantity);
    const JsonRef msg = request.get("msg");
    // A missing "msg", or one that is an object or array, falls back to the good's long
    // description.
    const std::string message =
        msg.isNull() || msg.isObject() || msg.isArray() ? good->getInfo().getLongDesc() : msg.toString("");
    const std::uint64_t price = cost(*good, m_quantity);
    if (!manaSuffices(findGood("mana"), price)) {
        showNoMana();
        return;
    }
    GoodsServices& services = GoodsServices::instance();
    if (ZMessageBox* box = services.openMessageBox(this, kBuyTag, message, "SHOP_SCR_BUY", "MESSAGEBOX_CANCEL"))
        box->setPrice(std::to_string(static_cast<int>(static_cast<float>(price))));
}

void MiniShop::showNoMana()
{
    GoodsServices& services = GoodsServices::instance();
    if (services.hasInAppSupport())
        services.openMessageBox(this, kNoManaTag, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    else
        services.openMessageBox(this, kNoManaTag, "SHOP_NO_MANA", "MESSAGEBOX_YES", "");
}

void MiniShop::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<ZMessageBox*>(dialog);
    // Only the left button acts; any other result ends the offer with nothing changed.
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    if (tag == kNoManaTag) {
        GoodsServices::instance().applicationCommand("show_bank", {"crossfade"});
        return;
    }
    if (tag != kBuyTag)
        return;
    Commodity* good = findGood(m_commodity);
    Commodity* mana = findGood("mana");
    if (good == nullptr || mana == nullptr)
        return;
    const std::uint64_t price = cost(*good, m_quantity);
    // The mana may have been spent while the box was up: it is checked again.
    if (!manaSuffices(mana, price)) {
        ofLog(OF_NOTICE, "Mini shop: %s costs %llu mana, %llu left; not bought.", m_commodity.c_str(),
              static_cast<unsigned long long>(price), static_cast<unsigned long long>(mana->getAmount()));
        showNoMana();
        return;
    }
    mana->subtract(static_cast<std::uint64_t>(static_cast<float>(price)));
    // Quantity 0 hands over the good's own amount, matching the single purchase that cost priced.
    // The cast cannot wrap a negative amount, since showOffer refuses amounts of 0 or less.
    good->add(m_quantity != 0 ? m_quantity : static_cast<std::uint64_t>(good->getInfo().getAmount()), false);
    const Widget* screen = widgetServices().getCurrentLayout();
    // Only "luck" bought while the "SlotMachine" layout is current is announced this way.
    if (screen != nullptr && screen->getName() == "SlotMachine" && m_commodity == "luck") {
        Json change;
        change.add("money", JsonType::Integer).setInt(static_cast<int>(good->getInfo().getPrice()));
        change.add("operation", JsonType::String).setString("-");
        dispatchNamedEvent("e_sm_changed_money", this, &change);
    }
}
