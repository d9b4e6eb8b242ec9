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
#include <sstream>
#include <string>
#include <vector>

namespace {

using gamerun::PixelBox;

// The run's errors, but for the portrait wait screen's missing spinner picture, which every
// portrait purchase meets (the wait screen looks for it in the portrait resolution folder).
std::vector<std::string> errorsBesidesTheSpinner(const std::string& output)
{
    std::vector<std::string> errors;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("OF_ERROR") != std::string::npos && line.find("interface/waiting.png") == std::string::npos)
            errors.push_back(line);
    return errors;
}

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
    EXPECT_EQ(errorsBesidesTheSpinner(run.output), std::vector<std::string>{}) << run.output;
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

// The super sale, per window shape: its title band and the whole box.
struct SuperSaleShape {
    const char* size;
    PixelBox band;
    PixelBox box;
};

void PrintTo(const SuperSaleShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const SuperSaleShape kSuperSaleShapes[] = {
    {"1024x768", {236, 206, 290, 236}, {212, 174, 812, 594}},
    {"768x1024", {108, 334, 162, 364}, {84, 302, 684, 722}},
};

class SuperSaleBinary : public ::testing::TestWithParam<SuperSaleShape> { };

// With the super sale on and no starter kit, buying the 1000 mana pack in the mana shop shows
// the blue super-sale box instead; a refusal turns it red, a second one closes it, buying
// nothing and leaving no cover over the shop.
TEST_P(SuperSaleBinary, ARefusedSuperSaleTurnsRedThenCloses)
{
    const SuperSaleShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt", "auto_offers_minPrior_enabled 1\ndisable_starter_kit_inapp 1\n");
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("super_sale_") + shape.size + ".txt")).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 470 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                  input + "'" + gamerun::screenshotFlags(dir, {190, 330, 380, 460}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(errorsBesidesTheSpinner(run.output), std::vector<std::string>{}) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: ShopMoney");
    EXPECT_FALSE(std::filesystem::exists(docs / "purchases.xml")) << "a refused sale buys nothing";

    host::Pixels shop, blue, red, closed;
    ASSERT_TRUE(host::readPng((dir.path() / "f190.png").string(), shop));
    ASSERT_TRUE(host::readPng((dir.path() / "f330.png").string(), blue));
    ASSERT_TRUE(host::readPng((dir.path() / "f380.png").string(), red));
    ASSERT_TRUE(host::readPng((dir.path() / "f460.png").string(), closed));
    EXPECT_GT(gamerun::shareOf(blue, shape.band, gamerun::near(0x3678D0, 30)), 0.6) << "the blue first page";
    EXPECT_GT(gamerun::shareOf(red, shape.band, gamerun::near(0xBD3A2F, 30)), 0.6) << "the red second page";
    EXPECT_LT(gamerun::changedShare(shop, closed, shape.box), 0.05) << "the shop as it was";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SuperSaleBinary, ::testing::ValuesIn(kSuperSaleShapes),
                         [](const ::testing::TestParamInfo<SuperSaleShape>& info) {
                             return std::string(info.param.size);
                         });

class DoubledSaleBinary : public ::testing::TestWithParam<Shape> { };

// Low mana with the doubled sales on: the 5-second tick starts the low-mana sale and its box
// shows the 3000 mana pack doubled; the shop button opens the mana shop.
TEST_P(DoubledSaleBinary, TheLowManaSalesBoxLeadsToTheManaShop)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt",
                                "auto_offers_enabled 1\ninapp_mulx2_bonuses_enabled 1\ninitgame_params_mana 50\n");
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("doubled_sale_") + shape.size + ".txt")).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 480 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                  input + "'" + gamerun::screenshotFlags(dir, {380, 470}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: MainMenu");
    lines.next("screen shown: ShopMoney");

    host::Pixels box, shop;
    ASSERT_TRUE(host::readPng((dir.path() / "f380.png").string(), box));
    ASSERT_TRUE(host::readPng((dir.path() / "f470.png").string(), shop));
    EXPECT_GT(gamerun::shareOf(box, shape.ribbon, gamerun::near(0xBA392E, 30)), 0.6) << "the box's title band";
    // The doubled amount in red right of the arrow: "6000" in the box's middle row.
    const PixelBox doubled{shape.box.x0 + 380, shape.box.y0 + 196, shape.box.x0 + 460, shape.box.y0 + 226};
    EXPECT_GT(gamerun::shareOf(box, doubled, gamerun::near(0xC0281C, 40)), 0.15) << "the doubled mana";
    EXPECT_LT(gamerun::shareOf(shop, shape.ribbon, gamerun::near(0xBA392E, 30)), 0.05);
    EXPECT_GT(gamerun::changedShare(box, shop, shape.box), 0.6);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DoubledSaleBinary, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
