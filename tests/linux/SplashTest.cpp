#include "linux/Splash.h"

#include "linux/HostWindow.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0xff0000ffu;
constexpr std::uint32_t kGreen = 0x00ff00ffu;
constexpr std::uint32_t kBlue = 0x0000ffffu;
constexpr std::uint32_t kGrey = 0x808080ffu;
constexpr std::uint32_t kYellow = 0xffff00ffu;

// A headless window of that size, its context current, one unit a pixel from the top-left.
std::unique_ptr<host::HostWindow> pixelWindow(int width, int height)
{
    auto window = testsupport::makeHeadlessWindow(width, height);
    if (window)
        testsupport::beginPixelFrame(width, height);
    return window;
}

host::Pixels solid(int width, int height, std::uint32_t rgba)
{
    host::Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        p.rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        p.rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        p.rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return p;
}

// A bundle in a temporary folder: pictures below "splash", the description in "data".
class Bundle {
public:
    Bundle() { std::filesystem::create_directories(m_dir.path() / "splash"); }
    std::string folder() const { return m_dir.str(); }
    void picture(const std::string& name, std::uint32_t rgba, int size = 8) const
    {
        ASSERT_TRUE(host::writePng((m_dir.path() / "splash" / name).string(), solid(size, size, rgba)));
    }
    void file(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories((m_dir.path() / name).parent_path());
        testsupport::writeFileBytes(m_dir.path() / name, text);
    }
    // Progress frames of these colours, load_anim_01 on.
    void frames(const std::vector<std::uint32_t>& colours) const
    {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "load_anim_%02zu.png", i + 1);
            picture(name, colours[i]);
        }
    }
    host::SplashSurroundings surroundings(bool landscape, float w = 64, float h = 48, float scale = 1) const
    {
        host::SplashSurroundings s;
        s.resourceFolder = folder();
        s.deviceModel = "Host1,1";
        s.screenWidth = w;
        s.screenHeight = h;
        s.screenScale = scale;
        s.landscape = landscape;
        return s;
    }

private:
    testsupport::TempDir m_dir;
};

const char* const kDescription = R"({
  "Host1,1": {"launch": ["missing.png", "host"], "progress": [10, 12]},
  "Host2,1": {"launch": ["host", 7], "progress": [5]},
  "Host3,1": null,
  "iPhone1,1": {"launch": ["three-to-two"], "progress": [1, 2]},
  "iPhone5,1": {"launch": ["other-shape"], "progress": [3, 4]}
})";

// Waits until the frame thread has had time to ask for frame changes: it asks at once and
// every 0.1 s after.
void letTheFrameThreadRun()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

} // namespace

// The description's lists: the model's own, the phone of the screen's shape for a model it
// lacks (once: a description without that phone gives nothing), nothing without a file.
TEST(Splash, LaunchListsByModelAndByTheScreensShape)
{
    struct Case {
        const char* what;
        const char* description; // null: no file
        const char* model;
        float screenWidth, screenHeight;
        std::vector<std::string> names;
        ofPoint point;
    };
    const char* const withoutPhones = R"({"Host1,1": {"launch": ["host"]}})";
    const Case cases[] = {
        {"the model's list and position", kDescription, "Host1,1", 768, 1024, {"missing.png", "host"}, {10, 12}},
        {"a name that is no text is skipped; one coordinate", kDescription, "Host2,1", 768, 1024, {"host"}, {5, 99}},
        {"a null member: the phone of the shape", kDescription, "Host3,1", 320, 480, {"three-to-two"}, {1, 2}},
        {"an unknown model on a 320x480 screen", kDescription, "Other9,9", 320, 480, {"three-to-two"}, {1, 2}},
        {"an unknown model on a 768x1024 screen", kDescription, "Other9,9", 768, 1024, {"other-shape"}, {3, 4}},
        {"the empty model", kDescription, "", 768, 1024, {"other-shape"}, {3, 4}},
        {"no phone for the shape either: nothing, once", withoutPhones, "Other9,9", 320, 480, {}, {99, 99}},
        {"no description", nullptr, "Host1,1", 768, 1024, {}, {99, 99}},
        {"a broken description", "{\"Host1,1\": [", "Host1,1", 768, 1024, {}, {99, 99}},
    };
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        Bundle bundle;
        if (c.description != nullptr)
            bundle.file("data/ios.json", c.description);
        host::Splash splash(ofRectangle(0, 0, 64, 48), bundle.surroundings(true, c.screenWidth, c.screenHeight));
        ofPoint point(99, 99);
        EXPECT_EQ(splash.launchImageListForDevice(c.model, point), c.names) << c.what;
        EXPECT_EQ(point.x, c.point.x) << c.what;
        EXPECT_EQ(point.y, c.point.y) << c.what;
    }
}

