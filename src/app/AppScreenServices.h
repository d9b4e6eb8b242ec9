#pragma once

#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

#include <functional>

class AppFrame;
class Application;
class MusicManager;
class SoundManager;

// The running game's answers to the screens and the widget tree: the application's message
// queue, ready flag, switcher and current screen, the interface sounds, the frame's images
// and the screen metrics.
class AppScreenServices : public ScreenServices, public WidgetServices {
public:
    AppScreenServices(Application& application, AppFrame& frame) : m_application(application), m_frame(frame) { }
    ~AppScreenServices() override;
    AppScreenServices(const AppScreenServices&) = delete;
    AppScreenServices& operator=(const AppScreenServices&) = delete;

    // Becomes the screen and the widget services and gives pictures and fonts the metrics'
    // content scale; uninstall (also by the destructor) puts the defaults back when they
    // are still these.
    void install();
    void uninstall();
    // The music manager's playlist, which lives with the host's audio; without it dialogs
    // switch no music.
    void setMusic(std::function<std::string()> currentPlayList, std::function<void(const std::string&)> setPlayList);

    // The music and sound managers of the host's audio (not owned); null leaves the track and
    // voice calls without effect.
    void setAudio(MusicManager* music, SoundManager* sounds);

    MessageQueue& messageQueue() override;
    bool isReady() override;
    void showExitQuestion() override;
    void changeLayout(const std::string& name, const std::string& transition) override;
    std::string currentLayoutName() override;
    std::deque<std::string>* layoutHistory() override;
    void playSound(const std::string& name) override;
    std::string currentPlayList() override;
    void setPlayList(const std::string& name) override;
    ScalingImage* getImage(const std::string& name) override;
    void releaseImage(const std::string& name) override;
    LayoutManager* layoutManager() override;
    bool isWaitScreenDisabled() override;
    bool playTrack(const std::string& name) override;
    void stopTrack(const std::string& name) override;
    bool isTrackPlaying() override;
    ZTime getTrackPosition() override;
    bool canSeekTrack() override;
    void setTrackPosition(const ZTime& position) override;
    const void* playVoice(const std::string& name) override;
    void stopVoice(const std::string& name, const void* handle) override;

    float getContentScale() override;
    float getVirtualWidth() override;
    float getVirtualHeight() override;
    void translate(float x, float y) override;
    void scaleRect(const ofRectangle& rect) override;
    void pushClip(const ofRectangle& rect) override;
    void popClip() override;
    Widget* getCurrentLayout() override;
    GameFlow* getGameFlow() override;
    void touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    ofPoint getLastTouchPoint() override;
    // A running automatic sale has time left.
    bool hasActiveSale() override;

private:
    Application& m_application;
    AppFrame& m_frame;
    bool m_installed = false;
    std::function<std::string()> m_currentPlayList;
    std::function<void(const std::string&)> m_setPlayList;
    MusicManager* m_music = nullptr;
    SoundManager* m_sounds = nullptr;
};
