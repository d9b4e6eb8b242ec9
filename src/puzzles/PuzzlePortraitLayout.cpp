#include "puzzles/PuzzlePortraitLayout.h"

#include "progress/ProgressServices.h"

PuzzlePortraitLayout::~PuzzlePortraitLayout()
{
    ProgressServices::instance().forgetDialogDelegate(this);
}

void PuzzlePortraitLayout::onShow()
{
    LayoutGroups::onShow();
    readTarget();
}

void PuzzlePortraitLayout::onActivate()
{
    LayoutGroups::onActivate();
    if (shouldShowWinDialog())
        showWinDialog();
}

void PuzzlePortraitLayout::onDeactivate()
{
    publishTarget();
    LayoutGroups::onDeactivate();
}

void PuzzlePortraitLayout::onHide()
{
    LayoutGroups::onHide();
}

bool PuzzlePortraitLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (const std::optional<bool> answer = processMessageBoxCommand(command, params))
        return *answer;
    return LayoutGroups::processCommand(command, params);
}

void PuzzlePortraitLayout::dialogShown(Dialog* dialog, unsigned tag)
{
    DialogDelegate::dialogShown(dialog, tag);
    if (tag == kWinTag)
        setWinIcon(dialog);
}

void PuzzlePortraitLayout::dialogClosed(Dialog* dialog, unsigned tag)
{
    LayoutGroups::dialogClosed(dialog, tag);
    if (tag == kWinTag)
        winBoxClosed();
}
