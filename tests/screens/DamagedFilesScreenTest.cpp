/*
 * Plays scripted touches and back key presses on the damaged files page and checks the exit code
 * that reaches a fake device. The fixture sets the virtual screen size and installs the device
 * before a test builds its page. A test sets exitCode to -1 before the action it measures, so that
 * a page that does not quit can be told from one that quits with 0.
 */
#include "screens/LayoutDamagedFiles.h"

#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Phase { Down, Move, Up, Cancel };

struct Step {
    Phase phase;
    float x;
    float y;
};

// One gesture: the steps are played in order on a fresh page, and quits tells whether the device
// must have received exit code 0 by the end.
struct TouchCase {
    const char* name;
    std::vector<Step> steps;
    bool quits;
};

// The button of a 1024 x 768 page: 362..662 across, 553..629 down.
constexpr float kInX = 512, kInY = 590, kOutX = 100, kOutY = 100;

// Both ends of the gesture count: the press must begin on the button and the release must happen
// on it. What lies between does not matter, unless it is a cancel.
const TouchCase kTouchCases[] = {
    {"tap on the button", {{Phase::Down, kInX, kInY}, {Phase::Up, kInX, kInY}}, true},
    {"tap beside it", {{Phase::Down, kOutX, kOutY}, {Phase::Up, kOutX, kOutY}}, false},
    {"slid onto it", {{Phase::Down, kOutX, kOutY}, {Phase::Move, kInX, kInY}, {Phase::Up, kInX, kInY}}, false},
    {"dragged off it", {{Phase::Down, kInX, kInY}, {Phase::Move, kOutX, kOutY}, {Phase::Up, kOutX, kOutY}}, false},
    {"dragged off and back",
     {{Phase::Down, kInX, kInY}, {Phase::Move, kOutX, kOutY}, {Phase::Move, kInX, kInY}, {Phase::Up, kInX, kInY}},
     true},
    {"cancelled", {{Phase::Down, kInX, kInY}, {Phase::Cancel, kInX, kInY}, {Phase::Up, kInX, kInY}}, false},
};

class DamagedFilesScreenTest : public testing::Test {
protected:
    // The touch points above fit this virtual size only, so it is set before a page is built.
    void SetUp() override
    {
        widgets.virtualWidth = 1024.0f;
        widgets.virtualHeight = 768.0f;
        device = &testsupport::FakeDevice::install();
    }
    // The device instance is global and would otherwise stay set for the next test.
    void TearDown() override { Device::setInstance(nullptr); }

    testsupport::FakeWidgetServices widgets;
    testsupport::FakeDevice* device = nullptr;
};

// Built without the fonts (none in this folder): the page still takes touches and the back key.
TEST_F(DamagedFilesScreenTest, TheQuitButtonQuitsOnAReleaseThatBeganOnIt)
{
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.name);
        device->exitCode = -1;
        LayoutDamagedFiles page("aspect/1024x768/layouts.xml", "no-fonts-here", 1.0f);
        for (const Step& step : c.steps) {
            const ofPoint point(step.x, step.y, 0);
            switch (step.phase) {
            case Phase::Down:
                EXPECT_TRUE(page.touchDown(point));
                break;
            case Phase::Move:
                page.touchMoved(point);
                // A move shows the button pressed only if the gesture also began on it. In "slid
                // onto it" the finger ends inside, but the first step was at x 100, so the button
                // must stay unpressed.
                EXPECT_EQ(page.isQuitPressed(), page.getQuitButton().contains(point) && c.steps[0].x == kInX);
                break;
            case Phase::Up:
                page.touchUp(point);
                break;
            case Phase::Cancel:
                page.touchCancelled(point);
                break;
            }
        }
        EXPECT_EQ(device->exitCode, c.quits ? 0 : -1);
        EXPECT_FALSE(page.isQuitPressed());
    }
}

TEST_F(DamagedFilesScreenTest, TheBackKeyQuitsOnce)
{
    LayoutDamagedFiles page("aspect/1024x768/layouts.xml", "no-fonts-here", 1.0f);
    EXPECT_TRUE(page.onBack());
    EXPECT_EQ(device->exitCode, 0);
    // Back to -1, so a second exit request would show as 0.
    device->exitCode = -1;
    EXPECT_TRUE(page.onBack());
    EXPECT_EQ(device->exitCode, -1) << "asked once";
}

// Without the player's texts the page speaks English and names the file.
TEST_F(DamagedFilesScreenTest, WithoutTextsThePageIsInEnglishAndNamesTheFile)
{
    LayoutDamagedFiles page("aspect/768x1024/layouts/screens/main_menu.xml", "no-fonts-here", 1.0f);
    EXPECT_EQ(page.getTitle(), "The game's files are damaged");
    EXPECT_EQ(page.getQuitLabel(), "Quit");
    EXPECT_NE(page.getMessage().find("aspect/768x1024/layouts/screens/main_menu.xml"), std::string::npos);
    EXPECT_FALSE(page.hasFonts());
    // The button is where a 1024 x 768 page has it although the file named is from a 768x1024
    // folder: the path is only text for the message.
    EXPECT_TRUE(page.getQuitButton().contains(ofPoint(kInX, kInY, 0)));
    EXPECT_FALSE(page.getQuitButton().contains(ofPoint(kOutX, kOutY, 0)));
}

} // namespace
