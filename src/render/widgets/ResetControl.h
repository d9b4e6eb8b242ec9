#pragma once

#include "core/app/CommandHandler.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

// Shows and hides a panel by posting the events of its animations, refuses to toggle while
// an animation runs, and resets the panel's "reset" children at each show.
class ResetControl : public Widget, public CommandHandler, public EventListener {
public:
    using Widget::Widget;
    ~ResetControl() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool processEvent(Event* event) override { return false; }
    void addResetWidget(Widget* widget);

    void show();
    void hide();
    bool isShown() const { return m_shown; }
    std::int32_t getEffectCount() const { return m_effectCount; }
    const std::vector<Widget*>& getResetWidgets() const { return m_resetWidgets; }

private:
    void resetChildren();
    void post(const std::string& name);

    bool m_shown = false;
    bool m_showStartup = false;
    std::string m_handlerName;
    std::string m_containerName;
    std::vector<Widget*> m_resetWidgets;
    std::int32_t m_effectCount = 0;
    std::string m_showEvent;
    std::string m_hideEvent;
};
