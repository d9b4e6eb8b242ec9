/*
 * Shows how many light charges the player holds and offers ways to get more. Opening the box reads
 * the configuration and prices, fills the labels and asks whether a glow video can play; from then
 * on each update redraws the numbers, repeats that question while the answer is no, and closes the
 * box once the charges are full. A mana purchase takes two steps: the click only opens a question
 * and closes this box, and the answer comes back to dialogClosed, which spends the mana. The
 * dismissed flag stops clicks, updates and a second close after the box has gone.
 */
#include "goods/MessageBoxPentagram.h"

#include "core/config/Config.h"
#include "core/events/AdPresenceQuery.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/TimeFormat.h"
#include "goods/AdGlowListener.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char kConfigKey[] = "message_box_pentagram_config2";
constexpr char kDisabled[] = "disabled";

void setLabel(Widget* root, const char* name, const std::string& text)
{
    // The texts are refreshed on every update, so a label that already shows the text is left
    // alone. One still marked as a text key is written even when the strings match, which turns it
    // into plain text.
    if (auto* label = childAs<Label>(root, name); label != nullptr && (label->isTextKey() || label->getText() != text))
        label->setText(false, text);
}

// Changes value only when the member is a whole number of 0 or more, so the caller's built-in
// value survives everything else. With 4 built in, a member of -3 or "6" is logged and 4 stays; an
// absent member is passed over without a log line.
void readMember(const Json& table, const char* name, int& value)
{
    const JsonRef member = table.get(name);
    if (member.isNull())
        return;
    if (member.type() != JsonType::Integer || member.asInt() < 0) {
        ofLog(OF_ERROR, "configuration \"%s\", key \"%s\": \"%s\" is not a whole number of 0 or more; %d kept",
              kConfigKey, name, member.toString().c_str(), value);
        return;
    }
    value = member.asInt();
}

// Null when there is no manager or no such good, so callers must test the result.
Commodity* goodNamed(const char* name)
{
    CommodityManager* manager = CommodityManager::instance();
    return manager != nullptr ? manager->getCommodity(name) : nullptr;
}

} // namespace

PentagramBoxConfig readPentagramBoxConfig(const std::string& json)
{
    PentagramBoxConfig values;
    if (json.empty())
        return values;
    const Json table(json);
    if (!table.root().isObject()) {
        ofLog(OF_ERROR, "configuration \"%s\": \"%s\" is not a JSON object; the built-in values are used", kConfigKey,
              json.c_str());
        return values;
    }
    // The keys mix underscores and hyphens, and the configuration text must spell them the same
    // way. A mistyped key counts as missing and silently keeps the built-in value.
    readMember(table, "button_1_glow", values.glowGain);
    readMember(table, "button_2-glow", values.manaCharges);
    readMember(table, "button_2-mana", values.manaChargesPrice);
    return values;
}

MessageBoxPentagram::MessageBoxPentagram() : ZMessageBox(kTemplate)
{
    m_light3Pack.name = "light3";
}

// onHide stops listening as well; this covers a box destroyed without having been hidden.
MessageBoxPentagram::~MessageBoxPentagram()
{
    unlistenAll();
}

// Only whole charges count: a power of 250 with a step of 100 gives 2. The test for 0 keeps the
// division valid before a step is set.
std::uint32_t MessageBoxPentagram::charges() const
{
    GoodsServices& services = GoodsServices::instance();
    const std::uint32_t step = services.pentagramStep();
    return step == 0 ? 0 : services.pentagramPower() / step;
}

std::uint32_t MessageBoxPentagram::maxCharges() const
{
    GoodsServices& services = GoodsServices::instance();
    const std::uint32_t step = services.pentagramStep();
    return step == 0 ? 0 : services.pentagramMaxPower() / step;
}

// The order matters: the values and price are read before refreshTexts prints them, the button
// pointers are found before refreshButtons uses them, and listening starts before the presence
// request so that an immediate answer is not lost.
void MessageBoxPentagram::onShow()
{
    setDialogId(kDialogId);
    ZMessageBox::onShow();
    m_shown = true;
    const Config* config = goodsConfig();
    m_values = readPentagramBoxConfig(config != nullptr ? config->getString(kConfigKey) : std::string());
    if (Commodity* light3 = goodNamed("light3"))
        m_light3Price = light3->getInfo().getPrice();
    refreshTexts();
    refreshTime();
    AdGlowListener::instance();

    for (const char* name : {"button_1", "button_bottom", "button_2", "button_3", "button_4", "close"}) {
        if (auto* button = childAs<ZButton>(this, name))
            button->setDelegate(this);
    }
    listen("EVENT_AD_PRESENCE_RESPONSE");
    m_glowButton = childAs<ZButton>(this, "button_1");
    m_glowBottom = childAs<ZButton>(this, "button_bottom");
    m_close = childAs<ZButton>(this, "close");
    if (m_close != nullptr)
        m_close->setVisible(false);
    refreshButtons();
    requestGlowPresence();
    postStatistics({"open"});
}

