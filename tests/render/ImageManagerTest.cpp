/*
 * Tests how ImageManager finds, loads, counts and frees pictures over an ordered list of image-set
 * directories, on the main thread and on its loader thread. Entries are keyed by full path and
 * carry a state and a reference count, which the tests read without taking a reference. A test
 * writes PNG files, makes a manager and requests pictures by name. The loader is either stepped by
 * hand with runOnce on the test's own thread, or started for real and synchronised through hooks,
 * latches or polling. GL failures are injected through glcalls and cleared after each test.
 */
#include "render/image/ImageManager.h"
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "linux/HostGlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageLoaderThread.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using State = ImageManager::State;
namespace fs = std::filesystem;

// A one-way gate between the test and the loader thread. wait gives up after ten seconds, so
// a broken hand-over fails the test instead of hanging it.
class Latch {
public:
    // The flag is set under the mutex and stays set, so a wait that starts after the opening
    // returns at once instead of missing the notification.
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    // The predicate covers spurious wake-ups and a gate that is already open. False means the time
    // ran out with the gate still closed, so callers must check the result.
    [[nodiscard]] bool wait()
    {
        std::unique_lock lock(m_mutex);
        return m_opened.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

constexpr const char* kFull = "1024x768";
constexpr const char* kHalf = "512x384";

class Manager : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        // Injections apply to the whole process, and a negative count never runs out by itself, so
        // they would otherwise reach the next test.
        glcalls::clearInjections();
        // The manager goes while its temporary folder still exists; the window's context is then
        // made current again, whatever the teardown left behind.
        m_manager.reset();
        m_window->makeCurrent();
    }

    // Directories: 0 the full set, 1 the half-resolution set (upscale 2) unless withHalfSet is false.
    ImageManager& makeManager(bool sharedContext, bool startLoader, bool withHalfSet = true)
    {
        // Stays null without a shared context: a real loader thread can then decode pixels but not
        // make textures. runOnce called from the test still makes them, because the window's
        // context is current on that thread.
        std::unique_ptr<GlContextProvider> provider;
        if (sharedContext)
            provider = host::HostGlContextProvider::create(*m_window);
        // With startLoader false, asynchronous requests stay queued until the test calls runOnce
        // or starts the thread.
        m_manager = std::make_unique<ImageManager>(std::move(provider), startLoader);
        m_manager->setResourceFolder(m_root.str() + "/");
        m_manager->setDirectory({kFull, 1.0f}, 0);
        if (withHalfSet)
            m_manager->setDirectory({kHalf, 2.0f}, 1);
        return *m_manager;
    }

    // The file name includes its extension here, whereas requests to the manager leave it out.
    void put(const char* set, const std::string& file, const rendertest::Picture& picture)
    {
        rendertest::writePng(m_root.path() / "resolution" / set / file, picture);
    }

    // Has to match the manager's own keys character for character, or the lookups find nothing;
    // PathsAndKeys compares it with imageSetPath.
    std::string key(const char* set, const std::string& name) const
    {
        return m_root.str() + "/resolution/" + set + "/" + name;
    }

    // An empty optional means the manager has no record of the picture, which differs from a
    // record in state Failed.
    std::optional<ImageManager::EntryInfo> entry(const char* set, const std::string& name) const
    {
        return m_manager->findEntry(key(set, name));
    }

