/*
 * Plays the fortune wheel the way a player does, on the fixture's screen, and checks what a spin
 * shows, pays, sends and stores. A test prepares the config and the mana, opens the wheel, clicks
 * buttons by name, and ends a spin with runOut or frame by frame. Progress lives in the config:
 * the spin count, the win counters, the jackpot stars and the time of the last free spin are
 * planted and read there. Message boxes, sounds and layout changes are collected by the fixture's
 * services.
 */
#include "FortuneFixture.h"

#include "core/app/CommandHandlerRegistry.h"
#include "screens/Layout.h"

#include <map>
#include <string>
#include <vector>

namespace {

using fortunetest::FortuneTest;

// With a single prize in the table the winner is certain, so tests that use it need no control
// over the random draw.
constexpr const char* kJackpotOnly =
    R"({"_JACKPOT_":{"mana1":120,"mana2":800,"mana3":4800,"appear_prob":100,"choose_prob":500}})";
constexpr const char* kManaOnly = R"({"mana":{"quantity":30,"appear_prob":100,"choose_prob":2500}})";

// Slots and positions are parallel lists: slot i of getSlots() stands on the wheel at
// getPositions()[i], and the screen's slot_N children are numbered by position.
TEST_F(FortuneTest, TheDefaultWheelShowsItsEightPrizesWithTheJackpotAtPositionOne)
{
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->getSlots().size(), 8u);
    EXPECT_EQ(wheel->getSlots()[0].name, "_JACKPOT_");
    EXPECT_EQ(wheel->getPositions()[0], 1);
    std::vector<int> positions(wheel->getPositions().begin(), wheel->getPositions().end());
    // Sorted, the positions must be exactly 0 to 7, which proves that no two prizes share a place.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The jackpot's slot shows the jackpot alone, without a number; a mana slot its amount.
    Widget* jackpotSlot = wheel->findChild("slot_1", true);
    ASSERT_NE(jackpotSlot, nullptr);
    EXPECT_TRUE(jackpotSlot->findChild("_JACKPOT_")->isVisible());
    EXPECT_FALSE(jackpotSlot->findChild("mana")->isVisible());
    EXPECT_EQ(childAs<Label>(jackpotSlot->findChild("_JACKPOT_"), "txt")->getText(), "");
    // The price labels run from the largest share to the smallest, so price_1 shows mana3 and
    // price_3 shows mana1.
    EXPECT_EQ(childAs<Label>(wheel->findChild("price_1", true), "txt")->getText(), "4800");
    EXPECT_EQ(childAs<Label>(wheel->findChild("price_3", true), "txt")->getText(), "120");
    for (std::size_t i = 1; i < wheel->getSlots().size(); ++i) {
        const WheelSlot& slot = wheel->getSlots()[i];
        Widget* prize =
            wheel->findChild("slot_" + std::to_string(wheel->getPositions()[i]), true)->findChild(slot.name);
        EXPECT_TRUE(prize->isVisible()) << slot.name;
        // Eight positions share the full circle, 45 degrees each, so the prize at position 3 is
        // turned by 135.
        EXPECT_FLOAT_EQ(prize->getRotation().degrees(), wheel->getPositions()[i] * 45.0f) << slot.name;
        if (slot.name == "mana")
            EXPECT_EQ(childAs<Label>(prize, "txt")->getText(), std::to_string(slot.quantity));
    }
}

