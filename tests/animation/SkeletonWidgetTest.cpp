/*
 * Tests the skeleton widget from XML loading through scenario commands, updates and events to
 * drawing. The fixture installs a fake device that serves atlas and skeleton data from memory and
 * hands out a vertex buffer that records instead of drawing. A test loads the widget under root
 * and calls onShow, which creates the skeleton, animation state and buffer; update then moves the
 * pose, drawContent fills the buffer, and onHide releases them again. The two pixel tests switch
 * the recording off, draw into a headless window and read the result back.
 */
#include "AnimationTestSupport.h"
#include "spine/SpineTestData.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"
#include "animation/SkeletonWidget.h"
#include "animation/ZAniFrame.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "linux/HostWindow.h"
#include "render/GlContextProvider.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Records what would be drawn instead of drawing: vertices per batch, flushes counted.
class RecordingBuffer : public OGLVertexBuffer {
public:
    // The capacity goes to the base class only; the recorded vertices grow in a vector and have no
    // such limit.
    explicit RecordingBuffer(unsigned capacity) : OGLVertexBuffer(capacity) { }
    void addQuad(const Quad& quad) override
    {
        for (const Vertex& v : quad.vertices)
            vertices.push_back(v);
        ++pendingPrimitives;
    }
    void addTriangle(const Triangle& triangle) override
    {
        for (const Vertex& v : triangle.vertices)
            vertices.push_back(v);
        ++pendingPrimitives;
    }
    // Counts only flushes that have something to draw, so an extra flush on an empty buffer does
    // not upset the expected number of runs. The vertices stay after a flush, so indexes count
    // from the buffer's first quad.
    void flush() override
    {
        if (pendingPrimitives > 0)
            ++flushes;
        pendingPrimitives = 0;
    }
    std::vector<Vertex> vertices;
    int pendingPrimitives = 0;
    int flushes = 0;
};

// Chooses the buffer at the moment it is requested. A test that wants real drawing must therefore
// clear recording before the widget is shown, as a change made later does not reach a buffer
// already created.
class BufferDevice : public testsupport::FakeDevice {
public:
    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned size) override
    {
        if (recording)
            return std::make_unique<RecordingBuffer>(size);
        return std::make_unique<OGLVertexBuffer>(size);
    }
    bool recording = true;
};

struct TextProbe : EventListener {
    explicit TextProbe(const std::string& name) { listen(name); }
    bool processEvent(Event* event) override
    {
        // Only string parameters are collected, while sender is taken from whichever event came
        // last, with or without text.
        if (const std::string* text = event->paramAs<std::string>())
            texts.push_back(*text);
        sender = event->sender;
        return false;
    }
    std::vector<std::string> texts;
    void* sender = nullptr;
};

class SkeletonWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAnimationOnce();
        // The pointer is kept beside Device's own instance so that tests can add files and switch
        // the recording. It must not be used after TearDown has cleared the instance.
        device = new BufferDevice();
        Device::setInstance(device);
        device->setFile("chain.atlas", spinetest::kAtlas);
        device->setFile("chain.json", spinetest::kChain);
    }
    void TearDown() override { Device::setInstance(nullptr); }

    // Fills root from a small layout and returns the widget named sk, which belongs to root. The
    // pointer is stale once root.removeAllChildren runs, and tests that load in a loop call that
    // first so that findChild cannot return the previous widget. Nothing is playable yet: the
    // skeleton appears with onShow.
    SkeletonWidget* load(const std::string& attributes, const std::string& body = "")
    {
        TiXmlDocument document;
        document.Parse(("<Widget><SkeletonWidget name=\"sk\" atlas=\"chain.atlas\" data=\"chain.json\" " + attributes +
                        ">" + body + "</SkeletonWidget></Widget>")
                           .c_str());
        root.loadFromXml("layout.xml", document.RootElement());
        auto* widget = dynamic_cast<SkeletonWidget*>(root.findChild("sk"));
        EXPECT_TRUE(widget);
        return widget;
    }
    // Gives null when the widget has no buffer, and also when the device handed out a plain one.
    RecordingBuffer* buffer(SkeletonWidget* widget) { return dynamic_cast<RecordingBuffer*>(widget->vertexBuffer()); }
    // A widget without state and a widget with an empty track both read as "-", so tests compare
    // one string without null checks.
    std::string playing(SkeletonWidget* widget)
    {
        const skel::TrackEntry* entry = widget->state() ? widget->state()->current() : nullptr;
        return entry ? entry->animation->name : "-";
    }

    // services is declared before root, so it is constructed first and destroyed after root and
    // its widgets.
    testsupport::FakeWidgetServices services;
    BufferDevice* device = nullptr;
    Widget root{"root"};
};