    // Waits for the loader thread to settle an entry (no timing is asserted).
    bool waitForState(const char* set, const std::string& name, State state)
    {
        // 2000 tries 5 ms apart give the loader at least ten seconds.
        for (int i = 0; i < 2000; ++i) {
            auto e = entry(set, name);
            if (e && e->state == state)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Draws the image alone at the origin of a new frame and returns the pixel as red, green,
    // blue, alpha from the top byte down. Where the image does not reach, the result is
    // 0x000000ff.
    std::uint32_t drawnPixel(ScalingImage* image, int x, int y)
    {
        rendertest::freshFrame();
        image->draw(0, 0);
        glFinish();
        return m_window->readPixels().at(x, y);
    }

    testsupport::TempDir m_root;
    host::HostWindow* m_window = nullptr;
    std::unique_ptr<ImageManager> m_manager;
};

TEST_F(Manager, PathsAndKeys)
{
    ImageManager& m = makeManager(false, false);
    EXPECT_EQ(m.imageSetPath("interface/logo", 0), key(kFull, "interface/logo"));
    EXPECT_EQ(m.imageSetPath("/interface/logo", 1), key(kHalf, "interface/logo"));
    // Directory 0 is asked for the same picture in the set that is drawn enlarged, here the half
    // set with upscale 2.
    EXPECT_EQ(m.upscalePath("a", 0), key(kHalf, "a"));
    EXPECT_EQ(m.upscalePath("a", 1), "") << "its own upscale is above 1";
    EXPECT_EQ(ImageManager::variantName("x/y", 1), "x/y");
    EXPECT_EQ(ImageManager::variantName("x/y", 4), "x/y_4");
    EXPECT_EQ(ImageManager::keyOf("a/b"), "/a/b");
    EXPECT_EQ(ImageManager::keyOf("/a/b"), "/a/b");
    EXPECT_EQ(m.directoryCount(), 2);
    // Index 5 lies beyond the two directories, yet the count grows by one, to 3 and not to 6.
    EXPECT_EQ(m.getDirectory(5).upscale, 0.0f) << "reading adds an empty record";
    EXPECT_EQ(m.directoryCount(), 3);
}

TEST_F(Manager, ReferencesAndPurge)
{
    put(kFull, "a.png", rendertest::solid(8, 8, 0xff0000ffu));
    ImageManager& m = makeManager(false, false);
    ScalingImage* first = m.getImage("a");
    ScalingImage* second = m.getImage("a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(entry(kFull, "a")->references, 2u);
    EXPECT_EQ(drawnPixel(first, 4, 4), 0xff0000ffu);

    m.releaseImage("a");
    m.releaseImage("a");
    ASSERT_TRUE(entry(kFull, "a"));
    EXPECT_EQ(entry(kFull, "a")->references, 0u) << "cached without references";
    // One release more than there were requests: the count stays at 0 and does not wrap around.
    m.releaseImage("a");
    EXPECT_EQ(entry(kFull, "a")->references, 0u);

    // The result tells whether something was freed, so the second call, with nothing left to free,
    // answers false.
    EXPECT_TRUE(m.purgeUnused());
    EXPECT_FALSE(entry(kFull, "a"));
    EXPECT_FALSE(m.purgeUnused());
}

TEST_F(Manager, PurgeKeepsHeldImagesAndMisses)
{
    put(kFull, "held.png", rendertest::solid(4, 4, 0xff0000ffu));
    ImageManager& m = makeManager(false, false);
    ASSERT_NE(m.getImage("held"), nullptr);
    EXPECT_EQ(m.getImage("missing"), nullptr);
    // Neither entry can go: one is still referenced, and the other is a remembered miss, which
    // keeps its place so that the file is not searched for again.
    EXPECT_FALSE(m.purgeUnused());
    EXPECT_TRUE(entry(kFull, "held"));
    ASSERT_TRUE(entry(kFull, "missing"));
    EXPECT_EQ(entry(kFull, "missing")->state, State::Failed);
}

TEST_F(Manager, EmptyNameTouchesNothing)
{
    ImageManager& m = makeManager(false, false);
    EXPECT_EQ(m.getImage(""), nullptr);
    // An empty name does not even leave a Failed record behind.
    EXPECT_FALSE(entry(kFull, ""));
    EXPECT_FALSE(m.findEntry(m.imageSetPath("", 0)));
}

TEST_F(Manager, FallbackSetIsDrawnScaledAndTheMissIsRemembered)
{
    put(kHalf, "small.png", rendertest::solid(20, 10, 0x00ff00ffu));
    ImageManager& m = makeManager(false, false);
    ScalingImage* image = m.getImage("small");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->getScale(), 2.0f);
    // 20 × 10 pixels at scale 2 cover 40 × 20, so (39, 19) is the last pixel drawn and x = 40 is
    // already outside.
    EXPECT_FLOAT_EQ(image->getWidth(), 40.0f);
    EXPECT_EQ(drawnPixel(image, 39, 19), 0x00ff00ffu) << "drawn at twice its pixel size";
    EXPECT_EQ(drawnPixel(image, 40, 5), 0x000000ffu);
    ASSERT_TRUE(entry(kFull, "small"));
    EXPECT_EQ(entry(kFull, "small")->state, State::Failed);
    EXPECT_EQ(entry(kHalf, "small")->references, 1u);

    // The miss is not looked for again, even when the file turns up.
    put(kFull, "small.png", rendertest::solid(40, 20, 0xff0000ffu));
    EXPECT_EQ(m.getImage("small"), image);
    EXPECT_EQ(entry(kHalf, "small")->references, 2u);

    // Release finds the fallback entry past the remembered miss.
    m.releaseImage("small");
    EXPECT_EQ(entry(kHalf, "small")->references, 1u);
}

TEST_F(Manager, MissingEverywhereIsNull)
{
    ImageManager& m = makeManager(false, false);
    EXPECT_EQ(m.getImage("nowhere"), nullptr);
    EXPECT_EQ(entry(kFull, "nowhere")->state, State::Failed);
    EXPECT_EQ(entry(kHalf, "nowhere")->state, State::Failed);
}

TEST_F(Manager, ReducedVariantIsUpscaled)
{
    put(kFull, "v_2.png", rendertest::solid(10, 10, 0x0000ffffu));
    // Made without the half set, so the reduced variant "v_2" is the one file that can answer the
    // request for "v": 10 pixels times 2 give a width of 20.
    ImageManager& m = makeManager(false, false, false);
    ScalingImage* image = m.getImage("v");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->getUpscale(), 2.0f);
    EXPECT_FLOAT_EQ(image->getWidth(), 20.0f);
    EXPECT_TRUE(entry(kFull, "v")) << "kept under the name, not the variant";

    // The image's own file name is the variant, so a lost texture reloads the right file.
    unsigned name = image->getTextureReference().getTextureData().textureID;
    glDeleteTextures(1, &name);
    // This draw meets the deleted texture and has the image reload it; the pixel is checked on the
    // draw after it.
    image->draw(0, 0);
    EXPECT_EQ(drawnPixel(image, 19, 19), 0x0000ffffu);
}

// One row per source of a shrunk picture. shrink is the factor the loaded image reports, and
// colour tells which file it came from: green for the half set, red for the full one.
struct ShrinkCase {
    const char* what;
    const char* name;
    bool halfSetHasIt;
    float shrink;
    std::uint32_t colour;
};

TEST_F(Manager, ShrinkPrefersTheHalfResolutionFile)
{
    // Both rows end at the same size. The half set's file has 50 pixels and needs no shrinking;
    // the full one is cut from 100 to 100 / 2 = 50. Drawn at scale 2, each is 100 wide.
    const ShrinkCase cases[] = {
        {"half set has it: its file, not shrunk", "sh", true, 1, 0x00ff00ffu},
        {"no half set file: the full one halved", "sf", false, 2, 0xff0000ffu},
    };
    ImageManager& m = makeManager(false, false);
    for (const auto& c : cases) {
        put(kFull, std::string(c.name) + ".png", rendertest::solid(100, 60, 0xff0000ffu));
        if (c.halfSetHasIt)
            put(kHalf, std::string(c.name) + ".png", rendertest::solid(50, 30, 0x00ff00ffu));
        m.setImageShrink(c.name, 2.0f);
        ScalingImage* image = m.getImage(c.name);
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->getPixelWidth(), 50.0f) << c.what;
        EXPECT_EQ(image->getShrink(), c.shrink) << c.what;
        EXPECT_FLOAT_EQ(image->getScale(), 2.0f) << c.what;
        EXPECT_FLOAT_EQ(image->getWidth(), 100.0f) << c.what;
        EXPECT_EQ(drawnPixel(image, 10, 10), c.colour) << c.what;
        // The entry sits under the full set's key even when the pixels came from the half set's
        // file.
        EXPECT_TRUE(entry(kFull, c.name)) << c.what;
    }
}

