#pragma once

#include "render/widgets/WidgetRef.h"

#include <cstdint>
#include <string>

class TiXmlElement;

// One element layer of the planet: whether its element is opened in a main game and when
// its appearance was last played (0: not shown).
class PlanetElement {
public:
    explicit PlanetElement(std::string id) : m_id(std::move(id)) { }
    virtual ~PlanetElement() = default;

    const std::string& getId() const { return m_id; }
    std::int64_t getShowed() const { return m_showed; }
    void setShowed(std::int64_t stamp) { m_showed = stamp; }
    bool isShown() const { return m_showed != 0; }
    // Shown at the time of the last frame.
    void markShown();
    bool isOpened() const { return m_opened; }
    void setOpened(bool opened) { m_opened = opened; }
    bool isIntroPick() const { return m_introPick; }
    void setIntroPick(bool pick) { m_introPick = pick; }
    bool isInitial() const { return m_initial; }
    void setInitial(bool initial) { m_initial = initial; }
    float getAngle() const { return m_angle; }
    void setAngle(float degrees) { m_angle = degrees; }

    // The layer widget while it lives, else null.
    Widget* getWidget() const { return m_widget.get(); }
    // Remembers the layer, hidden unless the element is opened and shown.
    void attachWidget(Widget* widget);

    void save(TiXmlElement* element) const;
    // The stamp of the save's `showed` child; 0 (logged) when it is not a whole number.
    void load(const TiXmlElement* element);

private:
    std::string m_id;
    std::int64_t m_showed = 0;
    bool m_opened = false;
    bool m_introPick = false;
    bool m_initial = false;
    float m_angle = 0.0f;
    WidgetRef m_widget;
};
