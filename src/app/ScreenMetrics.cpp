/*
 * Computes how a virtual layout area fits, centred, into the usable screen, and converts points,
 * rectangles and clips with the result. Each setter that changes a size or the content scale
 * recomputes the fit scale and offsets, which the conversions then read. Drawing helpers work in
 * content pixels and apply the content scale alone; clips work in screen pixels and need fit scale
 * and offsets as well.
 */
#include "app/ScreenMetrics.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/gl/ofGraphics.h"

#include <algorithm>

namespace {

// Half the free space; none when rounding made the content wider than the usable area,
// so the offset never wraps around to a huge unsigned value.
std::uint64_t centredOffset(std::uint64_t usable, std::uint64_t content)
{
    return usable > content ? (usable - content) >> 1 : 0;
}

} // namespace

ScreenMetrics& ScreenMetrics::instance()
{
    static ScreenMetrics metrics;
    return metrics;
}

void ScreenMetrics::setScreenSize(std::uint64_t width, std::uint64_t height)
{
    m_screenWidth = width;
    m_screenHeight = height;
    // The subtraction is capped at the size itself, as an unsigned value would wrap below zero.
    m_usableWidth = width - std::min(width, m_originX);
    m_usableHeight = height - std::min(height, m_originY);
    recompute();
    // The first size is the starting state, not a change. Later events go out after recompute, so
    // listeners read the new values.
    if (m_firstSize)
        m_firstSize = false;
    else
        dispatchNamedEvent(kEventScreenResized, this);
}

void ScreenMetrics::setVirtualSize(std::uint64_t width, std::uint64_t height)
{
    m_virtualWidth = width;
    m_virtualHeight = height;
    recompute();
}

void ScreenMetrics::setContentScale(float scale)
{
    if (scale == m_contentScale)
        return;
    m_contentScale = scale;
    recompute();
}

void ScreenMetrics::recompute()
{
    // Until both virtual sides are set the former scale and offsets stand, and nothing is divided
    // by zero.
    if (m_virtualWidth == 0 || m_virtualHeight == 0)
        return;
    const float cs = m_contentScale;
    // The tighter side decides. Usable 1920 by 1080, virtual 1024 by 768 and content scale 2 give
    // min(1.40625, 1.875) / 2 = 0.703125; the content is then 1440 by 1080, with offsets 240 and
    // 0.
    m_fitScale = std::min(static_cast<float>(m_usableHeight) / static_cast<float>(m_virtualHeight),
                          static_cast<float>(m_usableWidth) / static_cast<float>(m_virtualWidth)) /
                 cs;
    const auto w = static_cast<std::uint64_t>(cs * (m_fitScale * static_cast<float>(m_virtualWidth)));
    const auto h = static_cast<std::uint64_t>(cs * (m_fitScale * static_cast<float>(m_virtualHeight)));
    m_offsetX = centredOffset(m_usableWidth, w);
    m_offsetY = centredOffset(m_usableHeight, h);
}

// Undoes virtualToScreenRect for a point: with the numbers above, the screen centre (960, 540)
// becomes (512, 384), the virtual centre.
ofPoint ScreenMetrics::screenToVirtual(const ofPoint& point) const
{
    const float ox = static_cast<float>(m_offsetX);
    const float oy = static_cast<float>(m_offsetY);
    return ofPoint((point.x - ox) / m_fitScale / m_contentScale, (point.y - oy) / m_fitScale / m_contentScale, 0.0f);
}

ofRectangle ScreenMetrics::screenToVirtualRect(const ofRectangle& rect) const
{
    const ofPoint p = screenToVirtual(ofPoint(rect.x, rect.y, 0.0f));
    return ofRectangle(p.x, p.y, rect.width / m_fitScale / m_contentScale, rect.height / m_fitScale / m_contentScale);
}

void ScreenMetrics::translate(float x, float y) const
{
    ofTranslate(x * m_contentScale, y * m_contentScale);
}

// Draws the rectangle in content pixels; it sets no scale for later drawing.
void ScreenMetrics::scaleRect(const ofRectangle& rect) const
{
    ofRect(rect.x * m_contentScale, rect.y * m_contentScale, rect.width * m_contentScale, rect.height * m_contentScale);
}

ofRectangle ScreenMetrics::virtualToScreenRect(const ofRectangle& rect) const
{
    const float k = m_fitScale * m_contentScale;
    return ofRectangle(rect.x * k + static_cast<float>(m_offsetX), rect.y * k + static_cast<float>(m_offsetY),
                       rect.width * k, rect.height * k);
}

void ScreenMetrics::pushClip(const ofRectangle& rect) const
{
    ofRectangle screen = virtualToScreenRect(rect);
    ofRectangle active;
    // The active clip is already in screen pixels, so the new one is converted before the two are
    // intersected.
    if (ofGetClipRect(active))
        screen = intersectRects(screen, active);
    ofSetClipRect(screen, static_cast<float>(m_usableHeight));
}

void ScreenMetrics::popClip() const
{
    ofDisableClip();
}

ofRectangle intersectRects(const ofRectangle& a, const ofRectangle& b)
{
    const float left = std::max(a.x, b.x);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::max(a.y, b.y);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch count as overlapping and give a zero-sized result at the shared
    // edge: x from 0 to 10 and from 10 to 20 give x 10, width 0.
    if (left <= right && top <= bottom)
        return ofRectangle(left, top, right - left, bottom - top);
    return ofRectangle(0, 0, 0, 0);
}