TEST_F(SkeletonWidgetTest, ScenarioCommands)
{
    // Each row runs one scenario on a fresh widget. Numbers and booleans differ here: loop 1 plays
    // once and only true loops. A command without its field keeps the earlier value, so the second
    // timeScale leaves 0.5 and flip with only y leaves x flipped.
    const struct {
        const char* name;
        const char* scenario;
        const char* playing;
        bool loop;
        std::size_t queued;
        float timeScale;
        bool flipX;
    } cases[] = {
        {"loop given as 1 plays once", R"([{"id":"play","ani":"move","loop":1}])", "move", false, 0, 1, false},
        {"loop true", R"([{"id":"play","ani":"move","loop":true}])", "move", true, 0, 1, false},
        {"add queues", R"([{"id":"play","ani":"move"},{"id":"add","ani":"still","delay":0.5}])", "move", false, 1, 1,
         false},
        {"clear", R"([{"id":"play","ani":"move"},{"id":"clear"}])", "-", false, 0, 1, false},
        {"flip keeps an absent flag", R"([{"id":"flip","x":true},{"id":"flip","y":false}])", "-", false, 0, 1, true},
        {"time scale", R"([{"id":"timeScale","scale":0.5},{"id":"timeScale"}])", "-", false, 0, 0.5f, false},
        {"unknown ids and names do nothing", R"([{"id":"jump"},{"id":"play","ani":"nope"}])", "-", false, 0, 1, false},
        {"not JSON", "[{", "-", false, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.removeAllChildren();
        SkeletonWidget* widget = load("", std::string("<Scenario>") + c.scenario + "</Scenario>");
        // The scenario runs during onShow, so its result can be checked without any update.
        root.onShow();
        ASSERT_TRUE(widget->skeleton());
        EXPECT_EQ(playing(widget), c.playing);
        // Rows such as "clear" leave no current entry, and then there is no loop flag to read.
        if (widget->state()->current()) {
            EXPECT_EQ(widget->state()->current()->loop, c.loop);
        }
        EXPECT_EQ(widget->state()->queued(), c.queued);
        EXPECT_FLOAT_EQ(widget->timeScale(), c.timeScale);
        EXPECT_EQ(widget->isFlipX(), c.flipX);
        // The flag is held by both the widget and the skeleton, and the two have to agree.
        EXPECT_EQ(widget->skeleton()->flipX, c.flipX);
        root.onHide();
    }
}

TEST_F(SkeletonWidgetTest, FlipReturnsToSetupPoseUntilNextUpdate)
{
    SkeletonWidget* widget = load("", R"(<Scenario>[{"id":"play","ani":"move"}]</Scenario>)");
    root.onShow();
    root.update(ZTime::fromSeconds(0.5));
    // The move animation carries the bone from its setup x of 10 by 100 units per second at these
    // times: 0.5 s gives 60, and 0.6 s later on gives 70.
    EXPECT_NEAR(widget->skeleton()->bones()[1].x, 60, 1e-3);
    widget->setFlip(true, false);
    // setFlip puts the bone back to 10 at once but leaves the track time alone. That is why the
    // next 0.1 s lands on 70 and not on 20.
    EXPECT_FLOAT_EQ(widget->skeleton()->bones()[1].x, 10);
    EXPECT_NE(widget->skeleton()->slots()[0].attachment, nullptr);
    EXPECT_TRUE(widget->skeleton()->flipX);
    root.update(ZTime::fromSeconds(0.1));
    EXPECT_NEAR(widget->skeleton()->bones()[1].x, 70, 1e-3);
    // The flip mirrors the world position only; the bone's local x keeps its sign.
    EXPECT_NEAR(widget->skeleton()->bones()[1].worldX, -70, 1e-3);
}

TEST_F(SkeletonWidgetTest, HideAndShowReplayTheScenario)
{
    SkeletonWidget* widget = load("", R"(<Scenario>[{"id":"play","ani":"move"}]</Scenario>)");
    root.onShow();
    // Moves the track well away from its start, so that the zero track time after the second
    // onShow proves a new start and not a resumed one.
    root.update(ZTime::fromSeconds(0.7));
    root.onHide();
    // Hiding drops the skeleton and the buffer, so pointers taken from the widget before onHide
    // must be fetched again after the next onShow.
    EXPECT_EQ(widget->skeleton(), nullptr);
    EXPECT_EQ(widget->vertexBuffer(), nullptr);
    root.onShow();
    ASSERT_TRUE(widget->skeleton());
    EXPECT_EQ(playing(widget), "move");
    EXPECT_FLOAT_EQ(widget->state()->current()->trackTime, 0.0f);
    EXPECT_FLOAT_EQ(widget->skeleton()->bones()[1].x, 10);
}

TEST_F(SkeletonWidgetTest, SkeletonEventsBecomeApplicationEvents)
{
    TextProbe step("step");
    TextProbe plain("plain");
    SkeletonWidget* widget = load("", R"(<Scenario>[{"id":"play","ani":"move"}]</Scenario>)");
    root.onShow();
    // One update covers the whole second, and each event passed on the way is still delivered
    // exactly once.
    root.update(ZTime::fromSeconds(1.0));
    // The text defined for the event in the skeleton; empty when it has none.
    EXPECT_EQ(step.texts, (std::vector<std::string>{"thud"}));
    EXPECT_EQ(plain.texts, (std::vector<std::string>{""}));
    EXPECT_EQ(step.sender, widget);
}

// A receiver that hides the widget from inside its event unloads it safely.
TEST_F(SkeletonWidgetTest, ReceiverMayHideTheWidgetFromItsEvent)
{
    // Calls onHide on the widget in the middle of its own update, while the skeleton's events are
    // being sent out. The widget therefore cannot rely on its skeleton still being there after a
    // dispatch.
    struct Hider : EventListener {
        explicit Hider(Widget* w) : widget(w) { listen("step"); }
        bool processEvent(Event*) override
        {
            widget->onHide();
            ++seen;
            return false;
        }
        Widget* widget;
        int seen = 0;
    };
    SkeletonWidget* widget = load("", R"(<Scenario>[{"id":"play","ani":"move"}]</Scenario>)");
    root.onShow();
    Hider hider(widget);
    TextProbe plain("plain");
    root.update(ZTime::fromSeconds(1.0));
    EXPECT_EQ(hider.seen, 1);
    EXPECT_EQ(widget->skeleton(), nullptr);
    // Events of the same update still go out, once.
    EXPECT_EQ(plain.texts.size(), 1u);
    // root still updates its child although the skeleton is gone, so both update and drawContent
    // have to cope with a null skeleton.
    root.update(ZTime::fromSeconds(1.0));
    widget->drawContent();
}

TEST_F(SkeletonWidgetTest, EventCommandListsOnlyFromJson)
{
    SkeletonWidget* widget = load(R"(event="sk_cmd")");
    root.onShow();
    std::string text = R"([{"id":"play","ani":"move"}])";
    // The text holds a valid command list, but it arrives as a std::string. Only a Json parameter
    // is taken as commands, so nothing starts playing.
    dispatchNamedEvent("sk_cmd", nullptr, &text);
    EXPECT_EQ(playing(widget), "-");
    Json commands(R"([{"id":"play","ani":"still"}])");
    // The widget carries out the commands and the dispatch still returns false.
    EXPECT_FALSE(dispatchNamedEvent("sk_cmd", nullptr, &commands));
    EXPECT_EQ(playing(widget), "still");
    // After onDeactivate the widget no longer reacts to the event, so "still" goes on playing
    // although "move" is requested.
    root.onDeactivate();
    Json other(R"([{"id":"play","ani":"move"}])");
    dispatchNamedEvent("sk_cmd", nullptr, &other);
    EXPECT_EQ(playing(widget), "still");
}

TEST_F(SkeletonWidgetTest, DrawingScaleAndBlendRuns)
{
    // The expected x is the file's 8 times contentScale divided by baseScale: 8 * 2 / 1 = 16 in
    // the second row. A base scale of 0 cannot divide and leaves the 8 as it is.
    const struct {
        float baseScale;
        float contentScale;
        float expectedX; // slot "a", corner 0, file x 8
    } cases[] = {{2, 2, 8}, {1, 2, 16}, {0, 2, 8}, {1, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseScale);
        root.removeAllChildren();
        // Set before the widget is loaded and shown, so that the whole life of the widget sees the
        // same scale.
        services.contentScale = c.contentScale;
        SkeletonWidget* widget = load("base_scale=\"" + std::to_string(c.baseScale) + "\"");
        root.onShow();
        widget->drawContent();
        RecordingBuffer* recorded = buffer(widget);
        ASSERT_TRUE(recorded);
        ASSERT_FALSE(recorded->vertices.empty());
        EXPECT_FLOAT_EQ(recorded->vertices[0].x, c.expectedX);
        // Setup: a, b and the mesh, all alpha-blended: one run, one flush.
        EXPECT_EQ(recorded->flushes, 1);
        root.onHide();
    }
    // Back to 1 for the second half, which checks blending and not scale.
    services.contentScale = 1;
    root.removeAllChildren();
    SkeletonWidget* widget = load("", R"(<Scenario>[{"id":"play","ani":"move"}]</Scenario>)");
    root.onShow();
    // The animation brings in the additive glow slot between the alpha-blended ones. Each change
    // of blend mode has to send out what is pending first, or the earlier quads would be drawn in
    // the wrong mode.
    root.update(ZTime::fromSeconds(0.1));
    widget->drawContent();
    // a, b (alpha) | glow (additive) | mesh (alpha): three runs, three flushes.
    EXPECT_EQ(buffer(widget)->flushes, 3);
    // Slot b: ff000080 -> red, half alpha (truncated), R in the lowest byte.
    const VertexBuffer::Vertex& b = buffer(widget)->vertices[4];
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 0);
    EXPECT_EQ(b.a, 128);
}

