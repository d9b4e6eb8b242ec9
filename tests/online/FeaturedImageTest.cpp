// The banner widget driven frame by frame with real pictures in a headless GL window: the
// cycle's timing, the slide from the left edge, taps that open the link and those that do not,
// and a picture that will not load.
#include "online/FeaturedImage.h"

#include "../render/RenderTestSupport.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "render/GlContextProvider.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ZImage.h"
#include "support/FakeDevice.h"
#include "support/ScopedPictureImages.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::FakeDevice;

// About 16.67 ms. The tests move the widget in these steps and never wait on a real clock, so the
// timings do not depend on the machine.
constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);
// The time the manager is told, held fixed so that a stored click time can be compared exactly.
constexpr std::int64_t kNow = 1'700'000'000;

// Opens links into the fake's list and loads pictures from the disk as the host does.
class PictureDevice : public FakeDevice {
public:
    // Returns true for a failure: a null image, or any load result other than OF_LOAD_OK. The
    // keepPixels flag is handed on inverted.
    bool loadImageData(const std::string& path, bool keepPixels, ScalingImage* image) override
    {
        return image == nullptr || image->loadImage(path, !keepPixels) != OF_LOAD_OK;
    }
};

class FeaturedImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing window is a fatal failure in the set-up, so the test body is not run at all.
        window = rendertest::drawingFrame();
        ASSERT_NE(window, nullptr);
        images = std::make_unique<ImageManager>(nullptr, false);
        images->setDirectory({"set", 1.0f}, 0);
        pictures = std::make_unique<testsupport::ScopedPictureImages>(images.get());
        // A plain 40 by 20 picture. Its width is checked when the slide starts, and its colour
        // 0x149e8f, with the alpha in the low byte, is read back from the screen.
        rendertest::writePng(root.path() / "set" / "teal.png", rendertest::solid(40, 20, 0x149e8fffu));
    }

    // Runs as the initialiser of the device member, before SetUp, so the global device is in place
    // before a manager or a widget is built.
    static FakeDevice* installDevice()
    {
        auto* device = new PictureDevice();
        Device::setInstance(device);
        return device;
    }

    // Image names without a host resolve to the folder SetUp writes teal.png into, so the picture
    // really loads from the disk. The clock reads the fixture's member at each call, so a test can
    // change the time under a living manager.
    void makeManager()
    {
        FeaturedManager::Sources sources;
        sources.cachePath = [this](const std::string& name) { return root.str() + "/cache/" + name; };
        sources.imageSetPath = [this](const std::string& name) { return root.str() + "/set/" + name; };
        sources.now = [this] { return now; };
        sources.contentScale = [] { return 1.0f; };
        manager = std::make_unique<FeaturedManager>(device, std::move(sources));
    }

    // Goes from user to used: the widget was given a raw pointer to the manager and the pictures
    // one to the image manager, so each must go before what it points to. The device goes last
    // because the manager was built on it.
    void TearDown() override
    {
        widget.reset();
        pictures.reset();
        images.reset();
        manager.reset();
        Device::setInstance(nullptr);
    }

    // Starts a new cycle with a fresh manager and widget, so a reference from an earlier call is
    // dead afterwards. The old widget is dropped first because it points to the manager being
    // replaced. At x 10 a picture 40 wide reaches to x 50, which is why the tests use x 20 and 30
    // as inside and x 60 as beside it.
    FeaturedImage& show(const std::string& list)
    {
        widget.reset();
        makeManager();
        manager->parse(list, false);
        widget = std::make_unique<FeaturedImage>("featured");
        widget->setManager(manager.get());
        widget->setPosition(10.0f, 30.0f);
        widget->onShow();
        return *widget;
    }

    // Frames until the state changes (at most `limit` seconds); the seconds it took.
    // Frames until the widget is in the state; false when it does not get there in 60 s.
    bool runUntil(int state)
    {
        // The state is looked at before each frame, so a widget already in the wanted state is not
        // moved on: asking for kWaiting right after show() runs no frame.
        for (int i = 0; i < 3600 && widget->getState() != state; ++i)
            widget->update(kFrame);
        return widget->getState() == state;
    }

    // Gives the seconds of frame time until the state differs from the one at the call. Reaching
    // the limit is not reported, so callers check the state themselves. A state left in the very
    // next frame still counts as one frame, about 0.017 s.
    double runUntilChange(double limit = 20.0)
    {
        const int from = widget->getState();
        double seconds = 0.0;
        while (widget->getState() == from && seconds < limit) {
            widget->update(kFrame);
            seconds += kFrame.milliseconds() / 1000.0;
        }
        return seconds;
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            widget->update(kFrame);
    }

    // glFinish makes sure the drawing is complete before the pixels are read back.
    std::uint32_t drawnAt(int x, int y)
    {
        rendertest::freshFrame();
        widget->draw();
        glFinish();
        return window->readPixels().at(x, y);
    }

    host::HostWindow* window = nullptr;
    testsupport::TempDir root;
    // The global device opens the links; it owns itself.
    FakeDevice& device = *installDevice();
    std::int64_t now = kNow;
    std::unique_ptr<ImageManager> images;
    std::unique_ptr<testsupport::ScopedPictureImages> pictures;
    std::unique_ptr<FeaturedManager> manager;
    std::unique_ptr<FeaturedImage> widget;
};

