#pragma once

class ZButton;

// The owner of buttons, told of their clicks.
class ZButtonDelegate {
public:
    virtual ~ZButtonDelegate() = default;
    // Never sent by a button; kept for owners that implement it.
    virtual void onButtonPressed(ZButton* button) { }
    virtual void onButtonClicked(ZButton* button) = 0;
};
