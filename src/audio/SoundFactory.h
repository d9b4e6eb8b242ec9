#pragma once

#include "audio/Music.h"
#include "audio/Sound.h"

#include <memory>
#include <string>

// Makes the platform's sound and music players. The base makes nothing.
class SoundFactory {
public:
    virtual ~SoundFactory() = default;
    virtual std::unique_ptr<Sound> newSound(const std::string& file, bool loop) { return nullptr; }
    virtual std::unique_ptr<Music> newMusic(const std::string& file) { return nullptr; }
};

// Installs the process-wide factory, which owns it from then on, and deletes the one installed
// before; installing the installed factory again changes nothing. Null removes the factory.
// Install before any sound is loaded: loader threads read it without a lock.
void setSoundFactory(SoundFactory* factory);
inline void setSoundFactory(std::unique_ptr<SoundFactory> factory)
{
    setSoundFactory(factory.release());
}
// The installed factory; null when none is.
SoundFactory* getSoundFactory();
