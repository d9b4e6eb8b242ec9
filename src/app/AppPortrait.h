#pragma once

#include "play/portrait/PortraitServices.h"

class AppFrame;
class Application;

// The running game's answers to the portrait play screen: the frame's game flow, pooled
// message boxes, the sound bank's voices and the physical screen in virtual units.
// Installs itself while it lives.
class AppPortrait : public PortraitServices {
public:
    AppPortrait(Application& application, AppFrame& frame);
    ~AppPortrait() override;
    AppPortrait(const AppPortrait&) = delete;
    AppPortrait& operator=(const AppPortrait&) = delete;

    GameFlow* getGameFlow() override;
    ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2) override;
    void playVoice(const std::string& name) override;
    void playSound(const std::string& name) override;
    float getScreenLeft() override;
    float getScreenWidth() override;

private:
    Application& m_application;
    AppFrame& m_frame;
};
