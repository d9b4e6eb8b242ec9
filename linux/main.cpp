#include "audio/SoundFactory.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventListener.h"
#include "core/text/OfUtils.h"
#include "core/time/StartupTimeline.h"
#include "linux/HostAudio.h"
#include "linux/HostDevice.h"
#include "linux/HostExternalConfig.h"
#include "linux/HostHeap.h"
#include "linux/HostMusic.h"
#include "linux/HostOptions.h"
#include "linux/HostShell.h"
#include "linux/HostSoundFactory.h"
#include "linux/HostWindow.h"
#include "linux/QuitSignal.h"
#include "linux/TouchManager.h"
#include "linux/VOApp.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Peak resident memory of the process in kB (VmHWM); -1 when unknown.
long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Ends the process the hard way when it hears its event: a test's stand-in for a crash or a
// power cut at that point.
class KillOnEvent : public EventListener {
public:
    explicit KillOnEvent(const std::string& event) { listen(event); }
    ~KillOnEvent() override { unlistenAll(); }
    bool processEvent(Event*) override
    {
        std::fflush(nullptr);
        ::kill(::getpid(), SIGKILL);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a write fails (EFBIG) and the writer keeps the old file;
    // the default action would kill the game halfway through a write.
    std::signal(SIGXFSZ, SIG_IGN);
    host::installQuitSignals();
    host::configureHeap();
    // Start-up figures in real time, also when the game's clock steps frame by frame.
    const auto started = std::chrono::steady_clock::now();
    auto sinceStart = [started] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    };
    bool firstFrameDrawn = false;
    bool firstScreenReady = false;
    int frames = 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = host::parseHostOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), host::hostUsage().c_str());
        return 2;
    }
    host::applyDefaultFolders(*options, VY_BUILTIN_RESOURCES);
    ofSetLogLevel(options->logLevel);

    startup::mark("main");
    auto& device = host::HostDevice::install({options->resourcesDir, options->documentsDir, options->cacheDir});
    if (!device.foldersArePrivate())
        return 1; // logged: another user's folder is never read or written
    // Until the first screen shows: a damaged game file found on the way leaves the player's
    // files as they were.
    device.holdStartupWrites();
    // Inside the frame loop the exit waits for the frame to end, so an asked-for screenshot is written.
    device.setExitHandler([](int code) {
        if (!host::requestShellExit(code))
            std::exit(code);
    });
    host::HostExternalConfig externalConfig(device.documentsFolder());
    // The login an earlier run stored is the session the Facebook login hands back.
    device.facebookLogin().restoreSession(externalConfig.getString(cfg::kSocialNetFaceBookToken));
    std::unique_ptr<KillOnEvent> killer;
    if (!options->killOnEvent.empty())
        killer = std::make_unique<KillOnEvent>(options->killOnEvent);

    host::VOApp::Settings settings;
    settings.documentsFolder = device.documentsFolder();
    settings.cacheFolder = device.cacheFolder();
    settings.resourceFolder = options->resourcesDir;
    settings.waitForSetup = options->headless;
    settings.externalConfig = &externalConfig;
    // The platform's sound factory, before the background stage loads the sounds (VOApp's
    // steps 15 and 16). Without an audio device the game runs silent. The audio device
    // outlives the application, whose managers hold its players; it opens once the window
    // is made, as SDL's hints are set before its audio thread reads them.
    host::HostAudio audio;
    host::HostMusic::followGameClock(options->headless);
    setSoundFactory(std::make_unique<host::HostSoundFactory>(device.resourcesFolder()));
    host::VOApp app(device, settings);
    host::TouchManager touches(app);

    host::FrameHooks hooks;
    hooks.setup = [&](host::HostWindow& window) {
        (void)audio.open();
        device.setScreenSize(window.width(), window.height());
        app.setup(window.width(), window.height());
        startup::mark("setup hook done");
    };
    hooks.update = [&](double) {
        device.processEvents();
        app.update();
        if (!firstScreenReady)
            startup::mark("update done, frame", frames);
    };
    hooks.draw = [&] {
        app.draw();
        if (!firstScreenReady)
            startup::mark("draw done, frame", frames++);
        if (!firstFrameDrawn) {
            firstFrameDrawn = true;
            ofLog(OF_NOTICE, "first frame drawn after %.1f ms", sinceStart());
        }
        // Single touches reach the game once the splash is gone.
        if (!firstScreenReady && !app.splashVisible() && !app.setupRunning()) {
            firstScreenReady = true;
            ofLog(OF_NOTICE, "first screen ready for input after %.1f ms", sinceStart());
        }
    };
    hooks.busy = [&] { return app.setupQueueBusy(); };
    hooks.awaitingAnswers = [&] { return app.awaitingAnswers(); };
    hooks.input = [&](const host::InputEvent& input) {
        const std::vector<host::TouchManager::PlatformTouch> one{{input.finger, input.x, input.y}};
        switch (input.kind) {
        case host::InputEvent::Kind::TouchDown:
            touches.touchesBegan(one);
            break;
        case host::InputEvent::Kind::TouchMove:
            touches.touchesMoved(one);
            break;
        case host::InputEvent::Kind::TouchUp:
            touches.touchesEnded(one);
            break;
        case host::InputEvent::Kind::TouchCancel:
            touches.touchesCancelled(one);
            break;
        case host::InputEvent::Kind::FocusLost:
            // A window that loses focus gets no release for the fingers that were down.
            touches.cancelAll();
            app.lostFocus();
            break;
        case host::InputEvent::Kind::FocusGained:
            app.gotFocus();
            break;
        case host::InputEvent::Kind::MemoryWarning:
            app.gotMemoryWarning();
            break;
        case host::InputEvent::Kind::Wheel:
            app.mouseWheel(input.x, input.y, input.wheel);
            break;
        case host::InputEvent::Kind::Key:
            app.keyPressed(input.key);
            break;
        }
    };
    const int code = host::runHostShell(*options, hooks);
    ofLog(OF_NOTICE, "peak resident memory %ld kB", peakResidentKb());
    setSoundFactory(static_cast<SoundFactory*>(nullptr));
    return code;
}
