// The shipped games' saves: a loaded save is written again as it was, and every write
// carries the pair flags of the state it writes (they are derived, never read back).

#include "core/device/Device.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/ReactionSource.h"
#include "game/puzzle/PuzzleGame.h"
#include "support/CountingGame.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::CountingGame;

struct Written {
    std::string tree; // the fuzzer's form
    std::string text; // the game's own writer
};

// `save` with the count attribute of the element `name` set to `count`, or taken out when
// `count` is null.
std::string withCount(std::string save, const std::string& name, const char* count)
{
    const std::size_t entry = save.rfind("<Element ", save.find(" name=\"" + name + "\""));
    const std::size_t at = save.find(" count=\"", entry);
    const std::size_t end = save.find('"', at + 8);
    EXPECT_NE(entry, std::string::npos) << name;
    if (entry == std::string::npos || at == std::string::npos || end == std::string::npos)
        return save;
    save.replace(at, end + 1 - at, count != nullptr ? std::string(" count=\"") + count + "\"" : std::string());
    return save;
}

// `save` with one more property of the game, its value written as given.
std::string withProperty(std::string save, const std::string& value)
{
    const std::string property = "<Property key=\"k\">" + value + "</Property>";
    // The game's properties come last; reactions have properties of their own.
    const std::size_t at = save.rfind("<Properties");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos)
        return save;
    if (save.compare(at, 14, "<Properties />") == 0)
        save.replace(at, 14, "<Properties>" + property + "</Properties>");
    else
        save.insert(at + 12, property);
    return save;
}

class SaveRoundTripTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->addFilesFrom(testsupport::resourcesDir() / "data", "data");
    }
    void TearDown() override { Device::setInstance(nullptr); }

    std::unique_ptr<LogicEpisode> episode(const std::string& game)
    {
        auto loaded = std::make_unique<LogicEpisode>(game);
        loaded->load("data/episodes/" + game + ".xml");
        return loaded;
    }

    // The fuzzer's path: a fresh episode and game, the text as its save file, a load.
    Written loadAndWrite(const std::string& game, const std::string& save)
    {
        const auto loaded = episode(game);
        CountingGame counting;
        counting.init(loaded.get());
        device->setFile(counting.getSavePath(), save);
        counting.reset(Game::kResetLoad);
        return {counting.treeText(), counting.saveText()};
    }

    // What a plain start and one combination of Fire and Water write.
    std::string playedSave(const std::string& game)
    {
        const auto loaded = episode(game);
        std::unique_ptr<Game> played = game == "puzzle_1" ? std::make_unique<PuzzleGame>() : std::make_unique<Game>();
        played->init(loaded.get());
        device->removeFile(played->getSavePath());
        played->reset(Game::kResetLoad);
        played->tryReaction(ReactionSource("Fire", "Water"));
        return played->saveText();
    }

    std::string file(const std::string& path) const
    {
        auto it = device->files().find(path);
        return it != device->files().end() ? it->second : std::string();
    }

    testsupport::FakeDevice* device = nullptr;
};

TEST_F(SaveRoundTripTest, ALoadedSaveIsWrittenTheSameAgain)
{
    const std::string puzzle = playedSave("puzzle_1");
    const std::string garden = playedSave("main_game_1");
    struct Case {
        const char* name;
        const char* game;
        std::string save;
    };
    const Case cases[] = {
        {"a played puzzle", "puzzle_1", puzzle},
        {"a played garden", "main_game_1", garden},
        // A start element given more than one piece, listed with a count that is no count:
        // it stays closed and must not be written with the pieces that open it next time.
        {"start element of two pieces, count not a number", "puzzle_1", withCount(puzzle, "Fire", "x")},
        {"start element of two pieces, negative count", "puzzle_1", withCount(puzzle, "Water", "-1")},
        {"start element of two pieces, no count", "puzzle_1", withCount(puzzle, "Fire", nullptr)},
        {"consumable of three pieces, count not a number", "main_game_1", withCount(garden, "Seed", "three")},
        // A value of white space alone, from CDATA or references, is written as references
        // that the reader drops: it reads as the empty value it comes back as.
        {"property of a line break in CDATA", "main_game_1", withProperty(garden, "<![CDATA[\n]]>")},
        {"property of blanks and a tab in CDATA", "puzzle_1", withProperty(puzzle, "<![CDATA[ \t \r]]>")},
        {"property of text and a line break", "main_game_1", withProperty(garden, "a&#10;")},
    };
    for (const Case& c : cases) {
        const Written first = loadAndWrite(c.game, c.save);
        const Written again = loadAndWrite(c.game, first.text);
        EXPECT_EQ(again.tree, first.tree) << c.name;
        EXPECT_EQ(again.text, first.text) << c.name;
    }
}

