#pragma once

#include "core/device/DialogDelegate.h"
#include "play/landscape/LayoutGroupsLandscape.h"
#include "puzzles/PuzzleCommon.h"

#include <string>
#include <vector>

// The landscape play screen of a puzzle episode ("PuzzleLayout"): the landscape play screen
// with the puzzle's boxes, the command handler "puzzle" while shown, and the left pane's
// switch ("change_pane", toggling the hints).
class PuzzleLayout : public LayoutGroupsLandscape, public PuzzleCommon, public DialogDelegate {
public:
    static constexpr char kHandlerName[] = "puzzle";

    ~PuzzleLayout() override;

    void onShow() override;
    void onActivate() override;
    void onDeactivate() override;
    void onHide() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool processEvent(Event* event) override;

    using Layout::dialogShown;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    DialogDelegate* getDialogDelegate() override { return this; }
    Widget* getDialogHost() override { return this; }

    // Switches the pane controller "left" to the pane (default "hints"; "hints" again goes back).
    void changePane(const std::vector<std::string>& params);
};
