#pragma once

#include "render/widgets/ZButton.h"

#include <string>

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
