// Playing the games shipped in resources/ through Game, as the play screens do.

#include "GamePlayFixture.h"

#include "game/GamePackages.h"
#include "game/LightEconomy.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>

#include <map>

using namespace gameplay;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class GamePlayContentTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::FakeDevice& device = testsupport::FakeDevice::install();
        device.addFilesFrom(testsupport::resourcesDir() / "data", "data");
        packages.load(kGameFilePath);
        // One game per package, as the game flow makes them.
        for (const std::string& name : packages.getGameNames()) {
            auto game = std::make_unique<TestGame>();
            game->init(packages.findEpisode(name));
            services.games[name] = game.get();
            games[name] = std::move(game);
        }
        for (auto& [name, game] : games)
            game->reset(Game::kResetLoad);
    }
    void TearDown() override
    {
        games.clear();
        packages.clear();
        Device::setInstance(nullptr);
    }

    TestGame& game(const std::string& name) { return *games.at(name); }
    std::vector<std::string> results(const std::string& name, const std::string& a, const std::string& b)
    {
        return namesOf(game(name).findReactionResult(ReactionSource(a, b)));
    }

    // Makes, while there is one, a reaction on offer whose sources are available and
    // that gives something new; returns how many were made.
    static int playUntilStuck(Game& game)
    {
        int made = 0;
        for (bool progress = true; progress;) {
            progress = false;
            const Game::ReactionTable table = game.getReactionTable();
            for (const LogicReactionInfo& reaction : table) {
                bool available = true;
                for (const std::string& name : reaction.getSources())
                    available = available && game.isElementAvailable(name);
                bool somethingNew = false;
                for (const std::string& name : reaction.getResults())
                    somethingNew = somethingNew || !game.isElementAvailable(name);
                if (!available || !somethingNew)
                    continue;
                game.tryReaction(reaction.getSources());
                ++made;
                progress = true;
                break;
            }
        }
        return made;
    }

    testsupport::FakeConditionListScope conditions;
    testsupport::FakeGameServices services;
    GamePackages packages;
    std::map<std::string, std::unique_ptr<TestGame>> games;
};

TEST_F(GamePlayContentTest, EveryGameStartsWithItsStartElements)
{
    EXPECT_EQ(games.size(), 4u);
    for (auto& [name, game] : games) {
        const auto& start = game->getEpisode()->getStartElements();
        EXPECT_EQ(game->getAllOpenedElements().size(), start.size()) << name;
        for (const std::string& element : start)
            EXPECT_TRUE(game->isElementAvailable(element)) << name << " " << element;
        EXPECT_FALSE(game->getReactionTable().empty()) << name;
    }
    // Seed starts with three pieces.
    EXPECT_EQ(game("main_game_1").findElement("Seed")->getCount(), 3);
}

TEST_F(GamePlayContentTest, PairsCombineInBothOrders)
{
    EXPECT_THAT(results("main_game_1", "Earth", "Fire"), ElementsAre("Lava"));
    EXPECT_THAT(results("main_game_1", "Fire", "Earth"), ElementsAre("Lava"));
    EXPECT_THAT(results("main_game_1", "Air", "Air"), ElementsAre("Wind"));
    EXPECT_THAT(results("quest_1", "Water", "Fire"), ElementsAre("Grass", "Oil"));
    EXPECT_THAT(results("main_game_1", "Water", "Stone"), IsEmpty());
}

TEST_F(GamePlayContentTest, QualifiersAndConsumablesInOurContent)
{
    TestGame& main = game("main_game_1");
    // Fog comes with the first Cloud only.
    EXPECT_THAT(results("main_game_1", "Air", "Water"), ElementsAre("Cloud", "Fog"));
    main.tryReaction(ReactionSource("Water", "Air"));
    EXPECT_THAT(results("main_game_1", "Air", "Water"), ElementsAre("Cloud"));
    // Lightning needs a Storm first.
    EXPECT_THAT(results("main_game_1", "Cloud", "Fire"), IsEmpty());
    main.tryReaction(ReactionSource("Air", "Air"));
    main.tryReaction(ReactionSource("Cloud", "Wind"));
    EXPECT_THAT(results("main_game_1", "Cloud", "Fire"), ElementsAre("Lightning"));

    main.tryReaction(ReactionSource("Seed", "Earth"));
    EXPECT_EQ(main.findElement("Seed")->getCount(), 2);
    main.tryReaction(ReactionSource("Seed", "Earth"));
    main.tryReaction(ReactionSource("Earth", "Seed"));
    EXPECT_FALSE(main.isElementAvailable("Seed"));
    EXPECT_TRUE(main.isDiscovered("Seed"));
    EXPECT_EQ(main.findElement("Grass")->getCount(), 3);
}

TEST_F(GamePlayContentTest, KidsSafeFilterHidesTheTaproom)
{
    TestGame& main = game("main_game_1");
    main.setHideAdultElements(true);
    EXPECT_FALSE(main.getVisibleGroups().contains("Taproom"));
    EXPECT_TRUE(main.getVisibleGroups().contains("Food"));
    EXPECT_FALSE(main.getVisibleElements().contains("Wine"));
    for (const LogicReactionInfo& reaction : main.getReactionTable()) {
        for (const std::string& name : reaction.getResults())
            EXPECT_FALSE(main.findElement(name)->isAdult()) << reaction.toString();
    }
}

TEST_F(GamePlayContentTest, EveryGameCanBePlayedToTheEnd)
{
    LightEconomyOverride economy(false);
    for (auto& [name, game] : games) {
        const int made = playUntilStuck(*game);
        EXPECT_GT(made, 0) << name;
        const auto [found, total] = game->getProgress(true, true, false);
        EXPECT_EQ(found, total) << name << ": " << found << " of " << total;
    }
    // Playing the first game all the way reaches its remembered element.
    EXPECT_EQ(game("main_game_1").getRememberedElement(), "Life");
}

TEST_F(GamePlayContentTest, FullResetInheritsTheFirstGame)
{
    playUntilStuck(game("main_game_1"));
    TestGame& second = game("main_game_2");
    second.reset(Game::kResetFull);
    EXPECT_TRUE(second.isElementAvailable("Sea"));
    // Elements both games define come over as given elements.
    for (const auto& [name, record] : game("main_game_1").getOpenedElements()) {
        if (second.findElement(name) != nullptr) {
            EXPECT_TRUE(second.isElementAvailable(name)) << name;
            EXPECT_EQ(second.findElement(name)->getInitial(), 1) << name;
        }
    }
}

} // namespace
