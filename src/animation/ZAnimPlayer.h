#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <map>
#include <memory>
#include <string>

class ZAnim;

// Plays named keyframe animations on widgets of the current screen: the "auto" one on
// every activation, or the one named by the parameter of its "event".
class ZAnimPlayer : public Widget, public EventListener {
public:
    ZAnimPlayer();
    ~ZAnimPlayer() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onActivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override;

    // Switches to the named animation and starts it; an unknown name stops animating.
    // The loop flag is only stored: animations never loop.
    void play(const std::string& name, bool loop);
    // Keeps an animation under its name; false (and dropped) when the name is taken.
    bool addAnim(std::unique_ptr<ZAnim> anim);

    ZAnim* current() const { return m_current; }
    ZAnim* find(const std::string& name) const;
    bool loopFlag() const { return m_loop; }
    const std::string& eventName() const { return m_eventName; }
    const std::string& autoName() const { return m_autoName; }

private:
    ZAnim* m_current = nullptr;
    bool m_loop = false;
    std::map<std::string, std::unique_ptr<ZAnim>> m_anims;
    std::string m_eventName;
    std::string m_autoName;
};
