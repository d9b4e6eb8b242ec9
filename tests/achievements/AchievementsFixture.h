/*
 * Builds a small game world on a fake device and runs the real achievements manager and rules in
 * it. SetUp writes the definitions and game files, loads the flow and enters main_game_1; a test
 * may then change files or games before make() creates the manager. After that, checkText() sends
 * a check through the event bus, and the results are read from the manager, the save file and the
 * lists the hooks fill. The device's files outlive a manager, so a second make() acts as a restart
 * of the program. Helpers that read the manager need make() to have run first.
 */
#pragma once

#include "../game/GameFlowFixture.h"

#include "VimbleYorn/AchievementsCheckerVimbleYorn.h"
#include "achievements/AchievementsMng.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "game/LightEconomy.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace achievementstest {

// Every id the product's rules and the manager unlock, and two of ours.
inline const std::vector<std::string> kIds = {
    "605982",
    "740512",
    "605862",
    "844452",
    "610000",
    "610001",
    "605992",
    "605962",
    "605892",
    "605872",
    "605732",
    "605742",
    "605752",
    "605762",
    "605812",
    "605772",
    "605822",
    "605782",
    "605792",
    "605802",
    "605942",
    "605852",
    "605832",
    "605912",
    "605842",
    "605902",
    "605922",
    "701332",
    "go_to_main_game_2",
    "go_to_main_game_3",
};

// The elements the rules read, most in a group of their own.
inline constexpr const char* kElements = R"(<Elements>
  <Element group="Basics">Air</Element>
  <Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element>
  <Element group="Basics">Water</Element>
  <Element group="G1">Steam</Element>
  <Element group="G2">Mud</Element>
  <Element group="G3">Life</Element>
  <Element group="G4">Human</Element>
  <Element group="G5">Games</Element>
  <Element group="G6">Chaos</Element>
  <Element group="G7">Death</Element>
  <Element group="G8">Darkness</Element>
  <Element group="G9">Philosophers stone</Element>
  <Element group="G10">Gold</Element>
  <Element group="G11">Ash</Element>
  <Element group="G12">Ice</Element>
  <Element group="Bar">White russian</Element>
  <Element group="Bar">Tequila</Element>
  <Element group="Bar">Rum</Element>
  <Element group="Bar">Absinthe</Element>
  <Element group="Bar">B52</Element>
  <Element group="Bar">Beer</Element>
  <Element group="Bar">Vodka</Element>
</Elements>)";

// The complete reaction table: two sources, then the result. The rule about performing every
// reaction is met by just these two lines, so adding one changes what R25 must perform.
inline constexpr const char* kReactions = "Fire,Water,Steam\n"
                                          "Earth,Philosophers stone,Gold\n";

// Builds the definitions text in the order of the ids given. They are pasted in unescaped, so an
// id must not contain characters special to XML. The Other element at the end gives every test an
// entry the manager has to skip.
inline std::string definitions(const std::vector<std::string>& ids)
{
    std::string text = "<Achievements>";
    for (const std::string& id : ids)
        text += "<Achievement openfeintid=\"" + id + "\" name=\"ACH_" + id + "\" image=\"/achievements/" + id +
                ".png\" points=\"5\"/>";
    return text + "<Other openfeintid=\"ignored\"/></Achievements>";
}

// The game flow of four main games, five quests and the medieval episode under a manual
// clock, the product's rules registered, and a manager over the fake device's files.
class AchievementsTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        // The base part comes first, since the steps below use the device.
        gameflow::GameFlowTest::SetUp();
        // Assigned, not registered once: a test takes the rules away.
        FactoryRegistry::instance()[AchievementsMng::kCheckerName] =
            &createFactoryObject<AchievementsCheckerVimbleYorn>;
        device->setFile("data/achievements.xml", definitions(kIds));
        std::vector<gameflow::PackageText> packages = {
            {"main_game_1", R"(next="main_game_2" unlocked="1")"},
            {"main_game_2", R"(next="main_game_3" unlocked="1")"},
            {"main_game_3", R"(next="main_game_4" unlocked="1")"},
            {"main_game_4", R"(unlocked="1")"},
            {"episode_medieval", R"(unlocked="1")"},
        };
        for (const char* quest : {"quest_1", "quest_2", "quest_3", "quest_20th", "quest_lost"})
            packages.push_back({quest, R"(unlocked="1")", "quest"});
        writeWorld(packages);
        // Set after writeWorld, so these two tables are what the flow finds at their paths when it
        // loads.
        device->setFile("data/flow/elements.xml", kElements);
        device->setFile("data/flow/reactions.csv", kReactions);
        flow = std::make_unique<GameFlow>();
        flow->load();
        // Rows and tests that enter no game themselves run in this one.
        flow->switchToGame("main_game_1");
    }

    void TearDown() override
    {
        // The manager goes first, while the scheduler it was given and the flow its hook reaches
        // are still there.
        manager.reset();
        gameflow::GameFlowTest::TearDown();
    }

    // Creates a manager over the files as they are now. The returned reference is good only until
    // the next make() or TearDown, as the fixture owns the object.
    AchievementsMng& make()
    {
        // The old manager is gone before the new one reads the save, so two never answer the same
        // event.
        manager.reset();
        AchievementsMng::Hooks hooks;
        // Asks for the flow at each call, so a test can drop it after make() and the manager then
        // gets null.
        hooks.gameFlow = [this] { return flow.get(); };
        hooks.notify = [this](const Achievement& achievement) { notices.push_back(achievement.openfeintid); };
        hooks.postSocial = [this](const std::string& id) { posted.push_back(id); };
        manager = std::make_unique<AchievementsMng>("docs/achievements_save.xml", std::move(hooks), &scheduler);
        return *manager;
    }

    std::set<std::string> doneIds() const
    {
        std::set<std::string> ids;
        for (const auto& [id, achievement] : manager->achievements()) {
            if (achievement->done)
                ids.insert(id);
        }
        return ids;
    }

    // The event carries a pointer to the text, so it is taken by value to have a modifiable copy
    // that lives until the dispatch returns.
    void checkText(std::string text) { dispatchNamedEvent(kEventCheckAchievement, nullptr, &text); }

    // Gives an empty text when there is no save, which lets a test see that nothing was written.
    std::string saveFile() const
    {
        const auto found = device->files().find("docs/achievements_save.xml");
        return found != device->files().end() ? found->second : std::string();
    }

    LightEconomyOverride economy{false};
    std::unique_ptr<AchievementsMng> manager;
    // Kept in order and with repeats, so an unlock announced twice shows up. Neither list is
    // emptied by make(), so they run on across a restart.
    std::vector<std::string> notices;
    std::vector<std::string> posted;
};

} // namespace achievementstest
