/*
 * Loads the sound and music definitions and copies the player's switches from the configuration to
 * the two managers. loadSounds does both at start-up, while applySoundOptions only sets the
 * switches and can be called again without reading a file.
 */
#include "audio/AudioSetup.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/text/StringUtils.h"

void loadSounds(SoundManager& sounds, MusicManager& music, const std::string& resourceFolder, const Config* config)
{
    sounds.loadSounds(joinPath(resourceFolder, kSoundsFile));
    // Only the switches depend on the configuration; both files are read without one too.
    if (config != nullptr) {
        sounds.setSoundEnabled(config->getBool(cfg::kOptionsSound));
        sounds.setVoiceEnabled(config->getBool(cfg::kOptionsVoice));
    }
    music.loadMusic(joinPath(resourceFolder, kMusicFile));
    if (config != nullptr)
        music.setMusicEnabled(config->getBool(cfg::kOptionsMusic));
}

void applySoundOptions(SoundManager& sounds, MusicManager& music, const Config& config)
{
    sounds.setSoundEnabled(config.getBool(cfg::kOptionsSound));
    sounds.setVoiceEnabled(config.getBool(cfg::kOptionsVoice));
    music.setMusicEnabled(config.getBool(cfg::kOptionsMusic));
}
