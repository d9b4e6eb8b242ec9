// The testers' "fill_saves" setting in the game binary (built with debug codes): a start with it
// on turns it off, completes the games and leaves every achievement unlocked in the achievements'
// save; with it off the start fills nothing.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct FillCase {
    const char* setting;
    bool filled;
};

void PrintTo(const FillCase& c, std::ostream* out)
{
    *out << "fill_saves " << c.setting;
}

class FillSavesBinary : public testing::TestWithParam<FillCase> { };

TEST_P(FillSavesBinary, TheSettingFillsTheSavesOnceAtStart)
{
    if (!VY_DEBUG_CODES)
        GTEST_SKIP() << "the fill is a debug path: this build has no debug codes";
    const FillCase& c = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt", std::string("fill_saves ") + c.setting + "\nmusic 0\n");
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames 240 --seed 2 --log notice --resources '" +
                                                           testsupport::resourcesDir().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    EXPECT_NE(run.output.find("screen shown: MainMenu"), std::string::npos) << run.output;

    const std::string definitions =
        testsupport::readFileBytes(testsupport::resourcesDir() / "data" / "achievements.xml");
    const std::size_t defined = gamerun::occurrences(definitions, "<Achievement ");
    ASSERT_GT(defined, 20u);
    const std::string save = testsupport::readFileBytes(docs / "achievements_save.xml");
    // Unfilled, the start may leave the save unwritten; filled, it holds every achievement done.
    if (c.filled)
        EXPECT_EQ(gamerun::occurrences(save, "<Achievement "), defined) << save;
    EXPECT_EQ(gamerun::occurrences(save, "done=\"1\""), c.filled ? defined : 0u) << save;
    EXPECT_EQ(run.output.find("fill_saves: every game") != std::string::npos, c.filled) << run.output;
    const std::string firstGame = testsupport::readFileBytes(docs / "main_game_1_save.xml");
    EXPECT_EQ(firstGame.find("completed=\"1\"") != std::string::npos, c.filled) << firstGame;
    // The setting acts once: the start turns it off.
    EXPECT_NE(testsupport::readFileBytes(docs / "config.txt").find("fill_saves 0\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Settings, FillSavesBinary, testing::Values(FillCase{"1", true}, FillCase{"0", false}));

} // namespace
