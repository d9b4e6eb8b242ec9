#pragma once

#include "core/events/EventListener.h"
#include "core/time/ZTime.h"
#include "render/widgets/ZButton.h"

#include <string>

class ScalingImage;
class ZCheckButton;

// Decides on a check button's change, at once or later, by calling the commit operation
// on that button with true (accept) or false (refuse).
class ZCheckButtonDelegate {
public:
    using Commit = void (ZCheckButton::*)(bool accept);
    virtual ~ZCheckButtonDelegate() = default;
    virtual void onToggleRequest(ZCheckButton* button, Commit commit) = 0;
};

// An on/off button ("CheckButton") shown by its children "on" and "off". A tap asks the
// delegate; until it answers the button is pending (its child at half alpha) and refuses
// touches.
class ZCheckButton : public ZButton {
public:
    enum State : int { kOn = 0, kTurningOff = 1, kOff = 2, kTurningOn = 3 };

    using ZButton::ZButton;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void notifyClicked() override;
    virtual void requestToggle();
    // Completes (accept) or undoes a pending change; on a resting button sets on or off.
    virtual void commitToggle(bool accept);

    void setDelegate(ZCheckButtonDelegate* delegate) { m_checkDelegate = delegate; }
    int getState() const { return m_checkState; }
    void setOn();
    void setOff();
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    void refresh();

private:
    int m_checkState = kOff;
    ZCheckButtonDelegate* m_checkDelegate = nullptr;
    Widget* m_onChild = nullptr;
    Widget* m_offChild = nullptr;
    bool m_readOnly = false;
};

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

// A button with a highlight picture under it while pressed and for 0.3 s after a tap
// ("ToolbarButton").
class ToolbarButton : public ZButton {
public:
    using ZButton::ZButton;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    void touchUp(const ofPoint& point) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;

    const std::string& getTapImagePath() const { return m_tapImagePath; }
    ZTime getHighlightLeft() const { return m_highlightLeft; }
    // The highlight is drawn now.
    bool isHighlighted() const;

private:
    std::string m_tapImagePath = "/toolbar/tap.png";
    ScalingImage* m_tapImage = nullptr;
    ZTime m_highlightLeft;
};
