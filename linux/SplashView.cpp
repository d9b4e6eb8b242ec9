/*
 * Draws a launch picture with a loading bar and star over it, working everything out from the time
 * passed in. The static functions map that time to a place in the cycle and from there to a reveal
 * share or an opacity, so draw() keeps no animation state between calls.
 */
#include "linux/SplashView.h"

#include "core/text/OfUtils.h"
#include "linux/SplashPicture.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// A time of 1.2 s gives 0.05 in the second cycle; a negative time holds the start.
double cyclePosition(double time)
{
    if (time < 0)
        return 0;
    return std::fmod(time, SplashView::kCycle);
}

float easeOut(float t)
{
    return 1.0f - (1.0f - t) * (1.0f - t);
}

} // namespace

// Defined here, where ofTexture is a complete type, because the unique_ptr members need that to
// delete it.
SplashView::SplashView() = default;
SplashView::~SplashView() = default;

void SplashView::load(const std::string& launchPath, const std::string& barPath, const std::string& starPath)
{
    m_launch = loadSplashPicture(launchPath);
    m_bar = loadSplashPicture(barPath);
    m_star = loadSplashPicture(starPath);
    m_loaded = true;
}

float SplashView::revealAt(double time)
{
    const double t = cyclePosition(time);
    // Half-way, at 0.5 s, the eased share is already 0.75; from 1.0 s to the cycle's end it stays
    // 1.
    return easeOut(static_cast<float>(std::min(t / kReveal, 1.0)));
}

float SplashView::barOpacityAt(double time)
{
    const double t = cyclePosition(time);
    if (t < 0.1)
        return static_cast<float>(t / 0.1);
    if (t < 1.0)
        return 1.0f;
    // Fades over the last 0.15 s of the cycle: 0.5 at 1.075 s.
    return static_cast<float>(1.0 - (t - 1.0) / 0.15);
}

float SplashView::starOpacityAt(double time)
{
    const double t = cyclePosition(time);
    if (t < 0.15)
        return static_cast<float>(t / 0.15);
    if (t < 0.35)
        return 1.0f;
    if (t < 1.0)
        return static_cast<float>(1.0 - (t - 0.35) / 0.65);
    return 0.0f;
}

void SplashView::draw(float width, float height, double time)
{
    const int alpha = static_cast<int>(std::lround(255.0f * std::clamp(m_alpha, 0.0f, 1.0f)));
    ofEnableAlphaBlending();
    if (m_launch) {
        ofSetColor(255, 255, 255, alpha);
        m_launch->draw(0, 0, width, height);
    } else {
        ofSetColor(0, 0, 0, alpha);
        ofRect(0, 0, width, height);
    }
    // The star rides on the bar's edge, so without a bar it is not drawn either.
    if (!m_bar)
        return;
    // The bar keeps its picture's share of a 1024-wide screen, centred low on the window.
    const float k = width / 1024.0f;
    const float w = m_bar->getWidth() * k;
    const float h = m_bar->getHeight() * k;
    const float x = (width - w) / 2;
    const float y = height * 0.82f;
    const float reveal = revealAt(time);
    ofSetColor(255, 255, 255, static_cast<int>(alpha * barOpacityAt(time)));
    // Source and target widths shrink by the same share, so the picture is uncovered rather than
    // squeezed.
    m_bar->drawSubsection(x, y, 0, w * reveal, h, 0, 0, m_bar->getWidth() * reveal, m_bar->getHeight());
    if (m_star) {
        ofSetColor(255, 255, 255, static_cast<int>(alpha * starOpacityAt(time)));
        // A square as high as the bar, centred on the revealed edge.
        m_star->draw(x + w * reveal - h / 2, y, h, h);
    }
}

} // namespace host
