/*
 * Builds a shop row from its XML attributes, its good and the discounts, keeps its buttons in step
 * with the good's state, and carries out purchases and returns. loadFromXml settles price,
 * quantity and messages; onShow finds the good, the mana and the child widgets; each update then
 * refreshes the row. A click opens a box through showBox, and the answer arrives in dialogClosed,
 * which reads the state anew, moves mana and goods and sends the events the shop screen acts on.
 * The pentagram variant puts a warning before the purchase of a lower light type.
 */
#include "goods/shop/ShopItem.h"

#include "animation/Easing.h"
#include "animation/ValueActions.h"
#include "animation/particles/ParticleWidget.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/CommodityTypes.h"
#include "goods/GoodsServices.h"
#include "render/image/ImageManager.h"
#include "render/widgets/Label.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/ZMessageBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr char kDiscountsKey[] = "price_shop_discounts";
constexpr char kBuyEffect[] = "shop/win8_buy_in_shop.ps";
// Above the dialogs' shared z base, so the sparkle is not hidden by a box closing.
constexpr int kFlashZ = 2010;

// Skips labels that already show the text, since refresh calls this on each update. A label still
// holding a text key is always rewritten, and a null label is ignored.
void setPlain(Label* label, const std::string& text)
{
    if (label != nullptr && (label->isTextKey() || label->getText() != text))
        label->setText(false, text);
}

// Five blinks over the flash.
float blinkEasing(float t)
{
    // The absolute sine has five humps over 0..1: it is 0 at t = 0, 0.2 and 0.4, for example, and
    // reaches 1 at t = 0.1 and 0.3.
    return std::fabs(std::sin(5.0f * std::numbers::pi_v<float> * t));
}

} // namespace

// Gives a good's discount as a percentage from -100 to 0. The table {"light1": -20} gives -20 for
// "light1" and 0 for every other good; a table that cannot be used also gives 0, so a bad
// configuration leaves prices unchanged.
int readPriceShopDiscount(const std::string& json, const std::string& commodity)
{
    if (json.empty())
        return 0;
    const Json table(json);
    if (!table.root().isObject()) {
        ofLog(OF_ERROR, "configuration \"%s\": \"%s\" is not a JSON object; no discounts", kDiscountsKey, json.c_str());
        return 0;
    }
    const JsonRef value = table.get(commodity);
    // A good without an entry is the normal case and is not logged.
    if (value.isNull())
        return 0;
    // A quoted or fractional number such as "-20" or -12.5 is refused, not converted.
    if (value.type() != JsonType::Integer) {
        ofLog(OF_ERROR, "configuration \"%s\", key \"%s\": \"%s\" is not a whole number; no discount", kDiscountsKey,
              commodity.c_str(), value.toString().c_str());
        return 0;
    }
    const int percent = value.asInt();
    if (percent < -100 || percent > 0) {
        ofLog(OF_WARNING, "configuration \"%s\", key \"%s\": %d %% kept within -100..0", kDiscountsKey,
              commodity.c_str(), percent);
    }
    // Out-of-range values are reported above but still used after clamping: -150 becomes -100,
    // which makes the good free, and 10 becomes 0.
    return std::clamp(percent, -100, 0);
}

ShopItem::ShopItem() = default;

ShopItem::~ShopItem() = default;

int ShopItem::getPriceShopDiscount() const
{
    const Config* config = goodsConfig();
    return config != nullptr ? readPriceShopDiscount(config->getString(kDiscountsKey), m_commodityName) : 0;
}

