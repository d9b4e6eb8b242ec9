// The shop's sale boxes in the game binary: with the in-app bonus box switched on and an
// offer that carries a bonus, the main menu shows the bonus box once; its shop button opens
// the mana shop. In both window shapes, by a replayed input file, checked by pixels.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

struct Shape {
    const char* size;
    PixelBox ribbon;   // the left end of the box's red title band
    PixelBox grayIcon; // the white square of the gray frame's icon in the row "011"
    PixelBox box;      // the whole box
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {
    {"1024x768", {236, 214, 290, 246}, {366, 422, 386, 442}, {212, 184, 812, 584}},
    {"768x1024", {108, 342, 162, 374}, {238, 550, 258, 570}, {84, 312, 684, 712}},
};

// Eight elements opened in the first garden, the box switched on, and the 1000 mana offer
// with a bonus of 50 mana and 24 hours of the gray frame.
constexpr char kConfig[] = "messagebox_inapp_bonus_show 1\n"
                           "inapp3 {\"id\":\"mana1000\",\"what\":\"mana1000\",\"bonus\":\"action_pack3\"}\n";

class InAppBonusBinary : public ::testing::TestWithParam<Shape> { };

TEST_P(InAppBonusBinary, TheMainMenusBonusBoxLeadsToTheManaShop)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               docs / "main_game_1_save.xml");
    testsupport::writeFileBytes(docs / "config.txt", kConfig);
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("inapp_bonus_shop_") + shape.size + ".txt")).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 260 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                  input + "'" + gamerun::screenshotFlags(dir, {150, 250}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: MainMenu");
    lines.next("screen shown: ShopMoney");

    host::Pixels box, shop;
    ASSERT_TRUE(host::readPng((dir.path() / "f150.png").string(), box));
    ASSERT_TRUE(host::readPng((dir.path() / "f250.png").string(), shop));
    EXPECT_GT(gamerun::shareOf(box, shape.ribbon, gamerun::near(0xBA392E, 30)), 0.6) << "the box's title band";
    EXPECT_GT(gamerun::shareOf(box, shape.grayIcon, gamerun::near(0xFFFFFF, 8)), 0.8) << "the gray frame's row";
    // The mana shop in the box's place, with no backdrop left over it.
    EXPECT_LT(gamerun::shareOf(shop, shape.ribbon, gamerun::near(0xBA392E, 30)), 0.05);
    EXPECT_GT(gamerun::changedShare(box, shop, shape.box), 0.6);
    EXPECT_LT(gamerun::shareOf(shop, {0, 0, 40, 40}, gamerun::near(0x000000, 12)), 0.5) << "a dark cover stayed";
}

INSTANTIATE_TEST_SUITE_P(Shapes, InAppBonusBinary, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
