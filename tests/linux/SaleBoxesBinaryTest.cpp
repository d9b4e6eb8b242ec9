// The shop's sale boxes and widget in the game binary, in both window shapes, by replayed
// input files, checked by pixels: the main menu's in-app bonus box and the low-mana doubled
// sale lead to the mana shop, the super sale turns red and closes, and the main menu's sale
// widget buys its offer after asking.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

struct Replay {
    gamerun::GameRun run;
    std::map<int, host::Pixels> shots;
};

// Runs tests/data/linux/flow/<input>_<size>.txt on documents holding `config` (and the
// files given), reading the frames' screenshots; any fault in the run's log fails.
Replay replay(const testsupport::TempDir& dir, const std::string& input, const char* size, int frames,
              std::initializer_list<int> shots, const std::string& config,
              std::initializer_list<const char*> dataFiles = {})
{
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt", config);
    for (const char* file : dataFiles)
        std::filesystem::copy_file(testsupport::dataDir() / "linux" / file, docs / file);
    const std::string path = (testsupport::dataDir() / "linux" / "flow" / (input + "_" + size + ".txt")).string();
    Replay result;
    result.run = gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --seed 1 --log notice --size " + size +
                                           " --input '" + path + "'" + gamerun::screenshotFlags(dir, shots));
    EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
    gamerun::expectNoLogFaults(result.run.output);
    for (int frame : shots)
        EXPECT_TRUE(host::readPng((dir.path() / ("f" + std::to_string(frame) + ".png")).string(), result.shots[frame]))
            << frame;
    return result;
}

// A box with the red title band over the main menu, then the mana shop in its place.
struct Shape {
    const char* size;
    PixelBox ribbon;   // the left end of the box's red title band
    PixelBox grayIcon; // the white square of the gray frame's icon in the bonus box's row "011"
    PixelBox box;      // the whole box
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {
    {"1024x768", {236, 214, 290, 246}, {371, 426, 383, 438}, {212, 184, 812, 584}},
    {"768x1024", {108, 342, 162, 374}, {243, 554, 255, 566}, {84, 312, 684, 712}},
};

const auto kRibbonRed = gamerun::near(0xBA392E, 30);

void expectBoxThenManaShop(const Replay& run, const Shape& shape, int boxFrame, int shopFrame)
{
    gamerun::Lines lines(run.run.output);
    lines.next("screen shown: MainMenu");
    lines.next("screen shown: ShopMoney");
    const host::Pixels& box = run.shots.at(boxFrame);
    const host::Pixels& shop = run.shots.at(shopFrame);
    EXPECT_GT(gamerun::shareOf(box, shape.ribbon, kRibbonRed), 0.6) << "the box's title band";
    // The mana shop in the box's place, with no backdrop left over it.
    EXPECT_LT(gamerun::shareOf(shop, shape.ribbon, kRibbonRed), 0.05);
    EXPECT_GT(gamerun::changedShare(box, shop, shape.box), 0.6);
    EXPECT_LT(gamerun::shareOf(shop, {0, 0, 40, 40}, gamerun::near(0x000000, 12)), 0.5) << "a dark cover stayed";
}

std::string shapeName(const ::testing::TestParamInfo<Shape>& info)
{
    return info.param.size;
}

class InAppBonusBinary : public ::testing::TestWithParam<Shape> { };

// Eight elements opened in the first garden, the box switched on, and the 1000 mana offer
// with a bonus of 50 mana and 24 hours of the gray frame: the box shows its row "011".
TEST_P(InAppBonusBinary, TheMainMenusBonusBoxLeadsToTheManaShop)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, "inapp_bonus_shop", shape.size, 260, {150, 250},
                              "messagebox_inapp_bonus_show 1\ninapp3 "
                              "{\"id\":\"mana1000\",\"what\":\"mana1000\",\"bonus\":\"action_pack3\"}\n",
                              {"main_game_1_save.xml"});
    ASSERT_EQ(run.shots.size(), 2u);
    expectBoxThenManaShop(run, shape, 150, 250);
    EXPECT_GT(gamerun::shareOf(run.shots.at(150), shape.grayIcon, gamerun::near(0xFFFFFF, 8)), 0.8)
        << "the gray frame's row";
}

