// The shop's goods in the game binary, in both window shapes, by replayed input files checked by
// pixels: the light box asks before it spends mana on charges; the shop's light rows show no
// fixed count; its status bar pictures the frames it times; No repeats for a day costs less than
// for ever; the extra offer row's button leads to the mana shop, whose packs show the one mana
// picture, the bolt of the mana icon; a refused purchase says so in the game's words; rows out of
// reach show their price.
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

using gamerun::channel;
using gamerun::PixelBox;

using gamerun::FlowReplay;

bool buttonGreen(std::uint32_t p)
{
    return channel(p, 1) > 150 && channel(p, 1) > channel(p, 0) + 50 && channel(p, 1) > channel(p, 2) + 50;
}

bool lightYellow(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 180 && channel(p, 2) < 150;
}

bool white(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 200 && channel(p, 2) > 200;
}

struct Shape {
    const char* size;
    // The light box: its "+4" button; the question's Yes; the status bar's light gauge.
    PixelBox chargesButton, yes, gauge;
    // The shop's top rows: the small hint's "+3", the three lights' count column.
    PixelBox hintCount;
    int lightRowY[3];
    int countX0, countX1;
    // The list's end: the extra offer row's button; the mana shop's 450 pack.
    PixelBox offersButton, smallPack;
    // The frames of the replays.
    int boxFrame, questionFrame, boughtFrame, shopTopFrame, shopEndFrame, boughtRepeatsFrame, manaShopFrame,
        offersFrames;
    // With 990 mana: the price on the buttons of Big hint (1000) and Endless light (3500), out of
    // reach, and of Hint (500); Big hint's "Buy"; the frame the shop shows in.
    PixelBox dearHintPrice, endlessLightPrice, hintPrice, dearHintBuy;
    int outOfReachFrame;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {
    {"1024x768",
     {530, 288, 760, 336},
     {312, 466, 430, 500},
     {804, 26, 838, 38},
     {670, 188, 720, 212},
     {464, 552, 640},
     650,
     740,
     {770, 610, 950, 650},
     {54, 232, 122, 264},
     230,
     320,
     430,
     350,
     440,
     590,
     710,
     720,
     {862, 361, 962, 391},
     {862, 625, 962, 655},
     {862, 273, 962, 303},
     {770, 361, 860, 391},
     330},
    {"768x1024",
     {430, 424, 600, 456},
     {184, 594, 302, 628},
     {556, 26, 588, 38},
     {452, 192, 500, 216},
     {468, 556, 644},
     440,
     512,
     {512, 838, 696, 878},
     {40, 232, 104, 264},
     230,
     320,
     430,
     450,
     550,
     690,
     810,
     820,
     {614, 365, 714, 395},
     {614, 629, 714, 659},
     {614, 277, 714, 307},
     {522, 365, 612, 395},
     430},
};

class ShopGoods : public ::testing::TestWithParam<Shape> { };

// No light and 1000 mana: the light box's "+4" for 200 mana closes the box and asks first, in
// the game's words with the price; Yes buys the four charges.
TEST_P(ShopGoods, TheLightBoxAsksBeforeItSpendsManaOnCharges)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const FlowReplay run = gamerun::replayFlow(dir, "light_box_buy", shape.size, 440,
                                               {shape.boxFrame, shape.questionFrame, shape.boughtFrame},
                                               "initgame_params_light_type 1\ninitgame_params_light_power 0\n");
    gamerun::Lines lines(run.run.output);
    lines.next("screen shown: Groups");
    const host::Pixels& box = run.shots.at(shape.boxFrame);
    const host::Pixels& question = run.shots.at(shape.questionFrame);
    const host::Pixels& bought = run.shots.at(shape.boughtFrame);
    EXPECT_GT(gamerun::shareOf(box, shape.chargesButton, buttonGreen), 0.5) << "the light box's +4";
    EXPECT_LT(gamerun::shareOf(box, shape.yes, buttonGreen), 0.1);
    EXPECT_LT(gamerun::shareOf(question, shape.chargesButton, buttonGreen), 0.1) << "the light box went";
    EXPECT_GT(gamerun::shareOf(question, shape.yes, buttonGreen), 0.8) << "the question's Yes";
    EXPECT_LT(gamerun::shareOf(question, shape.gauge, lightYellow), 0.05) << "no light before the Yes";
    EXPECT_LT(gamerun::shareOf(bought, shape.yes, buttonGreen), 0.1) << "the question went";
    EXPECT_GT(gamerun::shareOf(bought, shape.gauge, lightYellow), 0.4) << "the light after the Yes";
    EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_mana"), "800");
    EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_light_power"), "40");
}

