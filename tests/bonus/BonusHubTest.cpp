/*
 * Checks how the hub turns waiting shop bonuses into rewards, and how the Facebook boxes behave
 * around it. A bonus waits as a description under its id plus a "_state" key of "check";
 * checkPendingBonuses takes such entries in, and a later application return or forced check runs
 * their handlers. A successful check marks the entry completed with its time, credits the goods
 * and puts up a reward box. The invitation tests feed the hub a progress value and screen changes,
 * while the greeting box tests work without a hub, on a box and recorded social handlers.
 */
#include "BonusFixture.h"

#include "bonus/BonusHandler.h"
#include "bonus/MessageBoxFacebookGreeting.h"
#include "bonus/ShopBonusMessageBox.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "goods/BonusPack.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButton.h"
#include "screens/Dialog.h"
#include "support/RecordingSocialHandlers.h"

namespace {

using testsupport::EventRecorder;

// A custom bonus on an offer wall that reports 250 earned.
constexpr const char* kIronsrc = R"({"type":"custom","class":"bonus_ironsrc"})";

TEST_F(BonusTest, APendingCheckAddedInASecondStartsOnlyInTheNextOrWhenForced)
{
    FakeOfferWalls walls;
    walls.earned["ironsrc"] = 250;
    // Taken before the payment, so the test measures the difference and does not depend on the
    // starting stock.
    const std::uint64_t mana = good("mana").getFreeAmount();
    addPendingBonus("shop_bonus_1", kIronsrc);
    hub->checkPendingBonuses();
    dispatchNamedEvent("event_application_return", nullptr);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check") << "not started in the second it was added";
    EXPECT_TRUE(walls.cleared.empty());

    // The clock counts in milliseconds: 1000 brings the next second, in which the same event is
    // allowed to start the check.
    clock.advance(1000);
    dispatchNamedEvent("event_application_return", nullptr);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_EQ(config().getULong("shop_bonus_1_last_use"), static_cast<unsigned long>(now()));
    ASSERT_EQ(services.boxes.size(), 1u);
    auto* box = dynamic_cast<ShopBonusMessageBox*>(services.boxes[0].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pack()->getAmount("mana"), 250);
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 250);
    // Confirmed within the pass: gone when the pass is over.
    EXPECT_EQ(hub->pending().count("shop_bonus_1"), 0u);
}

TEST_F(BonusTest, AForcedCheckStartsOnlyTheNamedClassAtOnce)
{
    FakeOfferWalls walls;
    walls.earned = {{"ironsrc", 10}, {"fyber", 20}};
    const std::uint64_t mana = good("mana").getFreeAmount();
    addPendingBonus("shop_bonus_1", R"({"type":"custom","class":"bonus_fyber"})");
    addPendingBonus("shop_bonus_2", kIronsrc);
    hub->checkPendingBonuses();
    // The event carries the class name as a plain character array. With a name the other entry is
    // left waiting; the second dispatch, without one, starts bonus_fyber too. Neither needs the
    // clock to move on.
    char forced[] = "bonus_ironsrc";
    dispatchNamedEvent("event_force_check_bonus", nullptr, forced);
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "completed");
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
    dispatchNamedEvent("event_force_check_bonus", nullptr);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    // 10 from ironsrc at the first event and 20 from fyber at the second; the completed entry is
    // not paid again.
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 30);
}

TEST_F(BonusTest, ABonusWithoutHandlerOrDescriptionStaysPending)
{
    // Two ways for a check to have nothing to run: a class no handler is registered for, and a
    // text that does not parse. Both entries stay in the hub even though a second has passed.
    addPendingBonus("shop_bonus_1", R"({"type":"custom","class":"bonus_nothing"})");
    addPendingBonus("shop_bonus_2", "not json");
    hub->checkPendingBonuses();
    clock.advance(1000);
    dispatchNamedEvent("event_application_return", nullptr);
    EXPECT_EQ(hub->pending().size(), 2u);
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(BonusTest, OnlyTheStateCheckIsReloadedAndStatesWriteTheirKeys)
{
    config().setString("shop_bonus_1", kIronsrc);
    config().setString("shop_bonus_1_state", "completed");
    addPendingBonus("shop_bonus_2", kIronsrc);
    hub->checkPendingBonuses();
    EXPECT_EQ(hub->pending().size(), 1u);
    EXPECT_EQ(hub->pending().count("shop_bonus_2"), 1u);

    hub->setBonusState("shop_bonus_2", BonusChecker::kStateCompleted, true);
    EXPECT_EQ(config().getULong("shop_bonus_2_last_use"), static_cast<unsigned long>(now()));
    // Going back to no state also resets the time of use to 0, so the entry no longer counts as
    // used.
    hub->setBonusState("shop_bonus_2", BonusChecker::kStateNone, false);
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "");
    EXPECT_EQ(config().getULong("shop_bonus_2_last_use"), 0u);
    hub->setBonusState("shop_bonus_2", 7, true);
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "");
}

