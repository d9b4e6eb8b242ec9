/*
 * Checks how promo buttons are drawn and put away after a click, when the entry widget switches
 * from its help state to the universe state and back, and when the controller is visible. The code
 * under test gets its config, clock and progress count through universe::setSources(), which the
 * fixture fills before each test and empties afterwards. Tests steer it by changing the config or
 * the count before they draw or show anything. Time stands still in the clock, while the entry
 * widget advances through the steps passed to update().
 */
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/time/Random.h"
#include "render/widgets/WidgetTypes.h"
#include "support/LayoutText.h"
#include "universe/PromoButtonSelector.h"
#include "universe/UniverseRegistrations.h"
#include "universe/UniverseSettings.h"
#include "universe/VimbleUniverseController.h"
#include "universe/VimbleUniverseWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::makeFromXml;

// A fixed clock lets end times be compared exactly; tests move the stored end time instead of the
// clock.
constexpr std::int64_t kNow = 1'800'000'000;

class UniverseWayInTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerWidgetTypes();
        registerUniverseTypes();
        // Defaults come first, so that values a test sets later override them.
        config.setDefaults();
        // The last source reads the member at call time, so a test may change opened after SetUp.
        // It captures the fixture, and the config goes in by pointer, so neither may be used once
        // the fixture is gone.
        universe::setSources({&config, [] { return kNow; }, [this] { return opened; }});
        // A fixed seed makes the draws repeat from run to run, so a failure can be reproduced.
        Random::seed(7);
    }
    // Drops the pointer and the captured fixture before they become invalid.
    void TearDown() override { universe::setSources({}); }

    Config config;
    // Above the 20 that the cases below need, so tests about other conditions are not refused for
    // lack of progress.
    std::size_t opened = 25;
};

// A chance of 1 is left out of the layout, so such buttons rely on the selector's own default;
// {"b", 3} writes a chance property of 3.
std::string selectorXml(const std::vector<std::pair<std::string, int>>& buttons)
{
    std::string xml = "<PromoButtonSelector name=\"universe\">";
    for (const auto& [name, chance] : buttons) {
        xml += "<Button name=\"" + name + "\">";
        if (chance != 1)
            xml += "<Properties><Property key=\"chance\">" + std::to_string(chance) + "</Property></Properties>";
        xml += "</Button>";
    }
    return xml + "</PromoButtonSelector>";
}

TEST_F(UniverseWayInTest, ChildrenStartHidden)
{
    auto selector = makeFromXml<PromoButtonSelector>(selectorXml({{"a", 1}, {"b", 1}}), "");
    // Without this check an empty list would let the loop pass without testing a button.
    ASSERT_EQ(selector->getButtons().size(), 2u);
    for (ZButton* button : selector->getButtons())
        EXPECT_FALSE(button->isVisible());
}

// Passing over the previously shown button must not leave the selector empty-handed when there is
// no other to draw.
TEST_F(UniverseWayInTest, ALoneButtonWithChanceThreeIsDrawnEveryTime)
{
    auto selector = makeFromXml<PromoButtonSelector>(selectorXml({{"a", 3}}), "");
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(selector->choose());
        EXPECT_EQ(selector->getCurrent()->getName(), "a");
        EXPECT_TRUE(selector->getCurrent()->isVisible());
    }
}

TEST_F(UniverseWayInTest, ThePreviousButtonIsDrawnAgainUntilAnotherComesUp)
{
    // The weights favour b three to one, so getting a straight after b shows that the previous
    // button is passed over and not merely unlucky.
    auto selector = makeFromXml<PromoButtonSelector>(selectorXml({{"a", 1}, {"b", 3}}), "");
    // Draw until b is shown, then every next draw must be a, whatever the chances.
    for (int i = 0; i < 50 && (selector->getCurrent() == nullptr || selector->getCurrent()->getName() != "b"); ++i)
        ASSERT_TRUE(selector->choose());
    // The loop also ends after 50 draws, so b has to be confirmed before the next step means
    // anything.
    ASSERT_EQ(selector->getCurrent()->getName(), "b");
    ASSERT_TRUE(selector->choose());
    EXPECT_EQ(selector->getCurrent()->getName(), "a");
    // Index 1 is b, by layout order; the button shown before has to be hidden when another takes
    // its place.
    EXPECT_FALSE(selector->getButtons()[1]->isVisible());
}

struct ClickCase {
    const char* name;
    const char* ownTimeout; // "promo_universe_button_timeout_<name>", "" for none
    // An absolute time, the clock plus the timeout that applies.
    std::int64_t endTime;
};

class UniverseClickTest : public UniverseWayInTest, public testing::WithParamInterface<ClickCase> { };