// Each spin of a cycle wins what the counters leave; the cycle's last spin starts it again.
TEST_F(FortuneTest, TenThousandDefaultSpinsGiveEachPrizeExactlyItsWeight)
{
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    std::map<std::string, int> wins;
    std::string last;
    // 10000 is the sum of the default choose weights. A win lowers what is left of its prize by
    // one, so after this many spins all weights are used up and the counts are exact whatever the
    // random draws were.
    for (int spin = 1; spin <= 10000; ++spin) {
        click(*wheel, "spin_free");
        ASSERT_TRUE(wheel->isSpinning());
        // The winner is fixed by the click, before the wheel has turned. It is an index into
        // getSlots(), not a position on the wheel.
        const int winner = wheel->getWinner();
        ASSERT_GE(winner, 0);
        last = wheel->getSlots()[static_cast<std::size_t>(winner)].name;
        ++wins[wheel->getSlots()[static_cast<std::size_t>(winner)].key()];
        runOut(*wheel);
        ASSERT_FALSE(wheel->isSpinning());
        // One spin before the end of the cycle the progress must still be stored; the next spin
        // clears it.
        if (spin == 9999) {
            EXPECT_NE(config().getLong(cfg::kFortuneJackpotStars), 0);
            EXPECT_EQ(config().getULong(cfg::kFortuneSpinCount), 9999u);
            EXPECT_FALSE(config().getString(cfg::kFortuneSaveCounter).empty());
        }
    }
    // The choose weight is thus the number of wins per cycle and not just a chance.
    for (const WheelSlot& slot : wheel->getSlots())
        EXPECT_EQ(wins[slot.key()], slot.chooseProb) << slot.key();
    EXPECT_EQ(config().getULong(cfg::kFortuneSpinCount), 0u);
    EXPECT_EQ(config().getString(cfg::kFortuneSaveCounter), "");
    // The restart clears the stored stars; a jackpot won by that very spin is stored after it,
    // counted on from the stars the open wheel shows.
    EXPECT_EQ(config().getLong(cfg::kFortuneJackpotStars), last == "_JACKPOT_" ? wheel->getStars() : 0) << last;
}

// The cycle is cut to two spins, so the first must leave the stored star alone and the second must
// clear the stars, the spin count and the counters together. The mana prize adds no stars of its
// own.
TEST_F(FortuneTest, TheCyclesLastSpinRestartsTheStoredStars)
{
    useTable(kManaOnly);
    config().setULong(cfg::kFortuneSpinSize, 2);
    config().setLong(cfg::kFortuneJackpotStars, 1);
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin_free");
    runOut(*wheel);
    EXPECT_EQ(config().getLong(cfg::kFortuneJackpotStars), 1);
    EXPECT_EQ(config().getULong(cfg::kFortuneSpinCount), 1u);
    click(*wheel, "spin_free");
    runOut(*wheel);
    EXPECT_EQ(config().getLong(cfg::kFortuneJackpotStars), 0);
    EXPECT_EQ(config().getULong(cfg::kFortuneSpinCount), 0u);
    EXPECT_EQ(config().getString(cfg::kFortuneSaveCounter), "");
    // The open wheel keeps showing its star until it is opened again.
    EXPECT_EQ(wheel->getStars(), 1);
}

// Two stars are stored and the only prize is the jackpot, so the next win is the third star. It
// pays the full share of 4800 and the stars go back to 0, on the wheel and in the config.
TEST_F(FortuneTest, TheThirdStarPaysTheJackpot)
{
    useTable(kJackpotOnly);
    config().setLong(cfg::kFortuneJackpotStars, 2);
    // Starting from nothing makes the final amount equal to what was paid.
    setMana(0);
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getStars(), 2);
    EXPECT_TRUE(shown(*wheel, "star_full"));
    click(*wheel, "spin_free");
    runOut(*wheel);
    EXPECT_EQ(amount("mana"), 4800u);
    EXPECT_EQ(wheel->getStars(), 0);
    EXPECT_EQ(config().getLong(cfg::kFortuneJackpotStars), 0);
}

// Leaving cashes in the stars: two pay the second share of 800, one pays the first share of 120,
// and none pays nothing. The stars are used up by it, so they cannot be paid again.
TEST_F(FortuneTest, BackPaysTheShareOfTheStars)
{
    const std::pair<int, std::uint64_t> cases[] = {{2, 800}, {1, 120}, {0, 0}};
    for (const auto& [stars, paid] : cases) {
        useTable(kJackpotOnly);
        config().setLong(cfg::kFortuneJackpotStars, stars);
        setMana(0);
        // The services live through all rounds of the loop, so the layouts of the round before are
        // removed first.
        services.layouts.clear();
        const auto wheel = openWheel();
        ASSERT_NE(wheel, nullptr);
        EXPECT_TRUE(wheel->processCommand("back", {}));
        EXPECT_EQ(amount("mana"), paid) << stars;
        EXPECT_EQ(config().getLong(cfg::kFortuneJackpotStars), 0) << stars;
        EXPECT_EQ(services.layouts, std::vector<std::string>{"back"});
    }
}