TEST_F(SkeletonWidgetTest, MissingOrBadFilesDrawNothing)
{
    // The slot names a bone that is not in the list, so this file is readable JSON but not a
    // usable skeleton.
    device->setFile("bad.json", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"nobody"}]})");
    const char* cases[] = {R"(atlas="none.atlas" data="chain.json")", R"(atlas="chain.atlas" data="none.json")",
                           R"(atlas="chain.atlas" data="bad.json")", R"(atlas="" data="chain.json")"};
    for (const char* attributes : cases) {
        SCOPED_TRACE(attributes);
        root.removeAllChildren();
        TiXmlDocument document;
        // Builds its own layout because load always writes the working atlas and data names.
        document.Parse((std::string("<Widget><SkeletonWidget name=\"sk\" ") + attributes +
                        R"(><Scenario>[{"id":"play","ani":"move"}]</Scenario></SkeletonWidget></Widget>)")
                           .c_str());
        root.loadFromXml("layout.xml", document.RootElement());
        auto* widget = dynamic_cast<SkeletonWidget*>(root.findChild("sk"));
        ASSERT_TRUE(widget);
        root.onShow();
        // Either file failing leaves the widget without skeleton and buffer, even though the
        // scenario asks for an animation. The update, draw and hide that follow must pass without
        // them.
        EXPECT_EQ(widget->skeleton(), nullptr);
        EXPECT_EQ(widget->vertexBuffer(), nullptr);
        root.update(ZTime::fromSeconds(0.1));
        widget->drawContent();
        root.onHide();
    }
}

