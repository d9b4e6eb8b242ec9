#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class Json;
class Label;

// Shows one or two numbers that arrive with an event in its "value" label, through a
// printf pattern (or a text key whose text is the pattern), and can start an animation.
class ScoreWidget : public Widget, public EventListener {
public:
    using Widget::Widget;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;

    void applyScore(const Json* record);
    // The pattern formatted with the numbers when it holds only integer conversions (and
    // "%%"), no more of them than there are numbers; otherwise the numbers joined by "/".
    static std::string formatScore(const std::string& pattern, const std::vector<long long>& numbers);

    const std::string& getAlias() const { return m_alias; }

private:
    std::string m_catchEvent;
    std::string m_sendEvent;
    std::string m_alias;
    Label* m_valueLabel = nullptr;
};
