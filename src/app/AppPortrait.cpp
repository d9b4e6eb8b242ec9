/*
 * Serves the portrait play screen from the frame while installed as the PortraitServices instance,
 * and converts the physical screen's edges to virtual units through ScreenMetrics.
 */
#include "app/AppPortrait.h"

#include "app/AppFrame.h"
#include "app/AppMessageBoxes.h"
#include "app/ScreenMetrics.h"
#include "audio/SoundManager.h"

AppPortrait::AppPortrait(Application& application, AppFrame& frame) : m_application(application), m_frame(frame)
{
    PortraitServices::setInstance(this);
}

AppPortrait::~AppPortrait()
{
    // A later instance may have taken over; it then stays installed.
    if (&PortraitServices::instance() == this)
        PortraitServices::setInstance(nullptr);
}

GameFlow* AppPortrait::getGameFlow()
{
    return m_frame.getGameFlow();
}

ZMessageBox* AppPortrait::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                         const std::string& button1, const std::string& button2)
{
    return m_frame.messageBoxes().showMessageBox(delegate, tag, message, button1, button2);
}

void AppPortrait::playVoice(const std::string& name)
{
    m_frame.getSoundManager().playVoice(name, false);
}

void AppPortrait::playSound(const std::string& name)
{
    m_frame.getSoundManager().playSound(name, false);
}

float AppPortrait::getScreenLeft()
{
    const ScreenMetrics& metrics = ScreenMetrics::instance();
    return metrics.screenToVirtual(ofPoint(0.0f, 0.0f, 0.0f)).x;
}

float AppPortrait::getScreenWidth()
{
    const ScreenMetrics& metrics = ScreenMetrics::instance();
    const float left = metrics.screenToVirtual(ofPoint(0.0f, 0.0f, 0.0f)).x;
    const float right = metrics.screenToVirtual(ofPoint(static_cast<float>(metrics.getScreenWidth()), 0.0f, 0.0f)).x;
    // If the edges map to -40 and 1064, the width is 1104. When right does not exceed left, as
    // with a screen width of 0, the virtual width is returned instead of a zero or negative span.
    return right > left ? right - left : static_cast<float>(metrics.getVirtualWidth());
}
