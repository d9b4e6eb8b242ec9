// Our planet drawn headless from its real content: the globe with the start elements, the
// pictures of opened elements only once the cinema has shown them, and the cinema's camera
// bringing a revealed element to the middle of the screen.
#include "PlanetFixture.h"
#include "PlanetPictureSupport.h"

#include "linux/HostWindow.h"
#include "planet/PlanetCinema.h"
#include "planet/PlanetControl.h"
#include "planet/PlanetWidget.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using planettest::PlanetTest;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr ZTime kDrawFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const host::Pixels& pixels, int x, int y)
{
    const std::uint32_t p = pixels.at(x, y);
    return {static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF)};
}

// Pixels of the box around (x, y) that pass the test.
template <class Test> int countAround(const host::Pixels& pixels, int x, int y, int half, Test test)
{
    int n = 0;
    for (int py = y - half; py <= y + half; ++py)
        for (int px = x - half; px <= x + half; ++px)
            n += test(rgbAt(pixels, px, py)) ? 1 : 0;
    return n;
}

// The lava's glowing orange and the campfire's flames.
bool orange(Rgb c)
{
    return c.r > 200 && c.g > 60 && c.g < 210 && c.b < 90;
}
// The globe's sea.
bool seaBlue(Rgb c)
{
    return c.b > 120 && c.b > c.r + 60 && c.b > c.g;
}

class PlanetDrawTest : public PlanetTest {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        if (!window)
            GTEST_SKIP() << "no GL context";
        PlanetTest::SetUp();
        const std::string resources = VY_RESOURCES_DIR;
        device->addFilesFrom(resources + "/resolution", resources + "/resolution");
        application->setResourceFolder(resources);
        appServices.imageDirectories[0] = "1024x768";
        images.setResourceFolder(resources + "/");
        images.setDirectory({"1024x768", 1.0f}, 0);
        planetServices.geometry = PlanetScreenGeometry{1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f, 1.0f};
        loadMainGame();
        screen.setRect(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = &planettest::addPlanetWidget(screen);
    }

    void show()
    {
        screen.onShow();
        screen.onActivate();
        control.setWidget(planet);
        cinema.setControl(&control);
    }
    void run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            control.update(kDrawFrame);
            cinema.update(kDrawFrame);
            screen.update(kDrawFrame);
        }
    }
    host::Pixels frame(const char* shot)
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        ofEnableAlphaBlending();
        screen.draw();
        glFinish();
        host::Pixels pixels = window->readPixels();
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR"); dir != nullptr)
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + shot, pixels));
        return pixels;
    }

    std::unique_ptr<host::HostWindow> window;
    ImageManager images{nullptr, false};
    testsupport::ScopedPictureImages pictures{&images};
    Widget screen{"screen"};
    PlanetWidget* planet = nullptr;
    PlanetControl control;
    PlanetCinema cinema;
};

// The picture's layout: a 720 x 720 root centred on the screen, the globe's centre in the
// middle; lava lies 80 right of and 70 above it, the campfire stands on top of the globe.
constexpr int kLavaX = 512 + 80;
constexpr int kLavaY = 384 - 70;
constexpr int kFireX = 512;
constexpr int kFireY = 384 - 196 - 24;

TEST_F(PlanetDrawTest, TheGlobeShowsTheStartElementsAndHidesWaitingOnes)
{
    game("main_game_1").openElement("Lava", 0, false);
    PlanetLogic::instance().updateOpenedElements(false);
    show();
    const host::Pixels pixels = frame("planet_waiting.png");
    EXPECT_GT(countAround(pixels, kFireX, kFireY, 8, orange), 40);
    EXPECT_GT(countAround(pixels, 512 - 150, 384 + 30, 6, seaBlue), 100);
    // Opened but not revealed yet.
    EXPECT_EQ(countAround(pixels, kLavaX, kLavaY, 10, orange), 0);
}

TEST_F(PlanetDrawTest, TheCinemaRevealsTheElementInTheMiddleOfTheScreen)
{
    game("main_game_1").openElement("Lava", 0, false);
    PlanetLogic::instance().updateOpenedElements(false);
    show();
    cinema.start(PlanetCinema::kModeOneByOne);
    // The camera's move (1 s) and the particles' wait (0.5 s) come before the fade-in.
    run(1.5);
    const host::Pixels waiting = frame("planet_reveal_camera.png");
    EXPECT_LT(countAround(waiting, 512, 384, 10, orange), 20);
    // Half-way through the second of the three glow pulses.
    run(1.5);
    const host::Pixels glowing = frame("planet_reveal_glow.png");
    run(3.0);
    EXPECT_FALSE(cinema.isRunning());
    const host::Pixels revealed = frame("planet_revealed.png");
    EXPECT_GT(countAround(revealed, 512, 384, 10, orange), 200);
    int glowLight = 0;
    int plainLight = 0;
    for (int y = 384 - 10; y <= 384 + 10; ++y)
        for (int x = 512 - 10; x <= 512 + 10; ++x) {
            const Rgb g = rgbAt(glowing, x, y);
            const Rgb p = rgbAt(revealed, x, y);
            glowLight += g.r + g.g + g.b;
            plainLight += p.r + p.g + p.b;
        }
    // The additive glow lightens the picture.
    EXPECT_GT(glowLight, plainLight + 441 * 40);
    EXPECT_TRUE(PlanetLogic::instance().find("lava")->isShown());
}

} // namespace
