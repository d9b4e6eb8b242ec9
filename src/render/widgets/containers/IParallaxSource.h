#pragma once

#include "core/geom/ofPoint.h"

// A scrolling widget that parallax layers follow: x and y are the interpolation factors
// of the two axes (0 at the first position, 1 at the last).
class IParallaxSource {
public:
    virtual ~IParallaxSource() = default;
    virtual ofPoint getParallaxProgress() = 0;
};
