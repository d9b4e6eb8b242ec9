#pragma once

#include "audio/BaseSound.h"
#include "core/app/IUpdatable.h"
#include "core/time/ZTime.h"

class MusicDelegate;

// A music track. stop rewinds to the start; pause keeps the position, and the next play
// continues from it.
class Music : public BaseSound, public IUpdatable {
public:
    explicit Music(std::string file) : BaseSound(std::move(file)) { }

    virtual bool isPlaying() = 0;
    // Called every frame while the track belongs to a playing list or is the single track.
    void update(const ZTime& dt) override { }
    virtual void pause() = 0;
    // The playing position in the track's own time.
    virtual ZTime getPosition() = 0;
    virtual bool canSeek() { return false; }
    virtual void setPosition(const ZTime& position) { }

    // Not owned; null for none.
    void setDelegate(MusicDelegate* delegate) { m_delegate = delegate; }
    MusicDelegate* getDelegate() const { return m_delegate; }

private:
    MusicDelegate* m_delegate = nullptr;
};
