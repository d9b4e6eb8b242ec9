/*
 * Checks the shop's countdown widgets and the container that shows either the starter kit or the
 * other offers. Tests steer them through three inputs: the clock moved by tick(), the configured
 * first run time and timeout, and a KitOffer that answers whether the kit is active. Widgets are
 * built from XML text, shown with onShow() and stepped with update(), after which visibility and
 * the text of the child called "time" are read. The container tests also send purchase events over
 * the bus and count the relayout events that follow.
 */
#include "goods/ShopFixture.h"

#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/TimeFormat.h"
#include "render/widgets/Label.h"
#include "render/widgets/containers/InAppOffers.h"
#include "shop/InappTimer.h"
#include "shop/ShopRegistration.h"
#include "shop/StarterKitControl.h"
#include "shop/StarterKitTimer.h"
#include "support/EventCounter.h"

using namespace shoptest;

namespace {

// Whether the starter kit is on offer, as the test sets it; installed for its lifetime.
class KitOffer : public InAppOffers {
public:
    // The object registers itself globally, and the destructor puts back null and not an earlier
    // object, so only one may live at a time.
    KitOffer() { setInAppOffers(this); }
    ~KitOffer() override { setInAppOffers(nullptr); }
    // A copy would clear the global pointer when it died, while the original was still meant to
    // answer.
    KitOffer(const KitOffer&) = delete;
    KitOffer& operator=(const KitOffer&) = delete;
    bool isStarterKitActive() override { return starterKitActive; }
    bool starterKitActive = false;
};

class OfferTimersTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        registerShopTypes();
        // Fixed templates make the expected texts independent of any language file. The fields are
        // numbered by unit: {1} days, {2} hours, {3} minutes, {4} seconds. A key not listed here
        // falls through to the seconds form.
        setTimeSpanTextSource([](const std::string& key) {
            if (key == "FORMAT_TIME_MINUTES_SECONDS_LEFT")
                return std::string("{3}m{4}s left");
            if (key == "FORMAT_TIME_HOURS_MINUTES_LEFT")
                return std::string("{2}h{3}m left");
            if (key == "FORMAT_TIME_DAYS_HOURS_LEFT")
                return std::string("{1}d{2}h left");
            return std::string("{4}s left");
        });
        // Moves the clock by nothing but runs one application update, so the last update time is
        // set before a test builds a timer.
        tick();
    }
    void TearDown() override
    {
        // The text source is global, so it is taken out here and does not carry over into later
        // tests.
        setTimeSpanTextSource(nullptr);
        ShopTest::TearDown();
    }
    // One frame of the application: its last update time follows the clock.
    void tick(std::int64_t millis = 0)
    {
        clock.advance(millis);
        application->update(ZTime());
    }
    // The timer comes back already shown but without an end time, so each test starts from the
    // hidden state and calls setTime() itself.
    std::unique_ptr<InappTimer> inappTimer()
    {
        auto timer = make<InappTimer>("<InappTimer name=\"timer\"><Text name=\"time\"/></InappTimer>");
        timer->onShow();
        return timer;
    }
    // The cast is unchecked and the child is used at once, so the timer's XML must hold a Text
    // called "time".
    static std::string timeText(Widget& timer) { return static_cast<Label*>(timer.findChild("time", true))->getText(); }

    // Being a member, it is registered before SetUp() and unregistered after TearDown(), so it
    // outlives the widgets a test holds as locals.
    KitOffer offers;
};

TEST_F(OfferTimersTest, InappTimerWithoutAFutureEndStaysHidden)
{
    // No end at all, an end one second ago and an end at this very second: the end must lie
    // strictly after now for the timer to show.
    for (std::int64_t end : {std::int64_t(0), now() - 1, now()}) {
        SCOPED_TRACE(end);
        auto timer = inappTimer();
        timer->setTime(end);
        timer->update(kFrame);
        EXPECT_FALSE(timer->isVisible());
    }
}

