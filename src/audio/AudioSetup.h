#pragma once

#include <string>

class Config;
class MusicManager;
class SoundManager;

inline constexpr char kSoundsFile[] = "sounds/sounds.xml";
inline constexpr char kMusicFile[] = "sounds/music.xml";

// The sound step of start-up: the bank reads "sounds/sounds.xml" and the music manager
// "sounds/music.xml" of the resource folder, then the switches follow the configuration.
// Without a configuration every switch stays as it is.
void loadSounds(SoundManager& sounds, MusicManager& music, const std::string& resourceFolder, const Config* config);

// The sound, voice and music switches from "options_sound", "options_voice" and "options_music".
void applySoundOptions(SoundManager& sounds, MusicManager& music, const Config& config);
