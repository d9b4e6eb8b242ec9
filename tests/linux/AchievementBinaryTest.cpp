// An achievement in the game binary, in both window shapes: on a prepared first garden an
// element combined with itself unlocks its achievement; back on the groups the notice drops in
// with the achievement's medal, and the achievements' save holds it unlocked and announced.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

// The medal of "605892" (drawn by the achievements' pictures script) and its gold rim.
constexpr std::uint32_t kMirrorMedal = 0xDD885E;
constexpr std::uint32_t kRimGold = 0xF4D03F;

struct MirrorShape {
    const char* size;
    const char* input;
    // The notice's icon once it has dropped in, a second and a half after the groups came back.
    PixelBox noticeIcon;
    int noticeFrame;
};

void PrintTo(const MirrorShape& shape, std::ostream* out)
{
    *out << shape.size;
}

class AchievementBinary : public testing::TestWithParam<MirrorShape> { };

host::Pixels noticeShot(const testsupport::TempDir& dir, int frame)
{
    host::Pixels pixels;
    const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

TEST_P(AchievementBinary, AnElementCombinedWithItselfShowsTheAchievementNotice)
{
    const MirrorShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               docs / "main_game_1_save.xml");
    // The daily bonus box, due after this first reaction, would cover the notice.
    testsupport::writeFileBytes(docs / "config.txt", "social_net_db_enabled 0\n");
    const std::string input = (testsupport::dataDir() / "linux" / "input" / shape.input).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 850 --size ") + shape.size +
                                  " --seed 5 --log notice --resources '" + testsupport::resourcesDir().string() +
                                  "' --input '" + input + "'" +
                                  gamerun::screenshotFlags(dir, {340, shape.noticeFrame}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: Groups");
    lines.next("screen shown: Reaction");
    lines.next("screen shown: Groups");

    // Before the combination no notice is there.
    const host::Pixels before = noticeShot(dir, 340);
    EXPECT_LT(gamerun::shareOf(before, shape.noticeIcon, gamerun::near(kMirrorMedal, 24)), 0.01);
    const host::Pixels notice = noticeShot(dir, shape.noticeFrame);
    EXPECT_GT(gamerun::shareOf(notice, shape.noticeIcon, gamerun::near(kMirrorMedal, 24)), 0.3) << "the medal";
    EXPECT_GT(gamerun::shareOf(notice, shape.noticeIcon, gamerun::near(kRimGold, 40)), 0.05) << "its rim";

    const std::string save = testsupport::readFileBytes(docs / "achievements_save.xml");
    EXPECT_NE(save.find(R"(done="1" animationComplete="1" openfeintid="605892")"), std::string::npos) << save;
    const std::string log = testsupport::readFileBytes(docs / "notifications_save.xml");
    EXPECT_NE(log.find("<Msg>ACH_MIRROR</Msg>"), std::string::npos) << log;
    EXPECT_NE(log.find("<ClickParam>Achievements</ClickParam>"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AchievementBinary,
    testing::Values(MirrorShape{"1024x768", "achievement_mirror_1024x768.txt", {48, 24, 96, 72}, 790},
                    MirrorShape{"768x1024", "achievement_mirror_768x1024.txt", {188, 144, 236, 192}, 820}));

} // namespace
