/*
 * Acts on the closed box's result: resets come before the menu command, and a dialog that is no
 * message box counts as no yes.
 */
#include "app/ResetDelegate.h"

#include "core/app/Application.h"
#include "game/GameFlow.h"
#include "screens/ZMessageBox.h"

void ResetDelegate::dialogClosed(Dialog* dialog, unsigned)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    if (m_flow != nullptr)
        for (const std::string& game : m_games)
            m_flow->resetGame(game);
    m_application.processCommand("main_menu_play", {"PlayMenu"});
}
