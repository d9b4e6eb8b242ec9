#pragma once

#include "audio/Music.h"
#include "audio/MusicDelegate.h"
#include "audio/SoundInfo.h"
#include "core/app/IUpdatable.h"
#include "core/app/ZMutex.h"
#include "core/time/ZTime.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// The game's background music: playlists that run on their own and fade into each other when
// the game switches lists, and single tracks that a screen starts by name, which silence the
// lists while they play. Tracks and lists come from the music file ("sounds/music.xml").
class MusicManager : public IUpdatable, public MusicDelegate {
public:
    // One playlist: its items in file order, played in order or shuffled, and its fade level.
    class PlayList : public IUpdatable {
    public:
        enum Type { kInOrder = 0, kShuffle = 1 };
        enum FadeState { kNoFade = 0, kFadingIn = 1, kFadingOut = 2 };

        struct Item {
            SoundInfo* track; // an entry of the manager's tracks, not owned
            int min;
            int max;
        };

        PlayList(std::string name, int type) : m_type(type), m_name(std::move(name)) { }

        void addItem(SoundInfo* track, int min, int max) { m_items.push_back({track, min, max}); }

        // Chooses the item to play next (the current one again while it has plays left).
        void advance();
        // Activates the list and plays its item, choosing the first one if none is chosen yet.
        void start();
        // Plays the current item at its base volume times the level.
        void playCurrent();
        // Deactivates the list and pauses its track, which keeps its position.
        void pause();
        bool isPlaying() const;
        void setLevel(float level);
        void setFadeState(int state);
        // Fades, and moves on to the next item when the current one has ended.
        void update(const ZTime& dt) override;

        const std::string& getName() const { return m_name; }
        int getType() const { return m_type; }
        bool isActive() const { return m_active; }
        int getIndex() const { return m_index; }
        float getLevel() const { return m_level; }
        int getFadeState() const { return m_fadeState; }
        void setFadeDuration(const ZTime& duration) { m_fadeDuration = duration; }
        const ZTime& getFadeDuration() const { return m_fadeDuration; }
        const std::vector<Item>& getItems() const { return m_items; }
        // The track of the current item; null when none is chosen.
        Music* currentMusic() const;

    private:
        bool hasCurrent() const { return m_index >= 0 && m_index < static_cast<int>(m_items.size()); }

        int m_type;
        std::vector<Item> m_items;
        bool m_active = false;
        int m_index = -1;
        unsigned m_played = 0;
        unsigned m_target = 0;
        std::string m_name;
        float m_level = 1.0f;
        int m_fadeState = kNoFade;
        ZTime m_fadeElapsed;
        ZTime m_fadeDuration;
    };

    using Tracks = std::map<std::string, SoundInfo>;
    using PlayLists = std::map<std::string, std::unique_ptr<PlayList>>;

    MusicManager() = default;
    ~MusicManager() override;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // Loads tracks and playlists from the music file (read through Device::readResourceFile).
    void loadMusic(const std::string& path);
    void update(const ZTime& dt) override;

    // The switch the system uses ("app"): the options, focus and full-screen video set it.
    void setMusicEnabled(bool on) { m_allow["app"] = on; }
    // True when every switch is on (and with none).
    bool isMusicAllowed() const;

    // Switches to the named list, fading the current one out and the new one in.
    void setPlayList(const std::string& name);
    std::string getCurrentPlayListName() const;

    // Starts the named track alone; false when music is forbidden or the track is unknown.
    bool playTrack(const std::string& name);
    // Stops the single track when it is the named one; the list resumes at the next update.
    void stopTrack(const std::string& name);
    std::string getCurrentTrackName() const;
    bool isTrackPlaying() const;
    // Zero with no single track.
    ZTime getTrackPosition() const;
    bool canSeekTrack() const;
    void setTrackPosition(const ZTime& position);

    void onMusicFinished(Music* music) override;

    const Tracks& tracks() const { return m_tracks; }
    const PlayLists& playLists() const { return m_playLists; }
    // Null when none.
    PlayList* findPlayList(const std::string& name) const;
    const ZTime& getCrossfade() const { return m_crossfade; }
    bool isSingleTrackMode() const { return m_singleTrackMode; }

private:
    void readTrack(const TiXmlElement* element, const std::string& path);
    void readPlayLists(const TiXmlElement* element, const std::string& path);
    static Music* musicOf(const SoundInfo& info) { return static_cast<Music*>(info.getSound()); }

    ZMutex m_mutex;
    Tracks m_tracks;
    Tracks::iterator m_currentTrack = m_tracks.end();
    bool m_singleTrackMode = false;
    std::map<std::string, bool> m_allow;
    PlayLists m_playLists;
    PlayList* m_currentPlayList = nullptr;
    PlayList* m_queuedPlayList = nullptr;
    ZTime m_crossfade = ZTime::fromSeconds(0.5);
};
