/*
 * Drives the attempts control through a simulated device, clock and purse, and reads the result
 * back from its two views. Each test sets the game type first, then showControl builds and shows
 * the control, fail spends attempts, and shown returns the text a view displays. Time moves only
 * when a test moves the manual clock; frame then lets the control notice it. Purchases go through
 * the recorded message boxes, which a test answers with the name of a button.
 */
#include "AssemblyFixture.h"

#include "core/events/EventBus.h"
#include "core/time/TimeFormat.h"

#include <gtest/gtest.h>

namespace {

using artifacttest::AssemblyTest;

// Counts "event_artifact_attempt_change".
class AttemptEar : public EventListener {
public:
    // Listening starts at construction, so tests create the ear after their setup and count only
    // the changes that follow.
    AttemptEar() { listen(ArtifactSubmit::kChangedEvent); }
    bool processEvent(Event*) override
    {
        ++changes;
        return false;
    }
    int changes = 0;
};

class SubmitTest : public AssemblyTest {
protected:
    // A control on show with its two views, as the screen's layout gives them.
    ArtifactSubmit& showControl()
    {
        // The manager comes before the control; its saved strings are where the attempts are read
        // back from later.
        makeManager(R"(<Artifact id="kiln"><Elements>Fire,Earth</Elements></Artifact>)");
        control = std::make_unique<ArtifactSubmit>();
        for (const char* part : {"attempts", "timer"}) {
            Widget* holder = control->addOwnedChild(std::make_unique<Widget>(part), 0, false);
            holder->addOwnedChild(std::make_unique<Label>("value"), 0, false);
        }
        // The views are attached first because this call already fills them: with no failure and
        // no frame, "attempts" must read "100/100".
        control->onShow();
        return *control;
    }
    // A missing holder and an invisible one both give "(hidden)", so one string comparison covers
    // visibility and text.
    std::string shown(const char* part)
    {
        Widget* holder = control->findChild(part);
        if (holder == nullptr || !holder->isVisible())
            return "(hidden)";
        return static_cast<Label*>(holder->findChild("value"))->getText();
    }
    // The time passed in is a default value; the refill period follows the manual clock instead.
    void frame() { control->update(ZTime()); }
    void fail(int times)
    {
        for (int i = 0; i < times; ++i)
            control->spendAttempt();
    }

