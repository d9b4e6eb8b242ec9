#pragma once

#include "audio/BaseSound.h"

// A sound effect or voice line that may sound several times at once. Each playing instance
// has its own handle; null stands for no instance.
class Sound : public BaseSound {
public:
    using Handle = const void*;

    Sound(std::string file, bool loop) : BaseSound(std::move(file)), m_loop(loop) { }

    // One play without looping.
    void play() override { (void)play(false); }
    // Stops every playing instance.
    void stop() override = 0;
    // Starts one instance; null when nothing started.
    virtual Handle play(bool loop) = 0;
    // Stops the instance of the handle only; a handle of another sound or of an instance
    // that has ended does nothing.
    virtual void stop(Handle handle) = 0;

    // The loop flag of the definition; each play decides its own looping.
    bool getLoop() const { return m_loop; }

private:
    bool m_loop;
};
