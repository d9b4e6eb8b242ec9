// On a fresh save the portrait drawer teaches the first combination with tutorial arrows; a
// player who follows them from the menus makes Grass and finishes the tutorial once.
#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "core/events/EventListener.h"
#include "game/ConditionList.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "linux/HostWindow.h"
#include "linux/VOApp.h"
#include "play/groups/GroupImage.h"
#include "play/portrait/LayoutGroups.h"
#include "play/reaction/LayoutReactionResultPortrait.h"
#include "progress/tutorial/TutorialArrow.h"
#include "progress/tutorial/TutorialCreateELement.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/WidgetPath.h"
#include "support/EventCounter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace portraitrun;

// Looks the tutorial up afresh from the running game. Gives null when the game is missing, its
// episode's conditions are not a ConditionList, or no TutorialCreateELement stands under t_create;
// the caller takes null as a reason to stop the run.
TutorialCreateELement* firstCombination(host::VOApp& app)
{
    Game* game = app.frame()->getGameFlow()->getGame("main_game_1");
    auto* list = game != nullptr ? dynamic_cast<ConditionList*>(&game->getEpisode()->getConditions()) : nullptr;
    return list != nullptr ? dynamic_cast<TutorialCreateELement*>(list->find("t_create")) : nullptr;
}

// The arrow of the id, shown with its tip on the rectangle (what it points at), its bubble's
// cream drawn; false otherwise.
bool arrowShownAt(TutorialCreateELement& tutorial, const std::string& id, const ofRectangle& target,
                  host::HostWindow& window)
{
    // A missing or hidden arrow gives false without a failed expectation; the caller then leaves
    // the step's name out of its list, and the comparison after the run reports it.
    TutorialArrow* arrow = tutorial.getPopup().findArrow(id);
    if (arrow == nullptr || !arrow->isVisibleInTree())
        return false;
    // The arrow's own origin counts as its tip, and it is compared in the same coordinates as the
    // target rectangle.
    const ofPoint tip = arrow->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
    // The margin allowed on every side of the target, for an arrow that moves as it points. A
    // target from x 200 to 300 accepts a tip from 188 to 312.
    constexpr float kSwing = 12.0f;
    const bool beside = tip.x >= target.x - kSwing && tip.x <= target.x + target.width + kSwing &&
                        tip.y >= target.y - kSwing && tip.y <= target.y + target.height + kSwing;
    const Widget* bubble = arrow->findChild("bubble", true);
    // Without a bubble the share stays 0.0, so the cream expectation below fails instead of a null
    // widget being read.
    const double cream = bubble != nullptr ? shareNear(frameShown(window, "portrait_tutorial_" + id + ".png"),
                                                       worldRect(*bubble), 0xF8EBC0, 40)
                                           : 0.0;
    EXPECT_TRUE(beside) << id << " tip (" << tip.x << ", " << tip.y << ")";
    EXPECT_GT(cream, 0.3) << id;
    return beside && cream > 0.3;
}

