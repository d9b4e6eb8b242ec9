/*
 * Connects the game's events and timer to the services above this library. setup() builds the
 * artifact manager, registers listeners and the timer, and loads the tutorials; teardown() undoes
 * the listening and saves the tutorials. In between, processEvent() passes reactions, screen
 * changes and game resets on, and each reaction also ends in suggestRate(), which may queue a rate
 * dialog. Services are fetched through ProductServices::instance() on each use and not stored.
 */
#include "VimbleYorn/VimbleYornGame.h"

#include "VimbleYorn/ProductServices.h"
#include "VimbleYorn/voAutoPlayGame.h"
#include "artifacts/ArtifactMng.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/json/Json.h"
#include "core/time/SchedulerTime.h"
#include "core/time/ZTime.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "goods/GoodsServices.h"
#include "online/MessageBoxRateNew.h"

#include <memory>

namespace {

constexpr float kTimerInterval = 0.033333335f;

} // namespace

VimbleYornGame::VimbleYornGame() = default;

VimbleYornGame::~VimbleYornGame() = default;

void VimbleYornGame::setup()
{
    ProductServices& services = ProductServices::instance();
    registerAutoPlayCheat();
    createArtifactMng();
    services.registerProductTreeScreen();
    services.registerTutorialHand();
    listen("event_element_reaction");
    if (SchedulerTime* scheduler = services.getScheduler())
        scheduler->add(this, -1, kTimerInterval);
    listen("event_widget_did_change");
    listen("event_game_reset");
    services.addPlanetTutorials();
    services.createPromoOperators();
    services.loadTutorials();
}

void VimbleYornGame::teardown()
{
    ProductServices& services = ProductServices::instance();
    // Events and timer ticks are cut off first, so that none reaches the tutorials while they are
    // saved and cleared. Saving must come before clearing, or there would be no progress left to
    // write.
    unlistenAll();
    if (SchedulerTime* scheduler = services.getScheduler())
        scheduler->remove(this);
    services.saveTutorials();
    services.clearTutorials();
}

void VimbleYornGame::createArtifactMng()
{
    // The old manager leaves the registration free for the new one.
    m_artifactMng.reset();
    m_artifactMng = std::make_unique<ArtifactMng>();
}

bool VimbleYornGame::planetHasNews()
{
    ProductServices& services = ProductServices::instance();
    return services.planetHasElementToShow() || services.planetHasCompletedMission();
}

void VimbleYornGame::onReactionDone()
{
    if (m_artifactMng)
        m_artifactMng->notifyNewArtifacts();
}

bool VimbleYornGame::processEvent(Event* event)
{
    ProductServices& services = ProductServices::instance();
    if (event->name == "event_element_reaction") {
        GameFlow* flow = services.getGameFlow();
        Game* current = flow != nullptr ? flow->getCurrentGame() : nullptr;
        // Reactions in games of another type leave the planet alone, but still count as a moment
        // to suggest a rating.
        if (current != nullptr && current->getGameType() == "main") {
            services.planetUpdateOpenedElements();
            services.planetMissionsOnReaction();
        }
        suggestRate();
    } else if (event->name == "event_widget_did_change") {
        const std::string layout = services.getCurrentLayoutName();
        // An empty name means there is no current screen, so the tutorials hear nothing.
        if (!layout.empty())
            services.tutorialsLayoutChanged(layout);
    } else if (event->name == "event_game_reset") {
        services.planetOnGameReset(event->paramAs<Game>());
    }
    return false;
}

void VimbleYornGame::suggestRate()
{
    Config* store = Application::currentConfig();
    GameFlow* flow = ProductServices::instance().getGameFlow();
    if (store == nullptr)
        return;
    const std::string text = store->has(kWhenSuggestRate) ? store->getString(kWhenSuggestRate) : kDefaultRateCounts;
    // A configured but empty list turns the suggestion off for good: the stored flag goes to 0,
    // and later calls stop at the flag even if a list appears. A missing entry is different and
    // takes the default counts.
    if (text.empty()) {
        store->setUInt(kShouldSuggestRate, 0);
        return;
    }
    if (!store->getBool(kShouldSuggestRate))
        return;
    // The main chain's count only: the quest and puzzle counts cost each combination as much again.
    const auto count = static_cast<std::int32_t>(flow != nullptr ? flow->countOpenedElements("", true).first : 0);
    // Several reactions can pass without a new element, so the count stays the same; this keeps
    // the dialog from returning each time. After a prompt at 60, further calls at 60 stop here,
    // while 61 goes on to the list. The initial value 0 also ends the call when there is no game
    // flow.
    if (count == m_lastRatePromptCount)
        return;
    const Json counts(text);
    for (JsonRef child = counts.firstChild(); !child.isNull(); child.next()) {
        // Only an exact match prompts: with 60 in the list, a count that jumps from 59 to 61 shows
        // nothing.
        if (child.asInt() != count)
            continue;
        m_lastRatePromptCount = count;
        GoodsServices::instance().queueMessageBox(std::make_unique<MessageBoxRateNew>(kRateTemplate), nullptr);
    }
}

void VimbleYornGame::onTimer(const ZTime& elapsed)
{
    ProductServices::instance().updateTutorials(static_cast<float>(elapsed.milliseconds() / 1000.0));
}

void VimbleYornGame::reload()
{
    ProductServices::instance().planetMissionsReload();
}
