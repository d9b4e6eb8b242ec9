/*
 * Loads music tracks and playlists from XML, then plays either a playlist with fades or one single
 * track. m_singleTrackMode decides which: while it is set, update pauses the lists, and once
 * stopTrack or onMusicFinished clears it, the next update restarts the current list.
 * m_currentTrack holds end() when there is no single track. setPlayList only begins a change of
 * lists; the fades, and the swap to a queued list, need update to be called regularly.
 */
#include "audio/MusicManager.h"

#include "audio/SoundFactory.h"
#include "core/app/ZMutexLocker.h"
#include "core/device/Device.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

namespace {

// A refused text is logged with the file and the item and keeps the default.
float readDecimal(const TiXmlElement* element, const char* name, float defaultValue, const NumberSource& source)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    // A null element or an absent attribute gives the default without a log entry.
    return text ? readNumberOr<float>(text, defaultValue, source, 0.0f) : defaultValue;
}

bool deviceCanCrossfade()
{
    // No device counts as no crossfade.
    Device* device = Device::instance();
    return device != nullptr && device->supportsMusicCrossfade();
}

} // namespace

MusicManager::~MusicManager() = default;

void MusicManager::loadMusic(const std::string& path)
{
    ZMutexLocker lock(m_mutex);
    std::string text;
    Device* device = Device::instance();
    if (device == nullptr || !device->readResourceFile(path, text) || text.empty()) {
        ofLog(OF_ERROR, "Music file %s cannot be read; there is no music.", path.c_str());
        // end() stands for no track, and the getters compare with it before they dereference the
        // iterator.
        m_currentTrack = m_tracks.end();
        return;
    }
    TiXmlDocument document;
    parseXml(document, text);
    const TiXmlElement* root = document.Error() ? nullptr : document.FirstChildElement("Musics");
    if (document.Error())
        ofLog(OF_ERROR, "Music file %s is not valid XML (%s, row %d); there is no music.", path.c_str(),
              document.ErrorDesc(), document.ErrorRow());
    else if (root == nullptr)
        ofLog(OF_ERROR, "Music file %s has no Musics element; there is no music.", path.c_str());

    if (root != nullptr) {
        for (const TiXmlElement* track = root->FirstChildElement("Music"); track;
             track = track->NextSiblingElement("Music"))
            readTrack(track, path);
        // Read after all tracks, because list items are looked up in m_tracks; in the other order
        // every item would be skipped as unknown.
        readPlayLists(root->FirstChildElement("PlayLists"), path);
    }
    m_currentTrack = m_tracks.end();
}

void MusicManager::readTrack(const TiXmlElement* element, const std::string& path)
{
    const std::string name = getAttrString(element, "name", "");
    const std::string file = getElementText(element, "");
    if (name.empty() || file.empty()) {
        ofLog(OF_WARNING, "Music file %s, row %d: a track without name or file is skipped.", path.c_str(),
              element->Row());
        return;
    }
    SoundFactory* factory = getSoundFactory();
    std::unique_ptr<Music> music = factory ? factory->newMusic(resolvePath(path, file)) : nullptr;
    if (!music) {
        ofLog(OF_WARNING, "Music track \"%s\" (%s) cannot be made; lists skip it.", name.c_str(), file.c_str());
        return;
    }
    music->setBaseVolume(readDecimal(element, "volume", 1.0f, {path, name + " volume"}));
    // Lets the track report its own end, which is how onMusicFinished leaves single-track mode.
    music->setDelegate(this);
    // Replaced in place: lists read earlier keep pointing at the entry.
    SoundInfo& info = m_tracks[name];
    info.file = music->getFile();
    info.volume = music->getBaseVolume();
    // Comes last, since the two lines above still read from the music that is moved away here.
    info.setSound(std::move(music));
}