// A click stores the clock plus a timeout under the button's name. An own timeout of 60 gives
// 1800000060; an own timeout of 0 counts as none and falls back to the general 1209600, just like
// a missing one.
TEST_P(UniverseClickTest, AClickedButtonStaysAwayUntilItsEndTime)
{
    auto selector = makeFromXml<PromoButtonSelector>(selectorXml({{"n", 1}}), "");
    // With no own timeout the key stays unset, which differs from storing an empty text.
    if (*GetParam().ownTimeout != '\0')
        config.setString(std::string(cfg::kPromoUniverseButtonTimeout) + "_n", GetParam().ownTimeout);
    ASSERT_TRUE(selector->choose());
    selector->onButtonClicked(selector->getCurrent());
    EXPECT_EQ(config.getLong("promo_universe_end_time_n"), GetParam().endTime);
    EXPECT_FALSE(selector->choose()) << "still away";
    // A failed draw also clears the current button, so callers must look at the result of choose()
    // before using getCurrent().
    EXPECT_EQ(selector->getCurrent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Clicks, UniverseClickTest,
                         testing::Values(ClickCase{"General", "", kNow + 1209600},
                                         ClickCase{"OwnTimeout", "60", kNow + 60},
                                         ClickCase{"OwnTimeoutZero", "0", kNow + 1209600}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(UniverseWayInTest, AButtonWhoseEndTimePassedIsDrawnAgain)
{
    auto selector = makeFromXml<PromoButtonSelector>(selectorXml({{"n", 1}}), "");
    // Covers the exact boundary: an end time equal to the clock has passed, one second more keeps
    // the button away. The second draw must fail although the same button was just shown.
    config.setLong("promo_universe_end_time_n", kNow);
    EXPECT_TRUE(selector->choose());
    config.setLong("promo_universe_end_time_n", kNow + 1);
    EXPECT_FALSE(selector->choose());
}

const char kEntry[] = R"(<VimbleUniverseWidget name="entry">
  <PromoButtonSelector name="universe"><Button name="promo_a" /></PromoButtonSelector>
</VimbleUniverseWidget>)";

struct AdvertCase {
    const char* name;
    std::size_t opened;
    bool selfPromo;
    bool notifications;
    bool advertised;
};

// The cases run on the way-in fixture, so each one starts from default settings and its own count.
class UniverseAdvertTest : public UniverseWayInTest, public testing::WithParamInterface<AdvertCase> { };

TEST_P(UniverseAdvertTest, AdvertisedOnlyWithEnoughProgressAndBothSettingsOn)
{
    const AdvertCase& c = GetParam();
    // Progress and both settings are in place before the widget is built and shown.
    opened = c.opened;
    config.setUInt(cfg::kSocialNetShowSelfPromo, c.selfPromo ? 1 : 0);
    config.setUInt(cfg::kOptionsNotifications, c.notifications ? 1 : 0);
    auto widget = makeFromXml<VimbleUniverseWidget>(kEntry, "");
    widget->onShow();
    EXPECT_GE(widget->getWaitTime(), ZTime::fromSeconds(60));
    EXPECT_LE(widget->getWaitTime(), ZTime::fromSeconds(120));
    // Past the longest wait; stops at the first advert, which would end again after its show time.
    for (int i = 0; i < 130 && widget->getState() == VimbleUniverseWidget::kHelp; ++i)
        widget->update(ZTime::fromSeconds(1));
    // The early stop matters here: with a wait of 60 seconds and a show time of 30, the widget
    // would be back in the help state by second 90, well before the 130 steps are over. Refused
    // cases run all the steps and must still be in help.
    EXPECT_EQ(widget->getState(), c.advertised ? VimbleUniverseWidget::kUniverse : VimbleUniverseWidget::kHelp);
    if (c.advertised) {
        EXPECT_GE(widget->getShowTime(), ZTime::fromSeconds(30));
        EXPECT_LE(widget->getShowTime(), ZTime::fromSeconds(40));
    }
    widget->onHide();
}

// Twenty is the lowest count that passes. The last two cases keep 25, so the one setting switched
// off is the sole reason for refusal.
INSTANTIATE_TEST_SUITE_P(Adverts, UniverseAdvertTest,
                         testing::Values(AdvertCase{"Twenty", 20, true, true, true},
                                         AdvertCase{"Nineteen", 19, true, true, false},
                                         AdvertCase{"SelfPromoOff", 25, false, true, false},
                                         AdvertCase{"NotificationsOff", 25, true, false, false}),
                         [](const testing::TestParamInfo<AdvertCase>& info) { return std::string(info.param.name); });

TEST_F(UniverseWayInTest, TheUniverseStateEndsInTheHelpStateAfterItsShowTime)
{
    config.setUInt(cfg::kSocialNetShowSelfPromo, 1);
    auto widget = makeFromXml<VimbleUniverseWidget>(kEntry, "");
    widget->onShow();
    // Enters the state directly, without stepping through the random wait.
    ASSERT_TRUE(widget->tryShowUniverse());
    const ZTime shown = widget->getShowTime();
    // Together the two updates add up to exactly the show time. For 30 seconds, 29.999 still shows
    // the universe state and the last millisecond ends it, so the limit itself counts as over.
    widget->update(shown - ZTime::fromMilliseconds(1));
    EXPECT_EQ(widget->getState(), VimbleUniverseWidget::kUniverse);
    widget->update(ZTime::fromMilliseconds(1));
    EXPECT_EQ(widget->getState(), VimbleUniverseWidget::kHelp);
    widget->onHide();
}

struct ControllerCase {
    const char* name;
    std::size_t opened;
    bool universeOn;
    bool visible;
};

class UniverseControllerTest : public UniverseWayInTest, public testing::WithParamInterface<ControllerCase> { };

// Both conditions are needed: 19 fails with the setting on, and 20 fails with it off.
TEST_P(UniverseControllerTest, ShownWithTheUniverseOnAndEnoughProgress)
{
    opened = GetParam().opened;
    // Set before onShow(), after which visibility is checked without any update().
    config.setUInt(cfg::kSocialNetShowVimbleUniverse, GetParam().universeOn ? 1 : 0);
    auto controller = makeFromXml<VimbleUniverseController>("<VimbleUniverseController name=\"c\" />", "");
    controller->onShow();
    EXPECT_EQ(controller->isVisible(), GetParam().visible);
    controller->onHide();
}

INSTANTIATE_TEST_SUITE_P(Controllers, UniverseControllerTest,
                         testing::Values(ControllerCase{"TwentyOn", 20, true, true},
                                         ControllerCase{"NineteenOn", 19, true, false},
                                         ControllerCase{"TwentyOff", 20, false, false}),
                         [](const testing::TestParamInfo<ControllerCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
