// The daily bonus series of the bonus checker: which day is due, the plan of the series'
// packs, the box, and the series moved on once a day's bonus was taken.
#include "bonus/BonusChecker.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/MessageBoxDailyBonus.h"

#include <string>
#include <vector>

unsigned BonusChecker::checkDailyBonus()
{
    Config* config = GoodsServices::instance().config();
    if (config == nullptr || !config->getBool("social_net_db_enabled"))
        return 0;
    const std::int64_t now = GoodsServices::instance().now();
    const auto first = static_cast<std::int64_t>(config->getULong("db_first"));
    const auto next = static_cast<std::int64_t>(config->getULong("db_next"));
    const auto day = static_cast<unsigned>(config->getULong("db_current_day"));
    const auto lastReaction = static_cast<std::int64_t>(config->getULong("db_last_reaction"));
    const auto lastOpen = static_cast<std::int64_t>(config->getULong("db_last_element_open"));
    const std::string requirement = config->getString("social_net_daily_bonus_requirement");
    if (first == 0 || now > next + kDailyWindow) {
        config->setULong("db_first", 0);
        if (requirement == "reaction" && lastReaction == 0)
            return 0;
        if (requirement == "element" && lastOpen == 0)
            return 0;
        writeDailyBonusPlan();
        return 1;
    }
    if (now <= next)
        return 0;
    if (requirement == "reaction" && lastReaction < next)
        return 0;
    if (requirement == "element" && lastOpen < next)
        return 0;
    // A stored day outside the series starts it over rather than offering no pack.
    return day >= 1 && day <= static_cast<unsigned>(kDays) ? day : 1;
}

void BonusChecker::onDailyBonusReceived()
{
    Config* config = GoodsServices::instance().config();
    if (config == nullptr)
        return;
    std::int64_t base = 0;
    if (config->getULong("db_first") != 0) {
        const unsigned long day = config->getULong("db_current_day") + 1;
        config->setULong("db_current_day", day > static_cast<unsigned long>(kDays) ? 1 : day);
        base = static_cast<std::int64_t>(config->getULong("db_next"));
    } else {
        base = GoodsServices::instance().now();
        config->setULong("db_first", static_cast<unsigned long>(base));
        config->setULong("db_current_day", 2);
    }
    config->setULong("db_next", static_cast<unsigned long>(base + kDailyWindow));
    if (!config->save())
        ofLog(OF_ERROR, "The daily bonus series was moved on but the configuration could not be saved.");
}

void BonusChecker::writeDailyBonusPlan()
{
    CommodityManager* manager = CommodityManager::instance();
    if (manager == nullptr || Application::instance() == nullptr || Device::instance() == nullptr)
        return;
    std::vector<std::string> ids;
    for (int day = 1; day <= kDays; ++day) {
        if (const BonusPack* pack = manager->pickRandomBonusPack(day, false)) {
            ids.push_back(pack->name);
        } else {
            ofLog(OF_ERROR, "BONUS_PACK_ERROR - NULL");
            // An empty place keeps the later days where the box looks for them.
            ids.emplace_back();
        }
    }
    MessageBoxDailyBonus::writePlan(ids);
}

void BonusChecker::showDailyBonus()
{
    // The box is still up (or waits in the queue): a second one would grant the day twice.
    if (m_dailyBox != nullptr)
        return;
    const unsigned day = checkDailyBonus();
    if (day < 1)
        return;
    CommodityManager* manager = CommodityManager::instance();
    const BonusPack* pack = manager != nullptr ? manager->pickRandomBonusPack(static_cast<int>(day), false) : nullptr;
    if (pack == nullptr)
        return;
    auto box = std::make_unique<MessageBoxDailyBonus>(MessageBoxDailyBonus::kTemplate);
    box->setDay(pack->day);
    m_dailyBox = box.get();
    ofLog(OF_NOTICE, "daily bonus box queued for day %u", day);
    GoodsServices::instance().queueMessageBox(std::move(box), this, 0);
}
