/*
 * Waits for the hint dialog to open, asks for one message box and completes the tutorial when that
 * box closes. The event only sets a request; the box itself is shown from step, and dialogClosed
 * then marks the state done and saves the game.
 */
#include "progress/tutorial/TutorialHintDialog.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityManager.h"
#include "progress/ProgressServices.h"

TutorialHintDialog::TutorialHintDialog()
{
    listen(kEventOpenHintDialog);
}

TutorialHintDialog::~TutorialHintDialog()
{
    ProgressServices::instance().forgetDialogDelegate(this);
}

bool TutorialHintDialog::isEmptyRecharging(const char* goodName)
{
    // With no manager, or a good that is not a CommodityHint, the answer is false, so no box is
    // requested.
    const CommodityManager* goods = CommodityManager::instance();
    const auto* hint = goods != nullptr ? dynamic_cast<const CommodityHint*>(goods->getCommodity(goodName)) : nullptr;
    return hint != nullptr && hint->needsRecharge() && hint->getAmount() == 0;
}

bool TutorialHintDialog::processEvent(Event* event)
{
    // A box already shown or skipped is never asked for again.
    if (m_state != kDone && m_boxRequest == kNoBox && event != nullptr && event->name == kEventOpenHintDialog) {
        if (isEmptyRecharging("hint1") || isEmptyRecharging("hint2") || isEmptyRecharging("hint3"))
            m_boxRequest = kBoxRequested;
    }
    return TutorialCondition::processEvent(event);
}

void TutorialHintDialog::step()
{
    if (m_boxRequest != kBoxRequested)
        return;
    // Moved on before the box is shown, so a further step cannot show a second one.
    m_boxRequest = kBoxShown;
    ProgressServices::instance().showMessageBox(this, 0, "MESSAGEBOX_TUTORIAL_HINT_DIALOG_PAID", "MESSAGEBOX_CONTINUE",
                                                "");
}

void TutorialHintDialog::dialogClosed(Dialog*, unsigned)
{
    m_settled = true;
    m_state = kDone;
    saveCurrentGame();
}

void TutorialHintDialog::finish()
{
    m_boxRequest = kBoxShown;
}