TEST_F(SkeletonWidgetTest, EmptyBoundsTakeNoTouches)
{
    SkeletonWidget* widget = load(R"(x="0" y="0" width="100" height="100")");
    root.setRect(ofRectangle(0, 0, 200, 200));
    root.onShow();
    // The layout asks for 100 by 100, but the bounds are empty. The touch at (10, 10) lies inside
    // the requested size and still goes untaken.
    EXPECT_EQ(widget->getBounds(), ofRectangle(0, 0, 0, 0));
    EXPECT_FALSE(root.touchDown(ofPoint(10, 10)));
}

TEST(SpineTexture, ImageNameInsideTheImageSet)
{
    // The name is what follows "resolution" and the set folder, with the separator in front kept.
    // Both kinds of slash work. A path without that whole prefix, or with nothing after the set
    // folder, comes back unchanged.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"res/resolution/1024x768/mascot/mascot.png", "/mascot/mascot.png"},
        {"res\\resolution\\1024x768\\mascot\\mascot.png", "\\mascot\\mascot.png"},
        {"mascot/mascot.png", "mascot/mascot.png"},
        {"res/resolution", "res/resolution"},
        {"res/resolution/1024x768", "res/resolution/1024x768"},
        {"resolution/", "resolution/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpineTexture::imageNameOf(c.path), c.name) << c.path;
}

TEST_F(SkeletonWidgetTest, SkeletonFrameCommands)
{
    SkeletonWidget* widget = load("");
    root.onShow();
    // The parameter is split at spaces, commas and slashes. Play and flip need three pieces before
    // their flags count: "move 1" does not loop and "1 0" flips x only, while "1" alone flips
    // nothing. A flag is any non-zero whole number, so -1 loops and 2.5 reads as 0.
    const struct {
        const char* cmd;
        const char* param;
        const char* playing;
        bool loop;
        bool flipX;
        bool flipY;
    } cases[] = {
        {"play", "move 1", "move", false, false, false}, // kept as designed: two pieces never loop
        {"play", "move,1,x", "move", true, false, false},
        {"flip", "1", "-", false, false, false},
        {"flip", "1 0", "-", false, true, false},
        {"flip", "0/1/x", "-", false, false, true},
        {"stop", "", "-", false, false, false},
        // A flag that is not wholly a number is refused (logged) and reads as 0.
        {"flip", "1x 1 0", "-", false, false, true},
        {"play", "move 2.5 0", "move", false, false, false},
        {"play", "move -1 0", "move", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cmd) + " " + c.param);
        // The same widget serves all rows, so track and flip are cleared first; otherwise a "stop"
        // or "flip" row could pass or fail on what the row before left behind.
        widget->state()->clearTrack(0);
        widget->setFlip(false, false);
        TiXmlDocument document;
        document.Parse((std::string("<SkeletonFrame cmd=\"") + c.cmd + "\" param=\"" + c.param + "\"/>").c_str());
        ZSkeletonFrame frame;
        frame.load(document.RootElement());
        frame.apply(widget, 0, nullptr);
        // A null widget is accepted and must not disturb what the first call did.
        frame.apply(nullptr, 0, nullptr);
        EXPECT_EQ(playing(widget), c.playing);
        if (widget->state()->current()) {
            EXPECT_EQ(widget->state()->current()->loop, c.loop);
        }
        EXPECT_EQ(widget->isFlipX(), c.flipX);
        EXPECT_EQ(widget->isFlipY(), c.flipY);
        // Once per start.
        widget->state()->clearTrack(0);
        frame.apply(widget, 0, nullptr);
        EXPECT_EQ(playing(widget), "-");
        frame.reset();
    }
    // A widget that is not a skeleton widget does not use up the frame: fired stays false.
    Widget plain;
    ZSkeletonFrame frame;
    frame.command = "play";
    frame.apply(&plain, 0, nullptr);
    EXPECT_FALSE(frame.fired);
}