void MessageBoxPentagram::onHide()
{
    unlistenAll();
    ZMessageBox::onHide();
}

void MessageBoxPentagram::refreshTexts()
{
    setLabel(this, "title", std::to_string(charges()) + "/" + std::to_string(maxCharges()));
    const std::string glow = "+" + std::to_string(m_values.glowGain);
    setLabel(this, "button_1_desc", glow);
    setLabel(this, "button_bottom_desc", glow);
    setLabel(this, "button_2_desc", "+" + std::to_string(m_values.manaCharges));
    setLabel(this, "button_2_text", std::to_string(m_values.manaChargesPrice));
    setLabel(this, "button_3_text", std::to_string(m_light3Price));
}

void MessageBoxPentagram::refreshTime()
{
    const std::int64_t seconds = GoodsServices::instance().pentagramSecondsToNextReload();
    for (const char* name : {"time", "button_4_text"}) {
        auto* label = childAs<Label>(this, name);
        if (label == nullptr)
            continue;
        // Built separately for each label because the formatting takes that label's own text
        // colour. With less than a second to wait the text is empty.
        const std::string text = seconds < 1 ? std::string()
                                             : formatTimeSpan(timeFormat, seconds, label->getTextColor(),
                                                              TimeDigits::Clock, ColonBlink::Dimmed);
        if (label->isTextKey() || label->getText() != text)
            label->setText(false, text);
    }
}

void MessageBoxPentagram::refreshButtons()
{
    // A video button that cannot play is not offered: the note says why in its place.
    for (ZButton* button : {m_glowButton, m_glowBottom}) {
        if (button == nullptr)
            continue;
        // The disabled state is also what onButtonClicked tests, so it blocks the click as well as
        // changing the look.
        button->setState(m_glowAvailable ? "" : kDisabled);
        button->setEffectsEnabled(m_glowAvailable);
        button->setVisible(m_glowAvailable);
    }
    if (Widget* note = findChild("no_video", true))
        note->setVisible(!m_glowAvailable);
    // While a video is on offer and none has been asked for, the close button stays hidden. Once
    // one has been requested it remains visible, even if another video becomes available.
    if (m_close != nullptr)
        m_close->setVisible(!m_glowAvailable || m_glowRequested);
}

void MessageBoxPentagram::requestGlowPresence()
{
    // The query is a local, so its address is good only while the dispatch runs.
    AdPresenceQuery query{"glow", false};
    dispatchNamedEvent("EVENT_AD_PRESENCE_REQUEST", nullptr, &query);
}

void MessageBoxPentagram::update(const ZTime& dt)
{
    ZMessageBox::update(dt);
    if (!m_shown || m_dismissed)
        return;
    refreshTexts();
    refreshTime();
    // Compares whole charges, not raw power: with a step of 100, powers of 420 and a maximum of
    // 450 both give 4 and close the box. A step of 0 makes both sides 0 and closes it too.
    if (charges() == maxCharges()) {
        close();
        return;
    }
    // Spaces the presence checks about a second apart. Once a video is available the requests
    // stop, until a click on it clears the flag again.
    if (m_presenceTimer > 0.0f) {
        m_presenceTimer -= static_cast<float>(dt.milliseconds() / 1000.0);
        return;
    }
    m_presenceTimer = 1.0f;
    if (!m_glowAvailable) {
        requestGlowPresence();
        refreshButtons();
    }
}

bool MessageBoxPentagram::processEvent(Event* event)
{
    if (ZMessageBox::processEvent(event))
        return true;
    if (event->name == "EVENT_AD_PRESENCE_RESPONSE") {
        if (const auto* query = event->paramAs<AdPresenceQuery>()) {
            m_glowAvailable = query->available;
            refreshButtons();
        }
    }
    // The answer is used but not claimed, so the result stays false.
    return false;
}

void MessageBoxPentagram::close()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    dismiss();
}

void MessageBoxPentagram::postStatistics(const std::vector<std::string>& list)
{
    // Listeners get a pointer to this copy, so nothing they do to it reaches the caller's list.
    std::vector<std::string> copy = list;
    dispatchNamedEvent("event_messagebox_pentagram_open", this, &copy);
}

