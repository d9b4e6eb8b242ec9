/*
 * Compares a release with the previous one, so callers must ask accepts before release overwrites
 * its place and time.
 */
#include "planet/DoubleReleaseDetector.h"

#include "core/geom/Geometry.h"

bool DoubleReleaseDetector::accepts(const ofPoint& point) const
{
    return m_sinceRelease.toSeconds() <= kMaxSeconds && vectorLength(point - m_lastRelease) < kMaxDistance;
}

void DoubleReleaseDetector::release(const ofPoint& point)
{
    m_lastRelease = point;
    m_sinceRelease = ZTime::zero;
}
