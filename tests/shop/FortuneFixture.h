/*
 * Shared ground for the fortune wheel tests: it builds a wheel screen from XML, opens it and
 * drives it with clicks and large time steps. The prize table has to be set with useTable before
 * openWheel, which shows the wheel at once. After that click starts a spin, runOut ends it, and
 * shown and amount read what came of it.
 */
#pragma once

#include "goods/ShopFixture.h"

#include "core/config/ConfigKeys.h"
#include "render/widgets/Label.h"
#include "shop/ShopRegistration.h"
#include "shop/fortune/MessageBoxFortune.h"

#include <string>

namespace fortunetest {

// The shop fixture with the shop's types, texts for the countdown and a wheel screen holding
// every child the wheel looks for.
class FortuneTest : public shoptest::ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        registerShopTypes();
        // In these formats {1} is days, {2} hours, {3} minutes and {4} seconds. The finished time
        // takes the place of %s in the countdown.
        useTexts({
            {"FORTUNE_COUNTDOWN", "Free spin in %s"},
            {"FORMAT_TIME_SECONDS", "{4} s"},
            {"FORMAT_TIME_MINUTES_SECONDS", "{3}:{4}"},
            {"FORMAT_TIME_HOURS_MINUTES", "{2} h {3} min"},
            {"FORMAT_TIME_DAYS_HOURS", "{1} d {2} h"},
        });
    }

    // Every slot holds a child for each kind of prize, so a prize can stand at any position and
    // the wheel only has to choose which child is visible.
    static std::string wheelXml()
    {
        static const char* const kPrizes[] = {"mana",  "gray",      "dotted",  "disable_repetitions",
                                              "hint1", "_JACKPOT_", "_CHEST_", "_SPIN_"};
        std::string xml = "<Fortune name=\"Fortune\"><Widget name=\"wheel_table\" width=\"400\" height=\"400\">";
        for (int i = 0; i < 8; ++i) {
            xml += "<Widget name=\"slot_" + std::to_string(i) + "\">";
            for (const char* prize : kPrizes)
                xml += std::string("<Widget name=\"") + prize + "\"><Text name=\"txt\"/></Widget>";
            xml += "<AnimController name=\"win_anim\" autoPlay=\"0\"><EfxWait duration=\"0.5\"/></AnimController>";
            xml += "</Widget>";
        }
        xml += "</Widget><Image name=\"wheel_arrow\" width=\"20\" height=\"40\"/><Widget name=\"stars\">";
        // Stars and prices count from 1 to 3, unlike the slots, which count from 0 to 7.
        for (int i = 1; i <= 3; ++i)
            xml += "<Widget name=\"star" + std::to_string(i) +
                   "\"><Widget name=\"star_full\"/><Widget name=\"star_empty\"/></Widget>";
        xml += "</Widget>";
        for (int i = 1; i <= 3; ++i)
            xml += "<Widget name=\"price_" + std::to_string(i) + "\"><Text name=\"txt\"/></Widget>";
        xml += "<Button name=\"spin\"><Text name=\"price\"/></Button><Button name=\"spin_free\"/>"
               "<Button name=\"spin_free_factor\"/><Button name=\"spin_disabled\"/><Button name=\"back\"/>"
               "<Text name=\"countdown\" text=\"FORTUNE_COUNTDOWN\"/></Fortune>";
        return xml;
    }

    // A wheel opened on the current configuration.
    std::unique_ptr<MessageBoxFortune> openWheel()
    {
        // The result may be null, so tests check the returned pointer before they use it.
        auto wheel = make<MessageBoxFortune>(wheelXml());
        if (wheel)
            wheel->onShow();
        return wheel;
    }

    // Sets the prize table as if the wheel had already seen it, so that opening keeps progress.
    void useTable(const std::string& table)
    {
        config().setString(cfg::kFortuneWheelSlots, table);
        config().setString(std::string(cfg::kFortuneWheelSlots) + "_last_save", table);
    }

    // Goes straight to the wheel's handler, so a button that is hidden on the screen can be
    // clicked too. Some tests rely on that to tap buttons while the wheel turns.
    static void click(MessageBoxFortune& wheel, const std::string& name)
    {
        wheel.onButtonClicked(childAs<ZButton>(&wheel, name));
    }

    // Ends the running spin at once: it lands, then finishes a second later.
    static void runOut(MessageBoxFortune& wheel)
    {
        // Landing and finishing are separate stages, hence two calls. The step is far longer than
        // either stage needs.
        wheel.stepSpin(1000.0);
        wheel.stepSpin(1000.0);
    }

    // A child that is not found counts as not shown, so a false answer does not prove that the
    // child exists.
    static bool shown(MessageBoxFortune& wheel, const std::string& name)
    {
        Widget* child = wheel.findChild(name, true);
        return child != nullptr && child->isVisible();
    }

    std::uint64_t amount(const std::string& name) { return good(name).getAmount(); }
};

} // namespace fortunetest