constexpr const char* kOne =
    R"(<Banners><banner id="teal" image="teal.png" url="https://example.com/teal"/></Banners>)";

TEST_F(FeaturedImageTest, OneBannerCyclesTwoOneThreeOneSevenOneSeconds)
{
    FeaturedImage& w = show(kOne);
    struct Step {
        int to;
        double seconds;
    };
    // From the wait: 2 s hidden, the picture taken in the same frame, 1 s in, 3 s shown,
    // 1 s pulse, 7 s shown, 1 s out, and again.
    const Step steps[] = {{FeaturedImage::kTaking, 2.0},
                          {FeaturedImage::kSlidingIn, 0.0},
                          {FeaturedImage::kShowing, 1.0},
                          {FeaturedImage::kPulsing, 3.0},
                          {FeaturedImage::kShowingAfterPulse, 1.0},
                          {FeaturedImage::kSlidingOut, 7.0},
                          {FeaturedImage::kWaiting, 1.0},
                          {FeaturedImage::kTaking, 2.0}};
    const double frame = kFrame.milliseconds() / 1000.0;
    for (const Step& step : steps) {
        const int from = w.getState();
        const double took = runUntilChange();
        EXPECT_EQ(w.getState(), step.to) << "after state " << from;
        // Time passes in whole frames and a change shows only after the update that made it, so
        // 2.5 frames, about 42 ms, are allowed. That also covers the taking state, expected at 0.0
        // but measured as one frame.
        EXPECT_NEAR(took, step.seconds, 2.5 * frame) << "state " << from << " to " << step.to;
        if (step.to == FeaturedImage::kSlidingIn)
            EXPECT_EQ(w.getRect().width, 40.0f);
    }
}

TEST_F(FeaturedImageTest, ThePictureSlidesInFromTheLeftEdgeAndIsDrawn)
{
    FeaturedImage& w = show(kOne);
    runUntilChange(); // to taking
    runUntilChange(); // the picture loads and the slide starts in the next frame
    ASSERT_EQ(w.getState(), FeaturedImage::kSlidingIn);
    frames(1);
    // Off the screen's left edge: the picture stands left of the widget by at least its place.
    EXPECT_LT(w.getPicture()->getPosition().x, 0.0f);
    runUntilChange();
    ASSERT_EQ(w.getState(), FeaturedImage::kShowing);
    // The picture's place is relative to the widget, so 0 here means x 10 on the screen.
    EXPECT_EQ(w.getPicture()->getPosition().x, 0.0f);
    EXPECT_TRUE(w.getPicture()->isVisible());
    // The shift by 8 drops the alpha byte and leaves the colour. At x 60, past the picture's right
    // end at 50, only the black background may show.
    const std::uint32_t inside = drawnAt(30, 40);
    EXPECT_EQ(inside >> 8, 0x149e8fu) << std::hex << inside;
    EXPECT_EQ(drawnAt(60, 40) >> 8, 0u);
}