TEST_F(BonusTest, AHandlerOverridingNothingAnswersCustomAndCannotCheck)
{
    BonusHandler plain;
    EXPECT_EQ(plain.getButtonText(), "custom");
    EXPECT_EQ(plain.getMessage(), "custom");
    EXPECT_EQ(plain.getIconBox(), "");
    EXPECT_TRUE(plain.isAvailable());
    // A handler may have no pack at all, so callers test for null, as the recorder of the fixture
    // does when it reports -1 mana.
    EXPECT_EQ(plain.getBonus(false), nullptr);
    EXPECT_EQ(createBonusHandler("bonus_nothing"), nullptr);
    EXPECT_EQ(createBonusHandler("mana"), nullptr) << "a registered good is no handler";
    EXPECT_NE(createBonusHandler("bonus_ironsrc"), nullptr);
}

TEST_F(BonusTest, RewardStatisticsGoOutOnlyForMana)
{
    EventRecorder events({"event_common_send_stat_cstring"});
    BonusPack hints;
    hints.items.push_back({manager.getCommodity("hint1"), 2, true});
    hub->giveBonus(nullptr, &hints, "KEY", nullptr, false);
    EXPECT_EQ(events.count("event_common_send_stat_cstring"), 0);
    BonusPack mana;
    mana.items.push_back({manager.getCommodity("mana"), 5, true});
    hub->giveBonus(nullptr, &mana, "KEY", nullptr, false);
    EXPECT_EQ(events.count("event_common_send_stat_cstring"), 1);
    // The count runs 0 after the hints, 1 after the mana and still 1 here: a null pack is accepted
    // and sends no statistic, but its box is made like the other two.
    hub->giveBonus(nullptr, nullptr, "KEY", nullptr, false);
    EXPECT_EQ(events.count("event_common_send_stat_cstring"), 1);
    EXPECT_EQ(services.boxes.size(), 3u) << "a box without goods still shows its text";
}

// A recording delegate of a reward box.
struct BoxDelegate : DialogDelegate {
    void dialogShown(Dialog*, unsigned) override { ++shown; }
    void dialogClosed(Dialog*, unsigned) override { ++closed; }
    int shown = 0, closed = 0;
};

TEST_F(BonusTest, RewardBoxesReportToTheirDelegateAndClosedOnesAreForgottenAtTheNext)
{
    BoxDelegate delegate;
    hub->giveBonus(nullptr, nullptr, "KEY", &delegate, false);
    Dialog* box = services.boxes[0].get();
    // The hub stands between box and delegate: it receives the box's reports and passes them on.
    // The test calls it directly in place of a dialog manager.
    hub->dialogShown(box, 0);
    hub->dialogClosed(box, 0);
    EXPECT_EQ(delegate.shown, 1);
    EXPECT_EQ(delegate.closed, 1);
    EXPECT_EQ(hub->openBoxes(), 1u) << "kept until the next box";
    // The closed box is dropped as the new one is added, so the count is 1 again and not 2.
    hub->giveBonus(nullptr, nullptr, "KEY", nullptr, false);
    EXPECT_EQ(hub->openBoxes(), 1u);
}

class InvitationTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        device->facebookSupport = true;
        config().setUInt("social_net_config_hidden", 0);
        // The source reads the field when the hub asks, so a test moves the player on by assigning
        // progress.
        hub->setProgressSource([this] { return progress; });
        hub->checkPendingBonuses();
    }
    void changeScreen()
    {
        // The screen lives just for the dispatch; the hub must not keep the pointer.
        Widget screen;
        dispatchNamedEvent("event_layout_did_change", nullptr, &screen);
    }
    int connectBoxes() const
    {
        int n = 0;
        // Counted by template, so reward boxes among the services do not disturb the number.
        for (const auto& box : services.boxes)
            n += box->getXmlFile() == "message_box/message_box_connect_facebook.xml" ? 1 : 0;
        return n;
    }
    std::uint32_t progress = 0;
};