void ShopItem::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // This name is the key for the discount table, the bonus pack and the message queue, and
    // onShow looks the good up by it again.
    m_commodityName = getAttrString(element, "commodity", "");
    CommodityManager* manager = CommodityManager::instance();
    Commodity* good = manager != nullptr ? manager->getCommodity(m_commodityName) : nullptr;
    // The entry's look file is read first, without a good: only a named good that is missing is an error.
    if (good == nullptr && element != nullptr && element->Attribute("commodity") != nullptr)
        ofLog(OF_ERROR, "shop entry \"%s\" (%s): no good \"%s\"", getName().c_str(), basePath.c_str(),
              m_commodityName.c_str());

    // Here and for the description, price key and long description, an attribute in the XML wins
    // and the good's own info is the fallback.
    m_imagePath = getAttrString(element, "image", good != nullptr ? good->getInfo().getIcon() : "");
    // Only a bare file name gets the shop folder: "a.png" becomes "/shop/a.png", while a name with
    // either kind of slash is left as it is.
    if (!m_imagePath.empty() && m_imagePath.find('/') == std::string::npos &&
        m_imagePath.find('\\') == std::string::npos)
        m_imagePath = "/shop/" + m_imagePath;

    const std::string title = getAttrString(element, "title", "");
    if (!title.empty()) {
        if (auto* label = childAs<Label>(this, "title"))
            label->setText(true, title);
    }
    const std::string desc = getAttrString(element, "desc", good != nullptr ? good->getInfo().getShortDesc() : "");
    if (!desc.empty()) {
        if (auto* label = childAs<Label>(this, "description"))
            label->setText(true, desc);
    }

    const std::string priceKey = getAttrString(element, "price", good != nullptr ? good->getInfo().getPriceKey() : "");
    const Config* config = goodsConfig();
    m_price = config != nullptr && !priceKey.empty() ? config->getULong(priceKey) : 0;

    // Both sources are 0 or below; a table value above 0 gives no discount.
    const int offers = std::clamp(GoodsServices::instance().shopDiscount(good), -100, 0);
    // The deeper discount wins and the two are not added: -10 and -30 give -30.
    const int discount = std::min(offers, getPriceShopDiscount());
    if (discount != 0) {
        // The full price is kept for the crossed display in refresh. A price of 200 at -30 becomes
        // 140; the fraction is cut, so 25 at -30 gives 17.5 and then 17.
        m_priceBeforeDiscount = m_price;
        const float reduced = static_cast<float>(m_price) + static_cast<float>(m_price) * discount / 100.0f;
        // A negative float converted to an unsigned type is undefined, so a rounding result below
        // zero is stopped first.
        m_price = static_cast<unsigned long>(std::max(0.0f, reduced));
    } else {
        // Zero is the mark for "no discount" that refresh tests.
        m_priceBeforeDiscount = 0;
    }

    int packAmount = 0;
    if (manager != nullptr && good != nullptr) {
        // If the good is itself a pack that lists the same good among its items, the first such
        // amount other than 0 becomes the quantity.
        if (BonusPack* pack = manager->getBonusPack(m_commodityName)) {
            for (const BonusPack::Item& item : pack->items) {
                if (item.commodity == good && item.amount != 0) {
                    packAmount = item.amount;
                    break;
                }
            }
        }
    }
    // The pack's amount comes first, then the "qty" attribute, then the good's own amount.
    m_quantity =
        packAmount != 0 ? packAmount : getAttrInt(element, "qty", good != nullptr ? good->getInfo().getAmount() : 0);
    if (m_quantity < 0) {
        ofLog(OF_ERROR, "shop entry \"%s\" (%s): qty %d is below 0; the good's own count is used", getName().c_str(),
              basePath.c_str(), m_quantity);
        // Zero leaves the "qty" label alone and makes dialogClosed use the count that the good's
        // shop state reports.
        m_quantity = 0;
    }
    if (m_quantity != 0)
        setPlain(childAs<Label>(this, "qty"), ofFormatString("+%d", m_quantity));

    m_buyMessage = getAttrString(element, "buy_message", "");
    m_sellMessage = getAttrString(element, "sell_message", "");
    m_boughtMessage = getAttrString(element, "bought_message", "");
    m_longDesc = getAttrString(element, "longdesc", good != nullptr ? good->getInfo().getLongDesc() : "");
    m_buySound = getAttrString(element, "sfx_buy", "hint_buy");
}

