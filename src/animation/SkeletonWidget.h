#pragma once

#include "Spine/Atlas.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "render/widgets/Flip.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class OGLVertexBuffer;
class ScalingImage;

namespace skel {
class AnimationState;
class Skeleton;
class SkeletonData;
} // namespace skel

// The texture of one atlas page: the picture named by the part of the page path inside the
// image set, held from the image manager while the page lives.
class SpineTexture : public skel::PageTexture {
public:
    explicit SpineTexture(const std::string& pagePath);
    ~SpineTexture() override;

    // The part of a page path after the image-set folder: after the first "resolution",
    // past the next separator, from the following separator on. A path without that part
    // is used as given.
    static std::string imageNameOf(const std::string& pagePath);

    const std::string& name() const { return m_name; }
    ScalingImage* image() const { return m_image; }

private:
    std::string m_name;
    ScalingImage* m_image = nullptr;
};

// A skeletal animation on our own runtime: loaded when shown, fed time, its keyed events
// turned into application events, commanded by JSON command lists (its scenario, its
// event, keyframes) and drawn through a vertex buffer. It never takes touches.
class SkeletonWidget : public Widget, public Flip, public EventListener {
public:
    SkeletonWidget();
    ~SkeletonWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    const ofRectangle& getBounds() const override { return m_emptyBounds; }
    // Nothing is strictly inside empty bounds.
    bool touchDown(const ofPoint&) override { return false; }
    bool touchesDown(const TouchSet&) override { return false; }

    void setFlip(bool flipX, bool flipY) override;
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;

    bool processEvent(Event* event) override;

    void play(const std::string& name, bool loop);
    void add(const std::string& name, bool loop, float delay);
    // Runs the children of the root as commands, in order.
    void runCommands(const Json& commands);

    // Loads from the set paths (both needed); true when a skeleton came of it.
    bool load();
    void unload();

    void setPaths(const std::string& atlasPath, const std::string& dataPath);
    void setScenario(const std::string& json);
    void setBaseScale(float scale) { m_baseScale = scale; }
    void setEventName(const std::string& name) { m_eventName = name; }

    const skel::Atlas* atlas() const { return m_atlas.get(); }
    skel::Skeleton* skeleton() const { return m_skeleton.get(); }
    skel::AnimationState* state() const { return m_state.get(); }
    OGLVertexBuffer* vertexBuffer() const { return m_buffer.get(); }
    float timeScale() const { return m_timeScale; }
    float baseScale() const { return m_baseScale; }
    const std::string& atlasPath() const { return m_atlasPath; }
    const std::string& dataPath() const { return m_dataPath; }

private:
    void applyFlip();
    void setBlend(int mode);

    std::unique_ptr<skel::Atlas> m_atlas;
    std::unique_ptr<skel::SkeletonData> m_data;
    std::unique_ptr<skel::Skeleton> m_skeleton;
    std::unique_ptr<skel::AnimationState> m_state;
    std::unique_ptr<OGLVertexBuffer> m_buffer;
    float m_timeScale = 1.0f;
    std::unique_ptr<Json> m_scenario;
    std::string m_eventName;
    int m_blend = 0;
    float m_baseScale = 1.0f;
    int m_track = 0;
    ofRectangle m_emptyBounds;
    std::string m_dataPath;
    std::string m_atlasPath;
    // Keyed events of the current update: name and text.
    std::vector<std::pair<std::string, std::string>> m_pendingEvents;
};
