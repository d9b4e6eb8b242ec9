#pragma once

#include "play/portrait/LayoutGroups.h"
#include "puzzles/PuzzleCommon.h"

#include <string>
#include <vector>

// The portrait play screen of a puzzle episode ("PuzzlePortraitLayout"): the portrait play
// screen with the puzzle's refusal boxes, win box and target help; solved, it opens the status
// bar's log.
class PuzzlePortraitLayout : public LayoutGroups, public PuzzleCommon {
public:
    ~PuzzlePortraitLayout() override;

    void onShow() override;
    void onActivate() override;
    void onDeactivate() override;
    void onHide() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    using LayoutGroups::dialogShown;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    DialogDelegate* getDialogDelegate() override { return this; }
    Widget* getDialogHost() override { return this; }

private:
    void showLogWhenSolved();
};