void ShopItem::onShow()
{
    Widget::onShow();
    CommodityManager* manager = CommodityManager::instance();
    m_commodity = manager != nullptr ? manager->getCommodity(m_commodityName) : nullptr;
    m_mana = manager != nullptr ? manager->getCommodity("mana") : nullptr;
    // Without its good the row gets no button delegates here, and refresh returns at once.
    if (m_commodity == nullptr)
        return;
    m_buy = childAs<ZButton>(this, "buy");
    m_sell = childAs<ZButton>(this, "sell");
    m_timer = childAs<ZButton>(this, "timer");
    m_disabled = childAs<ZButton>(this, "disabled");
    m_icon = childAs<ZButton>(this, "icon");
    m_glow = childAs<ZImage>(this, "glow");
    for (ZButton* button : {m_buy, m_sell, m_timer, m_disabled, m_icon}) {
        if (button != nullptr)
            button->setDelegate(this);
    }
    refresh();

    Application* application = Application::instance();
    // A message left under "shop_item_" plus the good's name can open the info box as the row
    // appears. It is handled after refresh because showItemInfo decides by which button is
    // visible. The message is taken from the queue even when its command is a different one.
    const std::string queue = "shop_item_" + m_commodityName;
    if (application != nullptr && application->getMessageQueue().hasMessages(queue)) {
        const Json message(application->getMessageQueue().takeMessage(queue));
        if (message.get("cmd").toString() == "show_icon")
            showItemInfo();
    }
}

void ShopItem::update(const ZTime& dt)
{
    Widget::update(dt);
    // The state is polled, so a change of mana or of the good made elsewhere shows on the next
    // update.
    refresh();
    m_effectors.update(dt);
}

void ShopItem::onLoadResources(bool async)
{
    Widget::onLoadResources(async);
    ImageManager* images = pictureServices().getImageManager();
    // A filled m_heldImage means this row already holds the image, so a repeated call does not
    // fetch it a second time.
    if (images == nullptr || m_imagePath.empty() || !m_heldImage.empty())
        return;
    ScalingImage* image = images->getImage(m_imagePath, false);
    // m_heldImage stays empty on failure, so a later call tries again and unloading has nothing to
    // release.
    if (image == nullptr)
        return;
    m_heldImage = m_imagePath;
    for (const char* name : {"icon", "anim_icon"}) {
        if (auto* target = childAs<ZImage>(this, name)) {
            target->setTexture(image);
            target->fitToChildren();
        }
    }
}

void ShopItem::onUnloadResources()
{
    if (!m_heldImage.empty()) {
        for (const char* name : {"icon", "anim_icon"}) {
            // Both widgets let go of the texture before the image is released, so neither is left
            // with a pointer to an image the manager may drop.
            if (auto* target = childAs<ZImage>(this, name))
                target->clearTexture();
        }
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_heldImage);
        m_heldImage.clear();
    }
    Widget::onUnloadResources();
}

// Needs a good: m_commodity is used without a check, so callers test it first. Both outputs start
// from neutral values in case the good does not set them.
ShopState ShopItem::shopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    count = 0;
    return m_commodity->getShopState(factor, count);
}

