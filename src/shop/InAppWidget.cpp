/*
 * Drives one offer row of the in-app shop, where the widget's own name is the config key of the
 * offer it shows. While the row is shown it is the registered handler of the buy command and
 * redraws on each update event. refresh rebuilds the visible state from config, the in-app manager
 * and the sale machinery, and tolerates the absence of any of them or of a child widget. Buying
 * takes two steps that share m_pendingCommand: processCommand stores the command and opens a
 * question, then dialogClosed dispatches it once the player agrees.
 */
#include "shop/InAppWidget.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/GoodsWidgets.h"
#include "goods/partner/DigitalStartHandler.h"
#include "render/widgets/Label.h"
#include "screens/ZMessageBox.h"
#include "shop/InAppManager.h"
#include "shop/InappTimer.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr const char* kUpdateEvent = "e_update_inapp_widget";
constexpr const char* kGood = "mana";
// The yardstick of salePercent: the percentage of an offer is measured against this one.
constexpr const char* kBaseOffer = "inapp1";

// Null while there is no Application, so callers check the result before reading a setting.
Config* config()
{
    Application* application = Application::instance();
    return application != nullptr ? application->getConfig() : nullptr;
}

Json configJson(const std::string& key)
{
    Config* settings = config();
    return Json(settings != nullptr ? settings->getString(key) : std::string());
}

// Null for an empty name as well as for a missing manager. Offers without a "what" or "bonus"
// entry therefore need no check of their own before the call, only a check of the result.
BonusPack* packNamed(const std::string& name)
{
    CommodityManager* manager = CommodityManager::instance();
    return manager != nullptr && !name.empty() ? manager->getBonusPack(name) : nullptr;
}

// The text of the key in the current language; the key itself when missing.
std::string textOf(const std::string& key)
{
    return Localization::translate(key);
}

// Null when the child is missing or is of another type. A layout may leave out parts of the row,
// so each use in refresh tests the pointer first.
template <class T> T* child(Widget& root, const char* name)
{
    return dynamic_cast<T*>(root.findChild(name, true));
}

void showChild(Widget& root, const char* name, bool shown)
{
    if (Widget* found = root.findChild(name, true))
        found->setVisible(shown);
}

// Removes the first "<mark>00" whose zeros end the text or are not followed by a digit;
// true when the text holds the mark and zeros at all.
bool removeZeroDecimals(std::string& text, const char* mark)
{
    const std::string zeros = std::string(mark) + "00";
    const std::size_t at = text.find(zeros);
    if (at == std::string::npos)
        return false;
    const std::size_t after = at + zeros.size();
    // In "99,00" the zeros end the text and go, leaving "99". In "1,000" the match ends at index
    // 4, where another 0 follows, so it is a thousands group and stays.
    if (after == text.size() || text[after] < '0' || text[after] > '9')
        text.erase(at, zeros.size());
    // True even when nothing was erased: it tells cleanPrice that this mark was found and the
    // other one need not be tried.
    return true;
}

} // namespace

// Repeats the cleanup of onHide for a row that is destroyed while still shown.
InAppWidget::~InAppWidget()
{
    unlistenAll();
    // The registry holds no owner: a row that goes leaves no handler behind.
    CommandHandlerRegistry::instance().unregisterHandler(kBuyCommand, this);
}

void InAppWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // A row loaded anew must not keep a purchase that was prepared before the load.
    m_pendingCommand.clear();
    Widget::loadFromXml(basePath, element);
}

void InAppWidget::onShow()
{
    Widget::onShow();
    CommandHandlerRegistry::instance().registerHandler(kBuyCommand, this);
    // Drawn once here, because update events sent while the row was hidden were not listened for.
    refresh();
    listen(kUpdateEvent);
    showChild(*this, "digital_star_bonus", DigitalStartHandler::instance().isInAppBonusArmed());
}

void InAppWidget::onHide()
{
    unlistenAll();
    CommandHandlerRegistry::instance().unregisterHandler(kBuyCommand, this);
    Widget::onHide();
}

// Returns false even after a refresh.
bool InAppWidget::processEvent(Event* event)
{
    if (event != nullptr && event->name == kUpdateEvent)
        refresh();
    return false;
}

// Takes the message text from params[0] and the members of a JSON object from the rest. The
// members "'cmd_buy':'a'" and "'param_buy':'b'" become {"cmd_buy":"a","param_buy":"b"}. Every
// single quote is replaced, so a value cannot contain an apostrophe.
bool InAppWidget::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command != kBuyCommand)
        return false;
    // The layout writes the members with single quotes: 'cmd_buy', 'param_buy', 'param_type'.
    std::string members;
    for (std::size_t i = 1; i < params.size(); ++i) {
        std::string member = params[i];
        std::replace(member.begin(), member.end(), '\'', '"');
        members += (i > 1 ? "," : "") + member;
    }
    // Stored before the box opens, because dialogClosed reads it when the answer comes. A further
    // buy command overwrites it.
    m_pendingCommand = "{" + members + "}";
    GoodsServices::instance().openMessageBox(this, 0, params.empty() ? std::string() : params[0], "SHOP_SCR_BUY",
                                             "DISMISS");
    return true;
}

