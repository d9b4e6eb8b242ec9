/*
 * Offers a chest in exchange for a rewarded video. ChestButton checks on each update whether a
 * chest is due and shows its countdown; a click queues MessageBoxChest, which asks for the video
 * by event and waits for the result. A good result draws a reward, adds it to the goods and queues
 * the success box, which can offer to multiply it. The times live in the goods config, and
 * m_closed keeps one showing of the box from paying twice.
 */
#include "goods/Chest.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "core/time/TimeFormat.h"
#include "goods/ChestBonuses.h"
#include "goods/CommodityManager.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

#include <memory>

namespace {

Config* store()
{
    return goodsConfig();
}

std::int64_t configSeconds(const char* key)
{
    const Config* config = store();
    // Without a config each time reads as 0, and setSeconds drops what it is given.
    return config != nullptr ? config->getLong(key) : 0;
}

void setSeconds(const char* key, std::int64_t value)
{
    if (Config* config = store())
        config->setLong(key, static_cast<long>(value));
}

std::int64_t now()
{
    return GoodsServices::instance().now();
}

} // namespace

// More than a query: it also starts and ends the countdown in the config. With an interval of 600,
// a duration of 60 and a chest last shown at 1000, it is false until 1600, when the countdown
// starts. At 1630 the chest is still on offer; at 1660 the time is up, 1660 is stored as last
// shown, and the next offer can come at 2260.
bool ChestButton::isChestAvailable()
{
    const Config* config = store();
    if (config == nullptr || !config->getBool("chest_enable"))
        return false;
    const std::int64_t t = now();
    const std::int64_t shown = configSeconds("chest_last_time_shown");
    const std::int64_t interval = configSeconds("chest_shown_time_interval");
    const std::int64_t duration = configSeconds("chest_timer_duration");
    const std::int64_t started = configSeconds("chest_last_timer_started");
    if (t - shown < interval)
        return false;
    // A countdown older than the interval, for example after a long time without updates, starts
    // afresh instead of counting as just run out.
    if (shown >= started || t - started > interval) {
        setSeconds("chest_last_timer_started", t);
    } else if (t - started >= duration) {
        setSeconds("chest_last_time_shown", t);
        setSeconds("chest_last_timer_started", t);
        return false;
    }
    // Tested last, so the countdown runs on while no video is available.
    return GoodsServices::instance().hasVideoAvail();
}

void ChestButton::setShown(bool shown)
{
    // Only showing changes the visibility here; hiding just sends its event. Both events carry
    // this button.
    if (shown)
        setVisible(true);
    dispatchNamedEvent(shown ? "chest_show" : "chest_hide", static_cast<void*>(this));
}

void ChestButton::onShow()
{
    ZButton::onShow();
    // Starts hidden with m_shown false, so the first update that finds a chest sees a change and
    // sends "chest_show".
    setVisible(false);
    m_shown = false;
    setDelegate(this);
}

void ChestButton::update(const ZTime& dt)
{
    ZButton::update(dt);
    const bool available = isChestAvailable();
    // Acts on a change only; otherwise an event would go out on every update.
    if (available != m_shown) {
        setShown(available);
        m_shown = available;
    }
    if (!available)
        return;
    if (auto* timer = dynamic_cast<Label*>(findChild("timer_text", true))) {
        // Start plus duration minus now: started at 1600 with a duration of 60, at 1630 it shows
        // 30 seconds.
        const std::int64_t left =
            configSeconds("chest_timer_duration") + configSeconds("chest_last_timer_started") - now();
        timer->setText(false, formatTimeSpan(timeFormat, left, timer->getTextColor()));
    }
}

void ChestButton::onButtonClicked(ZButton*)
{
    // A button that shows no chest opens no box.
    if (!m_shown)
        return;
    auto box = std::make_unique<MessageBoxChest>();
    // Taken before the move, which leaves the unique_ptr empty.
    MessageBoxChest* delegate = box.get();
    GoodsServices::instance().queueMessageBox(std::move(box), delegate);
    // Starts the waiting interval at the click, so the following updates find no chest on offer.
    setSeconds("chest_last_time_shown", now());
}

MessageBoxChest::MessageBoxChest() : ZMessageBox(kTemplate)
{
}

void MessageBoxChest::onShow()
{
    setDialogId("message_box_chest");
    ZMessageBox::onShow();
    m_closed = false;
    setButtonDelegate(this, true);
    listen("event_ad_chest_result_ok");
    listen("event_ad_chest_result_fail");
    listen("event_application_return");
}