TEST_F(Manager, FirstShrinkFactorStays)
{
    put(kFull, "x.png", rendertest::solid(80, 40, 0xff0000ffu));
    ImageManager& m = makeManager(false, false, false);
    m.setImageShrink("x", 2.0f);
    m.setImageShrink("x", 4.0f);
    ScalingImage* image = m.getImage("x");
    ASSERT_NE(image, nullptr);
    // 80 / 2 = 40; the later factor 4 would have given 20.
    EXPECT_EQ(image->getPixelWidth(), 40.0f);
}

TEST_F(Manager, AspectChangeEmptiesTheDirectories)
{
    ImageManager& m = makeManager(false, false);
    Event other("something_else", nullptr, nullptr);
    EXPECT_FALSE(m.processEvent(&other));
    EXPECT_EQ(m.directoryCount(), 2);
    // This event empties the directory list, so directories have to be set again before pictures
    // can be found by name.
    Event aspect("system_aspect_changing_event", nullptr, nullptr);
    EXPECT_FALSE(m.processEvent(&aspect)) << "never consumed";
    EXPECT_EQ(m.directoryCount(), 0);

    // The manager hears it on the bus.
    m.setDirectory({kFull, 1.0f}, 0);
    // The test registers nothing itself: a constructed manager already listens. False means that
    // no listener consumed the event.
    EXPECT_FALSE(dispatchNamedEvent("system_aspect_changing_event", nullptr, nullptr));
    EXPECT_EQ(m.directoryCount(), 0);
}