TEST_F(OfferTimersTest, InappTimerCountsDownOnceASecondAndHidesAtTheEnd)
{
    auto timer = inappTimer();
    EXPECT_FALSE(timer->isVisible());
    timer->setTime(now() + 90);
    EXPECT_TRUE(timer->isVisible());
    timer->update(kFrame);
    const std::string first = timeText(*timer);
    // 90 seconds are one minute and 30 seconds. Only the tail is matched, which leaves the padding
    // of the minutes open; the next check makes sure the minutes field was filled in.
    EXPECT_NE(first.find("m30s left"), std::string::npos) << first;
    EXPECT_EQ(first.find("{3}"), std::string::npos) << first;

    // Later frames of the same second do not write the label again.
    static_cast<Label*>(timer->findChild("time", true))->setText(false, "untouched");
    // 30 frames of 16 ms come to 480 ms, less than a second, so the marker text must survive. The
    // further 1000 ms below bring the total to 1480 ms, and the label drops by one second to 29.
    for (int frame = 0; frame < 30; ++frame) {
        tick(16);
        timer->update(kFrame);
    }
    EXPECT_EQ(timeText(*timer), "untouched");
    tick(1000);
    timer->update(kFrame);
    EXPECT_NE(timeText(*timer).find("m29s left"), std::string::npos) << timeText(*timer);

    // 1480 ms and 89,000 ms make 90,480 ms since the end was set 90 seconds ahead, so the end is
    // reached.
    tick(89 * 1000);
    timer->update(kFrame);
    EXPECT_FALSE(timer->isVisible());
    timer->onShow();
    EXPECT_FALSE(timer->isVisible()) << "stays hidden until a new end time";
    // A new future end shows the timer at once, before any update().
    timer->setTime(now() + 5);
    EXPECT_TRUE(timer->isVisible());
}

TEST_F(OfferTimersTest, StarterKitTimerRunsUpToItsTimeoutInclusive)
{
    // The timeout is 172800 seconds: exactly that age still runs and one second more does not.
    // With -5 the first run lies five seconds in the future, as after a clock set back, and the
    // timer still runs.
    const struct {
        std::int64_t sinceFirstRun;
        bool running;
    } cases[] = {{0, true}, {172800, true}, {172801, false}, {-5, true}};
    config().setULong(cfg::kSocialNetStarterKitTimeout, 172800);
    offers.starterKitActive = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceFirstRun);
        config().setULong(cfg::kNotifyFirstRunTime, static_cast<unsigned long>(now() - c.sinceFirstRun));
        // Each case needs its own timer, because a stopped one does not start again through
        // update().
        auto timer = make<StarterKitTimer>("<StarterKitTimer><Text name=\"time\"/></StarterKitTimer>");
        timer->onShow();
        timer->update(kFrame);
        EXPECT_EQ(timer->isRunning(), c.running);
        EXPECT_EQ(timer->findChild("time")->isVisible(), c.running);
    }
}

TEST_F(OfferTimersTest, StarterKitTimerShowsTheTimeLeftAndStopsWhenTheKitEnds)
{
    config().setULong(cfg::kSocialNetStarterKitTimeout, 7200);
    config().setULong(cfg::kNotifyFirstRunTime, static_cast<unsigned long>(now() - 120));
    offers.starterKitActive = true;
    auto timer = make<StarterKitTimer>("<StarterKitTimer><Text name=\"time\"/></StarterKitTimer>");
    timer->onShow();
    timer->update(kFrame);
    // 7200 seconds less the 120 already gone leave 7080, which is 1 hour and 58 minutes, so the
    // hours form is used.
    EXPECT_EQ(timeText(*timer), "1h58m left");

    // Nearly two hours are still left, so the stop can only come from the offer having ended.
    offers.starterKitActive = false;
    timer->update(kFrame);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_FALSE(timer->findChild("time")->isVisible());
    offers.starterKitActive = true;
    timer->update(kFrame);
    EXPECT_FALSE(timer->isRunning()) << "stopped until the next show";
}

class StarterKitControlTest : public OfferTimersTest {
protected:
    // The children are given as XML, so each test decides whether there is a widget called
    // "inappStarterKit", the one set apart from the rest.
    std::unique_ptr<StarterKitControl> control(const std::string& children)
    {
        return make<StarterKitControl>("<ShowStarterKit>" + children + "</ShowStarterKit>");
    }
};

