/*
 * Installs one object as both the screen services and the widget services and forwards their calls
 * to the application, the frame, the audio managers and ScreenMetrics. install and uninstall
 * bracket its use, and the destructor calls uninstall. The playlist functions and the audio
 * managers arrive separately through setMusic and setAudio; without them the track, voice and
 * playlist calls do nothing or return an empty, false or null answer.
 */
#include "app/AppScreenServices.h"

#include "app/AppFrame.h"
#include "app/AppGameServices.h"
#include "app/AppMessageBoxes.h"
#include "app/ScreenMetrics.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/app/Application.h"
#include "core/device/Device.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/ButtonServices.h"

#include <utility>

AppScreenServices::~AppScreenServices()
{
    uninstall();
}

void AppScreenServices::install()
{
    setScreenServices(this);
    setWidgetServices(this);
    // The lambda captures nothing, so it holds no pointer to this object and reads ScreenMetrics
    // anew at each call.
    ScalingImage::setContentScaleSource([] { return ScreenMetrics::instance().getContentScale(); });
    m_installed = true;
}

void AppScreenServices::uninstall()
{
    // Makes a second call a no-op, such as the destructor's after an explicit uninstall.
    if (!m_installed)
        return;
    // Another frame may have installed its own since; leave that one in place.
    if (&screenServices() == static_cast<ScreenServices*>(this))
        setScreenServices(nullptr);
    if (&widgetServices() == static_cast<WidgetServices*>(this)) {
        setWidgetServices(nullptr);
        // The scale source is not compared with anything itself, so the widget services decide: if
        // they belong to another object by now, the source is left alone too.
        ScalingImage::setContentScaleSource(nullptr);
    }
    m_installed = false;
}

MessageQueue& AppScreenServices::messageQueue()
{
    return m_application.getMessageQueue();
}

bool AppScreenServices::isReady()
{
    return m_application.isReady();
}

void AppScreenServices::showExitQuestion()
{
    m_frame.messageBoxes().showExitDialog();
}

void AppScreenServices::changeLayout(const std::string& name, const std::string& transition)
{
    m_application.changeLayout(name, transition);
}

std::string AppScreenServices::currentLayoutName()
{
    return m_frame.currentScreenName();
}

std::deque<std::string>* AppScreenServices::layoutHistory()
{
    // The switcher's own list, not a copy: changes made through the pointer change the real
    // history.
    return &m_frame.getSwitcher().getHistory();
}

void AppScreenServices::playSound(const std::string& name)
{
    // Does not use m_sounds, so unlike playVoice it does not depend on setAudio.
    playInterfaceSound(name, false);
}

void AppScreenServices::setMusic(std::function<std::string()> currentPlayList,
                                 std::function<void(const std::string&)> setPlayList)
{
    // Either function may be empty; currentPlayList then gives an empty string and setPlayList
    // ignores the name.
    m_currentPlayList = std::move(currentPlayList);
    m_setPlayList = std::move(setPlayList);
}

void AppScreenServices::setAudio(MusicManager* music, SoundManager* sounds)
{
    // Borrowed pointers, tested for null at each use. Passing null switches the track and voice
    // calls off, which has to happen before the managers are destroyed if calls can still come.
    m_music = music;
    m_sounds = sounds;
}

bool AppScreenServices::playTrack(const std::string& name)
{
    return m_music != nullptr && m_music->playTrack(name);
}

void AppScreenServices::stopTrack(const std::string& name)
{
    if (m_music != nullptr)
        m_music->stopTrack(name);
}

bool AppScreenServices::isTrackPlaying()
{
    return m_music != nullptr && m_music->isTrackPlaying();
}

ZTime AppScreenServices::getTrackPosition()
{
    return m_music != nullptr ? m_music->getTrackPosition() : ZTime();
}

bool AppScreenServices::canSeekTrack()
{
    return m_music != nullptr && m_music->canSeekTrack();
}

void AppScreenServices::setTrackPosition(const ZTime& position)
{
    if (m_music != nullptr)
        m_music->setTrackPosition(position);
}

const void* AppScreenServices::playVoice(const std::string& name)
{
    // The handle is what stopVoice takes along with the name; it is null without a sound manager.
    return m_sounds != nullptr ? m_sounds->playVoice(name, false) : nullptr;
}

void AppScreenServices::stopVoice(const std::string& name, const void* handle)
{
    if (m_sounds != nullptr)
        m_sounds->stopVoice(name, handle);
}

std::string AppScreenServices::currentPlayList()
{
    return m_currentPlayList ? m_currentPlayList() : std::string();
}

void AppScreenServices::setPlayList(const std::string& name)
{
    if (m_setPlayList)
        m_setPlayList(name);
}

ScalingImage* AppScreenServices::getImage(const std::string& name)
{
    // The manager is looked up at each call, since the frame may have none; the image is then
    // null.
    ImageManager* images = m_frame.getImageManager();
    return images != nullptr ? images->getImage(name) : nullptr;
}

void AppScreenServices::releaseImage(const std::string& name)
{
    if (ImageManager* images = m_frame.getImageManager())
        images->releaseImage(name);
}

LayoutManager* AppScreenServices::layoutManager()
{
    return m_frame.getLayoutManager();
}

bool AppScreenServices::isWaitScreenDisabled()
{
    Device* device = Device::instance();
    // Without a device the wait screen counts as not disabled.
    return device != nullptr && device->isWaitScreenDisabled();
}

float AppScreenServices::getContentScale()
{
    return ScreenMetrics::instance().getContentScale();
}

float AppScreenServices::getVirtualWidth()
{
    return static_cast<float>(ScreenMetrics::instance().getVirtualWidth());
}

float AppScreenServices::getVirtualHeight()
{
    return static_cast<float>(ScreenMetrics::instance().getVirtualHeight());
}

void AppScreenServices::translate(float x, float y)
{
    ScreenMetrics::instance().translate(x, y);
}

void AppScreenServices::scaleRect(const ofRectangle& rect)
{
    ScreenMetrics::instance().scaleRect(rect);
}

void AppScreenServices::pushClip(const ofRectangle& rect)
{
    // The clip is kept in the shared ScreenMetrics and not here, so a push has to be matched by
    // popClip.
    ScreenMetrics::instance().pushClip(rect);
}

void AppScreenServices::popClip()
{
    ScreenMetrics::instance().popClip();
}

Widget* AppScreenServices::getCurrentLayout()
{
    return m_frame.currentScreen();
}

GameFlow* AppScreenServices::getGameFlow()
{
    return m_frame.getGameFlow();
}

void AppScreenServices::touchDown(const ofPoint& point)
{
    m_application.touchDown(point);
}

void AppScreenServices::touchUp(const ofPoint& point)
{
    m_application.touchUp(point);
}

ofPoint AppScreenServices::getLastTouchPoint()
{
    return m_application.getLastTouchPoint();
}

bool AppScreenServices::hasActiveSale()
{
    return m_frame.getGameServices().hasActiveSale();
}
