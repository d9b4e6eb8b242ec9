/*
 * Turns comma-separated texts into points and rectangles, writes rectangles back as text, and does
 * vector arithmetic in the x-y plane. The parsers cut the text into pieces and hand each to
 * ofToFloat with the caller's source; the angle helpers take or return degrees and convert around
 * the radian functions.
 */
#include "core/geom/Geometry.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <cmath>
#include <vector>

ofPoint parsePoint(const std::string& text, const NumberSource& source)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        const float v = ofToFloat(text, 0.0f, source);
        return {v, v, 0.0f};
    }
    return {ofToFloat(text.substr(0, comma), 0.0f, source), ofToFloat(text.substr(comma + 1), 0.0f, source), 0.0f};
}

ofRectangle parseRect(const std::string& text, const NumberSource& source)
{
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::size_t start = 0;
    for (float& v : values) {
        if (start > text.size())
            break;
        const std::size_t comma = text.find(',', start);
        // For "5,6" the second round finds no further comma and stops, so width and height stay 0.
        v = ofToFloat(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0.0f, source);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return {values[0], values[1], values[2], values[3]};
}

std::string rectToString(const ofRectangle& rect)
{
    return ofToString(rect.x, 7) + "," + ofToString(rect.y, 7) + "," + ofToString(rect.width, 7) + "," +
           ofToString(rect.height, 7);
}

ofPoint parsePoint3(const std::string& text, ofPoint& point, const NumberSource& source)
{
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,", true);
    // Each coordinate serves as its own default below, so "4,5" sets x and y and leaves z.
    float* coords[3] = {&point.x, &point.y, &point.z};
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i)
        *coords[i] = ofToFloat(pieces[i], *coords[i], source);
    return point;
}

ofPoint unitVectorFromAngle(float degrees)
{
    const float radians = ofDegToRad(degrees);
    return {std::cos(radians), std::sin(radians), 0.0f};
}

float angleOfVector(const ofPoint& vector)
{
    return ofRadToDeg(std::atan2(vector.y, vector.x));
}

float angleBetween(const ofPoint& a, const ofPoint& b)
{
    // Cross product against dot product: a = (1,0), b = (0,1) gives atan2(1, 0), which is 90
    // degrees; swapped, -90.
    return ofRadToDeg(std::atan2(a.x * b.y - b.x * a.y, a.x * b.x + a.y * b.y));
}

ofPoint lerpPoint(const ofPoint& a, const ofPoint& b, float t)
{
    // z is taken from a, not blended.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z};
}

float vectorLength(const ofPoint& vector)
{
    return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

ofPoint normalizeVector(const ofPoint& vector)
{
    const float length = vectorLength(vector);
    if (length == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {vector.x / length, vector.y / length, 0.0f};
}

bool rectsIntersect(const ofRectangle& r, const ofRectangle& s)
{
    // Compares twice the centre distance with the summed sizes. Spans 0..10 and 10..20 give |10 -
    // 30| = 20, which is not below 20.
    return std::fabs((2.0f * r.x + r.width) - (2.0f * s.x + s.width)) < r.width + s.width &&
           std::fabs((2.0f * r.y + r.height) - (2.0f * s.y + s.height)) < r.height + s.height;
}