// A bonus of all three goods (dotted and gray frames, mana): the row "111" stands each icon
// with its text beside it, no text over the next icon.
TEST_P(InAppBonusBinary, AllThreeExtrasStandSideBySide)
{
    const Shape& shape = GetParam();
    const bool landscape = std::string(shape.size) == "1024x768";
    // The dotted frame's time, the gray frame's and the mana's icons, and the gray icon's tile.
    const PixelBox dottedTime = landscape ? PixelBox{358, 408, 430, 452} : PixelBox{230, 536, 302, 580};
    const PixelBox grayIcon = landscape ? PixelBox{437, 398, 505, 466} : PixelBox{309, 526, 377, 594};
    const PixelBox manaIcon = landscape ? PixelBox{590, 398, 658, 466} : PixelBox{462, 526, 530, 594};
    const PixelBox grayTile = landscape ? PixelBox{465, 426, 477, 438} : PixelBox{337, 554, 349, 566};
    testsupport::TempDir dir;
    const Replay run = replay(dir, "inapp_bonus_shop", shape.size, 160, {150},
                              "messagebox_inapp_bonus_show 1\ninapp3 "
                              "{\"id\":\"mana1000\",\"what\":\"mana1000\",\"bonus\":\"full_bonus\"}\n"
                              "bonus_pack_9 {\"name\":\"full_bonus\",\"items\":[{\"name\":\"dotted\",\"amount\":24},"
                              "{\"name\":\"gray\",\"amount\":24},{\"name\":\"mana\",\"amount\":100}]}\n",
                              {"main_game_1_save.xml"});
    ASSERT_EQ(run.shots.size(), 1u);
    const host::Pixels& box = run.shots.at(150);
    const auto ink = gamerun::near(0x8A3B12, 40);
    EXPECT_GT(gamerun::shareOf(box, dottedTime, ink), 0.05) << "the dotted frame's time beside its icon";
    EXPECT_GT(gamerun::shareOf(box, grayTile, gamerun::near(0xFFFFFF, 8)), 0.8) << "the gray frame's icon";
    EXPECT_LT(gamerun::shareOf(box, grayIcon, ink), 0.01) << "no text over the gray frame's icon";
    EXPECT_GT(gamerun::shareOf(box, manaIcon, gamerun::near(0x2A6FD6, 40)), 0.3) << "the mana's icon";
    EXPECT_LT(gamerun::shareOf(box, manaIcon, ink), 0.01) << "no text over the mana's icon";
}

INSTANTIATE_TEST_SUITE_P(Shapes, InAppBonusBinary, ::testing::ValuesIn(kShapes), shapeName);

class DoubledSaleBinary : public ::testing::TestWithParam<Shape> { };

// Low mana with the doubled sales on: the 5-second tick starts the low-mana sale and its box
// shows the 3000 mana pack doubled; the shop button opens the mana shop.
TEST_P(DoubledSaleBinary, TheLowManaSalesBoxLeadsToTheManaShop)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, "doubled_sale", shape.size, 480, {380, 470},
                              "auto_offers_enabled 1\ninapp_mulx2_bonuses_enabled 1\ninitgame_params_mana 50\n");
    ASSERT_EQ(run.shots.size(), 2u);
    expectBoxThenManaShop(run, shape, 380, 470);
    // The doubled amount in red right of the arrow: "6000" in the box's middle row.
    const PixelBox doubled{shape.box.x0 + 380, shape.box.y0 + 196, shape.box.x0 + 460, shape.box.y0 + 226};
    EXPECT_GT(gamerun::shareOf(run.shots.at(380), doubled, gamerun::near(0xC0281C, 40)), 0.15) << "the doubled mana";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DoubledSaleBinary, ::testing::ValuesIn(kShapes), shapeName);

// The super sale, per window shape: its title band and the whole box.
struct SuperSaleShape {
    const char* size;
    PixelBox band;
    PixelBox box;
    PixelBox counter; // the mana shop's mana counter
};