// On a fresh save the portrait drawer teaches the first combination: Basics, Living, Earth,
// Seed; after Grass the arrow points at Living in the drawer, and opening it finishes the
// tutorial once.
TEST(PortraitRun, FreshSaveTutorialLeadsThroughEarthAndSeedToGrass)
{
    testsupport::TempDir dir;
    // The daily bonus box, due after the first reaction, would stand over the planet's step.
    std::filesystem::create_directories(dir.path() / "docs");
    // Written before startGame, so that the setting is already on disk when the game starts.
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "social_net_db_enabled 0\n");
    std::unique_ptr<testsupport::EventCounter> complete;
    std::vector<std::string> shown;
    std::string title;
    FirstEpisodeByTouch road;
    int step = 0;
    int wait = 0;
    // The tutorial looks again at the first check after the screen has settled: a few frames.
    int settledFrames = 0;
    int settledStep = -1;
    // The first call in a step resets the count and the fourth gives true. It stands last in the
    // conditions below, so short-circuiting lets a frame count only when the wanted layout is
    // there.
    auto looked = [&] {
        if (settledStep != step) {
            settledStep = step;
            settledFrames = 0;
        }
        return ++settledFrames > 3;
    };
    // Returning true ends the run when the player gives up as well as at the goal, so the verdict
    // rests on what was gathered in shown, title and complete.
    const bool finished = startGame(dir, 3000, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        LayoutGroups* screen = settledGroups(app);
        TutorialCreateELement* tutorial = firstCombination(app);
        if (tutorial == nullptr)
            return true;
        switch (step) {
        case 0:
            // Made on the first pass with a tutorial, before the road's first step, and kept
            // outside the callback so the count can be read after the run.
            if (complete == nullptr)
                complete = std::make_unique<testsupport::EventCounter>("event_tutorial_complete");
            // Nothing else here moves step off 0: the call gets it along with the player and
            // brings it to the drawer's step.
            if (road.lostAfterStep(app, player, step))
                return true;
            break;
        case 1: {
            if (screen == nullptr || screen->getState() != GroupsLayoutState::Drawer || !looked())
                break;
            const ofRectangle basics = screen->findGroupTile("Basics")->getRect();
            if (arrowShownAt(*tutorial, "arrow_group_expand", basics, window))
                shown.push_back("Basics");
            // The tap follows even when the arrow was not seen, so one missing arrow does not hide
            // how the later steps go.
            player.tap(centre(basics));
            step = 2;
            break;
        }
        case 2: {
            // Basics may open on either side, so both one-pane states will do.
            if (screen == nullptr ||
                (screen->getState() != GroupsLayoutState::LeftOpen &&
                 screen->getState() != GroupsLayoutState::RightOpen) ||
                !looked())
                break;
            const ofRectangle living = screen->findGroupTile("Living")->getRect();
            if (arrowShownAt(*tutorial, "arrow_group_expand", living, window))
                shown.push_back("Living");
            player.tap(centre(living));
            step = 3;
            break;
        }
        case 3: {
            if (screen == nullptr || screen->getState() != GroupsLayoutState::BothOpen || !looked())
                break;
            // Either pane may hold Basics, so it is picked by its group name; the same goes for
            // Living in the next step.
            const GroupPane& basics =
                screen->getLeftPane().groupName() == "Basics" ? screen->getLeftPane() : screen->getRightPane();
            const ofRectangle earth = basics.find("Earth")->getRect();
            if (arrowShownAt(*tutorial, "arrow_element", earth, window))
                shown.push_back("Earth");
            player.tap(centre(earth));
            // The next step counts this down before it looks: nine calls pass and the tenth acts.
            wait = 10;
            step = 4;
            break;
        }
        case 4: {
            if (--wait > 0 || screen == nullptr)
                break;
            const GroupPane& living =
                screen->getLeftPane().groupName() == "Living" ? screen->getLeftPane() : screen->getRightPane();
            const ofRectangle seed = living.find("Seed")->getRect();
            if (arrowShownAt(*tutorial, "arrow_element", seed, window))
                shown.push_back("Seed");
            player.tap(centre(seed));
            wait = 900;
            step = 5;
            break;
        }
        case 5: {
            // Both the page's type and the screen's name must fit before its title is read; until
            // then the 900 passes run down.
            auto* page = dynamic_cast<LayoutReactionResultPortrait*>(app.frame()->currentScreen());
            if (page == nullptr || app.frame()->currentScreenName() != "ReactionResult") {
                if (--wait <= 0)
                    return true;
                break;
            }
            // Copied now, because the tap on back leaves this page.
            title = page->getTitleName();
            Widget* back = findWidgetByPath("back", page);
            if (back == nullptr)
                return true;
            player.tap(centre(worldRect(*back)));
            wait = 900;
            step = 6;
            break;
        }
        case 6: {
            // Grass is news for the planet: the page's back shows it there first. Taps wait
            // out its cinema and the next one goes back to the garden.
            if (app.frame()->currentScreenName() == "Planet") {
                // The planet stays up for many frames but is noted once.
                if (shown.back() != "planet")
                    shown.push_back("planet");
                // Taps fall where the count is a multiple of 60, such as 840 and 780. The count is
                // shared with the wait for the drawer below.
                if (--wait % 60 == 0)
                    player.tap(ofPoint(384, 400));
                break;
            }
            if (screen == nullptr || screen->getState() != GroupsLayoutState::Drawer || !looked()) {
                if (--wait <= 0)
                    return true;
                break;
            }
            const ofRectangle living = screen->findGroupTile("Living")->getRect();
            // The state is checked first, so an arrow seen in another state of the tutorial does
            // not count as the new one.
            if (tutorial->getState() == 1 && arrowShownAt(*tutorial, "arrow_group_expand", living, window))
                shown.push_back("new Living");
            player.tap(centre(living));
            wait = 120;
            step = 7;
            break;
        }
        case 7:
            // Gives up after 120 passes without failing here; the event count and the save below
            // tell whether the tutorial finished.
            return --wait <= 0 || (screen != nullptr && tutorial->isDone());
        default:
            break;
        }
        return false;
    });
    EXPECT_TRUE(finished) << "the run stopped at step " << step << road.lostAt();
    // The whole list is compared, so a missing, repeated or misplaced step fails.
    EXPECT_EQ(shown, (std::vector<std::string>{"Basics", "Living", "Earth", "Seed", "planet", "new Living"}));
    EXPECT_EQ(title, "Grass");
    ASSERT_NE(complete, nullptr);
    // 0 would mean the tutorial never finished, 2 that it finished again.
    EXPECT_EQ(complete->count, 1);
    // Reads the save on disk after the run, so the finished state must have been written and not
    // only held in memory.
    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "main_game_1_save.xml");
    EXPECT_NE(save.find("id=\"t_create\" state=\"999\""), std::string::npos) << save;
}

} // namespace
