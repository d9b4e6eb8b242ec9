#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>

class ParticleBatchedAPI;
class ParticleEffect;

// Owns and shows one particle effect ("Particles"). With an emit time it emits for that
// long while visible, then stops, lets its particles run out and removes itself.
class ParticleWidget : public Widget {
public:
    ParticleWidget();
    explicit ParticleWidget(const std::string& name);
    ~ParticleWidget() override;

    void setFile(const std::string& file) { m_file = file; }
    const std::string& getFile() const { return m_file; }
    // Milliseconds; the widget becomes owned by its parent.
    void setEmitTime(float milliseconds);
    void setEmitDuration(const ZTime& time);
    // true: emitters draw relative to the widget; false: particles keep world positions.
    void setLocalPos(bool local);
    bool isLocalPos() const { return m_localpos; }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onDeactivate() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    void setVisible(bool visible) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;

    ParticleEffect* getEffect() const { return m_effect.get(); }
    ZTime getEmitTime() const { return m_emitTime; }
    ZTime getEmitTimeLeft() const { return m_emitTimeLeft; }

private:
    void applyLocalPos();

    std::string m_file;
    ZTime m_emitTime;
    ZTime m_emitTimeLeft;
    ParticleBatchedAPI* m_api;
    std::unique_ptr<ParticleEffect> m_effect;
    bool m_localpos = true;
};
