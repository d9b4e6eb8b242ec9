#pragma once

#include <string>

// What every sound effect, voice line and music track offers, whatever plays it. The base
// volume is the definition's volume; it is only stored here and reaches a player through
// setVolume.
class BaseSound {
public:
    explicit BaseSound(std::string file) : m_file(std::move(file)) { }
    virtual ~BaseSound() = default;
    BaseSound(const BaseSound&) = delete;
    BaseSound& operator=(const BaseSound&) = delete;

    virtual void play() = 0;
    virtual void stop() = 0;
    // The volume of the player or players, 0 to 1.
    virtual void setVolume(float volume) = 0;

    // The resolved path of the sound file.
    const std::string& getFile() const { return m_file; }
    float getBaseVolume() const { return m_volume; }
    void setBaseVolume(float volume) { m_volume = volume; }

private:
    std::string m_file;
    float m_volume = 1.0f;
};
