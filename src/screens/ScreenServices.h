#pragma once

#include "core/time/ZTime.h"

#include <deque>
#include <string>

class LayoutManager;
class MessageQueue;
class ScalingImage;

// What the screen machinery asks of the application and the sound and image managers. The
// application installs an implementation; the defaults play nothing, load no pictures, keep
// a message queue of their own and count start-up as completed.
class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // Application::getMessageQueue; the application's queue when one exists, else a private one.
    virtual MessageQueue& messageQueue();
    // Application::isReady: start-up has completed.
    virtual bool isReady() { return true; }
    // The yes/no question "MESSAGEBOX_EXIT_GAME".
    virtual void showExitQuestion() { }
    // Application::changeLayout (name, transition) on the main switcher.
    virtual void changeLayout(const std::string& name, const std::string& transition) { }
    // The name of the application's current screen.
    virtual std::string currentLayoutName() { return {}; }
    // The main switcher's history of screens that "back" returns to; null without one.
    virtual std::deque<std::string>* layoutHistory() { return nullptr; }
    // SoundManager::playSound, not looping.
    virtual void playSound(const std::string& name) { }
    // MusicManager::getCurrentPlayListName / setPlayList.
    virtual std::string currentPlayList() { return {}; }
    virtual void setPlayList(const std::string& name) { }
    // ImageManager::getImage / releaseImage; null without an image manager.
    virtual ScalingImage* getImage(const std::string& name) { return nullptr; }
    virtual void releaseImage(const std::string& name) { }
    // The application's screen registry; null without one.
    virtual LayoutManager* layoutManager() { return nullptr; }
    // Device::isWaitScreenDisabled.
    virtual bool isWaitScreenDisabled() { return false; }

    // MusicManager's single track: playTrack answers whether it started; the position is
    // zero with no track playing.
    virtual bool playTrack(const std::string& name) { return false; }
    virtual void stopTrack(const std::string& name) { }
    virtual bool isTrackPlaying() { return false; }
    virtual ZTime getTrackPosition() { return {}; }
    virtual bool canSeekTrack() { return false; }
    virtual void setTrackPosition(const ZTime& position) { }
    // SoundManager::playVoice once, not looping, and stopVoice with the handle it gave.
    virtual const void* playVoice(const std::string& name) { return nullptr; }
    virtual void stopVoice(const std::string& name, const void* handle) { }
};

// The installed services (not owned); the defaults while none is installed.
ScreenServices& screenServices();
// Null goes back to the defaults.
void setScreenServices(ScreenServices* services);
