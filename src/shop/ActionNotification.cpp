/*
 * Picks a sale action, queues a box for it and carries out the purchase when the box is accepted.
 * onShow or the show event leads to showAction, which rebuilds the table, lets pickAction fill
 * m_current and queues a box with this widget as its delegate. The box then calls back:
 * dialogShown fills in its pictures and prices, and dialogClosed buys. m_current links these
 * steps, and its kind decides which box is filled and how the purchase is made.
 */
#include "shop/ActionNotification.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "game/GameFlow.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"
#include "screens/ZMessageBox.h"
#include "shop/AutoAction.h"
#include "shop/InAppManager.h"
#include "shop/PriceFormat.h"
#include "shop/StarterKitControl.h"

#include <tinyxml.h>

namespace {

constexpr char kBuyNow[] = "ACTION_BUY_NOW";
constexpr unsigned kActionTag = 1;

Commodity* good(const std::string& name)
{
    CommodityManager* goods = CommodityManager::instance();
    return goods != nullptr ? goods->getCommodity(name) : nullptr;
}

// An empty name gives null without a look-up, so an action that names no bonus can be passed
// straight in.
BonusPack* pack(const std::string& name)
{
    CommodityManager* goods = CommodityManager::instance();
    return goods != nullptr && !name.empty() ? goods->getBonusPack(name) : nullptr;
}

std::uint64_t manaAmount()
{
    const Commodity* mana = good("mana");
    return mana != nullptr ? mana->getAmount() : 0;
}

Label* labelOf(Widget& root, const char* name)
{
    return dynamic_cast<Label*>(root.findChild(name, true));
}

void setPlain(Widget& root, const char* name, const std::string& text)
{
    if (Label* label = labelOf(root, name))
        label->setText(false, text);
}

void setShown(Widget& root, const char* name, bool shown)
{
    if (Widget* widget = root.findChild(name, true))
        widget->setVisible(shown);
}

// Replaces the widget's picture "img" with one of the path.
void setWidgetImage(Widget* widget, const std::string& path)
{
    if (widget == nullptr || path.empty())
        return;
    // The search goes below direct children, so the old picture is removed through its own parent,
    // not through the widget. The new one is again called "img", which lets the next call find and
    // replace it.
    if (auto* old = dynamic_cast<ZImage*>(widget->findChild("img", true)))
        old->getParent()->removeChild(old);
    auto image = std::make_unique<ZImage>("img");
    image->setImagePath(path);
    image->setAutoSize(true);
    image->onLoadResources(false);
    image->setVisible(true);
    widget->addOwnedChild(std::move(image));
}

std::int64_t applicationTime()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->getLastUpdateTime() : 0;
}

// Zero stands for a missing or empty pack; fillBankBox relies on this to avoid dividing by it.
int firstAmount(const BonusPack* bonus)
{
    return bonus != nullptr && !bonus->items.empty() ? bonus->items.front().amount : 0;
}

} // namespace

ActionNotification::ActionNotification() : Widget(kName)
{
    Application* application = Application::instance();
    Device* device = Device::instance();
    const std::string path = application != nullptr ? application->resourcePath(kIconsFile) : kIconsFile;
    std::string text;
    if (device == nullptr || !device->readResourceFile(path, text))
        return;
    TiXmlDocument document;
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "%s is not valid XML; no sale action is proposed.", path.c_str());
        return;
    }
    // Set only once the file has been read and parsed. Without it onShow neither listens nor
    // proposes, so the widget stays idle.
    m_hasIcons = true;
    for (const TiXmlElement* offer = document.RootElement()->FirstChildElement(); offer != nullptr;
         offer = offer->NextSiblingElement()) {
        const TiXmlElement* icon = offer->FirstChildElement("icon");
        // Offers without icon text get no entry, and fillBankBox then leaves the box's own picture
        // in place. If a key appears twice, the later icon wins.
        if (icon != nullptr && icon->GetText() != nullptr)
            m_icons[offer->ValueStr()] = icon->GetText();
    }
}

ActionNotification::~ActionNotification()
{
    unlistenAll();
    // A queued box holds this object as its delegate, so it has to be forgotten before the object
    // goes away.
    GoodsServices::instance().forgetDialogDelegate(this);
}

void ActionNotification::attach(Widget* layout)
{
    if (layout == nullptr || layout->findChild(kName, true) != nullptr)
        return;
    layout->addOwnedChild(std::make_unique<ActionNotification>(), 0);
}

void ActionNotification::onShow()
{
    Widget::onShow();
    // A forced request left over from an earlier showing must not skip the delay now.
    m_forced = false;
    if (!m_hasIcons)
        return;
    listen(kShowEvent);
    InAppManager* manager = InAppManager::instance();
    const GameFlow* flow = widgetServices().getGameFlow();
    if (manager != nullptr && flow != nullptr &&
        proposesOnShow(AutoAction::remainingTime(*manager), flow->getOpenedElementNames().size()))
        showAction();
}

