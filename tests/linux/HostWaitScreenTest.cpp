#include "linux/HostWaitScreen.h"

#include "core/time/Clock.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<host::HostWindow> pixelWindow()
{
    host::WindowOptions options;
    options.width = 200;
    options.height = 160;
    options.headless = true;
    auto window = host::HostWindow::create(options);
    if (!window)
        return nullptr;
    window->makeCurrent();
    glViewport(0, 0, 200, 160);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 200, 160, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return window;
}

void clearWhite()
{
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

// Shown: the window dimmed to half black with the white spinner in the middle; hidden: it
// fades for 0.5 s, still covering, and is gone after.
TEST(HostWaitScreen, DimsTheWindowAndFadesOutAfterHide)
{
    ManualClock clock;
    auto window = pixelWindow();
    ASSERT_NE(window, nullptr);
    host::HostWaitScreen wait(std::string(VY_RESOURCES_DIR) + "/resolution/1024x768/interface/waiting.png");
    wait.hideScreen(); // nothing shown: nothing changes
    EXPECT_FALSE(wait.covering());

    wait.showScreen();
    clearWhite();
    wait.draw(200, 160);
    host::Pixels shown = window->readPixels();
    const int edge = static_cast<int>((shown.at(2, 2) >> 24) & 0xff);
    EXPECT_NEAR(edge, 128, 3); // white under half black
    // Some dot of the spinner near the centre is brighter than the dimmed backdrop.
    int brightest = 0;
    for (int y = 40; y < 120; ++y)
        for (int x = 60; x < 140; ++x)
            brightest = std::max(brightest, static_cast<int>((shown.at(x, y) >> 24) & 0xff));
    EXPECT_GT(brightest, 200);

    wait.hideScreen();
    clock.advance(250);
    EXPECT_TRUE(wait.covering()); // still on screen and still blocking touches mid-fade
    EXPECT_NEAR(wait.backdropAlpha(), 0.25f, 0.01f);
    clock.advance(260);
    EXPECT_FALSE(wait.covering());
    clearWhite();
    wait.draw(200, 160);
    EXPECT_EQ(window->readPixels().at(2, 2) >> 8, 0xFFFFFFu);
}