// Tag 1 only announces a config change. Any other tag is handled as the question of
// processCommand, which opens its box with tag 0.
void InAppWidget::dialogClosed(Dialog* dialog, unsigned tag)
{
    if (tag == 1) {
        dispatchNamedEvent("event_inapp_config_change", this);
        return;
    }
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    // Anything but the left button, including a dialog that is not a ZMessageBox, drops the
    // purchase.
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    const Json pending(m_pendingCommand);
    const std::string command = pending.get("cmd_buy").toString();
    if (command.empty()) {
        ofLog(OF_ERROR, "Offer row %s: the buy button names no \"cmd_buy\" (%s); nothing is bought.", getName().c_str(),
              m_pendingCommand.c_str());
        return;
    }
    CommandHandlerRegistry::instance().dispatch(
        CommandBinding(command, {pending.get("param_buy").toString(), pending.get("param_type").toString()},
                       std::string()));
}

// Safe to repeat for most parts of the row, but the order matters at the timer: the bonus sets it
// first and a running automatic offer overrides it at the end.
void InAppWidget::refresh()
{
    const std::string key = getName();
    InAppManager* manager = InAppManager::instance();
    Config* settings = config();
    // Holds no state, so all rows can share it. It answers "no sale" when there is no manager,
    // which spares the code below a null check.
    static InAppSales noSales;
    InAppSales& sales = manager != nullptr ? manager->sales() : noSales;
    const bool doubled =
        settings != nullptr && settings->getBool(cfg::kInappMulx2BonusesEnabled) && sales.getOfferKind(key) == 2;
    const Json offer = configJson(key);
    // While no doubled sale runs, the default answer is the offer key itself, and sale then equals
    // offer.
    const Json sale = configJson(sales.getSaleProductId(key));

    std::string productId;
    std::string starsText;
    const BonusPack* bonus = nullptr;
    auto* timer = child<InappTimer>(*this, "timer");
    if (!offer.isEmpty()) {
        productId = offer.get("id").toString();
        // Zero or a negative percentage leaves starsText empty, which later takes the badge out of
        // the row.
        const std::int32_t percent = salePercent(offer, productId, kBaseOffer, kGood);
        if (percent > 0) {
            const std::string format = textOf("SHOP_BONUS_SALE_PERCENTS");
            // The argument views the text: it must outlive the formatting.
            const std::string percentText = std::to_string(percent);
            const std::array<ofFormatArg, 1> args{ofFormatArg(percentText)};
            starsText = ofFormatStringArgs(format.c_str(), args);
        }
        const InAppManager::InAppInfo* record = manager != nullptr ? manager->findInAppInfo(key) : nullptr;
        const auto [pack, end] =
            record != nullptr ? manager->getInAppBonus(*record) : std::pair<BonusPack*, std::int64_t>{nullptr, 0};
        const std::int64_t now = Application::instance() != nullptr ? Application::instance()->getLastUpdateTime() : 0;
        // A bonus ends at its end time: the handler still grants it then, the row no longer shows it.
        bonus = end != 0 && now >= end ? nullptr : pack;
        // The timer gets the end time even when it has passed and the bonus is no longer shown; 0
        // stands for no bonus or one without an end.
        if (timer != nullptr)
            timer->setTime(pack != nullptr ? end : 0);
    }
    // An offer without config or without an "id" is looked up under its own key.
    if (productId.empty())
        productId = key;

    auto* price = child<Label>(*this, "price");
    // Products are looked up only in request state 0; in any other state, or for an unknown
    // product, the price reads "---".
    const std::optional<Device::InAppItem> product =
        manager != nullptr && manager->getRequestState() == 0 ? manager->findInAppItem(productId) : std::nullopt;
    if (product)
        setPriceText(price, product->price);
    else if (price != nullptr)
        price->setText(true, "---");

    showChild(*this, "old_price", false);
    showChild(*this, "cross_out", false);

    if (auto* manna = child<Label>(*this, "manna")) {
        // The amount of the offer's own pack, without the bonus.
        if (const BonusPack* pack = packNamed(offer.get("what").toString()))
            manna->setText(false, ofFormatString("%lu", static_cast<unsigned long>(pack->getAmount(kGood))));
    }
    if (auto* sms = child<Label>(*this, "pay_by_sms"))
        sms->setText(false, textOf("SHOP_PAY_BY_SMS"));

    if (auto* box = child<BonusPackWidget>(*this, "abox")) {
        if (doubled) {
            const BonusPack* salePack = packNamed(sale.get("what").toString());
            const BonusPack* offerPack = packNamed(offer.get("what").toString());
            const std::string saleId = sale.get("id").toString();
            bool listed = false;
            if (manager != nullptr) {
                const std::vector<Device::InAppItem> products = manager->getInAppItems();
                listed = std::any_of(products.begin(), products.end(),
                                     [&](const Device::InAppItem& item) { return item.id == saleId; });
            }
            // Shows only what the sale adds: a sale pack of 250 against an offer pack of 100 gives
            // 150. If either pack is missing the box keeps its previous content.
            if (salePack != nullptr && offerPack != nullptr)
                box->showDoubleBonus(salePack->getAmount(kGood) - offerPack->getAmount(kGood), listed);
        } else {
            // The pack is null when there is no bonus or it has ended, so the box is told that
            // too.
            box->setBonusPack(bonus, true);
        }
        if (box->isVisible())
            dispatchNamedEvent("event_action_bonus_" + productId, nullptr);
    }

    if (!starsText.empty()) {
        if (auto* stars = child<Label>(*this, "text_star"))
            stars->setText(false, starsText);
    } else if (Widget* stars = findChild("stars", true)) {
        // The badge is removed, not hidden, and nothing in refresh adds it again.
        if (Widget* parent = stars->getParent())
            parent->removeChild(stars);
    }

    // Only rows whose layout has a "bought_btn" switch their buttons; the others keep theirs
    // whatever the setting says.
    if (findChild("bought_btn", true) != nullptr) {
        const bool unlimited = settings != nullptr && settings->getBool(cfg::kManaUnlimitedPurchased);
        showChild(*this, "buy_btn", !unlimited);
        showChild(*this, "buy_btn_invisible", !unlimited);
        showChild(*this, "bought_btn", unlimited);
    }

    // With 0, no automatic offer shows this row, and its visibility is left alone.
    const std::int64_t offerTime = sales.getOfferTime(key);
    if (offerTime != 0) {
        // A sale row whose sale has ended disappears.
        const bool running = Clock::nowSeconds() < offerTime;
        setVisible(running);
        if (running && timer != nullptr)
            timer->setTime(offerTime);
    }
}