// Derives every button, glow and price label from the good's state and the mana, without
// remembering earlier results. It can therefore be called at any time, as dialogClosed does right
// after a purchase.
void ShopItem::refresh()
{
    if (m_commodity == nullptr || m_mana == nullptr)
        return;
    float factor = 1.0f;
    unsigned count = 0;
    const ShopState state = shopState(factor, count);
    const bool affordable = m_mana->getAmount() >= m_price || unlimitedMana();

    // The button that stands for the state; it is the one whose picture changes to and from the
    // discount look further down.
    ZButton* current = nullptr;
    switch (state) {
    case ShopState::Buyable:
        current = affordable ? m_buy : m_disabled;
        break;
    case ShopState::Running:
        current = m_sell;
        break;
    case ShopState::NotBuyable:
        current = m_timer;
        break;
    case ShopState::Owned:
        current = m_disabled;
        break;
    }
    // For each state exactly one of these four conditions holds, so one button at most is in
    // sight. "disabled" serves two cases: too little mana, and a good already owned.
    setShown(m_buy, state == ShopState::Buyable && affordable);
    setShown(m_sell, state == ShopState::Running);
    setShown(m_timer, state == ShopState::NotBuyable);
    setShown(m_disabled, (state == ShopState::Buyable && !affordable) || state == ShopState::Owned);
    setShown(m_glow, state == ShopState::Running || state == ShopState::NotBuyable);
    // The factor from the shop state scales the shown price and the fraction is cut: 0.5 of 101
    // shows 50.
    const auto shown = [factor](unsigned long price) {
        return std::to_string(static_cast<unsigned long>(factor * static_cast<float>(price)));
    };
    // A row out of reach keeps its price in sight, greyed on its button, so that the player
    // knows what to save for (a discounted one shows it beside the button); an owned good's
    // button says no more than "Buy".
    if (m_disabled != nullptr) {
        const bool priced = state == ShopState::Buyable && !affordable && m_priceBeforeDiscount == 0;
        auto* disabledPrice = childAs<Label>(m_disabled, "disabled_price");
        setShown(disabledPrice, priced);
        setShown(childAs<Label>(m_disabled, "disabled_buy_text"), priced && disabledPrice != nullptr);
        // A button without a "disabled_price" child falls back to its general text, so it is not
        // left blank.
        setShown(childAs<Label>(m_disabled, "disabled_text"), !priced || disabledPrice == nullptr);
        if (priced)
            setPlain(disabledPrice, shown(m_price));
    }
    // The row has no button for this state; the price labels then stay as they are.
    if (current == nullptr)
        return;

    const bool running = state == ShopState::Running;
    Widget* discount = findChild("discount", true);
    setShown(discount, !running && m_priceBeforeDiscount != 0);
    auto* price = childAs<Label>(this, "price");
    setShown(price, m_priceBeforeDiscount == 0 || running);
    auto* buyText = childAs<Label>(this, "buy_text");
    auto* buyText2 = childAs<Label>(this, "buy_text_2");
    // A running good shows the plain price even when discounted, because that figure is also the
    // mana paid back when it is returned.
    if (running || m_priceBeforeDiscount == 0) {
        // Removes the discount look that an earlier refresh may have left on the button.
        if (!current->getState().empty())
            current->setState("");
        if (buyText2 != nullptr) {
            setShown(buyText, true);
            setShown(buyText2, false);
        }
        setPlain(price, shown(m_price));
        return;
    }
    // Sent on each refresh while the discount shows, so a listener must cope with repeats.
    dispatchNamedEvent("e_shop_discount", this, &m_commodityName);
    // A button without a discount picture keeps its present state.
    if (current->hasStateImage("discount") && current->getState() != "discount")
        current->setState("discount");
    if (discount != nullptr) {
        setPlain(childAs<Label>(discount, "d_price"), shown(m_price));
        setPlain(childAs<Label>(discount, "d_old_price"), shown(m_priceBeforeDiscount));
    }
    if (buyText2 != nullptr) {
        setShown(buyText, false);
        setShown(buyText2, true);
    }
}