TEST_F(InvitationTest, TheFacebookInvitationWaitsForProgressAndRaisesTheThreshold)
{
    config().setUInt("social_net_db_enabled", 0);
    progress = 5;
    changeScreen();
    EXPECT_EQ(connectBoxes(), 0);
    // 5 is under the first threshold and 10 is enough. Showing the box stores 16 as the next
    // threshold, so an invitation once shown asks for more progress than the 10 just reached.
    progress = 10;
    changeScreen();
    EXPECT_EQ(connectBoxes(), 1);
    auto* greeting = dynamic_cast<MessageBoxFacebookGreeting*>(services.queued.back().box);
    ASSERT_NE(greeting, nullptr) << "the greeting box, not a plain one";
    EXPECT_EQ(services.queued.back().delegate, greeting) << "its own delegate";
    EXPECT_EQ(greeting->getDialogId(), "facebook_dialog");
    EXPECT_EQ(config().getULong("social_net_messagebox_game_progress_next_show"), 16u);
    changeScreen();
    EXPECT_EQ(connectBoxes(), 1) << "once a run";
}

TEST_F(InvitationTest, TheConnectionRewardIsPaidOncePerNetwork)
{
    // The hub finds the reward by name: the network of the event, "facebook", followed by
    // "_login".
    BonusPack* pack = manager.addBonusPack(R"({"name":"facebook_login","items":[{"name":"mana","amount":40}]})");
    ASSERT_NE(pack, nullptr);
    const std::uint64_t mana = good("mana").getFreeAmount();
    char network[] = "facebook";
    // Each log-in is counted: the statistic gets the network as a text (a C string was dropped).
    EventRecorder heard({"event_stat_social_net_connected"});
    dispatchNamedEvent("event_social_net_connection_success", nullptr, network);
    // The repeated log-in separates the two effects: mana rises by 40 once and one box appears,
    // while the statistic is sent both times.
    dispatchNamedEvent("event_social_net_connection_success", nullptr, network);
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 40);
    EXPECT_EQ(services.boxes.size(), 1u);
    ASSERT_EQ(heard.heard_.size(), 2u);
    EXPECT_EQ(heard.heard_[0].text, "facebook");
    EXPECT_EQ(heard.heard_[1].text, "facebook");
}

// Counts the times the box is told to go.
class CountingGreetingBox : public MessageBoxFacebookGreeting {
public:
    // Passes the call on after counting, so the box still closes as it would without the counter.
    void dismiss() override
    {
        ++dismissals;
        MessageBoxFacebookGreeting::dismiss();
    }
    int dismissals = 0;
};

// The greeting box's buttons over recording handlers that hold each request until released.
TEST(GreetingBox, ConnectKeepsTheBoxUpUntilTheLoginEndsAndCloseClosesIt)
{
    struct Case {
        const char* button;
        std::vector<std::string> started;
        int dismissedAtOnce;
    };
    // Connecting must leave the box up, closing must take it away at once, and a button this box
    // does not handle must do neither and start no request.
    const std::vector<Case> cases = {
        {"connect_facebook", {"facebook:connect"}, 0},
        {"close_button", {}, 1},
        {"connect_googleplus", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        testsupport::RecordingSocialHandlers social;
        // Holding the request keeps the login under way after the click, which is the moment when
        // the box has to be still there.
        social.holdStarts = true;
        DialogManager dialogs;
        CountingGreetingBox box;
        EXPECT_EQ(box.getXmlFile(), MessageBoxFacebookGreeting::kFacebookTemplate);
        box.setDialogManager(&dialogs);
        ZButton button(c.button);
        box.onButtonClicked(&button);
        std::vector<std::string> started;
        for (const ShareInfo& info : social.started)
            started.push_back(info.network + ":" + info.action);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(box.dismissals, c.dismissedAtOnce);
        if (!c.started.empty()) {
            // Released with an error text: a login that ends badly closes the box as well, so the
            // player is not left with a box that waits for nothing.
            ASSERT_TRUE(social.releaseOne(1, "some error"));
            EXPECT_EQ(box.dismissals, 1) << "the login ended: the box goes";
        }
    }
}

TEST(GreetingBox, AnAnswerAfterTheBoxHasGoneTouchesNothing)
{
    testsupport::RecordingSocialHandlers social;
    social.holdStarts = true;
    DialogManager dialogs;
    {
        MessageBoxFacebookGreeting box;
        box.setDialogManager(&dialogs);
        ZButton button("connect_facebook");
        box.onButtonClicked(&button);
    }
    // The request outlives the box, which was destroyed at the end of the block above. Its
    // callback runs now and has to notice that the box is gone; using a kept pointer would touch
    // freed stack memory.
    EXPECT_TRUE(social.releaseOne());
}

} // namespace