// The cooldown has to be exceeded, not just reached: after 7200 seconds the countdown shows 0 s
// and the spin still costs 100, and after 7201 it is free. The video spin differs, as it is back
// at exactly 7200.
TEST_F(FortuneTest, TheFreeSpinComesBackWhenTheCooldownHasPassed)
{
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    // The time is changed while the wheel is open; the next update reads it from the config and
    // sets the buttons anew.
    config().setLong(cfg::kFortuneLastFreeSpinTime, static_cast<long>(now()) - 7200);
    wheel->update(shoptest::kFrame);
    EXPECT_FALSE(shown(*wheel, "spin_free"));
    EXPECT_TRUE(shown(*wheel, "spin"));
    EXPECT_EQ(childAs<Label>(wheel->findChild("spin", true), "price")->getText(), "100");
    EXPECT_TRUE(shown(*wheel, "countdown"));
    EXPECT_EQ(childAs<Label>(wheel.get(), "countdown")->getText(), "Free spin in 0 s");
    config().setLong(cfg::kFortuneLastFreeSpinTime, static_cast<long>(now()) - 7201);
    wheel->update(shoptest::kFrame);
    EXPECT_TRUE(shown(*wheel, "spin_free"));
    EXPECT_FALSE(shown(*wheel, "spin"));
    EXPECT_FALSE(shown(*wheel, "countdown"));
}

TEST_F(FortuneTest, WinningAFreeSpinShowsTheFreeButtonAtOnce)
{
    useTable(R"({"_SPIN_":{"appear_prob":100,"choose_prob":1000}})");
    setMana(100);
    // A free spin taken just now keeps the cooldown running, so the free button seen at the end
    // can come only from the prize.
    config().setLong(cfg::kFortuneLastFreeSpinTime, static_cast<long>(now()));
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(shown(*wheel, "spin_free"));
    click(*wheel, "spin");
    // The price is taken at the click and not when the wheel lands.
    EXPECT_EQ(amount("mana"), 0u);
    // The buttons are checked after an update, which brings them in line with the turning wheel.
    wheel->update(shoptest::kFrame);
    EXPECT_TRUE(shown(*wheel, "spin_disabled"));
    EXPECT_FALSE(shown(*wheel, "spin"));
    runOut(*wheel);
    wheel->update(shoptest::kFrame);
    EXPECT_TRUE(shown(*wheel, "spin_free"));
    EXPECT_FALSE(shown(*wheel, "spin_disabled"));
}

// While the cooldown runs and a video is at hand, the video button takes the place of both the
// paid button and the countdown.
TEST_F(FortuneTest, AVideoSpinIsOfferedOncePerCooldown)
{
    config().setLong(cfg::kFortuneLastFreeSpinTime, static_cast<long>(now()));
    services.videoAvailable = true;
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(shown(*wheel, "spin_free_factor"));
    EXPECT_FALSE(shown(*wheel, "spin"));
    EXPECT_FALSE(shown(*wheel, "countdown"));
    // The click asks for the video and counts as the use for this cooldown, but the wheel does not
    // turn yet.
    click(*wheel, "spin_free_factor");
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_EQ(config().getLong("T_FACTOR_MAX_IN_COOLDOWN"), 1);
    wheel->update(shoptest::kFrame);
    EXPECT_FALSE(shown(*wheel, "spin_free_factor"));
    EXPECT_TRUE(shown(*wheel, "spin"));
    // Without a video to show there is no video spin.
    config().setLong("T_FACTOR_MAX_IN_COOLDOWN", 0);
    // The use was set back to 0 just above, so the missing video alone keeps the button hidden.
    services.videoAvailable = false;
    wheel->update(shoptest::kFrame);
    EXPECT_FALSE(shown(*wheel, "spin_free_factor"));
}

// A free spin takes one of the spin goods when there are some, here from 2 to 1, and still stores
// the current time as the last free spin.
TEST_F(FortuneTest, AFreeSpinTakesASpinGoodAndRestartsTheCooldown)
{
    // The amount is set directly through the config-backed type, which is why the good is cast.
    auto& spins = static_cast<CommodityInConfig&>(good("spin_fortune"));
    spins.setAmount(2, false);
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin_free");
    EXPECT_EQ(amount("spin_fortune"), 1u);
    EXPECT_EQ(config().getLong(cfg::kFortuneLastFreeSpinTime), static_cast<long>(now()));
}

