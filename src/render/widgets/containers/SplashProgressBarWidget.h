#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/containers/ProgressBar.h"

// The loading bar of the start screen ("SplashProgressBarWidget"): its direct child
// "progress" slides in from the left inside the bar's clipped bounds as the start-up
// progress event {"val": x} comes in. Restarts from 0 at every show.
class SplashProgressBarWidget : public Widget, public ProgressBar, public EventListener {
public:
    SplashProgressBarWidget() = default;
    explicit SplashProgressBarWidget(const std::string& name) : Widget(name) { }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void update(const ZTime& dt) override { Widget::update(dt); }
    // Never consumes the event.
    bool processEvent(Event* event) override;
    void updateBar();

    Widget* getProgressChild() const { return m_progress; }

protected:
    void onValueChanged() override { updateBar(); }

private:
    Widget* m_progress = nullptr; // a child, not owned
};