TEST_F(FeaturedImageTest, Taps)
{
    struct Case {
        const char* name;
        int tapInState;
        ofPoint down;
        ofPoint up;
        bool opens;
        int stateAfterAFrame;
    };
    // A press inside takes the touch, but the link opens only if the release is inside too; the
    // small move from 20 to 22 still counts as a tap. A tap during the pulse opens the link at
    // once while the state stays until the pulse has ended.
    const Case cases[] = {
        {"tap while shown", FeaturedImage::kShowing, {20, 40}, {22, 41}, true, FeaturedImage::kSlidingOut},
        {"drag out of the widget", FeaturedImage::kShowing, {20, 40}, {200, 40}, false, FeaturedImage::kShowing},
        {"tap beside the widget", FeaturedImage::kShowing, {60, 40}, {60, 40}, false, FeaturedImage::kShowing},
        {"tap during the pulse", FeaturedImage::kPulsing, {20, 40}, {20, 40}, true, FeaturedImage::kPulsing},
        {"tap before any banner", FeaturedImage::kWaiting, {20, 40}, {20, 40}, false, FeaturedImage::kWaiting},
    };
    for (const Case& c : cases) {
        // The device serves all cases, so links opened by the case before must be cleared.
        device.openedUrls.clear();
        now = kNow;
        FeaturedImage& w = show(kOne);
        ASSERT_TRUE(runUntil(c.tapInState)) << c.name;
        const bool taken = w.touchDown(c.down);
        w.touchUp(c.up);
        frames(1);
        // The drag is the one case where the touch is taken and yet nothing opens.
        EXPECT_EQ(taken, c.opens || c.name == std::string("drag out of the widget")) << c.name;
        EXPECT_EQ(device.openedUrls,
                  c.opens ? std::vector<std::string>{"https://example.com/teal"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(manager->find("teal")->clickTime, c.opens ? static_cast<std::uint64_t>(kNow) : 0u) << c.name;
        EXPECT_EQ(w.getState(), c.stateAfterAFrame) << c.name;
        // The click is remembered across the pulse: the state after it is entered as usual, but
        // its first frame leads straight to the slide out instead of after seven seconds.
        if (c.tapInState == FeaturedImage::kPulsing) {
            runUntilChange();
            ASSERT_EQ(w.getState(), FeaturedImage::kShowingAfterPulse);
            frames(1);
            EXPECT_EQ(w.getState(), FeaturedImage::kSlidingOut) << "a tap during the pulse ends it after the pulse";
        }
    }
}

TEST_F(FeaturedImageTest, ATapReportsTheBannerId)
{
    struct Listener : EventListener {
        bool processEvent(Event* event) override
        {
            // An event whose parameter is not a string gives null here and is passed over.
            if (const std::string* id = event->paramAs<std::string>())
                ids.push_back(*id);
            return false;
        }
        std::vector<std::string> ids;
    } listener;
    FeaturedImage& w = show(kOne);
    ASSERT_TRUE(runUntil(FeaturedImage::kShowing));
    // Listening starts only once the banner is shown, so the list holds nothing from the frames
    // before the tap.
    EventBus::instance().listen(&listener, kEventBannerClick);
    ASSERT_TRUE(w.touchDown({20, 40}));
    w.touchUp({20, 40});
    EventBus::instance().unlisten(&listener, kEventBannerClick);
    EXPECT_EQ(listener.ids, std::vector<std::string>{"teal"});
}

TEST_F(FeaturedImageTest, APictureThatWillNotLoadIsMarkedAndTheNextBannerTried)
{
    // The broken banner stands first and carries a priority, so it is the one taken first.
    FeaturedImage& w = show(
        R"(<Banners><banner id="gone" image="missing.png" priority="1"/><banner id="teal" image="teal.png"/></Banners>)");
    runUntilChange();
    ASSERT_EQ(w.getState(), FeaturedImage::kTaking);
    // This single frame tries the picture, fails and marks the banner in the manager, while the
    // widget stays in the taking state.
    frames(1);
    EXPECT_TRUE(manager->find("gone")->imageMissing);
    // The next banner is asked for after the retry pause, not in every frame.
    frames(static_cast<int>(FeaturedImage::kRetrySeconds * 60) - 2);
    // Just short of the retry pause nothing has moved. Three more frames carry the widget past its
    // end, which leaves room for rounding in the summed frame times.
    EXPECT_EQ(w.getState(), FeaturedImage::kTaking);
    frames(3);
    EXPECT_EQ(w.getState(), FeaturedImage::kSlidingIn);
    EXPECT_EQ(w.getBanner().id, "teal");
}

} // namespace
