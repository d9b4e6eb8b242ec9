#pragma once

#include "progress/ProgressServices.h"

class AppFrame;
class Application;

// The running game's answers to the status bar, the notification popup and the episode
// widgets: the frame's game flow and dialogs, the application's frame time. Installs itself
// while it lives.
class AppProgress : public ProgressServices {
public:
    AppProgress(Application& application, AppFrame& frame);
    ~AppProgress() override;
    AppProgress(const AppProgress&) = delete;
    AppProgress& operator=(const AppProgress&) = delete;

    GameFlow* getGameFlow() override;
    bool isDialogManagerIdle() override;
    bool hasCurrentDialog() override;
    std::int64_t getLastUpdateTime() override;

private:
    Application& m_application;
    AppFrame& m_frame;
};
