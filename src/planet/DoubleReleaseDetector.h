#pragma once

#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"

// Two drag releases close together in time and place: the player asks to centre the planet.
class DoubleReleaseDetector {
public:
    static constexpr float kMaxDistance = 8.0f;
    static constexpr double kMaxSeconds = 0.25;

    void advance(const ZTime& elapsed) { m_sinceRelease += elapsed; }
    bool accepts(const ofPoint& point) const;
    // The release at the point starts the count again.
    void release(const ofPoint& point);

private:
    ofPoint m_lastRelease;
    // Far in the past until the first release.
    ZTime m_sinceRelease = ZTime::fromSeconds(1000.0);
};
