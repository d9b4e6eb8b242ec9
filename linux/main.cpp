#include "linux/HostDevice.h"
#include "linux/HostOptions.h"
#include "linux/HostShell.h"
#include "linux/HostWindow.h"

#include <cstdio>
#include <cstdlib>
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

    auto& device = host::HostDevice::install({options->resourcesDir, options->documentsDir, options->cacheDir});
    // Inside the frame loop the exit waits for the frame to end, so an asked-for screenshot is written.
    device.setExitHandler([](int code) {
        if (!host::requestShellExit(code))
            std::exit(code);
    });

    host::FrameHooks hooks;
    hooks.setup = [&device](host::HostWindow& window) { device.setScreenSize(window.width(), window.height()); };
    hooks.update = [&device](double) { device.processEvents(); };
    return host::runHostShell(*options, hooks);
}
