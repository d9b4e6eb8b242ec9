#pragma once

class Music;

// Hears about a music track that ended by itself or failed to decode.
class MusicDelegate {
public:
    virtual ~MusicDelegate() = default;
    virtual void onMusicFinished(Music* music) = 0;
};