bool ActionNotification::proposesOnShow(std::int64_t bonusRemaining, std::size_t openedElements)
{
    // With a bonus running, 10 opened elements give false and 11 give true; a remaining time of 0
    // gives false whatever the count.
    return bonusRemaining > 0 && openedElements >= kMinOpenedElements;
}

void ActionNotification::onHide()
{
    // Listening lasts only from onShow to onHide, so the event cannot open a box for a hidden
    // screen.
    unlistenAll();
    Widget::onHide();
}

bool ActionNotification::processEvent(Event* event)
{
    if (event != nullptr && event->name == kShowEvent) {
        // Must be set before showAction, which reads it to skip the delay check.
        m_forced = true;
        showAction();
    }
    return false;
}

// Without a manager or configuration, or while sale actions are not allowed, nothing is built,
// picked or saved. The same steps serve the timed and the forced proposal; only the delay check
// differs.
void ActionNotification::showAction()
{
    InAppManager* manager = InAppManager::instance();
    Application* application = Application::instance();
    Config* config = application != nullptr ? application->getConfig() : nullptr;
    if (manager == nullptr || config == nullptr || !manager->allowsSaleActions())
        return;
    const std::int64_t now = applicationTime();
    m_table.build(*config, now);
    if (!m_forced && !m_table.isTimeToShow(now, config->getULong(ActionTable::kDelayKey)))
        return;
    m_forced = false;
    if (pickAction(now)) {
        const std::string type = m_current.data->get("type").toString();
        if (type == "discounts") {
            // The good went away since the table was made: nothing is proposed or saved.
            if (good(m_current.name) == nullptr)
                return;
            // The kind is set before the box is queued because dialogShown and dialogClosed choose
            // their branch by it; pickAction leaves it at -1.
            m_current.kind = 1;
            GoodsServices::instance().queueMessageBox(std::make_unique<ZMessageBox>(kShopTemplate), this, kActionTag,
                                                      kBuyNow, "x");
        } else if (type == "inapp") {
            m_current.kind = 2;
            GoodsServices::instance().queueMessageBox(std::make_unique<ZMessageBox>(kBankTemplate), this, kActionTag,
                                                      kBuyNow, "x");
        }
    }
    // Reached even when no action was picked, so the rebuilt table is stored in that case too.
    config->setString(ActionTable::kSavedKey, m_table.toJson());
}

// Starts by clearing the record, so a failed pick leaves no data and kind -1. On success the
// record holds its own copies of the key, JSON and price, and rebuilding the table later does not
// change them.
bool ActionNotification::pickAction(std::int64_t now)
{
    m_current = ActionRecord();
    InAppManager* manager = InAppManager::instance();
    // Without a manager the state is 2; as any value but 0 denies in-app items a price, none is
    // offered a price then.
    const int requestState = manager != nullptr ? manager->getRequestState() : 2;
    const auto priceOf = [requestState](const ActionTable::Item& item) -> std::optional<std::uint64_t> {
        if (item.type == "discounts") {
            const Commodity* found = good(item.key);
            float fill = 1.0f;
            unsigned count = 0;
            // A good has a price only while it exists and the shop state is Buyable; the fill and
            // count are needed just to make the call.
            if (found == nullptr || found->getShopState(fill, count) != ShopState::Buyable)
                return std::nullopt;
            return ActionTable::discountedPrice(found->getInfo().getPrice(), item.discount);
        }
        if (item.type == "inapp") {
            if (requestState != 0 || (item.key == "inappStarterKit" && !StarterKitControl::isKitActive()))
                return std::nullopt;
        }
        // In-app items cost no mana, so their price is 0, which differs from the empty result that
        // means no price at all.
        return 0;
    };
    std::uint64_t price = 0;
    const ActionTable::Item* chosen = m_table.pick(now, manaAmount(), priceOf, &price);
    if (chosen == nullptr)
        return false;
    m_current.name = chosen->key;
    m_current.data = std::make_unique<Json>(ActionTable::itemJson(*chosen));
    m_current.price = price;
    return true;
}

void ActionNotification::dialogShown(Dialog* dialog, unsigned)
{
    if (dialog == nullptr || !m_current.data)
        return;
    if (m_current.kind == 2)
        fillBankBox(*dialog);
    else if (m_current.kind == 1 && good(m_current.name) != nullptr)
        fillShopBox(*dialog);
}

