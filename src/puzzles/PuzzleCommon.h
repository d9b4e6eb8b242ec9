#pragma once

#include <optional>
#include <string>
#include <vector>

class Dialog;
class DialogDelegate;
class Game;
class Widget;

// What both puzzle play screens add to their play screen: the refusal boxes of a combination,
// the win box shown once per completion, and the target element handed to the help screens.
class PuzzleCommon {
public:
    static constexpr unsigned kRefusalTag = 0;
    static constexpr unsigned kWinTag = 1;
    static constexpr char kWinBoxTemplate[] = "message_box/msg_box_puzzle_win.xml";
    static constexpr char kTargetMessages[] = "k_puz_help_target_ele";

    virtual ~PuzzleCommon() = default;

    // The delegate of the screen's message boxes.
    virtual DialogDelegate* getDialogDelegate() = 0;
    // The screen itself.
    virtual Widget* getDialogHost() = 0;

    // A current game that is completed and whose win box has not been shown since.
    bool shouldShowWinDialog() const;
    void showWinDialog();
    // Puts the episode's "winIcon" into the shown box's "icon", in place of its "img".
    void setWinIcon(Dialog* box);
    void showNoFreeSlotMessage();
    void showNotEnoughElementsMessage();

    const std::string& getTarget() const { return m_target; }

    // The current game, or null.
    static Game* currentGame();
    // An episode parameter of a puzzle game; empty for another game or an absent parameter.
    static std::string episodeParameter(const Game* game, const std::string& key);

protected:
    // Reads the target element of the current game (at each show).
    void readTarget();
    // Leaves the target as the only message of "k_puz_help_target_ele" (at each deactivation).
    void publishTarget() const;
    // The answer to "msg_box" with a parameter; none when the play screen's own handling applies.
    std::optional<bool> processMessageBoxCommand(const std::string& command, const std::vector<std::string>& params);
    // The win box went: the next fullscreen promotion.
    static void winBoxClosed();

private:
    std::string m_target;
};
