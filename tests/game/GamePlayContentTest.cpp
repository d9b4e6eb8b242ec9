// Playing the games shipped in resources/ through Game, as the play screens do.

#include "GamePlayFixture.h"

#include "game/GamePackages.h"
#include "game/LightEconomy.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <set>

using namespace gameplay;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Runs in both light-economy modes; every game saves to and loads from the device's
// files for real, so a restart shows what the player would find.
class GamePlayContentTest : public testing::TestWithParam<bool> {
protected:
    GamePlayContentTest() : economy(GetParam()) { }

    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->addFilesFrom(testsupport::resourcesDir() / "data", "data");
        packages.load(kGameFilePath);
        makeGames();
    }
    void TearDown() override
    {
        games.clear();
        packages.clear();
        Device::setInstance(nullptr);
    }

    // One game per package, as the game flow makes them, each loaded from its save.
    void makeGames()
    {
        games.clear();
        services.games.clear();
        for (const std::string& name : packages.getGameNames()) {
            auto game = std::make_unique<TestGame>();
            game->realSaves = true;
            game->init(packages.findEpisode(name));
            services.games[name] = game.get();
            games[name] = std::move(game);
        }
        for (auto& [name, game] : games) {
            game->reset(Game::kResetLoad);
            // A new save comes out at version -1; the save converters raise it to 2.
            if (game->getSaveVersion() != 2) {
                game->setSaveVersion(2);
                game->save();
            }
        }
    }
    // A new start of the program over the same documents.
    // As the game's exit does, pending saves go down first.
    void restart()
    {
        for (auto& [name, game] : games)
            game->flushSave();
        makeGames();
    }

    std::string saveOf(const std::string& name)
    {
        game(name).flushSave();
        const std::string path = game(name).getSavePath();
        auto it = device->files().find(path);
        return it != device->files().end() ? it->second : std::string();
    }

    TestGame& game(const std::string& name) { return *games.at(name); }
    std::vector<std::string> results(const std::string& name, const std::string& a, const std::string& b)
    {
        return namesOf(game(name).findReactionResult(ReactionSource(a, b)));
    }

    // Makes, while there is one, a reaction on offer whose sources are available and
    // that gives something new; returns how many were made.
    static int playUntilStuck(Game& game, const std::function<void()>& afterEach = {})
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
                if (afterEach)
                    afterEach();
                ++made;
                progress = true;
                break;
            }
        }
        return made;
    }

    LightEconomyOverride economy;
    testsupport::FakeDevice* device = nullptr;
    testsupport::FakeConditionListScope conditions;
    testsupport::FakeGameServices services;
    GamePackages packages;
    std::map<std::string, std::unique_ptr<TestGame>> games;
};