void PrintTo(const SuperSaleShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const SuperSaleShape kSuperSaleShapes[] = {
    {"1024x768", {236, 206, 290, 236}, {212, 174, 812, 594}, {950, 28, 1004, 56}},
    {"768x1024", {108, 334, 162, 364}, {84, 302, 684, 722}, {694, 28, 748, 56}},
};

class SuperSaleBinary : public ::testing::TestWithParam<SuperSaleShape> { };

// With the super sale on and no starter kit, buying the 1000 mana pack in the mana shop shows
// the blue super-sale box instead; a refusal turns it red, a second one closes it, buying
// nothing and leaving no cover over the shop.
TEST_P(SuperSaleBinary, ARefusedSuperSaleTurnsRedThenCloses)
{
    const SuperSaleShape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, "super_sale", shape.size, 470, {190, 330, 380, 460},
                              "auto_offers_minPrior_enabled 1\ndisable_starter_kit_inapp 1\n");
    ASSERT_EQ(run.shots.size(), 4u);
    gamerun::Lines(run.run.output).next("screen shown: ShopMoney");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "docs" / "purchases.xml")) << "a refused sale buys nothing";
    EXPECT_GT(gamerun::shareOf(run.shots.at(330), shape.band, gamerun::near(0x3678D0, 30)), 0.6)
        << "the blue first page";
    EXPECT_GT(gamerun::shareOf(run.shots.at(380), shape.band, gamerun::near(0xBD3A2F, 30)), 0.6)
        << "the red second page";
    EXPECT_LT(gamerun::changedShare(run.shots.at(190), run.shots.at(460), shape.box), 0.05) << "the shop as it was";
}

// Regression: "Take it" opened a second, empty super-sale box ("0 mana") and bought nothing,
// as the sale's own pack was taken over as a sale of its own. It buys the pack: the reward box
// in the sale box's place, the mana counted and the purchase finished.
TEST_P(SuperSaleBinary, TakingTheSuperSaleBuysItsPack)
{
    const SuperSaleShape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, "super_sale_take", shape.size, 560, {330, 420, 550},
                              "auto_offers_minPrior_enabled 1\ndisable_starter_kit_inapp 1\n");
    ASSERT_EQ(run.shots.size(), 3u);
    EXPECT_GT(gamerun::shareOf(run.shots.at(330), shape.band, gamerun::near(0x3678D0, 30)), 0.6) << "the sale box";
    EXPECT_LT(gamerun::shareOf(run.shots.at(420), shape.band, gamerun::near(0x3678D0, 30)), 0.05) << "no second box";
    EXPECT_GT(gamerun::shareOf(run.shots.at(420), shape.box, gamerun::near(0xEDE3C8, 40)), 0.3) << "the reward box";
    EXPECT_GT(gamerun::changedShare(run.shots.at(330), run.shots.at(550), shape.counter), 0.02) << "the mana counted";
    const std::string purchases = testsupport::readFileBytes(dir.path() / "docs" / "purchases.xml");
    EXPECT_NE(purchases.find("name=\"mana1000_super\""), std::string::npos) << purchases;
    EXPECT_NE(purchases.find("status=\"4\""), std::string::npos) << purchases;
    const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    EXPECT_NE(config.find("initgame_params_mana_buy 1000\n"), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SuperSaleBinary, ::testing::ValuesIn(kSuperSaleShapes),
                         [](const ::testing::TestParamInfo<SuperSaleShape>& info) {
                             return std::string(info.param.size);
                         });

// The sale widget of the main menu, per window shape.
struct SaleShape {
    const char* size;
    PixelBox widgetBuy;   // the widget's buy button
    PixelBox parchment;   // a plain part of the confirmation box
    PixelBox counter;     // the mana counter
    int rewardX, rewardY; // the reward box's top left corner
};

