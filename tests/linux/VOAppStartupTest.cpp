#include "app/AppFrame.h"
#include "audio/SoundFactory.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "linux/HostAudio.h"
#include "linux/HostDevice.h"
#include "linux/HostExternalConfig.h"
#include "linux/HostShell.h"
#include "linux/HostSoundFactory.h"
#include "linux/HostWindow.h"
#include "linux/VOApp.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The loading progress as the background stage reports it, from its own thread. At each
// step the stage waits until the frame loop has drawn two more frames, so every step meets
// frames, however slow the first frame is (it loads the splash pictures).
class ProgressRecorder : public EventListener {
public:
    explicit ProgressRecorder(const std::atomic<int>& framesDrawn) : m_framesDrawn(framesDrawn)
    {
        listen(kEventApplicationProgressLoading);
    }
    ~ProgressRecorder() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        const Json* json = event->paramAs<const Json>();
        if (json == nullptr)
            json = event->paramAs<Json>();
        if (json != nullptr) {
            std::lock_guard lock(m_lock);
            m_values.push_back(json->get("val").toString());
        }
        // Relaxed loads and sleeps order nothing: ThreadSanitizer still sees every access
        // the two threads share unguarded.
        const int until = m_framesDrawn.load(std::memory_order_relaxed) + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_framesDrawn.load(std::memory_order_relaxed) < until && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    std::vector<std::string> values()
    {
        std::lock_guard lock(m_lock);
        return m_values;
    }

private:
    const std::atomic<int>& m_framesDrawn;
    std::mutex m_lock;
    std::vector<std::string> m_values;
};

// The game's start-up as a window shows it: the background stage runs on its own thread
// while the frame loop draws the splash, until the first screen is ready for input. Run
// under ThreadSanitizer, it shows the stages share nothing unguarded.
TEST(VOAppStartup, BackgroundStageRunsBesideTheFramesUpToTheFirstScreen)
{
    testsupport::TempDir dir;
    const std::string resources = testsupport::resourcesDir().string() + "/";
    auto& device = host::HostDevice::install({resources, dir.str() + "/docs", dir.str() + "/cache"});
    host::HostExternalConfig externalConfig(device.documentsFolder());
    host::HostAudio audio;
    setSoundFactory(std::make_unique<host::HostSoundFactory>(device.resourcesFolder()));
    std::atomic<int> framesDrawn{0};
    ProgressRecorder progress(framesDrawn);

    int framesBesideTheStage = 0;
    int frames = 0;
    bool firstScreenReady = false;
    std::string firstScreen;
    {
        host::VOApp::Settings settings;
        settings.documentsFolder = device.documentsFolder();
        settings.cacheFolder = device.cacheFolder();
        settings.resourceFolder = resources;
        settings.waitForSetup = false; // as in a window: frames go on while the stage runs
        settings.externalConfig = &externalConfig;
        host::VOApp app(device, settings);

        host::HostOptions options;
        options.headless = true;
        options.width = 1024;
        options.height = 768;
        options.frames = -1;
        // Far beyond a start-up under ThreadSanitizer; a run that gets here has hung.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        host::FrameHooks hooks;
        hooks.setup = [&](host::HostWindow& window) {
            (void)audio.open(); // as the game does: after the window's hints
            device.setScreenSize(window.width(), window.height());
            app.setup(window.width(), window.height());
        };
        // Two fingers on the splash in every frame of the stage: nothing they could reach
        // is ready yet.
        const host::TouchRecordMap fingers = {{0, {0, 300, 300}}, {1, {1, 700, 400}}};
        hooks.update = [&](double) {
            device.processEvents();
            if (app.setupRunning()) {
                app.touchesDown(fingers);
                app.touchesUp(fingers);
            }
            app.update();
        };
        hooks.draw = [&] {
            if (app.setupRunning())
                ++framesBesideTheStage;
            app.draw();
            ++frames;
            framesDrawn.fetch_add(1, std::memory_order_relaxed);
            if (!app.splashVisible() && !app.setupRunning()) {
                firstScreenReady = true;
                firstScreen = app.frame()->currentScreenName();
                host::requestShellExit(0);
            } else if (std::chrono::steady_clock::now() > deadline) {
                host::requestShellExit(1);
            }
        };
        EXPECT_EQ(host::runHostShell(options, hooks), 0);
    }
    setSoundFactory(static_cast<SoundFactory*>(nullptr));
    audio.close();
    Device::setInstance(nullptr);

    EXPECT_TRUE(firstScreenReady) << frames << " frames";
    EXPECT_EQ(firstScreen, "MainMenu");
    const std::vector<std::string> expected = {"0.0000000", "0.1000000", "0.2000000", "0.3000000", "0.4000000",
                                               "0.5500000", "0.9000000", "0.9500000", "1.0000000"};
    EXPECT_EQ(progress.values(), expected);
    EXPECT_GE(framesBesideTheStage, 2 * static_cast<int>(expected.size()));
}

} // namespace
