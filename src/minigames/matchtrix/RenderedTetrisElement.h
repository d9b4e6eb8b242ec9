#pragma once

#include "minigames/graphic/RenderedImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ElementWidget;
struct MatchTrixElement;

// An element on the falling game's field: a scene-graph node that draws the element
// picture widget in its place, with the flags, busy countdown and named timers the game's
// rules read. Its image stays null: the widget is the picture.
class RenderedTetrisElement : public graphic::RenderedImage {
public:
    // Rule flags.
    static constexpr std::int32_t kSettling = 1; // dropping into a gap
    static constexpr std::int32_t kFresh = 2;    // a reaction result not yet evaluated

    // The entry is not owned; null makes a picture without a widget.
    explicit RenderedTetrisElement(const MatchTrixElement* element);
    ~RenderedTetrisElement() override;

    // The widget's bounds, truncated; 0 x 0 without a widget.
    int getWidth() const override;
    int getHeight() const override;
    // The widget's own picture, its corner at minus half its size, tinted and faded by the node.
    void drawSelf() override;
    // Children and effectors, the busy countdown, the timers, then the widget.
    void update(float dt) override;

    const MatchTrixElement* getElement() const { return m_element; }
    // Shows another element: a new widget made as the constructor makes it (none for null).
    void setElement(const MatchTrixElement* element);
    ElementWidget* getWidget() const { return m_widget.get(); }

    std::int32_t getFlags() const { return m_flags; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    bool hasFlag(std::int32_t flag) const { return (m_flags & flag) != 0; }
    void setFlag(std::int32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    // Seconds the game still ignores the picture as a partner (may end slightly below 0).
    float getBusyFor() const { return m_busyFor; }
    void setBusyFor(float seconds) { m_busyFor = seconds; }
    // Named timers, each grown by every update.
    std::map<std::string, float>& getTimers() { return m_timers; }
    const std::map<std::string, float>& getTimers() const { return m_timers; }

private:
    std::int32_t m_flags = 0;
    const MatchTrixElement* m_element; // not owned
    float m_busyFor = 0.0f;
    std::map<std::string, float> m_timers;
    std::unique_ptr<ElementWidget> m_widget;
};