// The launch picture by layout and scale, drawn over the whole frame: the landscape pictures
// by name; in portrait the model's first existing picture, else the list of the empty model,
// else none.
TEST(Splash, LaunchPictureByLayoutFillsTheFrame)
{
    struct Case {
        const char* what;
        bool landscape;
        float scale;
        const char* description;
        std::uint32_t shown; // 0: no picture, the frame stays black
    };
    const Case cases[] = {
        {"landscape", true, 1, kDescription, kRed},
        {"landscape on a doubled screen", true, 2, kDescription, kGreen},
        {"landscape on a screen without a scale", true, 0, kDescription, kRed},
        {"portrait: the model's first existing picture", false, 1, kDescription, kBlue},
        {"portrait: the model's pictures missing, the shape's list", false, 1,
         R"({"Host1,1": {"launch": ["missing"]}, "iPhone5,1": {"launch": ["other-shape"]}})", kGrey},
        {"portrait: no list has a picture", false, 1, R"({"Host1,1": {"launch": ["missing"]}})", 0},
    };
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        Bundle bundle;
        bundle.file("data/ios.json", c.description);
        bundle.picture("LaunchImage-700-Landscape~ipad.png", kRed);
        bundle.picture("LaunchImage-700-Landscape@2x~ipad.png", kGreen);
        bundle.picture("host.png", kBlue);
        bundle.picture("other-shape.png", kGrey);
        glClear(GL_COLOR_BUFFER_BIT);
        host::Splash splash(ofRectangle(8, 4, 48, 40), bundle.surroundings(c.landscape, 768, 1024, c.scale));
        EXPECT_EQ(splash.hasLaunchImage(), c.shown != 0) << c.what;
        splash.draw();
        glFinish();
        const host::Pixels px = window->readPixels();
        EXPECT_EQ(px.at(10, 6), c.shown != 0 ? c.shown : 0x000000ffu) << c.what;
        EXPECT_EQ(px.at(54, 42), c.shown != 0 ? c.shown : 0x000000ffu) << c.what;
        EXPECT_EQ(px.at(4, 2), 0x000000ffu) << c.what << ": outside the frame";
    }
}

// Where the animation sits: the description's position in portrait, else "coordinates.txt";
// a missing or broken file leaves the origin.
TEST(Splash, ProgressPositionFromTheDescriptionOrTheCoordinates)
{
    struct Case {
        const char* what;
        bool landscape;
        const char* coordinates; // null: no file
        ofPoint position;
    };
    const Case cases[] = {
        {"portrait: the model's position", false, "30,31", {10, 12}},
        {"landscape: the coordinates", true, "30.5,31\n", {30.5f, 31}},
        {"landscape: no coordinates", true, nullptr, {0, 0}},
        {"landscape: no comma", true, "30 31", {0, 0}},
        {"landscape: a bad number keeps its default", true, "30,x", {30, 0}},
    };
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        Bundle bundle;
        bundle.file("data/ios.json", kDescription);
        bundle.picture("host.png", kBlue);
        if (c.coordinates != nullptr)
            bundle.file("splash/coordinates.txt", c.coordinates);
        host::Splash splash(ofRectangle(0, 0, 64, 48), bundle.surroundings(c.landscape));
        EXPECT_EQ(splash.progressPosition().x, c.position.x) << c.what;
        EXPECT_EQ(splash.progressPosition().y, c.position.y) << c.what;
    }
}

// The frames are read up to the first missing number and shown at the position in their own
// size; each update shows the next, after the last the first.
TEST(Splash, UpdatesStepThroughTheFramesAndWrap)
{
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    Bundle bundle;
    bundle.frames({kRed, kGreen, kBlue});
    bundle.picture("load_anim_05.png", kYellow); // after a gap: not a frame
    bundle.file("splash/coordinates.txt", "20,10");
    host::Splash splash(ofRectangle(0, 0, 64, 48), bundle.surroundings(true));
    splash.setWorking(false); // the frames are stepped here by hand
    ASSERT_EQ(splash.frameCount(), 3);
    const std::uint32_t expected[] = {kRed, kGreen, kBlue, kRed, kGreen};
    for (std::size_t step = 0; step < std::size(expected); ++step) {
        EXPECT_EQ(splash.index(), static_cast<int>(step % 3));
        glClear(GL_COLOR_BUFFER_BIT);
        splash.draw();
        glFinish();
        const host::Pixels px = window->readPixels();
        EXPECT_EQ(px.at(20, 10), expected[step]) << "step " << step;
        EXPECT_EQ(px.at(27, 17), expected[step]) << "step " << step;
        EXPECT_EQ(px.at(28, 18), 0x000000ffu) << "the frame's own size";
        EXPECT_EQ(px.at(19, 9), 0x000000ffu);
        splash.update();
    }
}

// The frame thread only asks: nothing changes until the main thread runs what was asked,
// and then it is the main thread that steps the frames.
TEST(Splash, FrameChangesRunOnTheMainThreadWhenAsked)
{
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    Bundle bundle;
    bundle.frames({kRed, kGreen, kBlue, kGrey});
    host::Splash splash(ofRectangle(0, 0, 64, 48), bundle.surroundings(true));
    EXPECT_TRUE(splash.working());
    EXPECT_TRUE(splash.timerRunning());
    letTheFrameThreadRun();
    EXPECT_EQ(splash.index(), 0) << "the frame thread changed nothing itself";
    const int ran = splash.runScheduled();
    EXPECT_GE(ran, 1);
    EXPECT_EQ(splash.index(), ran % 4);
    EXPECT_EQ(splash.runScheduled(), 0) << "each request runs once";
}

