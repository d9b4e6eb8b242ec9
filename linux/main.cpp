#include "core/text/OfUtils.h"
#include "linux/HostDevice.h"
#include "linux/HostExternalConfig.h"
#include "linux/HostOptions.h"
#include "linux/HostShell.h"
#include "linux/HostWindow.h"
#include "linux/TouchManager.h"
#include "linux/VOApp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = host::parseHostOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), host::hostUsage().c_str());
        return 2;
    }
    host::applyDefaultFolders(*options, VY_BUILTIN_RESOURCES);
    ofSetLogLevel(options->logLevel);

    auto& device = host::HostDevice::install({options->resourcesDir, options->documentsDir, options->cacheDir});
    // Inside the frame loop the exit waits for the frame to end, so an asked-for screenshot is written.
    device.setExitHandler([](int code) {
        if (!host::requestShellExit(code))
            std::exit(code);
    });
    host::HostExternalConfig externalConfig(device.documentsFolder());

    host::VOApp::Settings settings;
    settings.documentsFolder = device.documentsFolder();
    settings.cacheFolder = device.cacheFolder();
    settings.resourceFolder = options->resourcesDir;
    settings.waitForSetup = options->headless;
    settings.externalConfig = &externalConfig;
    host::VOApp app(device, settings);
    host::TouchManager touches(app);

    host::FrameHooks hooks;
    hooks.setup = [&](host::HostWindow& window) {
        device.setScreenSize(window.width(), window.height());
        app.setup(window.width(), window.height());
        // The sound factory and the audio settings come here, after the first stage and
        // before the background stage's sounds are needed (VOApp::setup steps 15 and 16).
    };
    hooks.update = [&](double) {
        device.processEvents();
        app.update();
    };
    hooks.draw = [&] { app.draw(); };
    hooks.input = [&](const host::InputEvent& input) {
        const std::vector<host::TouchManager::PlatformTouch> one{{input.finger, input.x, input.y}};
        switch (input.kind) {
        case host::InputEvent::Kind::TouchDown: touches.touchesBegan(one); break;
        case host::InputEvent::Kind::TouchMove: touches.touchesMoved(one); break;
        case host::InputEvent::Kind::TouchUp: touches.touchesEnded(one); break;
        case host::InputEvent::Kind::TouchCancel: touches.touchesCancelled(one); break;
        case host::InputEvent::Kind::FocusLost: app.lostFocus(); break;
        case host::InputEvent::Kind::FocusGained: app.gotFocus(); break;
        case host::InputEvent::Kind::MemoryWarning: app.gotMemoryWarning(); break;
        case host::InputEvent::Kind::Key: app.keyPressed(input.key); break;
        }
    };
    return host::runHostShell(*options, hooks);
}
