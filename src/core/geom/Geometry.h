#pragma once

// Texts of points and rectangles, and the 2-D vector helpers (angles in degrees; only x
// and y take part).

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <string>

struct NumberSource;

// Numbers go through the strict reader (NumberReader.h); a refused one is logged with the
// source and reads as 0 (parsePoint3: leaves its coordinate).

// "x,y"; without a comma both read the whole text.
ofPoint parsePoint(const std::string& text, const NumberSource& source);
// "x,y,width,height"; a missing number is 0.
ofRectangle parseRect(const std::string& text, const NumberSource& source);
// The four values joined by "," at seven digits after the point.
std::string rectToString(const ofRectangle& rect);
// Up to three numbers split at blanks and commas set x, y, z; missing ones leave the
// coordinate. Updates `point` and returns a copy.
ofPoint parsePoint3(const std::string& text, ofPoint& point, const NumberSource& source);

ofPoint unitVectorFromAngle(float degrees);
float angleOfVector(const ofPoint& vector);
// The signed angle that turns a onto b.
float angleBetween(const ofPoint& a, const ofPoint& b);
ofPoint lerpPoint(const ofPoint& a, const ofPoint& b, float t);
float vectorLength(const ofPoint& vector);
// The zero vector stays the zero vector.
ofPoint normalizeVector(const ofPoint& vector);
// Rectangles that only touch do not intersect.
bool rectsIntersect(const ofRectangle& r, const ofRectangle& s);
