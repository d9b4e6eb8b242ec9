#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/json/Json.h"
class ScalingImage;

// Plays an exported animation: one child widget per frame, shown one at a time at the
// file's frame rate, looping for ever; layout events fire at fractions of the animation.
class SWFAnim : public Widget {
public:
    struct EventInfo {
        std::string name;
        float percent = 0.0f;
        bool once = false;
        std::unique_ptr<Json> parameter;
        int fireCount = 0;
    };
    // Position, rotation and scale of a node from its matrix a, b, c, d, tx, ty.
    struct NodePlacement {
        ofPoint position;
        Angle rotation;
        ofPoint scale;
    };

    SWFAnim();
    explicit SWFAnim(const std::string& name);
    ~SWFAnim() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;

    // Builds the frames from an animation document; basePath is the layout file.
    void loadAnimation(const std::string& basePath, const TiXmlElement* root);
    void addEvent(std::unique_ptr<EventInfo> event) { m_events.push_back(std::move(event)); }

    // A frame rate that is not a positive finite number reads as 30.
    static float sanitiseFps(float fps);
    static NodePlacement placementFor(const AffineTransform2D& m);
    // Six numbers (more are ignored). The identity for the empty text, and, logged with the
    // source, for fewer than six or a piece that is not wholly a finite number.
    static AffineTransform2D parseMatrix(const std::string& text, const NumberSource& source);

    float getFps() const { return m_fps; }
    float getDuration() const { return m_duration; }
    std::size_t getCurrent() const { return m_current; }
    const std::vector<Widget*>& getFrames() const { return m_frames; }
    const std::vector<std::unique_ptr<EventInfo>>& getEvents() const { return m_events; }

private:
    void buildNodes(const std::string& basePath, const TiXmlElement* parentElement, Widget* parent);
    ScalingImage* textureFor(const std::string& path);
    void step(const ZTime& dt);
    void fire(EventInfo& event);

    std::map<std::string, ScalingImage*> m_textures;
    ZTime m_elapsed;
    float m_fps = 30.0f;
    float m_duration = 0.0f;
    std::vector<Widget*> m_frames;
    std::vector<std::unique_ptr<EventInfo>> m_events;
    std::size_t m_current = 0;
    float m_mark = -1.0f;
    bool m_autoPlay = true;
};