TEST_F(SaveRoundTripTest, EveryWriteCarriesThePairFlagsOfItsState)
{
    struct Case {
        const char* name;
        const char* game;
        bool puzzle;
        // Played after the load; empty for a plain start.
        std::function<void(Game&)> play;
    };
    const Case cases[] = {
        {"a plain start of the first garden", "main_game_1", false, nullptr},
        {"a plain start of a puzzle", "puzzle_1", true, nullptr},
        {"a combination in the garden", "main_game_1", false,
         [](Game& game) { game.tryReaction(ReactionSource("Fire", "Water")); }},
        {"a combination in a puzzle", "puzzle_1", true,
         [](Game& game) { game.tryReaction(ReactionSource("Fire", "Water")); }},
        // The last piece of a consumable goes: closed, it is the source of no pair.
        {"a consumable used up", "main_game_1", false,
         [](Game& game) {
             for (int i = 0; i < 3; ++i)
                 game.tryReaction(ReactionSource("Earth", "Seed"));
             EXPECT_FALSE(game.getAllOpenedElements().contains("Seed"));
         }},
        {"a full reset", "main_game_1", false, [](Game& game) { game.reset(Game::kResetFull); }},
    };
    for (const Case& c : cases) {
        const auto loaded = episode(c.game);
        std::unique_ptr<Game> game = c.puzzle ? std::make_unique<PuzzleGame>() : std::make_unique<Game>();
        game->init(loaded.get());
        const std::string path = game->getSavePath();
        device->removeFile(path);
        game->reset(Game::kResetLoad);
        if (c.play)
            c.play(*game);
        game->flushSave();
        const std::string written = file(path);
        ASSERT_FALSE(written.empty()) << c.name;
        EXPECT_EQ(written, game->saveText()) << c.name;
        if (!c.play) {
            // The start elements make pairs with each other from the first write on.
            EXPECT_NE(written.find("name=\"Fire\" tags=\"hot bright\" jsondata=\"\">\n\t\t\t<Final>0</Final>\n\t\t\t"
                                   "<HasPair>1</HasPair>"),
                      std::string::npos)
                << c.name << "\n"
                << written;
        }
        // The same state, loaded from what was written, is written the same.
        EXPECT_EQ(loadAndWrite(c.game, written).text, written) << c.name;
    }
}

// The save fuzzer's check over its seeds: some of them once came back other than written.
TEST_F(SaveRoundTripTest, FuzzSeedsComeBackAsWritten)
{
    // The fuzzer picks the game by the input's length.
    const char* const games[] = {"main_game_1", "quest_1", "puzzle_1"};
    const std::filesystem::path seeds = testsupport::resourcesDir().parent_path() / "fuzz" / "corpus" / "save";
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        const std::string bytes = testsupport::readFileBytes(entry.path());
        // As there, only well-formed text is held to the round trip.
        if (!isValidUtf8(bytes))
            continue;
        const char* game = games[bytes.size() % 3];
        const Written first = loadAndWrite(game, bytes);
        EXPECT_EQ(loadAndWrite(game, first.tree).tree, first.tree) << entry.path().filename() << " as " << game;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

} // namespace
