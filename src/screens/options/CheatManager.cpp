/*
 * Packs four entered counts into one 32-bit number and looks it up in a table of actions. The
 * constructor fills the table from two parallel arrays, and check() runs an entry once the key
 * matches. The actions are static and keep no state here; they reach the game through the service
 * singletons, the message queue, the event bus and the stored configuration.
 */
#include "screens/options/CheatManager.h"

#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"
#include "screens/options/MessageBoxDebugCheat.h"
#include "screens/options/OptionsServices.h"

#ifndef VY_DEBUG_CODES
// A build that does not define this gets 0, and the constructor then leaves the table empty.
#define VY_DEBUG_CODES 0
#endif

namespace {

// Small counts, so that every code can also be entered as a PIN pair (digits 0 to 9).
constexpr CheatManager::Pattern kKey = {2, 7, 1, 8};
// Row i here belongs to row i of kActions and to value i of the Debug enum, so a new code needs
// the same place in all three and a larger kBuiltInCount.
constexpr CheatManager::Pattern kCodes[CheatManager::kBuiltInCount] = {
    {2, 0, 0, 2}, {1, 0, 0, 1}, {3, 0, 0, 3}, {4, 0, 0, 4}, {5, 0, 0, 5}, {6, 0, 0, 6}, {7, 0, 0, 7}, {0, 2, 2, 0},
};
constexpr void (*kActions[CheatManager::kBuiltInCount])() = {
    &CheatManager::completeAll,       &CheatManager::addMana,
    &CheatManager::refreshPromotions, &CheatManager::showFullscreenPromotion,
    &CheatManager::showRateDialog,    &CheatManager::toggleAdvancedConfiguration,
    &CheatManager::showAdDebug,       &CheatManager::showDebugPanel,
};

// One is added to each count before it fills a byte, so 254 becomes 255, the largest value that
// fits.
constexpr int kLargestCount = 254;

CheatManager::Counts toCounts(const CheatManager::Pattern& pattern)
{
    return CheatManager::Counts(pattern.begin(), pattern.end());
}

} // namespace

CheatManager::CheatManager()
{
    // The build switch is tested only here; addCode and check work the same in either build.
    if (!enabled())
        return;
    for (int i = 0; i < kBuiltInCount; ++i)
        addCode(makeCode(toCounts(kCodes[i])), kActions[i]);
}

bool CheatManager::enabled()
{
    return VY_DEBUG_CODES != 0;
}

std::uint32_t CheatManager::makeCode(const Counts& counts)
{
    if (counts.size() < 4)
        return 0;
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (counts[i] < 0 || counts[i] > kLargestCount)
            return 0;
        // Adding one keeps a count of 0 from giving an empty byte, which leaves the result 0 free
        // to mean "invalid". For example 1, 2, 3, 4 gives 0x02030405.
        code = (code << 8) | static_cast<std::uint32_t>(counts[i] + 1);
    }
    return code;
}

CheatManager::Counts CheatManager::key()
{
    return toCounts(kKey);
}

CheatManager::Counts CheatManager::countsOf(Debug action)
{
    return toCounts(kCodes[static_cast<int>(action)]);
}

void CheatManager::addCode(std::uint32_t code, Action action)
{
    if (code == 0 || !action)
        return;
    // try_emplace leaves an existing entry alone, so a code added later cannot replace a built-in
    // action.
    m_table.try_emplace(code, std::move(action));
}

void CheatManager::check(const Counts& entered, const Counts& keyCounts)
{
    const std::uint32_t keyCode = makeCode(keyCounts);
    const std::uint32_t code = makeCode(entered);
    // An invalid key packs to 0 and so never equals the real one. Entering the key itself as the
    // code is refused even if the table should hold it.
    if (keyCode != makeCode(key()) || code == 0 || code == keyCode)
        return;
    auto it = m_table.find(code);
    if (it == m_table.end())
        return;
    // A copy: the action may change the table.
    Action action = it->second;
    action();
}

void CheatManager::completeAll()
{
    // The steps do not depend on each other: a missing game flow or configuration skips only its
    // own part.
    if (GameFlow* flow = OptionsServices::instance().getGameFlow())
        flow->completeAllGames();
    if (Config* store = Application::currentConfig())
        store->setUInt(cfg::kShowedIntro, 1);
    screenServices().messageQueue().addMessage("artifacts_fill", "true");
    OptionsServices::instance().markAllAchievements();
}

void CheatManager::addMana()
{
    if (ICommodity* mana = GameFlowServices::instance().getCommodity("mana"))
        mana->add(kManaGift, false);
    // The text is a literal and does not follow kManaGift; change the two together. It is shown
    // even when there is no "mana" commodity.
    OptionsServices::instance().showMessageBox(nullptr, 0, "+10000", "DISMISS", "");
}

void CheatManager::refreshPromotions()
{
    OptionsServices::instance().refreshPromotions();
}

void CheatManager::showFullscreenPromotion()
{
    GameFlowServices::instance().showFullscreenPromotion();
}

void CheatManager::showRateDialog()
{
    GameFlowServices::instance().setupMessageBox(kRateTemplate, nullptr, 0, "", "", "");
}

void CheatManager::toggleAdvancedConfiguration()
{
    Config* store = Application::currentConfig();
    if (store == nullptr)
        return;
    // Read and flipped first, so that the stored value and the message both report the new state;
    // the configuration is requested only after it is stored.
    const bool on = !store->getBool(cfg::kInternalAdvancedConfiguration);
    store->setUInt(cfg::kInternalAdvancedConfiguration, on ? 1 : 0);
    OptionsServices::instance().showMessageBox(nullptr, 0, on ? "enabled" : "disabled", "DISMISS", "");
    if (Application* application = Application::instance())
        application->services().requestConfig();
}

void CheatManager::showAdDebug()
{
    dispatchNamedEvent("event_ad_show_debug", nullptr);
}

void CheatManager::showDebugPanel()
{
    OptionsServices::instance().setupMessageBox(std::make_unique<MessageBoxDebugCheat>(kDebugPanelTemplate), nullptr,
                                                0);
}
