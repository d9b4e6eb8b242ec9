#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

class ProgressBarWidget;

// Shows the pentagram's light power through its child "_mask", a progress bar laid over
// the power picture whose value is the missing share, 1 - percent / 100
// ("SynergyWidget"). A fall shows the old level until "pentagram_power_changed_d", then
// the mask closes by 2.6 % of the remaining difference per update; a rise shows at the
// next show.
class SynergyWidget : public Widget, public EventListener {
public:
    // Subscribes to the two power events for the widget's whole life.
    SynergyWidget();
    explicit SynergyWidget(const std::string& name);
    ~SynergyWidget() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void update(const ZTime& dt) override;
    // Never consumes.
    bool processEvent(Event* event) override;

    ProgressBarWidget* getMask() const { return m_mask; }
    int getShownPercent() const { return m_shownPercent; }
    int getTargetPercent() const { return m_targetPercent; }
    float getAnimatedPercent() const { return m_animatedPercent; }
    bool isAnimating() const { return m_animating; }

private:
    void setMaskFor(double percent);

    ProgressBarWidget* m_mask = nullptr; // a child, not owned
    int m_shownPercent = 0;
    int m_targetPercent = 0;
    float m_animatedPercent = 0.0f;
    bool m_animating = false;
};