void MessageBoxPentagram::onButtonClicked(ZButton* button)
{
    if (button == nullptr || m_dismissed)
        return;
    const std::string name = button->getName();
    std::vector<std::string> list{name};
    GoodsServices& services = GoodsServices::instance();
    if (name == "button_1" || name == "button_bottom") {
        if (button->getState() == kDisabled)
            return;
        // Posted here because this branch returns before the common call at the end, which keeps
        // it to one report per click.
        postStatistics(list);
        std::string request = "glow:" + std::to_string(m_values.glowGain);
        dispatchNamedEvent("event_ad_glow_clicked", nullptr, &request);
        // Clearing the availability makes update ask for a video again, while the request flag
        // keeps the close button on show.
        m_glowAvailable = false;
        m_glowRequested = true;
        return;
    }
    if (name == "close") {
        close();
    } else if (name == "button_2" || name == "button_3") {
        Commodity* mana = goodNamed("mana");
        const std::uint64_t price =
            name == "button_2" ? static_cast<std::uint64_t>(m_values.manaChargesPrice) : m_light3Price;
        const bool affordable = (mana != nullptr && mana->getAmount() >= price) || unlimitedMana();
        // Unlimited mana can make the price affordable even when the mana good is missing, hence
        // the separate null test. Either failure leads to the mana shop, and the extra list entry
        // records that in the statistics.
        if (!affordable || mana == nullptr) {
            list.push_back("go_to_ShopMoney");
            close();
            services.changeLayout("ShopMoney", "");
        } else {
            // Mana is spent only after a Yes, as in the shop: the question follows this box,
            // which answers it once it has gone (the message boxes keep it until then).
            askToBuy(name == "button_2" ? kChargesTag : kLight3Tag, price);
            close();
        }
    } else if (name == "button_4") {
        if (button->getState() == kDisabled)
            return;
        close();
    }
    // Runs after close() and still uses the box, so dismissing must not destroy it on the spot.
    postStatistics(list);
}

// Spends nothing. The tag picks the message and travels with the question, so dialogClosed knows
// which purchase was answered.
void MessageBoxPentagram::askToBuy(unsigned tag, std::uint64_t price)
{
    std::string message;
    if (tag == kChargesTag) {
        message = ofFormatStringChecked(Localization::translate("PENTAGRAM_BOX_BUY_CHARGES").c_str(),
                                        std::to_string(m_values.manaCharges));
    } else {
        const Commodity* light3 = goodNamed("light3");
        const std::string title = light3 != nullptr ? Localization::translate(light3->getInfo().getTitle()) : "";
        message = ofFormatStringChecked(Localization::translate("SHOP_BUY_MESSAGE").c_str(), title);
    }
    if (ZMessageBox* box =
            GoodsServices::instance().openMessageBox(this, tag, message, "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
        box->setPrice(std::to_string(price));
}

void MessageBoxPentagram::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    // Only the left button, which askToBuy labels Yes, goes on to spend; another answer or an
    // unknown tag leaves the mana untouched.
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft || (tag != kChargesTag && tag != kLight3Tag))
        return;
    GoodsServices& services = GoodsServices::instance();
    Commodity* mana = goodNamed("mana");
    // Taken from the values read in onShow, so the amount spent is the one the question quoted
    // even if the configuration has changed since.
    const std::uint64_t price =
        tag == kChargesTag ? static_cast<std::uint64_t>(m_values.manaChargesPrice) : m_light3Price;
    // The mana may have changed while the question was open.
    if (mana == nullptr || (mana->getAmount() < price && !unlimitedMana())) {
        ofLog(OF_NOTICE, "light box: %llu mana asked, %llu held; the mana shop opens instead",
              static_cast<unsigned long long>(price),
              static_cast<unsigned long long>(mana != nullptr ? mana->getAmount() : 0));
        services.changeLayout("ShopMoney", "");
        return;
    }
    mana->subtract(price);
    if (tag == kChargesTag) {
        // Summed in 64 bits so that a large configured count cannot wrap before the cap. With a
        // power of 100, a step of 100, 4 charges and a maximum of 400, the sum of 500 is cut to
        // 400.
        const std::uint64_t power = static_cast<std::uint64_t>(services.pentagramPower()) +
                                    static_cast<std::uint64_t>(m_values.manaCharges) * services.pentagramStep();
        const std::uint64_t maximum = services.pentagramMaxPower();
        services.setPentagramPower(static_cast<std::uint32_t>(std::min(power, maximum)));
        return;
    }
    services.setPentagramPower(services.pentagramMaxPower());
    // Emptied first so that a repeated purchase does not stack items. The pack is a member, so the
    // pointer given to giveBonus outlives this call.
    m_light3Pack.items.clear();
    if (Commodity* light3 = goodNamed("light3"))
        m_light3Pack.items.push_back({light3, 1, true});
    services.giveBonus(nullptr, &m_light3Pack, "SHOP_INAPP_SUCCESS_MESSAGE");
}
