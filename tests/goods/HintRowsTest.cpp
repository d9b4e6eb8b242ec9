// The hint dialog's rows: video offers, the row states, the buttons, the earned hint and a
// touch outside the dialog.
#include "HintFixture.h"

#include "core/events/MessageQueue.h"
#include "core/time/TimeFormat.h"
#include "goods/shop/LayoutShop.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ProgressBarWidget.h"
#include "render/widgets/containers/ScrollView.h"

using namespace hinttest;
using testsupport::EventRecorder;

namespace {

constexpr std::int64_t kDay = 86400;

TEST_F(HintTest, AVideoIsOfferedForAUsedUpFirstHintOnly)
{
    // A row is offered when its hint is used up, the host has a video and the last purchase is old
    // enough. Eight days are 691200 seconds, past the 604800 second pause; one day is well inside
    // it. Rows 2 and 3 have no hints either, yet get no offer.
    const struct {
        const char* name;
        std::uint64_t hint1Amount;
        bool videoPresent;
        std::int64_t sincePurchase; // seconds; -1: never bought
        const char* offeredRows;
    } cases[] = {
        {"a week without purchase", 0, true, 8 * kDay, "1"},
        {"never bought", 0, true, -1, "1"},
        {"bought yesterday", 0, true, kDay, ""},
        {"the host has no video", 0, false, -1, ""},
        {"hints left", 2, true, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener is a single shared object, so its counters would otherwise carry over from
        // the case before.
        AdHintListener::instance().reset();
        setHints("hint1", c.hint1Amount);
        // Stored as a moment, not an age, with 0 standing for no purchase at all.
        config().setULong("last_inapp_time", c.sincePurchase < 0 ? 0 : now() - c.sincePurchase);
        // Created before the dialog, so that it is listening when the rows ask, and gone at the
        // end of the round.
        PresenceAnswer presence;
        presence.available = c.videoPresent;
        auto dialog = shownDialog();
        std::string offered;
        for (const char* name : {"1", "2", "3"}) {
            const bool panel = visible(*dialog, std::string("hint_for_ad_") + name);
            StaticHintItem* item = row(*dialog, name);
            ASSERT_NE(item, nullptr);
            // The panel takes the place of both use buttons.
            EXPECT_EQ(visible(*item, "use_enable") || visible(*item, "use_disable"), !panel) << name;
            // Collects the names of the rows with a panel, so one comparison covers both a missing
            // and an unexpected offer.
            offered += panel ? name : "";
        }
        EXPECT_EQ(offered, c.offeredRows);
        // Only rows whose hint may be offered ask the advertising side.
        EXPECT_LE(presence.asked.size(), 1u);
    }
}

TEST_F(HintTest, APurchaseHidesTheOffersForTheInactiveInterval)
{
    // The listener is asked directly here, without a dialog: it is the one that hears the purchase
    // event and stamps the time.
    PresenceAnswer presence;
    presence.available = true;
    AdHintListener& listener = AdHintListener::instance();
    EXPECT_TRUE(listener.isAdHintAvailable("hint1"));
    dispatchNamedEvent("event_inapp_buy", nullptr);
    EXPECT_EQ(config().getULong("last_inapp_time"), static_cast<unsigned long>(now()));
    EXPECT_FALSE(listener.isAdHintAvailable("hint1"));
    // Exactly seven days later the pause still holds, since the limit itself belongs to it. One
    // second more ends it.
    clock.advance(604800 * 1000LL);
    EXPECT_FALSE(listener.isAdHintAvailable("hint1"));
    clock.advance(1000);
    EXPECT_TRUE(listener.isAdHintAvailable("hint1"));
    // A purchase stamped ahead of the clock is recent, not a wrap into the distant past.
    config().setULong("last_inapp_time", now() + 60);
    EXPECT_FALSE(listener.isAdHintAvailable("hint1"));
}

TEST_F(HintTest, TheEarnedVideoComesBackAfterItsRate)
{
    // The wait counts from the moment of use, and the rate is in seconds per video: after 59 of 60
    // seconds there is nothing, at 60 there is one. A rate of 0 never refills, however long the
    // wait.
    const struct {
        const char* config;
        std::int64_t wait;
        bool availableAgain;
    } cases[] = {
        {R"({"hint1": {"enabled":1, "max_quantity":1, "resp_rate":60}})", 59, false},
        {R"({"hint1": {"enabled":1, "max_quantity":1, "resp_rate":60}})", 60, true},
        {R"({"hint1": {"enabled":1, "max_quantity":1, "resp_rate":0}})", 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " after " + std::to_string(c.wait));
        AdHintListener& listener = AdHintListener::instance();
        listener.reset();
        config().setString("ad_hints_config", c.config);
        // Start with one video to earn: a first check long after time 0 fills the counter.
        if (std::string(c.config).find("\"resp_rate\":0") == std::string::npos) {
            EXPECT_TRUE(listener.isAdHintAvailable("hint1"));
        }
        // Takes one video off and starts the wait. In the rate 0 case the counter is already 0 and
        // has to stay there, since an unsigned value would wrap to a huge one.
        listener.markAdHintUsed("hint1");
        ASSERT_NE(listener.state("hint1"), nullptr);
        EXPECT_EQ(listener.state("hint1")->quantity, 0u);
        EXPECT_EQ(listener.state("hint1")->last_use_time, now());
        clock.advance(c.wait * 1000);
        EXPECT_EQ(listener.isAdHintAvailable("hint1"), c.availableAgain);
    }
}

// Works on the bare state with the time passed in, so it needs neither fixture nor clock.
TEST(AdHintRecharge, AddsWholeUnitsUpToTheMaximumAndNeverWraps)
{
    // The state reads enabled, maximum, quantity, rate, last use. From 1000 to 1060 at rate 60 is
    // one unit, and 1059 gives none. From 0 to 1000 at rate 10 is 100 units, cut to the maximum of
    // 3. In the 2^32 case, 0xFFFFFFF0 + 1000 would wrap to 984 in 32 bits, so the sum needs a
    // wider type or an earlier limit.
    const struct {
        const char* name;
        AdHintState before;
        std::int64_t now;
        std::uint32_t quantity;
    } cases[] = {
        {"one rate elapsed", {true, 1, 0, 60, 1000}, 1060, 1},
        {"not yet", {true, 1, 0, 60, 1000}, 1059, 0},
        {"capped at the maximum", {true, 3, 1, 10, 0}, 1000, 3},
        {"rate 0 adds nothing", {true, 5, 2, 0, 0}, 1000000, 2},
        {"the clock went back", {true, 5, 1, 1, 5000}, 1000, 1},
        {"above the maximum comes down", {true, 2, 7, 60, 1000}, 1000, 2},
        {"negative maximum", {true, -4, 3, 1, 0}, 10, 0},
        {"a sum past 2^32 stays at the maximum", {true, 2147483647, 0xFFFFFFF0u, 1, 0}, 1000, 2147483647u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Recharged as a copy, so the state before the call stays available for comparison.
        AdHintState state = c.before;
        rechargeAdHint(state, c.now);
        EXPECT_EQ(state.quantity, c.quantity);
        // Recharging leaves the time of the last use alone; marking a video as used is what moves
        // it.
        EXPECT_EQ(state.last_use_time, c.before.last_use_time);
    }
}

TEST(AdHintsConfig, BadInputKeepsCountersSoundAndLogsIt)
{
    // A fixed time handed to the function, so the stamped value can be compared exactly.
    constexpr std::int64_t kNow = 1'700'000'000;
    // Text that is not an object, or a hint1 that is not one, creates no entry. Once hint1 is an
    // object the entry exists, and a member with a negative number or the wrong type becomes 0 or
    // false. Both 1 and true switch a hint on, and unknown members are skipped. A last_use_time of
    // 0 is replaced by the current time, while 1234 is kept.
    const struct {
        const char* text;
        bool entry;
        AdHintState expected;
    } cases[] = {
        {"", false, {}},
        {"{}", false, {}},
        {"not json", false, {}},
        {"[1, 2]", false, {}},
        {R"({"hint1": 5})", false, {}},
        {R"({"hint1": {"enabled": 1, "max_quantity": 2, "resp_rate": 30, "other": 9}})", true, {true, 2, 0, 30, 0}},
        {R"({"hint1": {"max_quantity": -3}})", true, {false, 0, 0, 0, 0}},
        {R"({"hint1": {"quantity": -1, "resp_rate": -5}})", true, {false, 0, 0, 0, 0}},
        {R"({"hint1": {"enabled": "yes", "max_quantity": "2"}})", true, {false, 0, 0, 0, 0}},
        {R"({"hint1": {"enabled": true, "quantity": 4}})", true, {true, 0, 4, 0, 0}},
        {R"({"hint1": {"last_use_time": 0}})", true, {false, 0, 0, 0, kNow}},
        {R"({"hint1": {"last_use_time": 1234}})", true, {false, 0, 0, 0, 1234}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::map<std::string, AdHintState> states;
        applyAdHintsConfig(c.text, kNow, states);
        const auto found = states.find("hint1");
        // Has to stop the test on a mismatch, because the checks below read through the iterator.
        ASSERT_EQ(found != states.end(), c.entry);
        if (!c.entry)
            continue;
        EXPECT_EQ(found->second.enabled, c.expected.enabled);
        EXPECT_EQ(found->second.max_quantity, c.expected.max_quantity);
        EXPECT_EQ(found->second.quantity, c.expected.quantity);
        EXPECT_EQ(found->second.resp_rate, c.expected.resp_rate);
        EXPECT_EQ(found->second.last_use_time, c.expected.last_use_time);
    }
    // Members absent from the text keep what the entry holds.
    std::map<std::string, AdHintState> states;
    // Set by hand before the text is applied: a new maximum must not throw away the videos already
    // earned.
    states["hint1"].quantity = 3;
    applyAdHintsConfig(R"({"hint1": {"max_quantity": 5}})", kNow, states);
    EXPECT_EQ(states["hint1"].quantity, 3u);
    EXPECT_EQ(states["hint1"].max_quantity, 5);
}

TEST_F(HintTest, RowsShowAmountUsedUpAndCountdown)
{
    // Minutes and seconds whatever the magnitude (the fixture takes the source back).
    setTimeSpanTextSource([](const std::string&) { return std::string("{3}:{4}"); });
    // Just hint2 gets a reload time. That is what separates row 2, which counts down, from row 3,
    // which is merely used up.
    config().setULong("commodity_hint2_reload_time", 600);
    setHints("hint1", 3);
    good("hint2").update(); // used up: the wait starts now
    ASSERT_TRUE(good("hint2").needsRecharge());
    ASSERT_FALSE(good("hint3").needsRecharge());
    auto dialog = shownDialog();

    // The three states of a row: hints left, used up with a wait running, and used up without one.
    // During the wait the caption gives way to the time, and both icons are visible.
    const struct {
        const char* row;
        const char* remain;
        bool useEnable, useDisable, caption, iconOn, iconOff, time;
    } cases[] = {
        {"1", "3", true, false, true, true, false, false},
        {"2", "0", false, true, false, true, true, true},
        {"3", "0", false, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        StaticHintItem& item = *row(*dialog, c.row);
        EXPECT_EQ(static_cast<Label*>(child(item, "remain"))->getText(), c.remain);
        EXPECT_EQ(visible(item, "use_enable"), c.useEnable);
        EXPECT_EQ(visible(item, "use_disable"), c.useDisable);
        // Reads the caption's own flag, not whether it can be seen: in row 1 it is on although the
        // button around it is hidden.
        EXPECT_EQ(child(item, "use_disable")->findChild("text")->isVisible(), c.caption);
        EXPECT_EQ(visible(item, "icon_on"), c.iconOn);
        EXPECT_EQ(visible(item, "icon_off"), c.iconOff);
        EXPECT_EQ(visible(item, "time"), c.time);
    }

    // The countdown runs with the clock and fills the bar.
    StaticHintItem& second = *row(*dialog, "2");
    // Found by a checked cast, so a layout whose bar has another type fails here and not in the
    // value checks.
    auto* bar = dynamic_cast<ProgressBarWidget*>(child(second, "bar"));
    ASSERT_NE(bar, nullptr);
    auto* time = static_cast<Label*>(child(second, "time"));
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.0);
    const std::string first = time->getText();
    EXPECT_FALSE(first.empty());
    // 150 of the 600 seconds make 0.25 of the bar. Moving the clock changes nothing on screen
    // until the dialog's next update.
    clock.advance(150 * 1000);
    dialog->update(shoptest::kFrame);
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.25);
    EXPECT_NE(time->getText(), first);

    // A hint arriving ends the countdown on the next frame.
    setHints("hint2", 1);
    dialog->update(shoptest::kFrame);
    EXPECT_FALSE(visible(second, "time"));
    EXPECT_TRUE(visible(second, "use_enable"));
    EXPECT_EQ(static_cast<Label*>(child(second, "remain"))->getText(), "1");
}

TEST_F(HintTest, RowButtonsUseBuyAndAskForVideos)
{
    // Using a hint goes to the hint user, while both "buy" and the disabled use button open the
    // shop and leave a message naming the entry to scroll to. The video button does neither and
    // just sends an event with the hint's name.
    const struct {
        const char* row;
        std::string button; // a path below the row
        std::vector<int> selected;
        std::vector<std::string> layouts;
        std::string scrollMessage;
        std::string videoAsked;
    } cases[] = {
        {"1", "use_enable", {1}, {}, "", ""},
        {"2", "buy", {}, {"Shop"}, R"({"scrollID":"scroll_field","itemID":"hint2"})", ""},
        {"3", "use_disable", {}, {"Shop"}, R"({"scrollID":"scroll_field","itemID":"hint3"})", ""},
        {"1", "ad_button", {}, {}, "", "hint1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.button);
        // Row 1 needs hints for its use button. No video panel is offered then, but click()
        // reaches the ad button all the same.
        setHints("hint1", 2);
        HintUser user;
        auto dialog = shownDialog(&user);
        // Emptied after the dialog is shown, so the list holds just what the click opens.
        services.layouts.clear();
        EventRecorder heard({"event_ad_hint_clicked"});
        auto* button = dynamic_cast<ZButton*>(child(*row(*dialog, c.row), c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(user.selected, c.selected);
        EXPECT_EQ(services.layouts, c.layouts);
        // Taking the message also removes it, so the next round starts with an empty queue. With
        // nothing waiting the result is an empty string.
        EXPECT_EQ(application->getMessageQueue().takeMessage("q_scroll_to_element"), c.scrollMessage);
        // This one has to be an ASSERT, since the check below indexes the first event.
        ASSERT_EQ(heard.heard_.size(), c.videoAsked.empty() ? 0u : 1u);
        if (!c.videoAsked.empty()) {
            EXPECT_EQ(heard.heard_[0].text, c.videoAsked);
        }
    }

    // Without a hint user the rows do nothing.
    auto dialog = shownDialog();
    // The last round may have left entries here, and the same click on "buy" did open the shop
    // when a hint user was set.
    services.layouts.clear();
    dynamic_cast<ZButton*>(child(*row(*dialog, "2"), "buy"))->click();
    EXPECT_TRUE(services.layouts.empty());
    EXPECT_FALSE(application->getMessageQueue().hasMessages("q_scroll_to_element"));
}

// "buy" leaves the message our shop screen's list takes when it shows: it glides to the entry.
TEST_F(HintTest, BuyOpensOurShopScrolledToTheHintsEntry)
{
    for (const char* name : {"2", "3"}) {
        SCOPED_TRACE(name);
        application->setAspectFolder("768x1024");
        HintUser user;
        auto dialog = shownDialog(&user);
        dynamic_cast<ZButton*>(child(*row(*dialog, name), "buy"))->click();
        ASSERT_EQ(services.layouts.back(), "Shop");

        // The portrait set's own shop.
        std::string folder = application->aspectPath("x");
        // Asking for the path of a one-letter name and cutting that letter off leaves the folder
        // with its separator.
        folder.pop_back();
        // Loads the real layout files onto the fake device, so the entry's name and place come
        // from the shop as it is laid out.
        device->addFilesFrom(VY_RESOURCES_DIR "/aspect/768x1024", folder);
        LayoutShop shop;
        shop.setXmlFile("layouts/shop/shop.xml");
        // The list picks the message up while showing, so "buy" has to be clicked before this.
        shop.onShow();
        auto* list = dynamic_cast<ScrollView*>(shop.findChild("scroll_field", true));
        ASSERT_NE(list, nullptr);
        Widget* entry = list->findChild(std::string("hint") + name);
        ASSERT_NE(entry, nullptr);
        // The glide takes many frames; 300 give it time to come to rest.
        for (int i = 0; i < 300; ++i)
            shop.update(shoptest::kFrame);
        // An entry at the very top would pass the next check without any scrolling.
        EXPECT_GT(entry->getRect().y, 0.0f);
        // The content moves up by the entry's offset: an entry at y 500 needs the content near
        // -500. The 4 units allow for where the glide stops.
        EXPECT_NEAR(list->getContent()->getPosition().y, -entry->getRect().y, 4.0f);
        EXPECT_FALSE(application->getMessageQueue().hasMessages("q_scroll_to_element"));
        shop.onHide();
    }
}

TEST_F(HintTest, AnEarnedThirdHintIsAddedThenSelected)
{
    HintUser user;
    auto dialog = shownDialog(&user);
    // Starts from zero, so the amounts below can come from the earned hint alone.
    setHints("hint3", 0);
    std::string name = "hint3";
    // The event carries a pointer to the name, which is read before dispatch returns. The result
    // tells whether some listener handled it.
    EXPECT_TRUE(dispatchNamedEvent("event_ad_hint_return", nullptr, &name));
    // An earned hint is booked as free, not as bought.
    EXPECT_EQ(good("hint3").getFreeAmount(), 1u);
    EXPECT_EQ(user.selected, std::vector<int>{3});
    // The amount was recorded inside hintSelected. Seeing 1 there proves the order: the hint is
    // added first, and only then is the user told to spend it.
    EXPECT_EQ(user.amountsSeen, std::vector<std::uint64_t>{1});

    // A good that does not exist is left to others.
    std::string unknown = "hint9";
    EXPECT_FALSE(dispatchNamedEvent("event_ad_hint_return", nullptr, &unknown));
    EXPECT_EQ(user.selected.size(), 1u);

    // Once the dialog is gone, earned hints go to the artifact screens.
    dialog.reset();
    EventRecorder heard({"event_artifact_use_hint"});
    EXPECT_TRUE(dispatchNamedEvent("event_ad_hint_return", nullptr, &name));
    ASSERT_EQ(heard.heard_.size(), 1u);
    EXPECT_EQ(heard.heard_[0].text, "hint3");
    EXPECT_EQ(user.selected.size(), 1u);
}

// Stands in for the play screen behind the dialog: counts the touches that reach it.
class TouchCounter : public Widget {
public:
    using Widget::Widget;
    bool touchDown(const ofPoint&) override
    {
        // Answering true uses the touch up, as a play screen would.
        ++touches;
        return true;
    }
    int touches = 0;
};

TEST_F(HintTest, ATouchOutsideOnlyClosesTheDialog)
{
    // Declared before the dialog and so destroyed after it, which lets the dialog leave a parent
    // that still exists.
    Widget screen("screen");
    screen.setRect(ofRectangle(0, 0, 768, 1024));
    auto behind = std::make_unique<TouchCounter>("behind");
    behind->setRect(ofRectangle(0, 0, 768, 1024));
    TouchCounter* counter = static_cast<TouchCounter*>(screen.addOwnedChild(std::move(behind)));
    HintUser user;
    auto dialog = shownDialog(&user);
    // The touches below are in screen coordinates, so the dialog's position is added to the point
    // meant inside it.
    dialog->setPosition(144, 480);
    // Added without handing over ownership: the unique_ptr keeps the dialog alive after the screen
    // has let it go, which the parent checks rely on.
    screen.addChild(dialog.get(), 105);

    // Inside, on the panel between the rows: kept open.
    EXPECT_TRUE(screen.touchDown(ofPoint(144 + 240, 480 + 130)));
    screen.touchUp(ofPoint(144 + 240, 480 + 130));
    // Closing takes effect in update, so without this frame the check would pass even if the touch
    // had started a close.
    screen.update(shoptest::kFrame);
    EXPECT_EQ(dialog->getParent(), &screen);

    // This point is off the dialog but on the widget behind it. The touch reports as handled and
    // the counter stays at 0, so it was the dialog that swallowed it.
    EXPECT_TRUE(screen.touchDown(ofPoint(20, 20)));
    screen.touchUp(ofPoint(20, 20));
    screen.update(shoptest::kFrame);
    EXPECT_EQ(counter->touches, 0);
    // No parent means that the dialog has left the screen; the object itself still exists.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(user.selected.empty());
}

TEST_F(HintTest, ShowingAnnouncesTheDialogAndTheKillEventClosesIt)
{
    // Listens before the dialog is made, because the announcement is sent from onShow.
    EventRecorder heard({"event_open_hint_dialog"});
    HintUser user;
    Widget screen("screen");
    screen.setRect(ofRectangle(0, 0, 768, 1024));
    auto dialog = shownDialog(&user);
    screen.addChild(dialog.get(), 105);
    ASSERT_EQ(heard.heard_.size(), 1u);
    EXPECT_EQ(heard.heard_[0].sender, static_cast<void*>(dialog.get()));
    EXPECT_EQ(dialog->getDialogId(), "hint_dialog");
    EXPECT_EQ(dialog->getName(), "hint_dialog");
    for (const char* name : {"1", "2", "3"})
        EXPECT_EQ(row(*dialog, name)->getHintUser(), &user) << name;
    // Showing the dialog also hands the user to the listener, so earned video hints reach the same
    // place as the row buttons.
    EXPECT_EQ(AdHintListener::instance().getHintUser(), &user);

    // True, because the dialog is shown and listening. It leaves its parent on the next frame, not
    // inside the dispatch.
    EXPECT_TRUE(dispatchNamedEvent("event_kill_hint_dialog", nullptr));
    screen.update(shoptest::kFrame);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Hidden, it hears nothing more.
    EXPECT_FALSE(dispatchNamedEvent("event_kill_hint_dialog", nullptr));
}

} // namespace