void MusicManager::readPlayLists(const TiXmlElement* element, const std::string& path)
{
    // A missing PlayLists element still sets the default of 0.5 seconds.
    m_crossfade = ZTime::fromSeconds(readDecimal(element, "crossfade", 0.5f, {path, "PlayLists crossfade"}));
    if (!deviceCanCrossfade())
        m_crossfade /= 2.0;
    if (element == nullptr)
        return;

    for (const TiXmlElement* list = element->FirstChildElement("List"); list; list = list->NextSiblingElement("List")) {
        const std::string id = getAttrString(list, "id", "");
        // The first list of an id wins, whereas a later track of the same name replaces the
        // earlier one.
        if (id.empty() || m_playLists.count(id) != 0) {
            ofLog(OF_WARNING, "Music file %s, row %d: a list with an empty or repeated id \"%s\" is skipped.",
                  path.c_str(), list->Row(), id.c_str());
            continue;
        }
        // Any type other than "SHUFFLE", in any letter case, or none at all, plays in order.
        const int type =
            toUpper(getAttrString(list, "type", "")) == "SHUFFLE" ? PlayList::kShuffle : PlayList::kInOrder;
        auto playList = std::make_unique<PlayList>(id, type);
        playList->setFadeDuration(m_crossfade);
        for (const TiXmlElement* item = list->FirstChildElement("Item"); item;
             item = item->NextSiblingElement("Item")) {
            const std::string name = getAttrString(item, "name", "");
            const auto track = m_tracks.find(name);
            if (track == m_tracks.end()) {
                ofLog(OF_WARNING, "Music list \"%s\" names no loaded track \"%s\"; the item is skipped.", id.c_str(),
                      name.c_str());
                continue;
            }
            // The list gets the address of the entry in m_tracks, so that entry must outlive the
            // list. Absent limits count as 1.
            playList->addItem(&track->second, getAttrInt(item, "min", 1), getAttrInt(item, "max", 1));
        }
        m_playLists.emplace(id, std::move(playList));
    }
}

bool MusicManager::isMusicAllowed() const
{
    // Each key is a separate switch and a single false one silences the music; with no keys it is
    // allowed.
    for (const auto& [key, on] : m_allow) {
        if (!on)
            return false;
    }
    return true;
}

MusicManager::PlayList* MusicManager::findPlayList(const std::string& name) const
{
    const auto found = m_playLists.find(name);
    return found == m_playLists.end() ? nullptr : found->second.get();
}

void MusicManager::setPlayList(const std::string& name)
{
    PlayList* next = findPlayList(name);
    // An unknown name keeps the current music, and naming the current list does not restart it.
    if (next == nullptr || next == m_currentPlayList)
        return;

    if (deviceCanCrossfade()) {
        // With nothing to fade from, the first list starts at full level.
        if (m_currentPlayList == nullptr) {
            next->setFadeState(PlayList::kNoFade);
            next->setLevel(1.0f);
        } else {
            // Both lists sound together during the change, so the old one fades while the new one,
            // already current, rises.
            m_currentPlayList->setFadeState(PlayList::kFadingOut);
            next->setFadeState(PlayList::kFadingIn);
        }
        m_currentPlayList = next;
    } else if (m_currentPlayList != nullptr) {
        // One after the other: the new list waits until the current one has faded out.
        m_currentPlayList->setFadeState(PlayList::kFadingOut);
        // Not started here: update does that when the fade-out is over. Another call before then
        // replaces the queued list, so only the last one asked for is played.
        m_queuedPlayList = next;
        return;
    } else {
        m_currentPlayList = next;
        next->setFadeState(PlayList::kNoFade);
        next->setLevel(1.0f);
    }
    next->start();
    // The list was started without asking the switches. This update of zero length corrects that
    // at once, pausing an active list when music is not allowed or a single track has the stage.
    update(ZTime::zero);
}

std::string MusicManager::getCurrentPlayListName() const
{
    return m_currentPlayList != nullptr ? m_currentPlayList->getName() : std::string();
}