// Compares how much of the good each offer gives per unit of its number, bonus packs included.
// Returns 0, read by refresh as nothing to show, whenever a pack or a number is missing.
std::int32_t InAppWidget::salePercent(const Json& offer, const std::string& productId, const std::string& baseKey,
                                      const std::string& good)
{
    const Json base = configJson(baseKey);
    const BonusPack* basePack = packNamed(base.get("what").toString());
    const BonusPack* offerPack = packNamed(offer.get("what").toString());
    if (basePack == nullptr || offerPack == nullptr)
        return 0;
    const BonusPack* baseBonus = packNamed(base.get("bonus").toString());
    const BonusPack* offerBonus = packNamed(offer.get("bonus").toString());
    const std::int64_t baseMana = basePack->getAmount(good) + (baseBonus != nullptr ? baseBonus->getAmount(good) : 0);
    const std::int64_t offerMana =
        offerPack->getAmount(good) + (offerBonus != nullptr ? offerBonus->getAmount(good) : 0);
    std::int64_t baseNumber = 0;
    std::int64_t offerNumber = 0;
    if (InAppManager* manager = InAppManager::instance()) {
        const std::string baseId = base.get("what").toString();
        for (const Device::InAppItem& item : manager->getInAppItems()) {
            if (item.id == baseId)
                baseNumber = extractNumber(item.id);
            else if (item.id == productId)
                offerNumber = extractNumber(item.id);
        }
    }
    // Guards both divisors below, offerMana and baseNumber. Example: base 100 mana at number 1,
    // offer 1000 mana at number 5 gives 100 * 5 * 100 / 1000 = 50, then 50 / 1 = 50, so the result
    // is 100 - 50 = 50. An offer worse than the base comes out negative.
    if (offerMana <= 0 || baseMana <= 0 || baseNumber <= 0 || offerNumber <= 0)
        return 0;
    // Computed in 64 bits: large packs overflowed the 32-bit product.
    const std::int64_t percent = 100 - ((baseMana * offerNumber * 100) / offerMana) / baseNumber;
    // Clamped before the cast, since a very poor offer could fall below the 32-bit range.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, INT32_MIN, INT32_MAX));
}

void InAppWidget::setPriceText(Label* label, const std::string& price)
{
    if (label != nullptr)
        label->setText(false, cleanPrice(price));
}

// Shortens a store price for the label. "99.00RUB" loses its code and becomes "99.00p.", then the
// zeros go and "99p." remains.
std::string InAppWidget::cleanPrice(const std::string& price)
{
    std::string text = price;
    const std::size_t code = text.find("RUB");
    // The code may stand anywhere in the price, even in front; its replacement always goes to the
    // end.
    if (code != std::string::npos) {
        text.erase(code, 3);
        text = trim(text) + "p.";
    }
    text = replaceSuffix(text, "\xD1\x80\xD1\x83\xD0\xB1.", "p.");
    // The period is tried only when the text holds no ",00".
    if (text.size() > 2 && !removeZeroDecimals(text, ","))
        removeZeroDecimals(text, ".");
    return text;
}

std::string replaceSuffix(const std::string& text, const std::string& suffix, const std::string& replacement)
{
    // The text must be longer than the suffix: with suffix "ab" and replacement "c", "5 ab"
    // becomes "5 c", while "ab" alone is returned unchanged.
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        return text.substr(0, text.size() - suffix.size()) + replacement;
    return text;
}