TEST_F(Manager, ImageFromPathHasNoFallback)
{
    const fs::path file = m_root.path() / "downloads" / "banner.png";
    rendertest::writePng(file, rendertest::solid(6, 6, 0xffff00ffu));
    ImageManager& m = makeManager(false, false);
    ScalingImage* image = m.getImageFromPath(file.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(drawnPixel(image, 3, 3), 0xffff00ffu);
    EXPECT_EQ(m.findEntry(file.string())->references, 1u);
    // The flag marks the name as a full path, so it is not looked up in the image sets.
    m.releaseImage(file.string(), true);
    EXPECT_EQ(m.findEntry(file.string())->references, 0u);
    EXPECT_EQ(m.getImageFromPath((m_root.path() / "nothing.png").string()), nullptr);
    // A path that fails leaves nothing in the half set, as the directories are not searched for
    // it.
    EXPECT_FALSE(entry(kHalf, "nothing.png"));
}

TEST_F(Manager, AsyncLoadIsPickedUpFromTheLoaderThread)
{
    put(kFull, "async.png", rendertest::quadrants(16, 16));
    // The shared context lets the loader thread make the texture itself, so the entry gets as far
    // as Loaded.
    ImageManager& m = makeManager(true, true);
    m.loadImageAsync("async", false);
    ASSERT_TRUE(waitForState(kFull, "async", State::Loaded));
    EXPECT_EQ(entry(kFull, "async")->references, 0u) << "a queued load holds no reference";

    // Takes over the image that is already loaded and adds the first reference to it.
    ScalingImage* image = m.getImage("async");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image, entry(kFull, "async")->image);
    EXPECT_EQ(entry(kFull, "async")->references, 1u);
    // The texture was made in the loader's context and draws in the main one.
    EXPECT_EQ(drawnPixel(image, 3, 3), 0xff0000ffu);
    EXPECT_EQ(drawnPixel(image, 12, 12), 0xffffffffu);
}

TEST_F(Manager, AsyncLoadWithoutContextLeavesTheTextureToTheMainThread)
{
    put(kFull, "half_done.png", rendertest::quadrants(16, 16));
    // Without a context provider the thread stops after decoding, in state PixelsLoaded.
    ImageManager& m = makeManager(false, true);
    m.loadImageAsync("half_done", false);
    ASSERT_TRUE(waitForState(kFull, "half_done", State::PixelsLoaded));

    // The main thread makes the texture from the waiting pixels and moves the entry on to Loaded.
    ScalingImage* image = m.getImage("half_done");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(entry(kFull, "half_done")->state, State::Loaded);
    EXPECT_EQ(entry(kFull, "half_done")->references, 1u);
    EXPECT_EQ(drawnPixel(image, 12, 3), 0x00ff00ffu);
}