void MusicManager::update(const ZTime& dt)
{
    if (m_singleTrackMode) {
        if (m_currentTrack != m_tracks.end()) {
            if (Music* music = musicOf(m_currentTrack->second))
                music->update(dt);
        }
        // Lists are paused but not updated in this mode, so their fades stand still until it ends.
        for (auto& [name, list] : m_playLists) {
            if (list->isActive())
                list->pause();
        }
        return;
    }

    const bool shouldPlay = isMusicAllowed();
    if (m_queuedPlayList != nullptr) {
        if (m_currentPlayList == nullptr) {
            // No start is needed in this branch, because the activity check below starts a list
            // that should play.
            m_currentPlayList = m_queuedPlayList;
            m_queuedPlayList = nullptr;
        } else if (m_currentPlayList->getFadeState() == PlayList::kNoFade) {
            m_currentPlayList = m_queuedPlayList;
            m_queuedPlayList = nullptr;
            // Silent from its first sample, then faded in.
            m_currentPlayList->setLevel(0.0f);
            m_currentPlayList->start();
            m_currentPlayList->setFadeState(PlayList::kFadingIn);
        }
    }

    // Brings the list in line with the switches. This is also what resumes it after a single track
    // or when music is allowed again.
    if (m_currentPlayList != nullptr && m_currentPlayList->isActive() != shouldPlay) {
        if (shouldPlay)
            m_currentPlayList->start();
        else
            m_currentPlayList->pause();
        // Fades do not advance in the frame of a start or pause.
        return;
    }

    // Updates all the lists, since the one fading out is no longer the current one during a
    // crossfade.
    for (auto& [name, list] : m_playLists)
        list->update(dt);
}

bool MusicManager::playTrack(const std::string& name)
{
    // Refused before any state changes, so the current track and mode stay as they were.
    if (!isMusicAllowed())
        return false;
    m_currentTrack = m_tracks.find(name);
    if (m_currentTrack == m_tracks.end())
        return false;
    Music* music = musicOf(m_currentTrack->second);
    if (music == nullptr)
        return false;
    // Needed only on entering the mode; from one single track to the next, the list is already
    // paused.
    if (!m_singleTrackMode && m_currentPlayList != nullptr)
        m_currentPlayList->pause();
    // The base volume is a stored number until it is handed to the player here.
    music->setVolume(music->getBaseVolume());
    music->play();
    m_singleTrackMode = true;
    return true;
}

void MusicManager::stopTrack(const std::string& name)
{
    // A name other than the current track's is ignored, so a late stop for an earlier track cannot
    // cut off the present one.
    if (!m_singleTrackMode || m_currentTrack == m_tracks.end() || m_currentTrack->first != name)
        return;
    if (Music* music = musicOf(m_currentTrack->second))
        music->stop();
    m_currentTrack = m_tracks.end();
    // The playlist is not restarted here; the next update finds it inactive and starts it if music
    // is allowed.
    m_singleTrackMode = false;
}

std::string MusicManager::getCurrentTrackName() const
{
    return m_currentTrack != m_tracks.end() ? m_currentTrack->first : std::string();
}

bool MusicManager::isTrackPlaying() const
{
    // A track played by a list does not count, even when it has the asked-for sound.
    if (!m_singleTrackMode || m_currentTrack == m_tracks.end())
        return false;
    Music* music = musicOf(m_currentTrack->second);
    return music != nullptr && music->isPlaying();
}

ZTime MusicManager::getTrackPosition() const
{
    // Zero therefore means either the very start or no single track at all.
    if (!m_singleTrackMode || m_currentTrack == m_tracks.end())
        return ZTime::zero;
    Music* music = musicOf(m_currentTrack->second);
    return music != nullptr ? music->getPosition() : ZTime::zero;
}

bool MusicManager::canSeekTrack() const
{
    if (m_currentTrack == m_tracks.end())
        return false;
    Music* music = musicOf(m_currentTrack->second);
    return music != nullptr && music->canSeek();
}

void MusicManager::setTrackPosition(const ZTime& position)
{
    if (!m_singleTrackMode || m_currentTrack == m_tracks.end())
        return;
    if (Music* music = musicOf(m_currentTrack->second))
        music->setPosition(position);
}

void MusicManager::onMusicFinished(Music* music)
{
    // The end of any music other than the current track's must not end single-track mode, so the
    // objects are compared.
    if (m_currentTrack == m_tracks.end() || musicOf(m_currentTrack->second) != music)
        return;
    // Leaves the same state as stopTrack, without a stop call because the track has already ended,
    // and the next update can resume the playlist.
    m_singleTrackMode = false;
    m_currentTrack = m_tracks.end();
}
