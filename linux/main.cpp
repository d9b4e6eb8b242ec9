#include "audio/AudioSetup.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/time/ZTime.h"
#include "linux/HostAudio.h"
#include "linux/HostDevice.h"
#include "linux/HostOptions.h"
#include "linux/HostShell.h"
#include "linux/HostSoundFactory.h"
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

    // Sounds and music, with the sound options of the player's configuration. Without an audio
    // device the game runs silent.
    host::HostAudio audio;
    (void)audio.open();
    setSoundFactory(std::make_unique<host::HostSoundFactory>(device.resourcesFolder()));
    Config soundOptions;
    soundOptions.setDefaults();
    soundOptions.setFileName(device.resourcesFolder() + cfg::kFileBundleConfig);
    const std::string userConfig = device.documentsFolder() + cfg::kFileUserConfig;
    if (device.fileExists(userConfig))
        soundOptions.setUserFileName(userConfig);
    soundOptions.load();
    SoundManager sounds;
    MusicManager music;
    loadSounds(sounds, music, device.resourcesFolder(), &soundOptions);

    host::FrameHooks hooks;
    hooks.setup = [&device](host::HostWindow& window) { device.setScreenSize(window.width(), window.height()); };
    hooks.update = [&device, &music](double elapsedMs) {
        device.processEvents();
        music.update(ZTime::fromMilliseconds(elapsedMs));
    };
    const int code = host::runHostShell(*options, hooks);
    // The managers and their players go before the audio device closes.
    setSoundFactory(nullptr);
    return code;
}