// Stopping ends the thread at once (it does not wait out its sleep); nothing is asked after,
// and working again starts a new one.
TEST(Splash, StoppingEndsTheFrameThreadAndWorkingAgainRestartsIt)
{
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    Bundle bundle;
    bundle.frames({kRed, kGreen});
    host::Splash splash(ofRectangle(0, 0, 64, 48), bundle.surroundings(true));
    splash.setWorking(false);
    EXPECT_FALSE(splash.working());
    EXPECT_FALSE(splash.timerRunning());
    (void)splash.runScheduled(); // what was asked before the stop
    const int index = splash.index();
    letTheFrameThreadRun();
    EXPECT_EQ(splash.runScheduled(), 0);
    EXPECT_EQ(splash.index(), index);

    splash.setWorking(true);
    EXPECT_TRUE(splash.timerRunning());
    letTheFrameThreadRun();
    EXPECT_GE(splash.runScheduled(), 1);
}

// Without frames there is no animation and no thread; a splash dropped while its thread
// runs stops it first.
TEST(Splash, NoFramesNoThreadAndDroppingARunningSplashStopsIt)
{
    auto window = pixelWindow(64, 48);
    ASSERT_NE(window, nullptr);
    Bundle empty;
    host::Splash still(ofRectangle(0, 0, 64, 48), empty.surroundings(true));
    EXPECT_EQ(still.frameCount(), 0);
    EXPECT_FALSE(still.working());
    EXPECT_FALSE(still.timerRunning());
    still.setWorking(true);
    EXPECT_FALSE(still.timerRunning());
    still.update(); // nothing to step
    EXPECT_EQ(still.index(), 0);

    Bundle bundle;
    bundle.frames({kRed});
    auto running = std::make_unique<host::Splash>(ofRectangle(0, 0, 64, 48), bundle.surroundings(true));
    EXPECT_TRUE(running->timerRunning());
    running.reset();
}

// Our bundled content in both window shapes: the launch picture of each layout, eight frames
// at their place (the landscape one from the coordinates, the portrait one from the
// description through the screen's shape, as the host reports no phone model), and a frame
// change that shows on screen.
TEST(Splash, BundledContentInBothShapes)
{
    struct Case {
        int width, height;
        bool landscape;
        ofPoint position;
    };
    const Case cases[] = {{1024, 768, true, {480, 600}}, {768, 1024, false, {352, 820}}};
    for (const Case& c : cases) {
        auto window = pixelWindow(c.width, c.height);
        ASSERT_NE(window, nullptr);
        host::SplashSurroundings s;
        s.resourceFolder = VY_RESOURCES_DIR;
        s.deviceModel = "x86_64";
        s.screenWidth = static_cast<float>(c.width);
        s.screenHeight = static_cast<float>(c.height);
        s.screenScale = 1;
        s.landscape = c.landscape;
        host::Splash splash(ofRectangle(0, 0, static_cast<float>(c.width), static_cast<float>(c.height)), s);
        splash.setWorking(false);
        EXPECT_TRUE(splash.hasLaunchImage()) << c.width;
        EXPECT_EQ(splash.frameCount(), 8) << c.width;
        EXPECT_EQ(splash.progressPosition().x, c.position.x) << c.width;
        EXPECT_EQ(splash.progressPosition().y, c.position.y) << c.width;

        // The brightest dot of frame 0 is at the top of the ring, that of frame 1 an eighth
        // of a turn on; the sky around the ring is dark.
        const int x0 = static_cast<int>(c.position.x) + 32;
        const int y0 = static_cast<int>(c.position.y) + 9;
        const int x1 = static_cast<int>(c.position.x) + 48;
        const int y1 = static_cast<int>(c.position.y) + 16;
        auto brightness = [](std::uint32_t p) { return (p >> 24) + ((p >> 16) & 0xff) + ((p >> 8) & 0xff); };
        splash.draw();
        glFinish();
        const host::Pixels first = window->readPixels();
        splash.update();
        glClear(GL_COLOR_BUFFER_BIT);
        splash.draw();
        glFinish();
        const host::Pixels second = window->readPixels();
        EXPECT_GT(brightness(first.at(x0, y0)), 600u) << c.width;
        EXPECT_LT(brightness(first.at(static_cast<int>(c.position.x) - 20, y0)), 400u) << c.width;
        EXPECT_GT(brightness(first.at(x0, y0)), brightness(second.at(x0, y0)) + 60) << c.width;
        EXPECT_GT(brightness(second.at(x1, y1)), brightness(first.at(x1, y1)) + 60) << c.width;
    }
}