TEST_F(StarterKitControlTest, TheKitAloneWhileOnOfferAndTheRestOnceBought)
{
    offers.starterKitActive = true;
    auto kit = control("<Widget name=\"inappStarterKit\"/><Widget name=\"inapp1\"/>"
                       "<Widget name=\"row\"><Widget name=\"inapp2\"/></Widget>");
    // Counting starts after the control is built, so the one event expected below belongs to
    // onShow().
    testsupport::EventCounter relayouts(kEventScrollviewContentChanged);
    kit->onShow();
    EXPECT_TRUE(kit->findChild("inappStarterKit")->isVisible());
    EXPECT_FALSE(kit->findChild("inapp1")->isVisible());
    EXPECT_FALSE(kit->findChild("row")->isVisible());
    EXPECT_EQ(relayouts.count, 1);

    // The store reports the kit bought.
    offers.starterKitActive = false;
    StarterKitControl::markBought();
    Json bought(R"({"id":"inappStarterKit"})");
    // No update() runs between the event and the checks, so the switch has to happen while the
    // event is handled.
    dispatchNamedEvent(kEventInappBuy, nullptr, &bought);
    EXPECT_FALSE(kit->findChild("inappStarterKit")->isVisible());
    EXPECT_TRUE(kit->findChild("inapp1")->isVisible());
    EXPECT_TRUE(kit->findChild("row")->isVisible());
    EXPECT_EQ(relayouts.count, 2);
    EXPECT_TRUE(config().getBool(cfg::kSocialNetStarterKitBought));
    EXPECT_TRUE(config().getBool(cfg::kInappMade));
}

TEST_F(StarterKitControlTest, KitTimerOfTheBoughtKitHidesAtItsNextUpdate)
{
    config().setULong(cfg::kNotifyFirstRunTime, static_cast<unsigned long>(now()));
    offers.starterKitActive = true;
    // Here the kit widget is itself the timer, so the control's hiding and the timer's own
    // stopping meet on one object.
    auto kit = control("<StarterKitTimer name=\"inappStarterKit\"><Text name=\"time\"/></StarterKitTimer>"
                       "<Widget name=\"inapp1\"/>");
    kit->onShow();
    auto* timer = static_cast<StarterKitTimer*>(kit->findChild("inappStarterKit"));
    kit->update(kFrame);
    EXPECT_TRUE(timer->findChild("time")->isVisible());
    offers.starterKitActive = false;
    // Sent without data, so the handler must also cope with a purchase event that names no
    // product.
    dispatchNamedEvent(kEventInappBuy, nullptr);
    kit->update(kFrame);
    EXPECT_FALSE(timer->isVisible());
    EXPECT_FALSE(timer->isRunning());
}

TEST_F(StarterKitControlTest, WithoutAKitWidgetNothingChanges)
{
    offers.starterKitActive = true;
    // One child starts hidden in the XML. Without a kit widget the control must leave it so, even
    // with the offer active, and must not ask for a relayout.
    auto kit = control("<Widget name=\"inapp1\"/><Widget name=\"inapp2\" visible=\"0\"/>");
    testsupport::EventCounter relayouts(kEventScrollviewContentChanged);
    kit->onShow();
    EXPECT_TRUE(kit->findChild("inapp1")->isVisible());
    EXPECT_FALSE(kit->findChild("inapp2")->isVisible());
    EXPECT_EQ(relayouts.count, 0);
}

// A destroyed control leaves the bus: a later purchase reaches nothing of it.
TEST_F(StarterKitControlTest, ADestroyedControlHearsNoMore)
{
    offers.starterKitActive = true;
    auto kit = control("<Widget name=\"inappStarterKit\"/><Widget name=\"inapp1\"/>");
    kit->onShow();
    kit.reset();
    // Created after the control is gone, so anything sent during its destruction is not counted.
    testsupport::EventCounter relayouts(kEventScrollviewContentChanged);
    dispatchNamedEvent(kEventInappBuy, nullptr);
    EXPECT_EQ(relayouts.count, 0);
}

} // namespace