void MessageBoxChest::onHide()
{
    // Stamped again, so the interval counts from the end of the box and not from the click that
    // opened it.
    setSeconds("chest_last_time_shown", now());
    unlistenAll();
    ZMessageBox::onHide();
}

void MessageBoxChest::onButtonClicked(ZButton* button)
{
    // "continue" asks for the video and leaves the box open for the result; any other button
    // closes it unpaid.
    if (button != nullptr && button->getName() == "continue") {
        std::string empty;
        dispatchNamedEvent("event_ad_chest_clicked", nullptr, &empty);
        return;
    }
    close();
}

void MessageBoxChest::close()
{
    m_closed = true;
    unlistenAll();
    dismiss();
}

bool MessageBoxChest::processEvent(Event* event)
{
    if (event->name == "event_ad_chest_result_ok") {
        openChest();
        return true;
    }
    // A failed video and a return to the application both end the box without a reward, and a good
    // result after that pays nothing.
    if (event->name == "event_ad_chest_result_fail" || event->name == "event_application_return") {
        close();
        return true;
    }
    return false;
}

void MessageBoxChest::openChest()
{
    const Config* config = store();
    const std::vector<ChestBonus> table =
        parseChestBonuses(config != nullptr ? config->getString("chest_bonuses") : std::string());
    const double sum = totalChestWeight(table);
    // r is uniform between 1 and the total weight.
    const double unit = static_cast<double>(Random::next()) / static_cast<double>(Random::kMax);
    // With a total weight of 11 and a unit of 0.5, r is 1 + 0.5 * 10 = 6. A total of 1 or less is
    // passed on as it is, since the formula would then run backwards from 1.
    openChest(sum > 1 ? 1 + unit * (sum - 1) : sum);
}

void MessageBoxChest::openChest(double r)
{
    if (m_closed) {
        ofLog(OF_WARNING, "chest: a video result after the chest was opened or dismissed pays nothing");
        return;
    }
    // Set before anything is paid, so a second result for this box stops at the test above.
    m_closed = true;
    unlistenAll();
    Config* config = store();
    std::optional<ChestBonus> reward;
    if (config != nullptr && config->getBool("chest_first_time_open")) {
        reward = parseChestFirstBonus(config->getString("chest_first_time_bonus"));
        // Cleared whatever the parse gave, so the first bonus gets one try and later chests are
        // drawn from the table. r plays no part in this branch.
        config->setUInt("chest_first_time_open", 0);
    } else if (config != nullptr) {
        reward = drawChestBonus(parseChestBonuses(config->getString("chest_bonuses")), r);
    }
    auto success = std::make_unique<MessageBoxChestSuccess>();
    CommodityManager* manager = CommodityManager::instance();
    Commodity* good = reward && manager != nullptr ? manager->getCommodity(reward->name) : nullptr;
    // With no reward drawn, or a good the manager does not know, nothing is added and the success
    // box appears without a reward. The false marks the units as not bought.
    if (good != nullptr) {
        good->add(static_cast<std::uint64_t>(reward->amount), false);
        success->setReward(good, reward->amount);
    }
    MessageBoxChestSuccess* delegate = success.get();
    GoodsServices::instance().queueMessageBox(std::move(success), delegate);
    dismiss();
}

MessageBoxChestSuccess::MessageBoxChestSuccess() : ZMessageBox(kTemplate)
{
}

void MessageBoxChestSuccess::onShow()
{
    setDialogId("message_box_chest_success");
    ZMessageBox::onShow();
    setButtonDelegate(this, true);
    // Doubling needs a rewarded video; without one the offer is not made.
    if (Widget* factor = findChild("needed_factor", true))
        factor->setVisible(m_good != nullptr && GoodsServices::instance().hasVideoAvail());
    if (m_good == nullptr)
        return;
    if (auto* amount = dynamic_cast<Label*>(findChild("amount", true)))
        amount->setText(false, std::to_string(m_amount));
    if (auto* image = dynamic_cast<ZImage*>(findChild("img", true)))
        image->setImagePath(m_good->getInfo().getIcon());
    if (auto* text = dynamic_cast<Label*>(findChild("text", true)))
        text->setText(true, m_good->getInfo().getLongDesc());
}

void MessageBoxChestSuccess::onButtonClicked(ZButton* button)
{
    if (button != nullptr && button->getName() == "needed_factor") {
        std::string placement = "CHEST";
        dispatchNamedEvent("event_need_factor", nullptr, &placement);
        // The chest's own reward was added before this box was queued, so leaving by another
        // button loses only the offer.
        if (m_good != nullptr)
            FactorsBonus::instance().setCommodity(*m_good, static_cast<std::uint32_t>(m_amount));
    }
    dismiss();
}
