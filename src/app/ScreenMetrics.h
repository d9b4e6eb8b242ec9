#pragma once

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <cstdint>

// Relates screen pixels, virtual (layout) coordinates and content pixels: the fit scale and
// the letterbox offsets that centre the virtual area on the screen.
class ScreenMetrics {
public:
    static ScreenMetrics& instance();

    // From the second call on, sends "event_screen_resized".
    void setScreenSize(std::uint64_t width, std::uint64_t height);
    void setVirtualSize(std::uint64_t width, std::uint64_t height);
    void setContentScale(float scale);

    std::uint64_t getScreenWidth() const { return m_screenWidth; }
    std::uint64_t getScreenHeight() const { return m_screenHeight; }
    std::uint64_t getUsableWidth() const { return m_usableWidth; }
    std::uint64_t getUsableHeight() const { return m_usableHeight; }
    std::uint64_t getVirtualWidth() const { return m_virtualWidth; }
    std::uint64_t getVirtualHeight() const { return m_virtualHeight; }
    float getContentScale() const { return m_contentScale; }
    float getFitScale() const { return m_fitScale; }
    std::uint64_t getOffsetX() const { return m_offsetX; }
    std::uint64_t getOffsetY() const { return m_offsetY; }

    ofPoint screenToVirtual(const ofPoint& point) const;
    ofRectangle screenToVirtualRect(const ofRectangle& rect) const;
    void translate(float x, float y) const;
    void scaleRect(const ofRectangle& rect) const;
    // Clips drawing to a virtual rectangle, inside any clip already set.
    void pushClip(const ofRectangle& rect) const;
    // Ends all clipping, also of outer pushClip calls.
    void popClip() const;
    // The screen rectangle pushClip would set, before intersecting with an active clip.
    ofRectangle virtualToScreenRect(const ofRectangle& rect) const;

    // Back to the state before any size was set (tests).
    void reset() { *this = ScreenMetrics(); }

private:
    void recompute();

    std::uint64_t m_originX = 0;
    std::uint64_t m_originY = 0;
    std::uint64_t m_screenWidth = 0;
    std::uint64_t m_screenHeight = 0;
    std::uint64_t m_usableWidth = 0;
    std::uint64_t m_usableHeight = 0;
    std::uint64_t m_virtualWidth = 0;
    std::uint64_t m_virtualHeight = 0;
    float m_contentScale = 1.0f;
    float m_fitScale = 1.0f;
    std::uint64_t m_offsetX = 0;
    std::uint64_t m_offsetY = 0;
    bool m_firstSize = true;
};

// The overlap of two rectangles; (0, 0, 0, 0) when they do not overlap.
ofRectangle intersectRects(const ofRectangle& a, const ofRectangle& b);