// Drawn for real: a white square moved by an animation, read back.
TEST_F(SkeletonWidgetTest, HeadlessPixelsFollowThePose)
{
    host::WindowOptions options;
    options.width = 128;
    options.height = 128;
    options.headless = true;
    auto window = host::HostWindow::create(options);
    // The test needs a GL context and leaves here on machines without one. It does so before
    // touching the device or root.
    if (!window)
        GTEST_SKIP() << "no GL context";
    window->makeCurrent();
    device->recording = false;
    // The atlas names an image that is not there, so the squares are drawn in their plain slot
    // colours.
    device->setFile("square.atlas", "page none.png 16 16\nregion sq 0 0 16 16\n");
    device->setFile("square.json", R"({"bones":[{"name":"root"},{"name":"b","parent":"root","x":30,"y":-30}],
        "slots":[{"name":"s","bone":"b","attachment":"sq","color":"00ff00ff"},
                 {"name":"g","bone":"b","attachment":"sq","blend":"additive","color":"ff000080"}],
        "skin":{"s":{"sq":{"width":20,"height":20}},"g":{"sq":{"width":20,"height":20}}},
        "animations":{"walk":{"bones":{"b":{"translate":[{"time":0},{"time":1,"x":60,"y":-60}]}}}}})");
    TiXmlDocument document;
    document.Parse(R"(<Widget><SkeletonWidget name="sk" atlas="square.atlas" data="square.json">
        <Scenario>[{"id":"play","ani":"walk"}]</Scenario></SkeletonWidget></Widget>)");
    root.loadFromXml("layout.xml", document.RootElement());
    root.onShow();
    // glFinish completes the drawing before the pixels are read. Both poses go through the same
    // steps, so they differ only by what update changed.
    auto frame = [&] {
        testsupport::beginPixelFrame(128, 128);
        ofEnableAlphaBlending();
        root.draw();
        glFinish();
        return window->readPixels();
    };
    // A step of zero applies the pose at time 0 without moving on. The skeleton's y points up and
    // the screen's down, so the bone at (30, -30) appears at pixel (30, 30).
    root.update(ZTime::fromSeconds(0.0));
    host::Pixels first = frame();
    // Green, with red added on top by the additive slot (half alpha): yellow-ish.
    const std::uint32_t centre = first.at(30, 30);
    // A pixel holds red in its top byte, then green, blue and alpha. Red comes only from the
    // additive slot at alpha 80 hex, about 128, and the limit of 120 leaves room for rounding.
    // Shifting by 8 drops alpha and tests for black.
    EXPECT_GE(centre >> 24, 120u) << std::hex << centre;
    EXPECT_GE((centre >> 16) & 0xffu, 250u) << std::hex << centre;
    EXPECT_EQ(first.at(90, 90) >> 8, 0u);
    // The animation adds (60, -60) to the bone's setup position within one second, so the 20-pixel
    // square ends at (90, 90) and leaves (30, 30) black.
    root.update(ZTime::fromSeconds(1.0));
    host::Pixels second = frame();
    EXPECT_EQ(second.at(30, 30) >> 8, 0u);
    EXPECT_GE((second.at(90, 90) >> 16) & 0xffu, 250u);
    root.onHide();
}