TEST_P(GamePlayContentTest, EveryGameStartsWithItsStartElements)
{
    EXPECT_EQ(games.size(), 16u);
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

TEST_P(GamePlayContentTest, PairsCombineInBothOrders)
{
    EXPECT_THAT(results("main_game_1", "Earth", "Fire"), ElementsAre("Lava"));
    EXPECT_THAT(results("main_game_1", "Fire", "Earth"), ElementsAre("Lava"));
    EXPECT_THAT(results("main_game_1", "Air", "Air"), ElementsAre("Wind"));
    EXPECT_THAT(results("quest_1", "Water", "Fire"), ElementsAre("Grass", "Oil"));
    EXPECT_THAT(results("main_game_1", "Water", "Stone"), IsEmpty());
}

TEST_P(GamePlayContentTest, QualifiersAndConsumablesInOurContent)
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

TEST_P(GamePlayContentTest, KidsSafeFilterHidesTheTaproom)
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

TEST_P(GamePlayContentTest, EveryGameCanBePlayedToTheEnd)
{
    for (auto& [name, game] : games) {
        const int made = playUntilStuck(*game);
        EXPECT_GT(made, 0) << name;
        const auto [found, total] = game->getProgress(true, true, false);
        EXPECT_EQ(found, total) << name << ": " << found << " of " << total;
    }
    // Playing the first game all the way reaches its remembered element.
    EXPECT_EQ(game("main_game_1").getRememberedElement(), "Life");
}

TEST_P(GamePlayContentTest, FullResetInheritsTheFirstGame)
{
    playUntilStuck(game("main_game_1"));
    TestGame& second = game("main_game_2");
    second.reset(Game::kResetFull);
    EXPECT_TRUE(second.isElementAvailable("Sea"));
    // Elements both games define come over as found there, but the second game's own start,
    // which stays given.
    const LogicEpisode& episode = *second.getEpisode();
    std::uint32_t takenOver = 0;
    for (const auto& [name, record] : game("main_game_1").getOpenedElements()) {
        if (second.findElement(name) != nullptr) {
            EXPECT_TRUE(second.isElementAvailable(name)) << name;
            const bool own = episode.getStartElements().contains(name) || episode.getResetElements().contains(name);
            EXPECT_EQ(second.findElement(name)->getInitial(), own ? 1 : 0) << name;
            takenOver += own ? 0 : 1;
        }
    }
    // Regression: the share found read 0 % beside the elements taken over.
    ASSERT_GT(takenOver, 0u);
    EXPECT_GT(second.getProgress(false, false, false).first, 0u);
}

// Fault guarded: a used-up consumable came back. The reset put the start count (3) into
// the closed Seed record and the loader skipped count="0", so the next save wrote 3 and
// the load after it opened Seed again with three pieces.
TEST_P(GamePlayContentTest, UsedUpConsumableStaysUsedUpAcrossStartsAndSwitches)
{
    TestGame& main = game("main_game_1");
    main.tryReaction(ReactionSource("Earth", "Seed"));
    main.tryReaction(ReactionSource("Seed", "Water"));
    main.tryReaction(ReactionSource("Earth", "Seed"));
    ASSERT_FALSE(main.isElementAvailable("Seed"));
    EXPECT_NE(saveOf("main_game_1").find("count=\"0\" initial=\"1\" discovered=\"1\" name=\"Seed\""),
              std::string::npos);

    for (int start = 1; start <= 2; ++start) {
        restart();
        TestGame& again = game("main_game_1");
        EXPECT_FALSE(again.isElementAvailable("Seed")) << "start " << start;
        EXPECT_TRUE(again.isDiscovered("Seed")) << "start " << start;
        EXPECT_EQ(again.findElement("Seed")->getCount(), 0) << "start " << start;
        EXPECT_TRUE(again.isElementAvailable("Plant")) << "start " << start;
    }
    // Switching away and back loads the save into the same game again.
    for (int load = 1; load <= 2; ++load) {
        game("main_game_1").reset(Game::kResetLoad);
        EXPECT_FALSE(game("main_game_1").isElementAvailable("Seed")) << "load " << load;
        EXPECT_EQ(game("main_game_1").findElement("Seed")->getCount(), 0) << "load " << load;
    }

    // Made again, it comes back with one piece, and keeps it across a start.
    TestGame& main2 = game("main_game_1");
    main2.tryReaction(ReactionSource("Air", "Air"));
    main2.tryReaction(ReactionSource("Plant", "Wind"));
    EXPECT_EQ(main2.findElement("Seed")->getCount(), 1);
    restart();
    EXPECT_TRUE(game("main_game_1").isElementAvailable("Seed"));
    EXPECT_EQ(game("main_game_1").findElement("Seed")->getCount(), 1);
}

// A combination updates the table on offer and the pair flags from the reactions of the
// elements it changed; after each one they equal what a whole rebuild gives.
TEST_P(GamePlayContentTest, PairFlagsAfterEachCombinationEqualAWholeRebuild)
{
    struct State {
        std::map<std::string, std::pair<bool, bool>> flags; // final, has a pair
        std::vector<std::string> table;
        std::map<std::string, std::vector<std::string>> groups; // opened members by group
        bool operator==(const State&) const = default;
    };
    auto state = [](Game& game) {
        State shot;
        for (const auto& [name, record] : game.getAllOpenedElements())
            shot.flags[name] = {record->isFinal(), record->hasPair()};
        for (const LogicReactionInfo& reaction : game.getReactionTable())
            shot.table.push_back(reaction.toString());
        for (const auto& [group, members] : game.getOpenedElementsByGroup())
            shot.groups[group] = gameplay::namesOf(members);
        return shot;
    };
    for (auto& entry : games) {
        const std::string& name = entry.first;
        Game& game = *entry.second;
        int checked = 0;
        int step = 0;
        playUntilStuck(game, [&] {
            // Read only now and then, so that what waits to be settled piles up between reads.
            if (++step % 3 != 1)
                return;
            const State incremental = state(game);
            // The filter toggled back and forth makes every view again from the opened elements.
            game.setHideAdultElements(!game.hidesAdultElements());
            game.setHideAdultElements(!game.hidesAdultElements());
            game.updatePairFlags();
            EXPECT_TRUE(incremental == state(game)) << name << " after combination " << checked;
            ++checked;
        });
        EXPECT_GT(checked, 0) << name;
    }
}

// The made-reactions record and the opened-elements map, both settled only when read,
// against an ordered record kept after each combination and the elements' own state;
// repeats count up, and a save and a reset keep the records whole.
TEST_P(GamePlayContentTest, MadeAndOpenedRecordsEqualTheirOrderedFormsAfterCombinationsSaveAndReset)
{
    using Ordered = std::set<Game::ReactionInfo, Game::SourcesResultsLess>;
    auto listed = [](const auto& record) {
        std::vector<std::pair<std::string, std::uint64_t>> lines;
        for (const Game::ReactionInfo& made : record)
            lines.emplace_back(made.toString(), made.getCount());
        return lines;
    };
    auto openedInMap = [](Game& game) {
        std::vector<std::pair<std::string, const Game::ElementInfo*>> opened;
        for (const auto& [name, record] : game.getAllOpenedElements())
            opened.emplace_back(name, record);
        return opened;
    };
    // Nothing is hidden in these games: opened and visible is opened.
    auto openedByState = [](Game& game) {
        std::vector<std::pair<std::string, const Game::ElementInfo*>> opened;
        for (const auto& [name, record] : game.getAllElements()) {
            if (game.isElementOpened(name))
                opened.emplace_back(name, record.get());
        }
        return opened;
    };
    for (const std::string name : {"main_game_1", "main_game_2"}) {
        TestGame& played = game(name);
        Ordered expected;
        std::size_t heard = services.mainReactions.size();
        int step = 0;
        auto follow = [&] {
            for (; heard < services.mainReactions.size(); ++heard) {
                const Game::ReactionInfo& made = services.mainReactions[heard];
                auto found = expected.find(made);
                EXPECT_EQ(made.getCount(), found != expected.end() ? found->getCount() + 1 : 1u) << made.toString();
                if (found != expected.end())
                    expected.erase(found);
                expected.insert(made);
            }
        };
        playUntilStuck(played, [&] {
            follow();
            const Game::ReactionInfo last = services.mainReactions.back();
            if (step % 3 == 0) {
                played.tryReaction(last.getSources());
                follow();
            }
            // Read only now and then, so that unsettled records pile up between reads.
            EXPECT_TRUE(played.isReactionDone(last.getSources())) << name << " " << last.toString();
            if (++step % 5 == 0) {
                EXPECT_EQ(openedInMap(played), openedByState(played)) << name << " step " << step;
                EXPECT_EQ(listed(played.getAllReactions()), listed(expected)) << name << " step " << step;
            }
        });
        ASSERT_GT(step, 5) << name;
        for (const Game::ReactionInfo& made : expected)
            EXPECT_TRUE(played.isReactionDone(made.getSources())) << name << " " << made.toString();
        EXPECT_EQ(listed(played.getAllReactions()), listed(expected)) << name;
    }
    // Counts go on from what a restart loaded.
    const std::vector<std::pair<std::string, std::uint64_t>> before = listed(game("main_game_1").getAllReactions());
    restart();
    TestGame& again = game("main_game_1");
    EXPECT_EQ(listed(again.getAllReactions()), before);
    Game::ReactionInfo first;
    for (const Game::ReactionInfo& loaded : again.getAllReactions()) {
        bool atHand = !again.findReactionResult(loaded.getSources()).isEmpty();
        for (const std::string& source : loaded.getSources())
            atHand = atHand && again.isElementAvailable(source);
        if (atHand) {
            first = loaded;
            break;
        }
    }
    ASSERT_FALSE(first.getSources().isEmpty());
    const std::size_t heardBefore = services.mainReactions.size();
    again.tryReaction(first.getSources());
    ASSERT_EQ(services.mainReactions.size(), heardBefore + 1) << first.toString();
    const Game::ReactionInfo& made = services.mainReactions.back();
    const auto loaded = again.getAllReactions().find(made);
    ASSERT_NE(loaded, again.getAllReactions().end());
    EXPECT_EQ(loaded->getCount(), made.getCount());
    EXPECT_EQ(made.getCount(), Game::SourcesResultsLess{}(made, first) || Game::SourcesResultsLess{}(first, made)
                                   ? 1u
                                   : first.getCount() + 1);
    EXPECT_EQ(openedInMap(again), openedByState(again));
    again.reset(Game::kResetFull);
    EXPECT_EQ(openedInMap(again), openedByState(again));
    EXPECT_THAT(again.getAllReactions(), IsEmpty());
    EXPECT_FALSE(again.isReactionDone(first.getSources()));
}

// What a player made in every game is what the next start finds.
TEST_P(GamePlayContentTest, PlayedGamesComeBackWholeAfterARestart)
{
    struct Snapshot {
        std::map<std::string, std::int64_t> counts;
        std::size_t madeReactions = 0;
        bool completed = false;
        std::pair<std::uint32_t, std::uint32_t> progress;
        bool operator==(const Snapshot&) const = default;
    };
    auto snapshot = [](Game& game) {
        Snapshot shot;
        for (const auto& [name, record] : game.getAllOpenedElements())
            shot.counts[name] = record->getCount();
        shot.madeReactions = game.getAllReactions().size();
        shot.completed = game.isCompleted();
        shot.progress = game.getProgress(true, true, false);
        return shot;
    };
    std::map<std::string, Snapshot> before;
    for (auto& [name, game] : games) {
        ASSERT_GT(playUntilStuck(*game), 0) << name;
        before[name] = snapshot(*game);
    }
    restart();
    for (auto& [name, game] : games) {
        EXPECT_TRUE(snapshot(*game) == before.at(name)) << name;
        EXPECT_FALSE(device->files().contains(game->getSavePath() + ".broken")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(LightEconomy, GamePlayContentTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

} // namespace