void ShopItem::onButtonClicked(ZButton* button)
{
    if (button == nullptr || m_commodity == nullptr)
        return;
    const std::string& name = button->getName();
    if (name == "buy") {
        dispatchNamedEvent("event_shop_item_click", this, &m_commodityName);
        // The price in the box comes from showBox; the purchase itself waits for the left button
        // in dialogClosed.
        showBox(kBuyTag, getBuyMessage(), "MESSAGEBOX_YES", "MESSAGEBOX_NO", true);
    } else if (name == "sell") {
        showBox(0, m_sellMessage, "MESSAGEBOX_YES", "MESSAGEBOX_NO", true);
    } else if (name == "timer") {
        showBox(0, m_boughtMessage.empty() ? std::string("SHOP_ALREADY_BOUGHT") : m_boughtMessage, "DISMISS", "",
                false);
    } else if (name == "disabled") {
        float factor = 1.0f;
        unsigned count = 0;
        // An owned good and one that costs too much share this button, and only the second leads
        // on to getting more mana.
        if (shopState(factor, count) == ShopState::Owned)
            return;
        GoodsServices& services = GoodsServices::instance();
        // Where in-app purchases are not supported, more mana cannot be offered, so the box gets a
        // single button.
        if (!services.hasInAppSupport()) {
            showBox(0, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "", false);
            return;
        }
        // With this setting the question is skipped and the bank opens directly. Otherwise the
        // left button of the box leads to dialogClosed, which finds the mana short and opens the
        // bank there.
        const Config* config = goodsConfig();
        if (config != nullptr && config->getBool("disable_query_show_bank"))
            services.applicationCommand("show_bank", {"crossfade"});
        else
            showBox(0, "SHOP_NO_MANA", "MESSAGEBOX_MORE", "MESSAGEBOX_CANCEL", false);
    } else if (name == "icon") {
        showItemInfo();
    }
}

void ShopItem::showBox(unsigned tag, const std::string& message, const std::string& button1, const std::string& button2,
                       bool showPrice)
{
    // No message means no box. An entry without a "sell_message", for example, does nothing on
    // "sell".
    if (message.empty() || m_commodity == nullptr)
        return;
    float factor = 1.0f;
    unsigned count = 0;
    shopState(factor, count);
    // Passing this row makes it the one whose dialogClosed receives the answer.
    ZMessageBox* box = GoodsServices::instance().openMessageBox(this, tag, message, button1, button2);
    if (box != nullptr)
        box->setPrice(showPrice ? std::to_string(static_cast<unsigned long>(factor * static_cast<float>(m_price)))
                                : std::string());
}

// Puts the good's translated title into the translated message: "Buy %s?" and "Hint" give "Buy
// Hint?". The result is finished text on success but the untranslated key when a part is missing,
// so the box has to accept both.
std::string ShopItem::getBuyMessage() const
{
    if (m_commodity == nullptr)
        return m_buyMessage;
    const std::string title = Localization::translate(m_commodity->getInfo().getTitle());
    const std::string text = Localization::translate(m_buyMessage);
    if (title.empty() || text.empty() || m_commodity->getInfo().getTitle().empty() || m_buyMessage.empty())
        return m_buyMessage;
    const std::string formatted = ofFormatStringChecked(text.c_str(), title);
    // An empty result means the title could not be put into the text, which is then shown
    // unformatted.
    return formatted.empty() ? text : formatted;
}

void ShopItem::showItemInfo()
{
    // A "bought_message" takes the place of the long description when the entry has one.
    const std::string& message = m_boughtMessage.empty() ? m_longDesc : m_boughtMessage;
    int shown = 0;
    if (m_buy != nullptr && m_buy->isVisible())
        shown = 1;
    else if (m_sell != nullptr && m_sell->isVisible())
        shown = 2;
    else if (m_disabled != nullptr && m_disabled->isVisible())
        shown = 3;
    // While "buy" or "sell" is in sight the box also serves as the question: its left button
    // reaches dialogClosed and carries out the trade.
    if (m_commodity != nullptr && (shown == 1 || shown == 2))
        showBox(kBuyTag, message, shown == 1 ? "SHOP_SCR_BUY" : "SHOP_SCR_SELL", "DISMISS", true);
    else
        showBox(kBuyTag, message, "DISMISS", "", false);
}

