#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/ZCheckButton.h"

#include <string>

// A check button in a named group of one screen ("RadioButton"): accepting a change to on
// turns the others of the group off through "event_radio_button_change".
class ZRadioButton : public ZCheckButton, public EventListener {
public:
    ZRadioButton();
    explicit ZRadioButton(const std::string& name);
    ~ZRadioButton() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void requestToggle() override;
    void commitToggle(bool accept) override;
    bool processEvent(Event* event) override;

    // Without a delegate a tapped radio button stays pending until code commits.
    void setRadioDelegate(ZCheckButtonDelegate* delegate) { m_radioDelegate = delegate; }
    const std::string& getLayoutName() const { return m_layoutName; }
    const std::string& getGroupName() const { return m_groupName; }
    void setGroup(const std::string& layout, const std::string& group);

private:
    std::string m_layoutName;
    std::string m_groupName;
    ZCheckButtonDelegate* m_radioDelegate = nullptr;
};
