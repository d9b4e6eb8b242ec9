#pragma once

#include "core/app/FactoryObject.h"
#include "core/json/Json.h"
#include "core/time/ZTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class Widget;

// One keyframe of a keyframe animation target. Value keyframes interpolate towards the next
// keyframe of their own type; one-shot keyframes act once per start.
class ZAniFrame : public im::FactoryObject {
public:
    ~ZAniFrame() override = default;

    virtual void load(const TiXmlElement* element);
    // target may be null (an unresolved path); next is the following keyframe or null.
    virtual void apply(Widget* target, float progress, const ZAniFrame* next) = 0;
    // Re-arms a one-shot keyframe.
    virtual void reset() { }

    ZTime time;
};

class ZColorFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    std::uint32_t color = 0xffffffffu;
};

class ZPositionFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    float x = 0.0f;
    float y = 0.0f;
};

class ZScaleFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    float x = 1.0f;
    float y = 1.0f;
};

class ZRotateFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    float angle = 0.0f;
};

class ZEventFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    void reset() override { fired = false; }
    std::string eventName;
    Json param;
    bool fired = false;
};

class ZVisibleFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    void reset() override { fired = false; }
    bool visible = true;
    bool fired = false;
};

// Commands a skeleton widget target once per start: "play" (name, and with three or more
// pieces a loop flag), "flip" (x and y flags); others do nothing.
class ZSkeletonFrame : public ZAniFrame {
public:
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, float progress, const ZAniFrame* next) override;
    void reset() override { fired = false; }
    std::string command;
    std::vector<std::string> params;
    // Read from params at load.
    bool loop = false;
    bool flipX = false;
    bool flipY = false;
    bool fired = false;
};