// The spin is refused in both halves. With in-app support the box offers the way to the bank, and
// its left button opens ShopMoney; without it there is a box with another tag and a single cancel.
TEST_F(FortuneTest, WithoutManaTheBankIsOfferedOrOneCancel)
{
    setMana(0);
    services.inAppSupport = true;
    auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin");
    EXPECT_FALSE(wheel->isSpinning());
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].tag, 2u);
    EXPECT_EQ(services.shown[0].message, "SHOP_NO_MANA");
    EXPECT_EQ(services.shown[0].button1, "MESSAGEBOX_MORE");
    EXPECT_EQ(services.shown[0].button2, "MESSAGEBOX_CANCEL");
    services.answer("left");
    EXPECT_EQ(services.layouts, std::vector<std::string>{"ShopMoney"});

    services.inAppSupport = false;
    click(*wheel, "spin");
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[1].tag, 3u);
    EXPECT_EQ(services.shown[1].button1, "MESSAGEBOX_CANCEL");
    EXPECT_EQ(services.shown[1].button2, "");
    services.answer("middle");
    // The list still holds the one entry from the first box, so the cancel opened nothing.
    EXPECT_EQ(services.layouts, std::vector<std::string>{"ShopMoney"});
}

// Every click of a button that acts sends the spin event. Regression: taps on the disabled
// button (or a spin button) while the wheel turned each sent one too, and every ten of them
// paid a free spin: such a tap does nothing.
TEST_F(FortuneTest, EveryClickThatActsSendsTheSpinEvent)
{
    // Exactly the price of one spin, so that a second paid spin could not go unnoticed.
    setMana(100);
    testsupport::EventRecorder heard({"event_fortune_spin", "event_need_factor"});
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    // The order matters: "spin" sets the wheel turning, so the four taps after it expect no event,
    // marked by a null outcome. "back" is heard both before the spin and while the wheel turns.
    const std::pair<const char*, const char*> clicks[] = {
        {"back", "spin_disabled"}, {"spin", "spin_buy"},          {"spin_disabled", nullptr}, {"spin", nullptr},
        {"spin_free", nullptr},    {"spin_free_factor", nullptr}, {"back", "spin_disabled"},
    };
    for (const auto& [button, outcome] : clicks) {
        heard.clear();
        click(*wheel, button);
        if (outcome == nullptr) {
            EXPECT_TRUE(heard.heard_.empty()) << button << " while the wheel turns";
            continue;
        }
        ASSERT_FALSE(heard.heard_.empty()) << button;
        // The last event is the one checked, because a click may send a request for a video before
        // its spin event.
        EXPECT_EQ(heard.heard_.back().name, "event_fortune_spin") << button;
        EXPECT_EQ(heard.heard_.back().text, outcome) << button;
    }
    EXPECT_EQ(amount("mana"), 0u) << "one spin paid";
    runOut(*wheel);
    heard.clear();
    click(*wheel, "spin_disabled");
    EXPECT_TRUE(heard.heard_.empty()) << "the disabled button, standing";
    // The video button sends two events in a fixed order: first the request, naming what the video
    // is for, then the spin event.
    click(*wheel, "spin_free_factor");
    ASSERT_EQ(heard.heard_.size(), 2u);
    EXPECT_EQ(heard.heard_.front().name, "event_need_factor");
    EXPECT_EQ(heard.heard_.front().text, "SPIN_FORTUNE");
    EXPECT_EQ(heard.heard_.back().text, "spin_disabled");
    // The spin that has just ended may have won mana, so the purse is emptied again before the
    // refused click.
    setMana(0);
    heard.clear();
    click(*wheel, "spin");
    EXPECT_EQ(heard.heard_.back().text, "spin_no_money");
}

// The text is compared as a whole, blanks included, along with the mana that was paid and the two
// sounds: one for the turn and one for the win.
TEST_F(FortuneTest, AWinSendsTheExactActionText)
{
    useTable(kManaOnly);
    setMana(0);
    testsupport::EventRecorder heard({"event_fortune_action"});
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin_free");
    runOut(*wheel);
    ASSERT_EQ(heard.heard_.size(), 1u);
    EXPECT_EQ(heard.heard_[0].text, R"({"name" : "mana" ,"fortune_amount" : "30"})");
    EXPECT_EQ(amount("mana"), 30u);
    EXPECT_EQ(services.sounds, (std::vector<std::string>{"wof_turn", "wof_win"}));
}

