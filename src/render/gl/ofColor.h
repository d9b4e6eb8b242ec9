#pragma once

// Four float channels. As a drawing colour they lie in 0-255, as a multiplier in 0-1.
class ofColor {
public:
    ofColor() = default;
    ofColor(float red, float green, float blue, float alpha = 255.0f) : r(red), g(green), b(blue), a(alpha) { }
    virtual ~ofColor() = default;
    ofColor(const ofColor&) = default;
    ofColor& operator=(const ofColor&) = default;

    bool operator==(const ofColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    float a = 255.0f;
};
