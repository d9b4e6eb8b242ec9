/*
 * Holds what puzzle screens share: the win box, the refusal messages and the target element. Its
 * data comes from the current game's episode parameters, which read as empty when no puzzle is
 * running. The win box goes through shouldShowWinDialog, showWinDialog, setWinIcon once the box
 * exists, and winBoxClosed, which brings up the promotion.
 */
#include "puzzles/PuzzleCommon.h"

#include "core/events/MessageQueue.h"
#include "core/geom/ofRectangle.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/puzzle/PuzzleGame.h"
#include "progress/ProgressServices.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"
#include "screens/Dialog.h"
#include "screens/ScreenServices.h"

#include <memory>

Game* PuzzleCommon::currentGame()
{
    GameFlow* flow = widgetServices().getGameFlow();
    return flow != nullptr ? flow->getCurrentGame() : nullptr;
}

std::string PuzzleCommon::episodeParameter(const Game* game, const std::string& key)
{
    // The cast gives null both for a null game and for one that is not a puzzle, so callers can
    // pass currentGame() unchecked.
    const auto* puzzle = dynamic_cast<const PuzzleGame*>(game);
    return puzzle != nullptr ? puzzle->getEpisodeParameter(key) : std::string();
}

bool PuzzleCommon::shouldShowWinDialog() const
{
    const Game* game = currentGame();
    // The property is the one showWinDialog saves with the game, which limits the box to one
    // showing per win.
    return game != nullptr && game->isCompleted() && game->getString("showWinDlg", "") != "1";
}

void PuzzleCommon::showWinDialog()
{
    Game* game = currentGame();
    if (game == nullptr)
        return;
    const std::string text = episodeParameter(game, "winMsg");
    // Saved first: a restart after the win does not show the box again.
    game->setProperty("showWinDlg", "1");
    game->save();
    GameFlowServices::instance().setupMessageBox(kWinBoxTemplate, getDialogDelegate(), kWinTag, text, "CONTINUE", "");
}

void PuzzleCommon::setWinIcon(Dialog* box)
{
    if (box == nullptr)
        return;
    Widget* icon = box->findChild("icon", true);
    const std::string image = episodeParameter(currentGame(), "winIcon");
    // Without a configured picture the template's own icon stays untouched.
    if (icon == nullptr || image.empty())
        return;
    // The new picture takes the place of the template's, or fills the icon without one.
    ofRectangle place(0, 0, icon->getRect().width, icon->getRect().height);
    if (Widget* old = icon->findChild("img")) {
        // The rectangle is copied before the removal, after which the old picture must not be
        // used.
        place = old->getRect();
        icon->removeChild(old);
    }
    auto picture = std::make_unique<ZImage>();
    picture->setName("img");
    picture->setRect(place);
    picture->setTexture(screenServices().getImage(image));
    picture->setImagePath(image);
    // Both steps run before the picture joins the icon, so it is added already shown and active.
    picture->onShow();
    picture->onActivate();
    icon->addOwnedChild(std::move(picture), 0, true);
}

void PuzzleCommon::showNoFreeSlotMessage()
{
    ProgressServices::instance().showMessageBox(getDialogDelegate(), kRefusalTag, "PUZ_NO_FREE_SLOT_MSG", "CONTINUE",
                                                "");
}

void PuzzleCommon::showNotEnoughElementsMessage()
{
    ProgressServices::instance().showMessageBox(getDialogDelegate(), kRefusalTag, "PUZ_NO_ENOUGH_ELE_MSG", "CONTINUE",
                                                "");
}

void PuzzleCommon::readTarget()
{
    m_target = episodeParameter(currentGame(), "targetElement");
}

// Sends the value readTarget stored, so that must run first after a change of game. Clearing the
// queue beforehand leaves this target as the only message under its key.
void PuzzleCommon::publishTarget() const
{
    MessageQueue& queue = screenServices().messageQueue();
    queue.clearMessages(kTargetMessages);
    queue.addMessage(kTargetMessages, m_target);
}

// An empty result means the command is not a message box request and the caller should go on
// handling it; true means it is dealt with, even if no box appeared. Only the first parameter is
// looked at, so "msg_box" with "no_free_slot" shows the slot message, while "msg_box" alone is
// passed back.
std::optional<bool> PuzzleCommon::processMessageBoxCommand(const std::string& command,
                                                           const std::vector<std::string>& params)
{
    if (command != "msg_box" || params.empty())
        return std::nullopt;
    if (params[0] == "no_free_slot")
        showNoFreeSlotMessage();
    else if (params[0] == "no_enough_ele")
        showNotEnoughElementsMessage();
    // Other refusals (light) are not a puzzle's: handled silently.
    return true;
}

void PuzzleCommon::winBoxClosed()
{
    GameFlowServices::instance().showFullscreenPromotion();
}