void ActionNotification::fillBankBox(Widget& box)
{
    const Json& action = *m_current.data;
    Widget* slots[2] = {box.findChild("slot_0", true), box.findChild("slot_1", true)};
    // Both slots start hidden, and only those that receive a bonus item are shown again. A bonus
    // with one item therefore leaves "slot_1" hidden, and a missing bonus leaves both hidden.
    for (Widget* slot : slots)
        if (slot != nullptr)
            slot->setVisible(false);
    if (const BonusPack* bonus = pack(action.get("bonus").toString())) {
        // The box has two slots, so further bonus items are not shown.
        for (std::size_t i = 0; i < 2 && i < bonus->items.size(); ++i) {
            const BonusPack::Item& item = bonus->items[i];
            if (slots[i] == nullptr || item.commodity == nullptr)
                continue;
            slots[i]->setVisible(true);
            setWidgetImage(slots[i], item.commodity->getInfo().getIcon());
            if (auto* qty = dynamic_cast<Label*>(slots[i]->findChild("qty", false))) {
                qty->setText(false, std::to_string(item.amount));
                qty->setVisible(item.showAmount);
            }
        }
    }
    setPlain(box, "mana", ofFormatString("%d", firstAmount(pack(action.get("what").toString()))));
    const auto icon = m_icons.find(m_current.name);
    if (icon != m_icons.end())
        setWidgetImage(box.findChild("bag", true), icon->second);

    InAppManager* manager = InAppManager::instance();
    const std::string productId = action.get("id").toString();
    const std::optional<Device::InAppItem> product =
        manager != nullptr ? manager->findInAppItem(productId) : std::nullopt;
    unsigned oldPrice = 0;
    if (manager != nullptr && product) {
        const std::string baseId = manager->getBaseManaProductId();
        const int baseAmount = firstAmount(pack(baseId));
        const int actionAmount = firstAmount(pack(productId));
        if (manager->findInAppItem(baseId) && baseAmount > 0 && actionAmount > 0) {
            // The old price is what the action's amount would cost at the base product's rate. If
            // the number read from the base id is 3, the base amount 4 and the action amount 10,
            // the value is 3 / 4 * 10 = 7.5, which the cast below cuts to 7.
            const float value = static_cast<float>(extractNumber(baseId)) / static_cast<float>(baseAmount) *
                                static_cast<float>(actionAmount);
            // Converting a float that does not fit into unsigned is undefined, so values outside
            // the range become 0, which hides the old price.
            oldPrice = value > 0.0f && value < 4.0e9f ? static_cast<unsigned>(value) : 0;
        }
    }
    setPlain(box, "old_price", product ? PriceFormat(product->price).formatPrice(oldPrice) : std::string("---"));
    // Zero means no comparison could be made, so the label and its "line" are hidden together.
    // This also covers the "---" text set when the product is unknown.
    setShown(box, "old_price", oldPrice > 0);
    setShown(box, "line", oldPrice > 0);
    // Without a product the template's own texts stay in these labels.
    if (product) {
        setPlain(box, "new_price_shadow", product->price);
        setPlain(box, "new_price", product->price);
    }
}

// The good must exist; dialogShown checks that before calling.
void ActionNotification::fillShopBox(Widget& box)
{
    const Commodity* found = good(m_current.name);
    const CommodityInfo& info = found->getInfo();
    Widget* icon = box.findChild("icon", true);
    setWidgetImage(icon, info.getIconBig());
    if (Label* qty = icon != nullptr ? labelOf(*icon, "qty") : nullptr) {
        qty->setText(false, ofFormatString("+%d", info.getAmount()));
        qty->setVisible(info.getAmount() != 0);
    }
    const unsigned long price = info.getPrice();
    // The discount is stored in the action's JSON under the good's own name, and is clamped before
    // both the price and the percentage use it.
    const int discount = ActionTable::clampDiscount(m_current.data->get(m_current.name).asInt());
    setPlain(box, "price", ofFormatString("%lu", price));
    const std::string lowered =
        ofFormatString("%llu", static_cast<unsigned long long>(ActionTable::discountedPrice(price, discount)));
    setPlain(box, "discount_shadow", lowered);
    setPlain(box, "discount", lowered);
    const std::string percent = ofFormatString("%d%%", discount);
    setPlain(box, "discount_percent_shadow", percent);
    setPlain(box, "discount_percent", percent);
}

// Only the left button buys; closing the box with any other result changes nothing. An in-app
// action is passed on as an application command, while a discount is settled here with mana.
void ActionNotification::dialogClosed(Dialog* dialog, unsigned)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    if (m_current.kind == 2)
        GoodsServices::instance().applicationCommand(InAppManager::kBuyCommand, {m_current.name});
    else if (m_current.kind == 1)
        buyDiscount();
}

void ActionNotification::buyDiscount()
{
    Commodity* bought = good(m_current.name);
    Commodity* mana = good("mana");
    // Both goods are looked up again and checked before either amount is touched.
    if (bought == nullptr || mana == nullptr)
        return;
    float fill = 1.0f;
    unsigned count = 0;
    (void)bought->getShopState(fill, count);
    const float needed = fill * static_cast<float>(m_current.price);
    if (static_cast<float>(mana->getAmount()) < needed)
        return;
    const int amount = bought->getInfo().getAmount();
    // A good with its own amount adds that: 5 adds 5. With amount 0 the count reported by
    // getShopState is added instead.
    bought->add(amount != 0 ? static_cast<std::uint64_t>(amount) : count, true);
    mana->subtract(m_current.price);
}
