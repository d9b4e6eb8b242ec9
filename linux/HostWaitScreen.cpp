/*
 * Dims the frame under a turning picture and fades both out once hidden. Showing and hiding only
 * record steady-clock times; coverage, opacity and angle are derived from them on demand. Drawing
 * also loads the picture and clears the shown flag after the fade.
 */
#include "linux/HostWaitScreen.h"

#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "linux/HostWindow.h"
#include "linux/SplashPicture.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace host {

HostWaitScreen::HostWaitScreen(std::string picturePath) : m_picturePath(std::move(picturePath))
{
}

HostWaitScreen::~HostWaitScreen() = default;

void HostWaitScreen::showScreen()
{
    m_shown = true;
    m_shownAt = Clock::steadyMillis();
    // A negative time means not hidden, so showing again during a fade restores the full cover.
    m_hiddenAt = -1;
}

void HostWaitScreen::hideScreen()
{
    // Hiding while nothing is shown changes nothing.
    if (!m_shown || m_hiddenAt >= 0)
        return;
    m_hiddenAt = Clock::steadyMillis();
}

bool HostWaitScreen::covering() const
{
    if (!m_shown)
        return false;
    return m_hiddenAt < 0 || static_cast<double>(Clock::steadyMillis() - m_hiddenAt) < kFadeSeconds * 1000.0;
}

float HostWaitScreen::backdropAlpha() const
{
    if (!covering())
        return 0.0f;
    if (m_hiddenAt < 0)
        return 0.5f;
    // Halfway through the fade t is 0.5 and the alpha 0.25; the clamp holds if the clock passes
    // the end after covering() read it.
    const double t = static_cast<double>(Clock::steadyMillis() - m_hiddenAt) / (kFadeSeconds * 1000.0);
    return static_cast<float>(0.5 * (1.0 - std::clamp(t, 0.0, 1.0)));
}

void HostWaitScreen::draw(float width, float height)
{
    if (!covering()) {
        if (m_shown && m_hiddenAt >= 0)
            m_shown = false; // the fade has ended: the cover is removed
        return;
    }
    // Tried once only: after a failed load the backdrop is drawn alone.
    if (!m_pictureTried) {
        m_pictureTried = true;
        m_picture = loadSplashPicture(m_picturePath);
        if (!m_picture)
            ofLog(OF_WARNING, "wait screen: the cover shows no spinner");
    }
    const float alpha = backdropAlpha();
    ofEnableAlphaBlending();
    ofSetColor(0, 0, 0, static_cast<int>(std::lround(255.0f * alpha)));
    ofRect(0, 0, width, height);
    if (!m_picture)
        return;
    // One turn a second, in twelve steps like the platform's activity indicator.
    const double seconds = static_cast<double>(Clock::steadyMillis() - m_shownAt) / 1000.0;
    // The cast drops the fraction: 0.3 s gives 3.6, so step 3 and 90 degrees.
    const float angle = 30.0f * static_cast<float>(static_cast<long long>(seconds * 12.0) % 12);
    const float w = m_picture->getWidth();
    const float h = m_picture->getHeight();
    ofPushMatrix();
    ofTranslate(width / 2, height / 2);
    ofRotate(angle);
    // Doubled because the backdrop peaks at 0.5, where the picture is fully opaque.
    ofSetColor(255, 255, 255, static_cast<int>(std::lround(255.0f * alpha * 2.0f)));
    m_picture->draw(-w / 2, -h / 2, w, h);
    ofPopMatrix();
}

} // namespace host
