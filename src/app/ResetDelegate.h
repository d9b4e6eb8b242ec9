#pragma once

#include "core/device/DialogDelegate.h"

#include <string>
#include <vector>

class Application;
class GameFlow;

// The answer to the question whether to start episodes over: yes resets every listed game
// in order and then shows the play menu through "main_menu_play"; any other answer does
// nothing. The application keeps it until its box has gone.
class ResetDelegate : public DialogDelegate {
public:
    // The flow is not owned and may be null (no game is reset then).
    ResetDelegate(Application& application, GameFlow* flow, std::vector<std::string> games)
        : m_application(application), m_flow(flow), m_games(std::move(games))
    {
    }

    void dialogClosed(Dialog* dialog, unsigned tag) override;
    const std::vector<std::string>& games() const { return m_games; }

private:
    Application& m_application;
    GameFlow* m_flow;
    std::vector<std::string> m_games;
};
