// The cloud saves reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: on this host nobody is logged in to
// Facebook, so the main menu's cloud button opens the cloud dialog of an unknown cloud, with
// the device's progress, the login button and grey upload and download; its close button
// takes it away again, and its grey upload explains in a box that leads back to it.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>

namespace {

using gamerun::GameRun;
using gamerun::PixelBox;

struct Shape {
    const char* name;
    const char* size;
    PixelBox cloudButton; // on the main menu
    PixelBox panel;       // the dialog's paper, between the columns' titles and the lines
    PixelBox facebook;    // the login button
    PixelBox upload;      // the grey upload button, its face under the text
    PixelBox download;
    PixelBox infoButton; // the middle button of the info box
    PixelBox badge;      // on the cloud button's corner
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

// The dialog's origin: (212, 184) in the landscape window, (84, 312) in the portrait one.
constexpr PixelBox inDialog(int x, int y, int x0, int y0, int x1, int y1)
{
    return {x + x0, y + y0, x + x1, y + y1};
}

const Shape kShapes[] = {
    {"Landscape",
     "1024x768",
     {300, 622, 364, 680},
     inDialog(212, 184, 300, 96, 560, 124),
     inDialog(212, 184, 350, 280, 530, 310),
     inDialog(212, 184, 100, 368, 240, 376),
     inDialog(212, 184, 360, 368, 500, 376),
     {452, 462, 572, 500},
     {350, 612, 370, 632}},
    {"Portrait",
     "768x1024",
     {28, 800, 92, 860},
     inDialog(84, 312, 300, 96, 560, 124),
     inDialog(84, 312, 350, 280, 530, 310),
     inDialog(84, 312, 100, 368, 240, 376),
     inDialog(84, 312, 360, 368, 500, 376),
     {324, 590, 444, 628},
     {78, 790, 98, 810}},
};

constexpr int kMenuFrame = 50;
constexpr int kDialogFrame = 120;
constexpr int kGoneFrame = 200;

const auto kSkyBlue = [](std::uint32_t p) {
    return gamerun::channel(p, 2) > 150 && gamerun::channel(p, 2) > gamerun::channel(p, 0) + 40;
};
const auto kFacebookBlue = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return b > 130 && b > r + 60 && g < b;
};
const auto kPaper = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return r > 200 && g > 180 && b > 130 && r >= b;
};
const auto kGreen = [](std::uint32_t p) {
    const int g = gamerun::channel(p, 1);
    return g > 110 && g > gamerun::channel(p, 0) + 40 && g > gamerun::channel(p, 2) + 40;
};
const auto kBadgeRed = [](std::uint32_t p) {
    return gamerun::channel(p, 0) > 150 && gamerun::channel(p, 1) < 110 && gamerun::channel(p, 2) < 110;
};
const auto kGrey = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return r > 110 && r < 200 && std::abs(r - g) < 14 && std::abs(r - b) < 20;
};

class CloudSyncBinary : public testing::TestWithParam<Shape> {
protected:
    GameRun run(const std::string& input, int frames, std::initializer_list<int> shots)
    {
        const std::string path =
            (testsupport::dataDir() / "linux" / "input" / (input + "_" + GetParam().size + ".txt")).string();
        return gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --seed 4 --log notice --size " +
                                         GetParam().size + " --input '" + path + "'" +
                                         gamerun::screenshotFlags(dir, shots));
    }

    testsupport::TempDir dir;
};

TEST_P(CloudSyncBinary, WithoutALoginTheCloudButtonOpensTheNoFacebookDialog)
{
    const Shape& shape = GetParam();
    const GameRun game = run("cloud_no_facebook", 230, {kMenuFrame, kDialogFrame, kGoneFrame});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);

    const host::Pixels menu = gamerun::readShot(dir, kMenuFrame);
    const host::Pixels dialog = gamerun::readShot(dir, kDialogFrame);
    const host::Pixels gone = gamerun::readShot(dir, kGoneFrame);
    EXPECT_GT(gamerun::shareOf(menu, shape.cloudButton, kSkyBlue), 0.35) << "the cloud button";
    EXPECT_LT(gamerun::shareOf(menu, shape.panel, kPaper), 0.05) << "no dialog yet";
    // A fresh save has opened more than four main-game elements: the badge invites a sync.
    EXPECT_GT(gamerun::shareOf(menu, shape.badge, kBadgeRed), 0.3) << "the badge";

    EXPECT_GT(gamerun::shareOf(dialog, shape.panel, kPaper), 0.8) << "the dialog's paper";
    EXPECT_GT(gamerun::shareOf(dialog, shape.facebook, kFacebookBlue), 0.6) << "the login button";
    EXPECT_GT(gamerun::shareOf(dialog, shape.upload, kGrey), 0.5) << "upload is grey";
    EXPECT_GT(gamerun::shareOf(dialog, shape.download, kGrey), 0.5) << "download is grey";

    EXPECT_LT(gamerun::shareOf(gone, shape.panel, kPaper), 0.05) << "closed";
    EXPECT_LT(gamerun::shareOf(gone, shape.facebook, kFacebookBlue), 0.05);
    EXPECT_GT(gamerun::shareOf(gone, shape.cloudButton, kSkyBlue), 0.35) << "back on the main menu";
    EXPECT_LT(gamerun::shareOf(gone, shape.badge, kBadgeRed), 0.05) << "the press ended the badge";
}

// The grey upload explains itself in an info box; its button leads back to the dialog, so the
// player is never left without a way on.
TEST_P(CloudSyncBinary, TheGreyUploadExplainsAndLeadsBackToTheDialog)
{
    const Shape& shape = GetParam();
    const GameRun game = run("cloud_info", 340, {180, 260, 330});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);

    const host::Pixels info = gamerun::readShot(dir, 180);
    const host::Pixels back = gamerun::readShot(dir, 260);
    const host::Pixels closed = gamerun::readShot(dir, 330);
    EXPECT_GT(gamerun::shareOf(info, shape.infoButton, kGreen), 0.5) << "the info box's button";
    EXPECT_LT(gamerun::shareOf(info, shape.facebook, kFacebookBlue), 0.05) << "the dialog has gone meanwhile";
    EXPECT_GT(gamerun::shareOf(back, shape.facebook, kFacebookBlue), 0.6) << "the dialog is back";
    EXPECT_GT(gamerun::shareOf(back, shape.upload, kGrey), 0.5);
    EXPECT_LT(gamerun::shareOf(back, shape.infoButton, kGreen), 0.05);
    EXPECT_LT(gamerun::shareOf(closed, shape.panel, kPaper), 0.05) << "closed";
    EXPECT_GT(gamerun::shareOf(closed, shape.cloudButton, kSkyBlue), 0.35) << "back on the main menu";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, CloudSyncBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