// Completes a trade after the left button. The tag is not looked at: whether this buys or gives
// back follows from the good's state now, which may have changed while the box was open.
void ShopItem::dialogClosed(Dialog* dialog, unsigned)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft || m_commodity == nullptr || m_mana == nullptr)
        return;
    float factor = 1.0f;
    unsigned count = 0;
    const ShopState state = shopState(factor, count);
    const auto cost = static_cast<std::uint64_t>(factor * static_cast<float>(m_price));
    const std::uint64_t units = m_quantity != 0 ? static_cast<std::uint64_t>(m_quantity) : count;
    GoodsServices& services = GoodsServices::instance();

    if (state == ShopState::Buyable) {
        const bool unlimited = unlimitedMana();
        // Catches mana spent while the box was open, and is also the way to the bank from the
        // "SHOP_NO_MANA" question.
        if (m_mana->getAmount() < cost && !unlimited) {
            services.applicationCommand("show_bank", {"crossfade"});
            return;
        }
        // Both balances are noted before the payment, so the statistic can tell which kind of mana
        // paid. If the free part falls from 30 to 0 and the bought part from 100 to 80, it reports
        // free_mana=30 and paid_mana=20.
        const std::uint64_t freeBefore = m_mana->getFreeAmount();
        const std::uint64_t boughtBefore = m_mana->getBoughtAmount();
        m_mana->subtract(cost);
        m_commodity->add(units, true);
        // Brings the buttons up to date before the listeners of the events below run.
        refresh();
        flashIcon();
        // The cast decides the pointer type the event carries, so listeners have to read it as
        // ICommodity.
        dispatchNamedEvent("event_shop_item_buy", this, static_cast<ICommodity*>(m_commodity));
        // The inner minimum keeps the unsigned difference at 0 if the balance has risen instead of
        // fallen.
        const std::uint64_t freeDrop = freeBefore - std::min(freeBefore, m_mana->getFreeAmount());
        const std::uint64_t boughtDrop = boughtBefore - std::min(boughtBefore, m_mana->getBoughtAmount());
        std::string statistic = m_commodityName + "&free_mana=" + std::to_string(freeDrop) +
                                "&paid_mana=" + std::to_string(boughtDrop) +
                                "&unlimited_mana=" + (unlimited ? "1" : "0");
        dispatchNamedEvent("event_shop_item_buy_statistic", this, &statistic);
        std::string name = getName();
        // This carries the row's own name, not the good's, because the shop screen searches its
        // tree for the entry by that name.
        dispatchNamedEvent("event_shop_item_anim", this, &name);
        services.playSound(m_buySound);
    } else if (state == ShopState::Running) {
        // A stock partly used up cannot be given back: with 3 left and 5 units to return, nothing
        // changes.
        if (m_commodity->getAmount() < units)
            return;
        m_commodity->subtract(units);
        // Pays back the price times the factor: a price of 200 at a factor of 0.5 returns 100.
        m_mana->add(cost, false);
        // The regular light comes back at full power when the unlimited one is given back.
        if (m_commodityName == "light3") {
            if (CommodityManager* manager = CommodityManager::instance()) {
                if (Commodity* light1 = manager->getCommodity("light1"))
                    light1->add(100, false);
            }
        }
        dispatchNamedEvent("event_shop_item_sold", this, static_cast<ICommodity*>(m_commodity));
        std::string name = getName();
        dispatchNamedEvent("event_shop_item_anim", this, &name);
    }
}

void ShopItem::flashIcon()
{
    if (m_icon == nullptr)
        return;
    // A second purchase within the blink replaces the running one, so two actions do not change
    // the same colour at once.
    m_effectors.clear();
    auto* blink = new ActionColor();
    blink->setTarget(m_icon);
    const std::uint32_t colour = m_icon->getColor();
    // Only the top byte, the alpha, differs between the two ends, whatever it was before:
    // 0x80ffcc00 blinks between 0x00ffcc00 and 0xffffcc00.
    blink->setFrom(colour & 0x00ffffffu);
    blink->setTo(colour | 0xff000000u);
    blink->setDuration(ZTime::fromSeconds(0.7));
    blink->setEasing(&blinkEasing);
    m_effectors.add(blink, true);

    Widget* parent = m_icon->getParent();
    if (parent == nullptr)
        return;
    auto sparkle = std::make_unique<ParticleWidget>("buy_sparkle");
    sparkle->setFile(kBuyEffect);
    sparkle->setEmitTime(100.0f);
    // The plain pointer is taken before the move, which leaves sparkle empty; the parent owns the
    // widget from then on.
    ParticleWidget* placed = sparkle.get();
    parent->addOwnedChild(std::move(sparkle), kFlashZ);
    placed->setPosition(m_icon->getPosition() + m_icon->getPivot());
    // The row has been loaded and shown by now, so the late child is loaded and shown by hand.
    placed->onLoadResources(false);
    placed->setVisible(true);
    placed->onShow();
}