// Lets the atlas page find an image manager. The manager belongs to the test and must outlive its
// use here.
struct MascotPictures : PictureServices {
    ImageManager* manager = nullptr;
    ImageManager* getImageManager() override { return manager; }
};

// Our mascot from resources, textured, at half size (base_scale 2): the hand and the glow in
// the setup pose, then the hand raised by "wave".
TEST_F(SkeletonWidgetTest, MascotHandAndGlowPixels)
{
    host::WindowOptions options;
    options.width = 128;
    options.height = 128;
    options.headless = true;
    auto window = host::HostWindow::create(options);
    if (!window)
        GTEST_SKIP() << "no GL context";
    window->makeCurrent();
    device->recording = false;
    const std::string resources = testsupport::resourcesDir().string();
    ImageManager images(nullptr, false);
    images.setResourceFolder(resources + "/");
    images.setDirectory({"1024x768", 1.0f}, 0);
    MascotPictures pictures;
    pictures.manager = &images;
    setPictureServices(&pictures);
    const std::string atlasPath = resources + "/resolution/1024x768/mascot/mascot.atlas";
    // The real atlas is copied into the fake device under its full path, because the image name is
    // worked out from that path.
    device->setFile(atlasPath, testsupport::readFileBytes(atlasPath));
    device->setFile("mascot.json", testsupport::readFileBytes(testsupport::resourcesDir() / "mascot" / "mascot.json"));
    {
        // This block ends the widget's life while the image manager, the picture services and the
        // window still exist.
        SkeletonWidget widget;
        widget.setPaths(atlasPath, "mascot.json");
        widget.setBaseScale(2);
        widget.setPosition(64, 120);
        widget.onShow();
        ASSERT_TRUE(widget.skeleton());
        // The page asks the image manager for its name inside the image set.
        const auto* texture = dynamic_cast<const SpineTexture*>(widget.atlas()->pages()[0].texture.get());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->name(), "/mascot/mascot.png");
        EXPECT_TRUE(texture->image());
        auto frame = [&] {
            testsupport::beginPixelFrame(128, 128);
            ofEnableAlphaBlending();
            widget.draw();
            glFinish();
            host::Pixels pixels = window->readPixels();
            // With VY_DUMP_MASCOT set to a path prefix, each frame is also written as a binary
            // PPM. The counter numbers them: 0 is the setup pose and 1 the wave. PPM has no alpha,
            // so the lowest byte is left out.
            if (const char* dump = std::getenv("VY_DUMP_MASCOT")) {
                static int n = 0;
                std::FILE* f = std::fopen((std::string(dump) + std::to_string(n++) + ".ppm").c_str(), "wb");
                std::fprintf(f, "P6 128 128 255\n");
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        const std::uint32_t p = pixels.at(x, y);
                        std::fputc(p >> 24, f);
                        std::fputc((p >> 16) & 0xff, f);
                        std::fputc((p >> 8) & 0xff, f);
                    }
                std::fclose(f);
            }
            return pixels;
        };
        // Bright red and green with limited blue. The thresholds are loose so that texture
        // filtering at half size does not matter.
        auto isHand = [](std::uint32_t p) {
            return (p >> 24) > 200 && ((p >> 16) & 0xffu) > 160 && ((p >> 8) & 0xffu) < 170;
        };
        host::Pixels setup = frame();
        widget.play("wave", false);
        widget.update(ZTime::fromSeconds(0.3));
        host::Pixels waving = frame();
        // Additive glow over the black background: yellow, dim, and the same in both poses.
        auto isGlow = [](std::uint32_t p) {
            // Blue must be below half of red: a red of 60 needs blue under 30. The upper limit of
            // 90 tells the dim glow from the bright hand.
            const std::uint32_t r = p >> 24, b = (p >> 8) & 0xffu;
            return r >= 24 && r <= 90 && b < r / 2;
        };
        // The two points are checked in both poses, so a hand drawn twice or left behind would
        // fail as surely as a missing one.
        EXPECT_TRUE(isHand(setup.at(99, 80))) << std::hex << setup.at(99, 80);
        EXPECT_FALSE(isHand(setup.at(85, 49)));
        EXPECT_TRUE(isHand(waving.at(85, 49))) << std::hex << waving.at(85, 49);
        EXPECT_FALSE(isHand(waving.at(99, 80)));
        EXPECT_TRUE(isGlow(setup.at(40, 95))) << std::hex << setup.at(40, 95);
        EXPECT_EQ(setup.at(40, 95), waving.at(40, 95));
        EXPECT_EQ(setup.at(64, 80), waving.at(64, 80)); // the body stays
        widget.onHide();
    }
    // Clears the global pointer before pictures, a local, goes out of scope.
    setPictureServices(nullptr);
}

} // namespace
