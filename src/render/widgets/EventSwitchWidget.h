#pragma once

#include "core/events/EventListener.h"
#include "core/events/ZEvent.h"
#include "game/LogicCondition.h"
#include "render/widgets/Widget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Turns one event into a group of other events while enabled; an enable event switches it.
class EventSwitchWidget : public Widget, public EventListener {
public:
    using Widget::Widget;
    ~EventSwitchWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    bool processEvent(Event* event) override;

    bool isEnabled() const { return m_enabled; }

private:
    std::map<std::string, std::string> m_cases;
    std::map<std::string, std::vector<std::unique_ptr<ZEvent>>> m_groups;
    std::string m_enableEvent;
    bool m_enabled = false;
};

// Publishes the results of game-model conditions as its own properties when shown, for the
// "show_if" expressions of its children.
class ConditionCheckerWidget : public Widget {
public:
    using Widget::Widget;
    ~ConditionCheckerWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;

private:
    struct Check {
        std::unique_ptr<LogicCondition> condition;
        std::string name;
        std::string value;
        std::string valueFalse;
    };
    std::vector<Check> m_checks;
};
