#pragma once

#include "render/gl/ofColor.h"

// The drawing style of the frame. Only the colour, the multiplier and the blending flag
// change during a run; the rest keep these defaults.
class ofStyle {
public:
    ofStyle() = default;
    virtual ~ofStyle() = default;
    ofStyle(const ofStyle&) = default;
    ofStyle& operator=(const ofStyle&) = default;

    ofColor color{255.0f, 255.0f, 255.0f, 255.0f};
    ofColor colorMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
    int polyMode = 100130; // GLU_TESS_WINDING_ODD
    int rectMode = 0;      // 0 corner, 1 centre
    bool bFill = true;
    bool blending = false;
    bool smoothing = false;
    int circleResolution = 20;
    float lineWidth = 1.0f;
};