TEST_F(Manager, AsyncFallsBackToTheNextDirectory)
{
    put(kHalf, "later.png", rendertest::solid(4, 4, 0x00ff00ffu));
    ImageManager& m = makeManager(false, false);
    m.loadImageAsync("later", false);
    // One step handles the whole request, the miss in the full set and the load from the half set;
    // the runOnce at the end finds the queue empty.
    EXPECT_TRUE(m.loaderThread().runOnce());
    EXPECT_EQ(entry(kFull, "later")->state, State::Failed);
    ASSERT_TRUE(entry(kHalf, "later"));
    EXPECT_EQ(entry(kHalf, "later")->state, State::Loaded);
    EXPECT_FLOAT_EQ(entry(kHalf, "later")->image->getScale(), 2.0f);
    EXPECT_FALSE(m.loaderThread().runOnce());
}

// A request for a picture the loader thread is loading waits for it and takes its image. The
// loader is held inside its load until the request is waiting, so the two overlap every time.
TEST_F(Manager, RequestWaitsWhileTheLoaderThreadLoads)
{
    put(kFull, "shared.png", rendertest::quadrants(64, 64));
    ImageManager& m = makeManager(true, false);
    Latch loaderLoading;
    Latch requestWaiting;
    std::atomic<int> waits{0};
    std::atomic<bool> loaderGaveUp{false};
    ImageManager::Hooks hooks;
    // Runs on the loader thread and holds it inside the load until the main thread reports that it
    // is waiting. A timeout is noted in a flag, which the main thread checks later.
    hooks.queuedLoadStarted = [&](const std::string&) {
        loaderLoading.open();
        if (!requestWaiting.wait())
            loaderGaveUp = true;
    };
    // Runs on the requesting thread just before it blocks; opening the gate here lets the loader
    // finish the load being waited for.
    hooks.waitingForLoad = [&](const std::string&) {
        ++waits;
        requestWaiting.open();
    };
    // The hooks are set before the thread starts, so the first queued load already sees them.
    m.setHooks(hooks);
    m.loaderThread().startThread();
    glcalls::reset();

    m.loadImageAsync("shared", false);
    // Makes sure the loader is inside its load; otherwise the request below might load the picture
    // itself and never wait.
    ASSERT_TRUE(loaderLoading.wait());
    ScalingImage* image = m.getImage("shared");
    ASSERT_NE(image, nullptr);
    EXPECT_GE(waits.load(), 1) << "the request waited";
    EXPECT_FALSE(loaderGaveUp);
    auto e = entry(kFull, "shared");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->state, State::Loaded);
    EXPECT_EQ(e->references, 1u);
    EXPECT_EQ(e->image, image);
    // The thread must have ended before its GL calls are counted, and before the latches that the
    // hooks refer to go out of scope.
    m.loaderThread().waitForThread(true);
    EXPECT_EQ(glcalls::genTexturesCalls(), 1) << "loaded once, by the loader thread";
    EXPECT_EQ(drawnPixel(image, 3, 3), 0xff0000ffu);
    EXPECT_EQ(drawnPixel(image, 60, 60), 0xffffffffu);
}

TEST_F(Manager, LoaderTakesTheNewestRequestFirst)
{
    for (const char* name : {"n1.png", "n2.png", "n3.png"})
        put(kFull, name, rendertest::solid(2, 2, 0xffffffffu));
    ImageManager& m = makeManager(false, false);
    m.loadImageAsync("n1", false);
    m.loadImageAsync("n2", false);
    m.loadImageAsync("n3", false);
    // The last argument makes the call do nothing: three requests are pending, not four.
    m.loadImageAsync("n4", false, true); // skipped
    EXPECT_EQ(m.loaderThread().pendingRequests(), 3u);
    // Each runOnce takes a single request, the one queued last, so n3 is loaded before n2 and n1.
    ASSERT_TRUE(m.loaderThread().runOnce());
    EXPECT_TRUE(entry(kFull, "n3"));
    EXPECT_FALSE(entry(kFull, "n2"));
    ASSERT_TRUE(m.loaderThread().runOnce());
    EXPECT_TRUE(entry(kFull, "n2"));
    EXPECT_FALSE(entry(kFull, "n1"));
}

