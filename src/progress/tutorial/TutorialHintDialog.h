#pragma once

#include "core/device/DialogDelegate.h"
#include "progress/tutorial/TutorialCondition.h"

// Explains once, in a message box, that a used-up hint comes back after a while: the box comes
// when the hint dialog opens with an empty recharging hint good; closing it completes the
// tutorial.
class TutorialHintDialog : public TutorialCondition, public DialogDelegate {
public:
    static constexpr int kNoBox = 0;
    static constexpr int kBoxRequested = 1;
    static constexpr int kBoxShown = 999;

    TutorialHintDialog();
    // A box still queued or up no longer calls back into this object.
    ~TutorialHintDialog() override;

    bool processEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    // The box never shows.
    void finish() override;

    int getBoxRequest() const { return m_boxRequest; }

protected:
    void step() override;

private:
    static bool isEmptyRecharging(const char* goodName);

    int m_boxRequest = kNoBox;
};
