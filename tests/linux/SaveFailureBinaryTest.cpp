// Saves that cannot be written, in the game binary. Under a file size limit that the first
// garden's save outgrows, the files of a reaction (the game's save, the opened elements, the
// configuration) land together or not at all, so after a restart they agree; and on a full
// file system the player is told in a box, in the game's words.
#include "GameRunSupport.h"

#include "linux/AtomicFile.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/statvfs.h>

namespace {

using gamerun::GameRun;

struct SaveShape {
    const char* size;
    gamerun::PixelBox panel; // the message box's panel between its text and its button
};

void PrintTo(const SaveShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const SaveShape kSaveShapes[] = {
    {"1024x768", {300, 395, 420, 440}},
    {"768x1024", {172, 520, 292, 565}},
};

bool holds(const std::filesystem::path& file, const std::string& text)
{
    return testsupport::readFileBytes(file).find(text) != std::string::npos;
}

class SaveFailureBinary : public ::testing::TestWithParam<SaveShape> { };

// Regression: with the disk nearly full, the opened elements' file listed an element that the
// game's own save did not (the smaller file landed, the larger did not). The landscape play
// screen's first combination; the portrait one plays its tutorial first.
TEST(SaveFailureBinaryRun, TheFilesOfAReactionAgreeAfterARestart)
{
    const std::string size = "1024x768";
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    ASSERT_EQ(gamerun::runGame(dir, "--frames 150 --seed 1 --log notice --size " + size).exitCode, 0);
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / ("first_combination_full_disk_" + size + ".txt")).string();
    const GameRun limited =
        gamerun::runGame(dir, "--frames 690 --seed 1 --log notice --size " + size + " --input '" + input + "'", "",
                         // Its log goes through a pipe: the limit is for the game's files.
                         "bash -c 'set -o pipefail; prlimit --fsize=2450 \"$0\" \"$@\" 2>&1 | cat' ");
    ASSERT_EQ(limited.exitCode, 0) << limited.output;
    gamerun::Lines lines(limited.output);
    lines.next("The player is told that");
    lines.next("screen shown: ReactionResult");
    // The reaction's files went to the disk as one write, and failed as one.
    const std::size_t group = limited.output.find("opened_elements_save.xml, ");
    ASSERT_NE(group, std::string::npos) << limited.output;
    const std::size_t begin = limited.output.rfind('\n', group) + 1;
    const std::string line = limited.output.substr(begin, limited.output.find('\n', group) - begin);
    EXPECT_NE(line.find("main_game_1_save.xml"), std::string::npos) << line;
    EXPECT_NE(line.find("config.txt"), std::string::npos) << line;
    EXPECT_FALSE(holds(docs / "main_game_1_save.xml", "Grass")) << "the game's save outgrew the limit";
    EXPECT_FALSE(holds(docs / "opened_elements_save.xml", "Grass")) << "landed without the game's save";

    // With room again the next start writes one consistent state.
    const GameRun next = gamerun::runGame(dir, "--frames 150 --seed 1 --log notice --size " + size);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(holds(docs / "main_game_1_save.xml", "Grass"), holds(docs / "opened_elements_save.xml", "Grass"));
}

// A full file system (a small tmpfs; mounting needs root, skipped otherwise): every save
// fails, and the main menu shows the box that says so.
TEST_P(SaveFailureBinary, ThePlayerIsToldWhenSavesCannotBeWritten)
{
    const SaveShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    const gamerun::SmallTmpfs tmpfs(docs);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.error();
    const std::string flags = std::string("--frames 200 --seed 1 --log notice --size ") + shape.size;
    const GameRun fresh = gamerun::runGame(dir, flags + gamerun::screenshotFlags(dir, {190}));
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    host::Pixels menu;
    ASSERT_TRUE(host::readPng((dir.path() / "f190.png").string(), menu));
    EXPECT_EQ(fresh.output.find("The player is told"), std::string::npos) << "no box while saves land";

    struct statvfs info { };
    ASSERT_EQ(::statvfs(docs.c_str(), &info), 0);
    ASSERT_TRUE(
        host::writeFileAtomically((docs / "filler").string(), std::string(info.f_bavail * info.f_frsize - 4096, 'f')));
    // Whatever room is left is taken in small pieces.
    for (int i = 0; i < 64; ++i)
        (void)host::writeFileAtomically((docs / ("filler" + std::to_string(i))).string(), std::string(512, 'f'));

    const GameRun full = gamerun::runGame(dir, flags + gamerun::screenshotFlags(dir, {190}));
    ASSERT_EQ(full.exitCode, 0) << full.output;
    gamerun::Lines(full.output).next("The player is told that");
    host::Pixels told;
    ASSERT_TRUE(host::readPng((dir.path() / "f190.png").string(), told));
    EXPECT_GT(gamerun::shareOf(told, shape.panel, gamerun::near(0xEFE4C8, 40)), 0.8) << "the box's panel";
    EXPECT_LT(gamerun::shareOf(menu, shape.panel, gamerun::near(0xEFE4C8, 40)), 0.2) << "the menu alone";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SaveFailureBinary, ::testing::ValuesIn(kSaveShapes),
                         [](const ::testing::TestParamInfo<SaveShape>& info) { return std::string(info.param.size); });

} // namespace