// Regression: an out-of-memory answer on the loader thread was stored as a permanent miss,
// so the picture fell back to the lower-resolution set for the rest of the run.
TEST_F(Manager, LoaderOutOfMemoryIsNotRememberedAsAMiss)
{
    put(kFull, "oom.png", rendertest::solid(8, 8, 0xff0000ffu));
    put(kHalf, "oom.png", rendertest::solid(4, 4, 0x00ff00ffu));
    ImageManager& m = makeManager(false, false);
    // The one failure hits the texture of the full set's picture. The half set's file is green, so
    // a wrong choice would show in scale and colour.
    glcalls::injectOutOfMemory(1);
    m.loadImageAsync("oom", false);
    // True although the load failed: the result tells that a request was taken from the queue.
    ASSERT_TRUE(m.loaderThread().runOnce());
    EXPECT_FALSE(entry(kFull, "oom")) << "forgotten, not failed";
    EXPECT_FALSE(entry(kHalf, "oom")) << "the fallback is not loaded instead";

    ScalingImage* image = m.getImage("oom");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f) << "the full-resolution picture";
    EXPECT_EQ(drawnPixel(image, 4, 4), 0xff0000ffu);
}

TEST_F(Manager, MainThreadOutOfMemoryPurgesAndRetries)
{
    put(kFull, "old.png", rendertest::solid(8, 8, 0xff0000ffu));
    put(kFull, "new.png", rendertest::solid(8, 8, 0x00ff00ffu));
    ImageManager& m = makeManager(false, false);
    ASSERT_NE(m.getImage("old"), nullptr);
    // Released but still cached, "old" is something the purge can free. The single injected
    // failure is used up by the first attempt, so the retry gets its texture.
    m.releaseImage("old");
    glcalls::injectOutOfMemory(1);
    ScalingImage* image = m.getImage("new");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(entry(kFull, "old")) << "freed to make room";
    EXPECT_EQ(drawnPixel(image, 4, 4), 0x00ff00ffu);
}

TEST_F(Manager, OutOfMemoryWithNothingToFreeIsNotRemembered)
{
    put(kFull, "tight.png", rendertest::solid(8, 8, 0xff0000ffu));
    // Without a half set and without unused pictures there is neither a fallback nor memory to
    // free, so the request ends in null.
    ImageManager& m = makeManager(false, false, false);
    glcalls::injectOutOfMemory(1);
    EXPECT_EQ(m.getImage("tight"), nullptr);
    EXPECT_FALSE(entry(kFull, "tight"));
    EXPECT_NE(m.getImage("tight"), nullptr) << "tried again once memory is back";
}

// Regression: a texture name that could never be made retried the creation for ever.
TEST_F(Manager, TextureCreationRetryIsBounded)
{
    put(kFull, "noname.png", rendertest::solid(8, 8, 0xff0000ffu));
    ImageManager& m = makeManager(false, false, false);
    glcalls::injectNoTextureName(-1);
    // Empties the call log but leaves the injection in force, so the count below belongs to this
    // one request.
    glcalls::reset();
    EXPECT_EQ(m.getImage("noname"), nullptr);
    // One request asks for a name four times and then gives up.
    EXPECT_EQ(glcalls::genTexturesCalls(), 4);
    glcalls::clearInjections();
    EXPECT_NE(m.getImage("noname"), nullptr);
}

TEST_F(Manager, PixelsLoadedEntryThatCannotGetATextureIsDropped)
{
    put(kFull, "stuck.png", rendertest::solid(8, 8, 0xff0000ffu));
    ImageManager& m = makeManager(false, false, false);
    // The first failure leaves the entry with decoded pixels and no texture; the second, below,
    // hits the main thread as it tries to finish it. The entry is then removed, not marked Failed,
    // so a third request starts over and succeeds.
    glcalls::injectNoTextureName(1);
    m.loadImageAsync("stuck", false);
    ASSERT_TRUE(m.loaderThread().runOnce());
    ASSERT_EQ(entry(kFull, "stuck")->state, State::PixelsLoaded);
    glcalls::injectNoTextureName(1);
    EXPECT_EQ(m.getImage("stuck"), nullptr);
    EXPECT_FALSE(entry(kFull, "stuck"));
    EXPECT_NE(m.getImage("stuck"), nullptr);
}

