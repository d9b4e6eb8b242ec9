// The game binary killed (SIGKILL) between the renames of a reaction's saves: the replayed
// player makes the first combination (Earth and Seed make Grass), and the run is killed on
// entering each file step of the group that writes it, the journal already in place. The next
// start on the same documents finishes the group: the game's save and the opened elements
// both hold the Grass.
#include "GameRunSupport.h"

#include "linux/AtomicFile.h"
#include "support/KillAtFileStep.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using gamerun::GameRun;

struct Shape {
    const char* size;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {{"1024x768"}, {"768x1024"}};

constexpr const char* kGameSave = "main_game_1_save.xml";
constexpr const char* kOpened = "opened_elements_save.xml";

bool holdsGrass(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error) && testsupport::readFileBytes(file).find("Grass") != std::string::npos;
}

// The journal on disk is the reaction's: it lists the game's save, whose new data (still in
// its temporary file, or renamed already) holds the Grass.
bool reactionJournal(const std::filesystem::path& docs)
{
    std::error_code error;
    const std::filesystem::path journal = docs / host::kGroupJournalName;
    if (!std::filesystem::exists(journal, error))
        return false;
    const std::string text = testsupport::readFileBytes(journal);
    const std::size_t line = text.find(std::string("\t") + kGameSave + "\n");
    if (line == std::string::npos || text.find(std::string("\t") + kOpened + "\n") == std::string::npos)
        return false;
    const std::size_t start = text.rfind('\n', line) + 1;
    const std::filesystem::path temp = docs / text.substr(start, line - start);
    return std::filesystem::exists(temp, error) ? holdsGrass(temp) : holdsGrass(docs / kGameSave);
}

// The saves before the reaction: a start as far as the main menu, made once and copied into
// each kill point's folder.
void startAsFarAsTheMenu(const testsupport::TempDir& dir, const Shape& shape)
{
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 150 --seed 1 --log notice --size ") + shape.size);
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

void copyStart(const testsupport::TempDir& from, const testsupport::TempDir& to)
{
    for (const char* folder : {"docs", "cache"}) {
        std::error_code error;
        if (std::filesystem::exists(from.path() / folder, error))
            std::filesystem::copy(from.path() / folder, to.path() / folder, std::filesystem::copy_options::recursive);
    }
}

class SaveGroupKillBinary : public ::testing::TestWithParam<Shape> { };

TEST_P(SaveGroupKillBinary, AKillBetweenTheRenamesOfAReactionIsFinishedAtTheNextStart)
{
    const Shape& shape = GetParam();
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("first_combination_") + shape.size + ".txt"))
            .string();
    testsupport::TempDir started;
    ASSERT_NO_FATAL_FAILURE(startAsFarAsTheMenu(started, shape));
    int mixesSeen = 0;
    int killAt = 1;
    for (;; ++killAt) {
        ASSERT_LT(killAt, 20) << "the reaction's group never ended";
        SCOPED_TRACE("killed on entering the group's step " + std::to_string(killAt));
        testsupport::TempDir dir;
        const std::filesystem::path docs = dir.path() / "docs";
        copyStart(started, dir);

        const std::string output = (dir.path() / "killed.txt").string();
        const std::string docsArg = docs.string();
        const std::string cacheArg = (dir.path() / "cache").string();
        const auto prepare = [&] {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0)
                ::_exit(5);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        };
        const auto play = [&] {
            ::execl(VY_GAME_BINARY, VY_GAME_BINARY, "--headless", "--draw-shots-only", "--documents", docsArg.c_str(),
                    "--cache", cacheArg.c_str(), "--frames", "700", "--seed", "1", "--log", "notice", "--size",
                    shape.size, "--input", input.c_str(), static_cast<char*>(nullptr));
            ::_exit(6);
        };
        int groupStep = -1; // the steps of the reaction's group since its journal went in place
        bool mix = false;
        const auto killHere = [&](const std::vector<std::string>& steps) {
            if (steps.back() == std::string("rename ") + host::kGroupJournalName) {
                groupStep = 0; // entering: the journal is not in place yet
                return false;
            }
            if (groupStep < 0 || !reactionJournal(docs))
                return false;
            if (++groupStep != killAt)
                return false;
            mix = holdsGrass(docs / kGameSave) != holdsGrass(docs / kOpened);
            return true;
        };
        const testsupport::FileStepRun run = testsupport::killAtFileStep(prepare, play, killHere);
        if (!run.traced)
            GTEST_SKIP() << "cannot trace a child here";
        const std::string killedLog = testsupport::readFileBytes(output);
        ASSERT_NE(killedLog.find("screen shown: Reaction"), std::string::npos) << killedLog;
        if (run.finished) {
            // Every step of the group has been a kill point.
            ASSERT_GT(killAt, 2);
            EXPECT_TRUE(holdsGrass(docs / kGameSave) && holdsGrass(docs / kOpened)) << killedLog;
            break;
        }
        ASSERT_TRUE(run.killed) << killedLog;
        ASSERT_TRUE(std::filesystem::exists(docs / host::kGroupJournalName));
        mixesSeen += mix ? 1 : 0;

        const GameRun next =
            gamerun::runGame(dir, std::string("--frames 150 --seed 1 --log notice --size ") + shape.size);
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_NE(next.output.find("cut short was finished"), std::string::npos) << next.output;
        EXPECT_TRUE(holdsGrass(docs / kGameSave)) << "the game's save lost the reaction";
        EXPECT_TRUE(holdsGrass(docs / kOpened)) << "the opened elements lost the reaction";
        EXPECT_FALSE(std::filesystem::exists(docs / host::kGroupJournalName));
    }
    // Killed after one of the two files was renamed and before the other: the disk held a mix
    // that only the journal mends.
    EXPECT_GE(mixesSeen, 1);
}

// Killed from inside the game (--kill-on) at the events of a reaction, wherever the writer
// thread then is in the group: after the restart the two files agree.
TEST_P(SaveGroupKillBinary, AKillAtTheEventsOfAReactionLeavesTheFilesAgreeingAfterTheRestart)
{
    const Shape& shape = GetParam();
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("first_combination_") + shape.size + ".txt"))
            .string();
    testsupport::TempDir started;
    ASSERT_NO_FATAL_FAILURE(startAsFarAsTheMenu(started, shape));
    for (const char* event :
         {"event_element_reaction", "event_element_opened", "event_element_discovered", "event_in_reaction_result"}) {
        SCOPED_TRACE(event);
        testsupport::TempDir dir;
        const std::filesystem::path docs = dir.path() / "docs";
        const std::string flags = std::string("--frames 700 --seed 1 --log notice --size ") + shape.size;
        copyStart(started, dir);
        const GameRun killed = gamerun::runGame(dir, flags + " --input '" + input + "' --kill-on " + event);
        if (killed.exitCode == 2 && killed.output.find("unknown option '--kill-on'") != std::string::npos)
            GTEST_SKIP() << "a build without debug codes has no --kill-on";
        EXPECT_TRUE(killed.exitCode == 137 || killed.exitCode == -1) << killed.exitCode << "\n" << killed.output;
        EXPECT_EQ(killed.output.find("peak resident memory"), std::string::npos) << "the run ended by itself";

        const GameRun next =
            gamerun::runGame(dir, std::string("--frames 150 --seed 1 --log notice --size ") + shape.size);
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(holdsGrass(docs / kGameSave), holdsGrass(docs / kOpened));
        EXPECT_FALSE(std::filesystem::exists(docs / host::kGroupJournalName));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SaveGroupKillBinary, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