// Compares the light's type with the configured active one: type 1 against an active 3 is a
// downgrade, an equal type is not. A good that is no light passes, and without a configuration the
// active type counts as 0, so every light passes.
bool SPentagramItem::isNotDowngrade() const
{
    const auto* light = dynamic_cast<const CommodityLight*>(m_commodity);
    if (light == nullptr)
        return true;
    const Config* config = goodsConfig();
    const unsigned long active = config != nullptr ? config->getULong("initgame_params_light_type") : 0;
    return light->lightType() >= active;
}

void SPentagramItem::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // Has to come first: it sets m_commodityName, which selects the step below, and the
    // description that is replaced at the end.
    ShopItem::loadFromXml(basePath, element);
    // Only the entry's own "desc" is treated as a pattern with a number; without one the
    // description from the base class stays.
    const std::string desc = getAttrString(element, "desc", "");
    if (desc.empty())
        return;
    const Config* config = goodsConfig();
    const char* stepKey = m_commodityName == "light1"   ? "lightpower_inc_by_regular_new"
                          : m_commodityName == "light2" ? "lightpower_inc_by_advanced_new"
                                                        : "lightpower_off_d_inc_power";
    unsigned long step = config != nullptr && config->has(stepKey) ? config->getULong(stepKey) : 0;
    // Without a configured step, "light1" uses 10, "light2" 5 and any other good 1.
    if (config == nullptr || !config->has(stepKey))
        step = m_commodityName == "light1" ? 10 : (m_commodityName == "light2" ? 5 : 1);
    const unsigned long maximum = GoodsServices::instance().pentagramMaxPower();
    // Tells how many steps the full power lasts: 100 at a step of 10 gives 10. A configured step
    // of 0 counts as 1, which avoids a division by zero.
    const unsigned long combinations = maximum / (step < 2 ? 1 : step);
    if (auto* label = childAs<Label>(this, "description"))
        label->setText(false,
                       ofFormatStringChecked(Localization::translate(desc).c_str(), std::to_string(combinations)));
}

void SPentagramItem::onButtonClicked(ZButton* button)
{
    // A purchase that would lower the light type asks for confirmation first; everything else goes
    // to the base class.
    if (button != nullptr && button->getName() == "buy" && m_commodity != nullptr && !isNotDowngrade()) {
        showBox(kDowngradeTag, "SHOP_CONFIRM_PURCHASE_WORST_PENTAGRAM", "MESSAGEBOX_YES", "MESSAGEBOX_NO", false);
        return;
    }
    ShopItem::onButtonClicked(button);
}

void SPentagramItem::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    if (box != nullptr && tag == kDowngradeTag) {
        // A yes is only noted here, and the return keeps the base class from buying before the
        // normal price question has been asked.
        if (box->getResult() == ZMessageBox::kLeft)
            m_pending = true;
        return;
    }
    ShopItem::dialogClosed(dialog, tag);
}

void SPentagramItem::update(const ZTime& dt)
{
    ShopItem::update(dt);
    if (!m_pending)
        return;
    // The second box opens a frame later, once the first has gone.
    m_pending = false;
    // The box has tag 0, not kDowngradeTag, so its answer passes through to ShopItem::dialogClosed
    // and completes the purchase.
    showBox(0, getBuyMessage(), "MESSAGEBOX_YES", "MESSAGEBOX_NO", true);
}