// Regression: the loader thread read the directory and shrink tables while the main thread
// changed them. The main thread writes them while the loader is inside a load, with nothing
// else ordering the two, so without the tables' lock ThreadSanitizer reports the race.
TEST_F(Manager, TablesChangeWhileTheLoaderLoads)
{
    put(kFull, "busy.png", rendertest::quadrants(512, 512)); // decoding it takes a while
    ImageManager& m = makeManager(false, false);
    Latch loading;
    ImageManager::Hooks hooks;
    // Only signals that the load has begun and does not hold the loader, so the table writes below
    // overlap the decoding.
    hooks.queuedLoadStarted = [&](const std::string&) { loading.open(); };
    m.setHooks(hooks);
    m.loaderThread().startThread();

    m.loadImageAsync("busy", false);
    ASSERT_TRUE(loading.wait());
    // Churns until the load is done, however slow the decoding under load or a sanitizer:
    // only a loader that never finishes runs into the (generous) deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    int rounds = 0;
    for (bool loaded = false; !loaded; ++rounds) {
        // A new name each round makes the shrink table grow while the loader may be reading it.
        m.setImageShrink("s" + std::to_string(rounds), 1.0f);
        m.setDirectory({kFull, 1.0f}, 0);
        m.setDirectory({kHalf, 2.0f}, 1);
        // Uses places 2 to 4, behind the two real sets, so the extra directories cannot change
        // where "busy" is found.
        m.setDirectory({"extra" + std::to_string(rounds % 5), 1.0f}, 2 + rounds % 3);
        // The entry is looked at in every eighth round, so that most rounds touch nothing but the
        // tables.
        if (rounds % 8 == 0) {
            auto e = entry(kFull, "busy");
            // A missing entry counts as not loaded yet.
            loaded = e && e->state != State::Loading;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the loader never finished";
    }
    m.loaderThread().waitForThread(true);
    EXPECT_GT(rounds, 1);

    // The churn rewrote the same values: the picture came from the full set at full size.
    ScalingImage* image = m.getImage("busy");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelWidth(), 512.0f);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    EXPECT_EQ(drawnPixel(image, 3, 3), 0xff0000ffu);
}

// Regression: finishing a half-loaded picture ran out of GL memory and dropped its pixels;
// the retry after the purge then handed it out as loaded with no texture, drawn black for good.
TEST_F(Manager, HalfLoadedPictureOutOfMemoryDecodesAgain)
{
    put(kFull, "spare.png", rendertest::solid(4, 4, 0xffffffffu));
    put(kFull, "half.png", rendertest::solid(8, 8, 0xff0000ffu));
    ImageManager& m = makeManager(false, false, false);
    // Loaded and released, so the purge has a picture to free when memory runs out.
    ASSERT_NE(m.getImage("spare"), nullptr);
    m.releaseImage("spare");
    // Denying the texture name once leaves "half" decoded without a texture, the state this test
    // starts from.
    glcalls::injectNoTextureName(1);
    m.loadImageAsync("half", false);
    ASSERT_TRUE(m.loaderThread().runOnce());
    ASSERT_EQ(entry(kFull, "half")->state, State::PixelsLoaded);

    glcalls::injectOutOfMemory(1);
    // The first try to finish the texture runs out of memory, "spare" is purged, and the file is
    // decoded afresh for the second try.
    ScalingImage* image = m.getImage("half");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(entry(kFull, "spare")) << "purged to make room";
    EXPECT_EQ(entry(kFull, "half")->state, State::Loaded);
    // State Loaded alone would not prove that there is a texture, so the texture itself is checked
    // too.
    EXPECT_TRUE(image->getTextureReference().isValid());
    EXPECT_EQ(drawnPixel(image, 4, 4), 0xff0000ffu);
}

