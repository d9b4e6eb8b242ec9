#pragma once

#include "core/device/DialogDelegate.h"
#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

// A slider that restarts an episode: the handle (child named by "drag") is dragged
// sideways; let go with its centre closer than the threshold to the target's centre (child
// "target") it asks "MESSAGEBOX_RESET_CONFIRM", and "MESSAGEBOX_YES" resets the episode
// named by "reset" (without one, the game being played) and plays it from the start.
// Otherwise the handle slides back to rest.
// The child named by "alpha" fades while the handle passes over it.
class DragResetWidget : public Widget, public DialogDelegate {
public:
    enum class State : std::int32_t { Idle = 0, Dragging = 1, Returning = 2, Waiting = 3 };
    // A threshold of this or less means a share of the target's width.
    static constexpr float kRelativeThresholdLimit = 1.0f;
    // Three tenths, as a whole number so that a width of 100 gives exactly 30.
    static constexpr float kThresholdTenths = 3.0f;
    // The handle slides back by this share of the remaining way per second.
    static constexpr double kReturnRate = 10.0;
    static constexpr float kSnapDistance = 1.0f;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    State getState() const { return m_state; }
    float getThreshold() const { return m_threshold; }
    const ofPoint& getRestPosition() const { return m_rest; }
    const std::string& getEpisode() const { return m_episode; }
    Widget* getHandle() const { return m_handle; }
    Widget* getTarget() const { return m_target; }
    Widget* getFadeWidget() const { return m_fade; }

private:
    static float centreX(const Widget& widget);

    ofPoint m_rest;
    ofPoint m_grabOffset;
    Widget* m_handle = nullptr; // direct children, not owned
    Widget* m_target = nullptr;
    Widget* m_fade = nullptr;
    State m_state = State::Idle;
    std::string m_dragName;
    std::string m_targetName;
    std::string m_fadeName;
    std::string m_episode;
    float m_threshold = 0.0f;
};
