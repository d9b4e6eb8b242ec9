#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

class Game;
class Label;

// The screen the arcade games start from ("MiniGamesMenu"): each game's best score, a play
// button while it is unlocked and a locked sign while it is not, and resets confirmed by a
// box that start the reset game at once. Refreshed at each show and at every unlock.
class MiniGamesMenu : public Layout, public DialogDelegate, public EventListener {
public:
    static constexpr unsigned kResetTag = 0;

    ~MiniGamesMenu() override;

    void onShow() override;
    void onDeactivate() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    bool processEvent(Event* event) override;

    void refresh();
    // Asks to reset the game of the named reset button (its "game" property); its "msg"
    // property is the question.
    void requestReset(const std::string& widgetName);
    const std::string& getPendingReset() const { return m_pendingReset; }

private:
    // Shows the game's best score and its play or locked sign.
    void refreshGame(const std::string& game, const char* scoreLabel, const char* play, const char* locked);
    static void setScoreLabel(Label* label, const Game* game);

    std::string m_pendingReset;
};
