/*
 * Drives the game as a small state machine that reacts to screen changes and a timer. start()
 * opens the first open game; once the play screen appears, play() asks it to begin a combination.
 * A result screen is answered with "back", and the return to the play screen schedules the next
 * play() after a random wait. When a game is completed the machine goes back to opening, and when
 * the chain is done, or the user interacts on the play screen, finish() returns to the main menu.
 * Transitions set m_state first and then call step(), which runs the method for that state.
 */
#include "VimbleYorn/voAutoPlayGame.h"

#include "VimbleYorn/ProductServices.h"
#include "core/events/Event.h"
#include "core/text/OfUtils.h"
#include "core/time/SchedulerTime.h"
#include "game/GameFlow.h"
#include "render/widgets/Widget.h"

#include <set>

namespace {

constexpr char kPlayScreen[] = "Groups";
constexpr char kResultScreen[] = "ReactionResult";
constexpr char kMainMenu[] = "MainMenu";
// The driver's entry of the debug tap-code table: four counts, each a decimal digit.
constexpr char kAutoPlayTapCode[] = "1243";

} // namespace

voAutoPlayGame& voAutoPlayGame::instance()
{
    static voAutoPlayGame* driver = new voAutoPlayGame();
    return *driver;
}

void voAutoPlayGame::start()
{
    voAutoPlayGame& driver = instance();
    if (driver.m_active)
        return;
    // Set before step(), because begin() may find no open game and finish within this call;
    // setting it afterwards would leave the driver marked active while idle.
    driver.m_active = true;
    driver.m_state = kOpening;
    driver.step();
}

void voAutoPlayGame::stop()
{
    if (!m_active)
        return;
    m_state = kFinishing;
    step();
}

void voAutoPlayGame::step()
{
    switch (m_state) {
    case kOpening:
        begin();
        break;
    case kPlaying:
        play();
        break;
    case kFinishing:
        finish();
        break;
    default:
        break;
    }
}

std::string voAutoPlayGame::firstOpenGame() const
{
    GameFlow* flow = ProductServices::instance().getGameFlow();
    if (flow == nullptr)
        return {};
    const GamePackages& packages = flow->getGamePackages();
    std::set<std::string> visited;
    // Next links may form a cycle: the walk stops at a name it has seen.
    for (std::string name = packages.getMainGameName(); !name.empty() && visited.insert(name).second;
         name = packages.getNextGameName(name)) {
        Game* game = flow->getGame(name);
        // Completed or locked games are passed over without ending the walk, so an open game
        // further along is still found.
        if (game != nullptr && !game->isCompleted() && game->isUnlocked())
            return name;
    }
    return {};
}

bool voAutoPlayGame::isChainCompleted() const
{
    GameFlow* flow = ProductServices::instance().getGameFlow();
    // Without a game flow there is nothing to play, and answering true lets play() end the run.
    // Names without a game are likewise no obstacle to completion.
    if (flow == nullptr)
        return true;
    for (const std::string& name : flow->getGamePackages().getChain(flow->getStartGameName(), true)) {
        const Game* game = flow->getGame(name);
        if (game != nullptr && !game->isCompleted())
            return false;
    }
    return true;
}

void voAutoPlayGame::begin()
{
    const std::string game = firstOpenGame();
    // This also ends a run whose chain is unfinished but whose remaining games are all locked,
    // since isChainCompleted() does not look at locks.
    if (game.empty()) {
        m_state = kFinishing;
        step();
        return;
    }
    // Listening starts before the command, so a screen change made during the command itself is
    // not missed.
    listen("event_layout_did_change");
    listen("e_user_interaction");
    ProductServices::instance().processCommand("play_episode", {game, "", "1"});
}

bool voAutoPlayGame::processEvent(Event* event)
{
    ProductServices& services = ProductServices::instance();
    if (event->name == "event_layout_did_change") {
        const Widget* screen = event->paramAs<Widget>();
        if (screen == nullptr)
            return false;
        // A screen's widget is named by the root of its XML file; the name it was shown
        // under, which the comparisons below use, is the current screen's.
        const std::string name = services.getCurrentLayoutName();
        if (m_state == kOpening && name == kPlayScreen) {
            m_state = kPlaying;
            step();
        } else if (m_state == kPlaying && name == kResultScreen) {
            services.processCommand("layout", {"back"});
        } else if (m_state == kPlaying && name == kPlayScreen) {
            scheduleNext();
        }
    } else if (event->name == "e_user_interaction") {
        // Interactions while opening a game or on another screen do not end the run.
        if (m_state == kPlaying && services.getCurrentLayoutName() == kPlayScreen) {
            m_state = kFinishing;
            step();
        }
    }
    return false;
}

float voAutoPlayGame::delayFor(float r1, float r2)
{
    // Below 0.85 the wait is long, otherwise short: r1 = 0.5 and r2 = 0.5 give 22 + 7.5 = 29.5
    // seconds, r1 = 0.9 and r2 = 0.5 give 2 + 4 = 6. A negative r2 can push the sum to 0 or less,
    // as 2 - 4 = -2 for r2 = -0.5 in the short case; the wait is then 2.
    float delay = r1 < 0.85f ? 22.0f + 15.0f * r2 : 2.0f + 8.0f * r2;
    return delay > 0.0f ? delay : 2.0f;
}

void voAutoPlayGame::scheduleNext()
{
    const float r1 = ofRandomf();
    const float r2 = ofRandomuf();
    if (SchedulerTime* scheduler = ProductServices::instance().getScheduler())
        scheduler->add(this, 1, delayFor(r1, r2));
}

void voAutoPlayGame::onTimer(const ZTime& elapsed)
{
    ProductServices& services = ProductServices::instance();
    // The screen or state may have changed during the wait. Such a tick is dropped; the next
    // return to the play screen schedules a new one.
    if (m_state != kPlaying || services.getCurrentLayoutName() != kPlayScreen)
        return;
    // An open dialog is closed before the screen gets its command.
    if (services.hasCurrentDialog())
        services.closeAllDialogs();
    play();
}

void voAutoPlayGame::play()
{
    if (isChainCompleted()) {
        m_state = kFinishing;
        step();
        return;
    }
    // The current game is done but the chain is not: on with the next open game.
    GameFlow* flow = ProductServices::instance().getGameFlow();
    const Game* current = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (current != nullptr && current->isCompleted()) {
        m_state = kOpening;
        step();
        return;
    }
    ProductServices::instance().dispatchToCurrentLayout("initialize");
}

void voAutoPlayGame::finish()
{
    // The driver is idle, deaf to events and off the scheduler before the menu command goes out,
    // so the screen change that follows cannot restart any step.
    m_active = false;
    m_state = kIdle;
    unlistenAll();
    ProductServices& services = ProductServices::instance();
    if (SchedulerTime* scheduler = services.getScheduler())
        scheduler->remove(this);
    services.processCommand("layout", {kMainMenu});
}

void registerAutoPlayCheat()
{
#if VY_DEBUG_CODES
    ProductServices::instance().addTapCode(kAutoPlayTapCode, &voAutoPlayGame::start);
#endif
}