void PrintTo(const SaleShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const SaleShape kSaleShapes[] = {
    {"1024x768", {600, 714, 692, 744}, {560, 420, 700, 440}, {940, 28, 1004, 60}, 262, 174},
    {"768x1024", {452, 604, 536, 628}, {432, 548, 572, 568}, {684, 28, 748, 60}, 134, 302},
};

// Regression: the reward box stacked three goods 55 px apart with 64 px rows, so icons overlapped
// and each amount printed over the next row's name, and a fourth good (the kit's bonus) was left
// out; its hints wore dots where the hint panel shows stars. The kit and its bonus, four goods:
// each row shows its good's one picture, with clear parchment between the rows.
void expectRewardRows(const host::Pixels& shot, int boxX, int boxY)
{
    // Rows of 64 px shrunk to fit four over the 222 px goods area (at 110 in the box), their
    // icons centred 52 px right of the area's left edge (at 90).
    constexpr float kPitch = 222.0f / 4.0f;
    constexpr int kHalf = 20; // within the shrunk icon's half size
    // The mana's blue, the small hint's gold star, the hint's green, the big hint's rose.
    const std::uint32_t icons[] = {0x2A6FD6, 0xD7A435, 0x5DBD7A, 0xC96182};
    for (int row = 0; row < 4; ++row) {
        const int centreX = boxX + 90 + 52;
        const int centreY = boxY + 110 + static_cast<int>(kPitch * (static_cast<float>(row) + 0.5f));
        const PixelBox icon{centreX - kHalf, centreY - kHalf, centreX + kHalf, centreY + kHalf};
        EXPECT_GT(gamerun::shareOf(shot, icon, gamerun::near(icons[row], 30)), 0.2) << "the icon of row " << row;
        for (int other = 0; other < 4; ++other)
            if (other != row)
                EXPECT_LT(gamerun::shareOf(shot, icon, gamerun::near(icons[other], 20)), 0.02)
                    << "row " << row << " wears row " << other << "'s picture";
        if (row == 3)
            continue;
        // The band between this row and the next, under the icon and the texts: parchment only.
        const int below = static_cast<int>(kPitch * (static_cast<float>(row) + 1.0f));
        const PixelBox gap{centreX - 24, boxY + 110 + below - 2, centreX + 200, boxY + 110 + below + 2};
        EXPECT_GT(gamerun::shareOf(shot, gap, gamerun::near(0xECDFC0, 28)), 0.98) << "the gap under row " << row;
    }
}

class SaleWidgetBinary : public ::testing::TestWithParam<SaleShape> { };

// A fresh game offers the starter kit with its bonus: back from the options, the main menu
// shows the widget; its buy button asks in a box whose buy button buys the kit, the reward box
// shows the kit's goods and its bonus, and the widget goes, as no other offer carries a running
// bonus.
TEST_P(SaleWidgetBinary, TheMainMenusSaleWidgetBuysItsOfferAfterAsking)
{
    const SaleShape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, "sale_widget_buy", shape.size, 430, {290, 345, 400, 420}, "");
    ASSERT_EQ(run.shots.size(), 4u);
    gamerun::Lines lines(run.run.output);
    lines.next("screen shown: Options");
    lines.next("screen shown: MainMenu");
    lines.next("Asking for info for name inappStarterKit");
    const std::string purchases = testsupport::readFileBytes(dir.path() / "docs" / "purchases.xml");
    EXPECT_NE(purchases.find("name=\"inappStarterKit\""), std::string::npos) << purchases;
    const auto buttonGreen = gamerun::near(0x379741, 30);
    EXPECT_GT(gamerun::shareOf(run.shots.at(290), shape.widgetBuy, buttonGreen), 0.4) << "the widget's buy button";
    EXPECT_GT(gamerun::shareOf(run.shots.at(345), shape.parchment, gamerun::near(0xF0E4C7, 20)), 0.6)
        << "the confirmation box";
    expectRewardRows(run.shots.at(400), shape.rewardX, shape.rewardY);
    EXPECT_LT(gamerun::shareOf(run.shots.at(420), shape.widgetBuy, buttonGreen), 0.05) << "the widget went";
    EXPECT_GT(gamerun::changedShare(run.shots.at(290), run.shots.at(420), shape.counter), 0.02)
        << "the counter shows the kit's mana";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SaleWidgetBinary, ::testing::ValuesIn(kSaleShapes),
                         [](const ::testing::TestParamInfo<SaleShape>& info) { return std::string(info.param.size); });

} // namespace