// Regression: after a GL failure sent the first request to the fallback set, a second request
// took the full-resolution picture; both releases landed on that one and the fallback's
// reference was never given back.
TEST_F(Manager, EachReleaseReachesTheEntryItsRequestTook)
{
    put(kFull, "pic.png", rendertest::solid(8, 8, 0xff0000ffu));
    put(kHalf, "pic.png", rendertest::solid(4, 4, 0x00ff00ffu));
    ImageManager& m = makeManager(false, false);
    glcalls::injectOutOfMemory(1); // and nothing to purge: the full set's picture fails
    ScalingImage* first = m.getImage("pic");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getScale(), 2.0f) << "the fallback's picture";
    // While the fallback's picture is held, requests for the name share it and do not try the full
    // set again, which lets both releases find the same entry.
    EXPECT_EQ(m.getImage("pic"), first) << "shared while it is held";

    m.releaseImage("pic");
    m.releaseImage("pic");
    EXPECT_EQ(entry(kHalf, "pic")->references, 0u);
    auto full = entry(kFull, "pic");
    // The full set's entry may be gone or present without references; either way no release was
    // counted against it.
    EXPECT_TRUE(!full || full->references == 0);

    // Held by nobody now: the next request gets the full-resolution picture, and gives it back.
    ScalingImage* later = m.getImage("pic");
    ASSERT_NE(later, nullptr);
    EXPECT_FLOAT_EQ(later->getScale(), 1.0f);
    m.releaseImage("pic");
    EXPECT_EQ(entry(kFull, "pic")->references, 0u);
    // With every reference given back, the purge can remove both the fallback's entry and the full
    // one.
    EXPECT_TRUE(m.purgeUnused());
    EXPECT_FALSE(entry(kHalf, "pic"));
    EXPECT_FALSE(entry(kFull, "pic"));
}

} // namespace

namespace {

// The bundled image sets: every picture of the full set loads from it, the half set has
// the same pictures at half size, and the menu background comes from its reduced variant.
TEST_F(Manager, BundledPicturesLoad)
{
    const fs::path resources = testsupport::resourcesDir();
    // Built directly instead of through makeManager, which would point it at the empty temporary
    // folder.
    m_manager = std::make_unique<ImageManager>(nullptr, false);
    // Given without a trailing slash, unlike in makeManager; the manager takes both forms.
    m_manager->setResourceFolder(resources.string());
    m_manager->setDirectory({kFull, 1.0f}, 0);
    m_manager->setDirectory({kHalf, 2.0f}, 1);
    const fs::path full = resources / "resolution" / kFull;
    int pictures = 0;
    for (const auto& file : fs::recursive_directory_iterator(full)) {
        // Files ending in "_2" are reduced variants, reached through the plain name and not
        // requested themselves.
        if (file.path().extension() != ".png" || file.path().stem().string().ends_with("_2"))
            continue;
        // Turns the file path into a request name, relative to the set and without extension:
        // "interface/logo.png" becomes "interface/logo".
        const std::string name = fs::relative(file.path(), full).replace_extension().string();
        ScalingImage* image = m_manager->getImage(name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_FLOAT_EQ(image->getScale(), 1.0f) << name;
        ofImage half;
        // Reads the half set's file directly, because a request through the manager would be
        // answered from the full set and hide a missing file.
        ASSERT_EQ(half.loadImage(m_manager->imageSetPath(name, 1), false), OF_LOAD_OK) << name;
        // One pixel of tolerance allows for odd sizes: 101 halves to 50 or 51, which doubles to
        // 100 or 102.
        EXPECT_NEAR(half.getWidth() * 2, image->getPixelWidth(), 1.0f) << name;
        ++pictures;
    }
    // Guards against a loop that found no files and so checked nothing.
    EXPECT_GE(pictures, 10);

    ScalingImage* background = m_manager->getImage("backgrounds/menu");
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getUpscale(), 2.0f);
    // 512 × 384 pixels drawn at twice their size fill 1024 × 768.
    EXPECT_FLOAT_EQ(background->getWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(background->getHeight(), 768.0f);
}

} // namespace
