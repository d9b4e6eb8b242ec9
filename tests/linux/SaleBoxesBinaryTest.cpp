// The shop's sale boxes and widget in the game binary, in both window shapes, by replayed
// input files, checked by pixels: with the in-app bonus box switched on and an offer that
// carries a bonus, the main menu shows the bonus box once and its shop button opens the mana
// shop; the main menu's sale widget buys its offer after asking.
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

// The sale widget of the main menu, per window shape.
struct SaleShape {
    const char* size;
    PixelBox widgetBuy; // the widget's buy button
    PixelBox parchment; // a plain part of the confirmation box
    PixelBox counter;   // the mana counter
};

void PrintTo(const SaleShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const SaleShape kSaleShapes[] = {
    {"1024x768", {216, 576, 308, 604}, {560, 420, 700, 440}, {940, 28, 1004, 60}},
    {"768x1024", {640, 931, 732, 959}, {432, 548, 572, 568}, {684, 28, 748, 60}},
};

class SaleWidgetBinary : public ::testing::TestWithParam<SaleShape> { };

// A fresh game offers the starter kit with its bonus: back from the options, the main menu
// shows the widget; its buy button asks in a box whose buy button buys the kit, and the
// widget goes, as no other offer carries a running bonus.
TEST_P(SaleWidgetBinary, TheMainMenusSaleWidgetBuysItsOfferAfterAsking)
{
    const SaleShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("sale_widget_buy_") + shape.size + ".txt")).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 430 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                  input + "'" + gamerun::screenshotFlags(dir, {290, 345, 420}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: Options");
    lines.next("screen shown: MainMenu");
    lines.next("Asking for info for name inappStarterKit");
    const std::string purchases = testsupport::readFileBytes(dir.path() / "docs" / "purchases.xml");
    EXPECT_NE(purchases.find("name=\"inappStarterKit\""), std::string::npos) << purchases;

    host::Pixels menu, box, bought;
    ASSERT_TRUE(host::readPng((dir.path() / "f290.png").string(), menu));
    ASSERT_TRUE(host::readPng((dir.path() / "f345.png").string(), box));
    ASSERT_TRUE(host::readPng((dir.path() / "f420.png").string(), bought));
    EXPECT_GT(gamerun::shareOf(menu, shape.widgetBuy, gamerun::near(0x379741, 30)), 0.4) << "the widget's buy button";
    EXPECT_GT(gamerun::shareOf(box, shape.parchment, gamerun::near(0xF0E4C7, 20)), 0.6) << "the confirmation box";
    EXPECT_LT(gamerun::shareOf(bought, shape.widgetBuy, gamerun::near(0x379741, 30)), 0.05) << "the widget went";
    EXPECT_GT(gamerun::changedShare(menu, bought, shape.counter), 0.02) << "the counter shows the kit's mana";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SaleWidgetBinary, ::testing::ValuesIn(kSaleShapes),
                         [](const ::testing::TestParamInfo<SaleShape>& info) { return std::string(info.param.size); });

} // namespace