TEST_F(FortuneTest, AJackpotStarPlaysTheBlinkAndNamesTheStars)
{
    useTable(kJackpotOnly);
    // Takes the place of the blink effect and notes each command with its number of parameters, so
    // "play:1" is one play command with one parameter.
    struct Blink : CommandHandler {
        bool processCommand(const std::string& command, const std::vector<std::string>& params) override
        {
            calls.push_back(command + ":" + std::to_string(params.size()));
            return true;
        }
        std::vector<std::string> calls;
    } blink;
    CommandHandlerRegistry::instance().registerHandler("blink", &blink);
    testsupport::EventRecorder heard({"event_fortune_action"});
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin_free");
    runOut(*wheel);
    // The registry was given the address of a local object, so it has to be taken out before the
    // test ends.
    CommandHandlerRegistry::instance().unregisterHandler("blink", &blink);
    EXPECT_EQ(blink.calls, std::vector<std::string>{"play:1"});
    ASSERT_EQ(heard.heard_.size(), 1u);
    // A jackpot win that gives a star reports the star count in place of an amount.
    EXPECT_EQ(heard.heard_[0].text, R"({"name" : "_JACKPOT_" ,"stars" : "1"})");
    EXPECT_EQ(config().getLong(cfg::kFortuneJackpotStars), 1);
}

// Leaving mid-spin lost the prize that the spin had already been paid for.
TEST_F(FortuneTest, LeavingMidSpinGrantsAndCountsThePrize)
{
    useTable(kManaOnly);
    setMana(100);
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin");
    // Thirty frames leave the wheel in the middle of its turn, since a full spin takes more than
    // 600.
    for (int i = 0; i < 30; ++i)
        wheel->update(shoptest::kFrame);
    ASSERT_TRUE(wheel->isSpinning());
    EXPECT_TRUE(wheel->processCommand("back", {}));
    EXPECT_FALSE(wheel->isSpinning());
    // The 100 mana went to the spin, so the 30 left are the prize, paid although the wheel never
    // landed by itself.
    EXPECT_EQ(amount("mana"), 30u);
    EXPECT_EQ(config().getULong(cfg::kFortuneSpinCount), 1u);
    // Hidden another way: the same.
    click(*wheel, "spin_free");
    // Hiding the screen without the back command must settle the spin too, which brings 60 mana
    // and a second counted spin.
    wheel->onHide();
    EXPECT_EQ(amount("mana"), 60u);
    EXPECT_EQ(config().getULong(cfg::kFortuneSpinCount), 2u);
}

TEST_F(FortuneTest, TheSpinTurnsTheWheelFrameByFrameAndLandsOnTheWinner)
{
    const auto wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    click(*wheel, "spin_free");
    const int winner = wheel->getWinner();
    const int position = wheel->getPositions()[static_cast<std::size_t>(winner)];
    Widget* table = wheel->findChild("wheel_table", true);
    float last = table->getRotation().degrees();
    int frames = 0;
    int turnedFrames = 0;
    // The limit keeps the test from running for ever if the spin does not end; the check after the
    // loop then fails.
    while (wheel->isSpinning() && frames < 2000) {
        wheel->update(shoptest::kFrame);
        // Counts the frames in which the angle changed. More than 300 of them show a gradual turn
        // and not a jump to the result.
        turnedFrames += table->getRotation().degrees() != last ? 1 : 0;
        last = table->getRotation().degrees();
        ++frames;
    }
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_GT(turnedFrames, 300);
    EXPECT_GT(frames, 600);
    // The wheel stands with the winner's slot within the pin offsets of the top.
    const float stop = Angle::normalize(-wheel->getCurrentAngle() * 180.0f / 3.14159265f + position * 45.0f);
    // The value is the winner's angle from the top, in degrees from 0 to 360. The allowed range
    // reaches from 30.5 degrees on one side, which is 360 - 30.5 = 329.5, to 10.5 on the other, so
    // it is not centred on the top.
    EXPECT_TRUE(stop <= 10.5f || stop >= 329.5f) << stop;
}

} // namespace