// The shop from a fresh save: the light rows show no fixed count beside the hints' "+3"; the
// status bar pictures its frames; No repeats for a day is bought for 250 (the lasting one costs
// 800); the extra offer row's button opens the mana shop, whose packs are mana coins.
TEST_P(ShopGoods, RowsBarAndOfferRowSayWhatTheyAre)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const FlowReplay run =
        gamerun::replayFlow(dir, "shop_offers_row", shape.size, shape.offersFrames,
                            {shape.shopTopFrame, shape.shopEndFrame, shape.boughtRepeatsFrame, shape.manaShopFrame},
                            "");
    gamerun::Lines lines(run.run.output);
    lines.next("screen shown: Shop");
    lines.next("screen requested: ShopMoney with crossfade");
    lines.next("screen shown: ShopMoney");

    const host::Pixels& top = run.shots.at(shape.shopTopFrame);
    EXPECT_GT(gamerun::shareOf(top, shape.hintCount, white), 0.03) << "the small hints' +3";
    for (int y : shape.lightRowY)
        EXPECT_LT(gamerun::shareOf(top, {shape.countX0, y - 12, shape.countX1, y + 12}, white), 0.002)
            << "no count on the light row at " << y;

    // The status bar's frames: a ring of dots, a dark grey frame, a pair struck through in red.
    const host::Pixels& end = run.shots.at(shape.shopEndFrame);
    EXPECT_GT(gamerun::shareOf(end, {344, 24, 392, 72}, white), 0.1) << "the dotted frame's dots";
    EXPECT_GT(gamerun::shareOf(end, {464, 24, 512, 72}, gamerun::near(0x4A4A4A, 20)), 0.1) << "the gray frame";
    EXPECT_GT(gamerun::shareOf(end, {584, 24, 632, 72},
                               [](std::uint32_t p) { return channel(p, 0) > 180 && channel(p, 1) < 90; }),
              0.05)
        << "the struck-through pair of No repeats";
    EXPECT_GT(gamerun::shareOf(end, shape.offersButton, buttonGreen), 0.5) << "the extra offer row's button";
    EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_mana"), "850") << "1100 less No repeats for a day";

    const host::Pixels& bank = run.shots.at(shape.manaShopFrame);
    EXPECT_GT(gamerun::shareOf(bank, shape.smallPack, gamerun::near(0x3A78D8, 50)), 0.2) << "the pack's mana coins";
    EXPECT_GT(gamerun::shareOf(bank, shape.smallPack, white), 0.015) << "their bolts";
    EXPECT_LT(gamerun::shareOf(bank, shape.smallPack, gamerun::near(0x85C1E9, 16)), 0.02) << "no drops";
}

// With 990 mana, the rows the player cannot yet afford say what to save for: Big hint's and
// Endless light's greyed buttons carry their prices (they read a bare "Buy"), in either language.
TEST_P(ShopGoods, RowsOutOfReachShowTheirPriceGreyed)
{
    const Shape& shape = GetParam();
    const auto grey = gamerun::near(0x9090A0, 30);
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        testsupport::TempDir dir;
        const FlowReplay run =
            gamerun::replayFlow(dir, "shop_out_of_reach", shape.size, shape.outOfReachFrame + 10,
                                {shape.outOfReachFrame}, "initgame_params_mana 990\nshop_first_visit_given 1\n", {},
                                language);
        gamerun::Lines(run.run.output).next("screen shown: Shop");
        const host::Pixels& shop = run.shots.at(shape.outOfReachFrame);
        EXPECT_GT(gamerun::shareOf(shop, shape.dearHintPrice, grey), 0.06) << "Big hint's 1000, greyed";
        EXPECT_GT(gamerun::shareOf(shop, shape.endlessLightPrice, grey), 0.06) << "Endless light's 3500, greyed";
        EXPECT_GT(gamerun::shareOf(shop, shape.dearHintBuy, grey), 0.04) << "Big hint's Buy beside its price";
        EXPECT_LT(gamerun::shareOf(shop, shape.dearHintPrice, lightYellow), 0.01) << "no price in the buy colour";
        EXPECT_GT(gamerun::shareOf(shop, shape.hintPrice, lightYellow), 0.05) << "Hint's 500 as before";
        EXPECT_LT(gamerun::shareOf(shop, shape.hintPrice, grey), 0.01);
        EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_mana"), "990") << "nothing bought";
    }
}

// A purchase the store refuses (its product is unknown to the store) says so in the game's
// words, not by the name of its text key, and gives nothing.
TEST_P(ShopGoods, ARefusedPurchaseSaysSoInTheGamesWords)
{
    const Shape& shape = GetParam();
    const bool landscape = std::string(shape.size) == "1024x768";
    const PixelBox message = landscape ? PixelBox{300, 322, 724, 370} : PixelBox{172, 450, 596, 498};
    testsupport::TempDir dir;
    const FlowReplay run = gamerun::replayFlow(dir, "money_shop_buy", shape.size, 440, {390},
                                               "inapp3 {\"id\":\"mana1000_gone\",\"what\":\"mana1000\"}\n",
                                               {"Invalid items: vo_f2p_linux_mana1000_gone"});
    gamerun::Lines(run.run.output).next("screen shown: ShopMoney");
    EXPECT_NE(run.run.output.find("Invalid items: vo_f2p_linux_mana1000_gone"), std::string::npos)
        << "the store does not know the product";
    EXPECT_GT(gamerun::shareOf(run.shots.at(390), message, gamerun::near(0x4A3413, 60)), 0.03) << "the box's words";
    EXPECT_NE(gamerun::documentSetting(dir, "initgame_params_mana_buy"), "1000") << "nothing bought";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopGoods, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