    // Empty until showControl runs, so shown, frame and fail must come after it.
    std::unique_ptr<ArtifactSubmit> control;
};

struct LimitCase {
    int gameType;
    int failures;
    const char* attempts; // the attempts view, "(hidden)" when the timer shows
    bool timer;
};

class SubmitLimits : public SubmitTest, public testing::WithParamInterface<LimitCase> { };

// Types 16, 32 and 48 lose attempts, while 0, 1 and 4 still show 100 after a hundred failures. The
// timer replaces the attempts view once none are left.
TEST_P(SubmitLimits, FailuresSpendAttemptsOnlyInTheLightEconomyTypes)
{
    const LimitCase& c = GetParam();
    device->gameType = c.gameType;
    showControl();
    fail(c.failures);
    EXPECT_EQ(shown("attempts"), c.attempts);
    EXPECT_EQ(shown("timer") != "(hidden)", c.timer);
    // std::stoi stops at the slash, so "99/100" gives 99. The timer cases skip it because
    // "(hidden)" has no leading number and would throw.
    EXPECT_EQ(control->getAttempts(), c.timer ? 0 : std::stoi(c.attempts));
}

// The case with 101 failures goes one past the limit: the count must stay at 0, not drop below it.
INSTANTIATE_TEST_SUITE_P(Types, SubmitLimits,
                         testing::Values(LimitCase{16, 0, "100/100", false}, LimitCase{16, 1, "99/100", false},
                                         LimitCase{16, 100, "(hidden)", true}, LimitCase{32, 100, "(hidden)", true},
                                         LimitCase{48, 101, "(hidden)", true}, LimitCase{0, 100, "100/100", false},
                                         LimitCase{1, 100, "100/100", false}, LimitCase{4, 100, "100/100", false}));

TEST_F(SubmitTest, ExhaustedAttemptsRefillExactly24HoursAfterTheLastRefill)
{
    device->gameType = 16;
    const std::int64_t start = now();
    showControl();
    clock.advance(3600 * 1000);
    fail(100);
    AttemptEar ear;
    // The source returns the requested key plus a pattern, so the expected text shows both which
    // key was chosen and the hours, minutes and seconds filled in. One hour into the period leaves
    // 23h0m0s.
    setTimeSpanTextSource([](const std::string& key) { return key + " {2}h{3}m{4}s"; });
    frame();
    // The source is shared state outside the fixture, so it is put back before anything else
    // formats a time.
    setTimeSpanTextSource(nullptr);
    EXPECT_EQ(shown("timer"), "FORMAT_TIME_HOURS_MINUTES 23h0m0s") << "counted from the refill, not the failure";
    // The clock takes milliseconds while start and the period are in seconds. One second early
    // nothing may change; the next step lands exactly on the boundary.
    clock.set((start + ArtifactSubmit::kRefillSeconds - 1) * 1000);
    frame();
    EXPECT_EQ(shown("attempts"), "(hidden)");
    EXPECT_EQ(ear.changes, 0);
    clock.set((start + ArtifactSubmit::kRefillSeconds) * 1000);
    frame();
    EXPECT_EQ(shown("attempts"), "100/100");
    EXPECT_EQ(shown("timer"), "(hidden)");
    EXPECT_EQ(ear.changes, 1);
    EXPECT_EQ(control->getLastRefillTime(), start + ArtifactSubmit::kRefillSeconds);
}

TEST_F(SubmitTest, BuyingAt57RefillsForTheConfiguredPriceAndRestartsThePeriod)
{
    device->gameType = 16;
    application->getConfig()->setULong("price_attempts", 80);
    good("mana").add(200, true);
    showControl();
    // 100 - 43 leaves 57, and the purchase takes 80 of the 200 mana, leaving 120.
    fail(43);
    EXPECT_EQ(shown("attempts"), "57/100");
    // Moves away from the first refill time, so the later comparison with now() can only hold if
    // the purchase restarted the period.
    clock.advance(5000 * 1000);
    AttemptEar ear;
    EXPECT_TRUE(control->processCommand("buy", {}));
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].message, "ART_BUY_ATTEMPTS_MSG");
    EXPECT_EQ(goods.shown[0].tag, ArtifactSubmit::kBuyTag);
    EXPECT_EQ(goods.shown[0].box->getPriceText(), "80");
    // The command only opens the box; the mana is taken and the attempts refilled after this
    // answer.
    goods.answer("left");
    EXPECT_EQ(good("mana").getAmount(), 120u);
    EXPECT_EQ(shown("attempts"), "100/100");
    EXPECT_EQ(control->getLastRefillTime(), now());
    EXPECT_EQ(ear.changes, 1);
    // Saved: a new showing reads the purchase back.
    control->onHide();
    control->onShow();
    EXPECT_EQ(control->getLastRefillTime(), now());
    EXPECT_EQ(manager->getString(ArtifactSubmit::kAttemptsKey, ""), "100");
}

TEST_F(SubmitTest, TooLittleManaOffersTheShopAndNoAnswerOnlyClosesThePane)
{
    device->gameType = 16;
    good("mana").add(99, true);
    showControl();
    fail(10);
    control->processCommand("buy", {});
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].message, "ART_MSG_NO_MANA");
    // Declining sends no command. The second round answers "left", which leads to the shop, and
    // neither round changes the mana or the 90 attempts.
    goods.answer("right");
    EXPECT_TRUE(goods.commands.empty());
    control->processCommand("buy", {});
    goods.answer("left");
    EXPECT_EQ(goods.commands, std::vector<std::string>{"show_bank crossfade"});
    EXPECT_EQ(good("mana").getAmount(), 99u);
    EXPECT_EQ(shown("attempts"), "90/100");
    EXPECT_FALSE(control->processCommand("submit", {}));
}

// A refill time past 2038 survives the save whole.
TEST_F(SubmitTest, TheRefillTimeIsSavedAndReadAs64Bits)
{
    device->gameType = 16;
    // In seconds this is 4102444800, above the signed 32-bit maximum of 2147483647, so a narrower
    // save or read would change it.
    clock.set(4'102'444'800'000); // 2100
    showControl();
    fail(1);
    EXPECT_NE(savedText().find("4102444800"), std::string::npos) << savedText();
    control->onHide();
    // 1000 seconds is well inside the period, so the second showing must restore 99 attempts and
    // not refill them.
    clock.advance(1000 * 1000);
    control->onShow();
    EXPECT_EQ(control->getLastRefillTime(), 4'102'444'800);
    EXPECT_EQ(shown("attempts"), "99/100");
}

} // namespace
