/*
 * Connects the progress and reaction screens to the running frame, with one object installed as
 * two shared instances, ProgressServices and ReactionSharing. Dialogs can sit in the frame's
 * manager or in the current screen's own, so hasCurrentDialog and forgetDialogDelegate cover both.
 * shareReaction reuses one box, which is also its own delegate; that is why the destructor has it
 * forgotten before it is freed.
 */
#include "app/AppProgress.h"

#include "artifacts/ArtifactMng.h"
#include "artifacts/ArtifactsEpisodeMessageBox.h"

#include "app/AppFrame.h"
#include "app/AppGameServices.h"
#include "app/AppGoods.h"
#include "app/AppMessageBoxes.h"
#include "artifacts/ArtifactMng.h"
#include "artifacts/ArtifactsEpisodeMessageBox.h"
#include "core/app/Application.h"
#include "progress/log/MessageBoxShareReaction.h"
#include "progress/notification/NotificationMng.h"
#include "screens/Layout.h"
#include "screens/ZMessageBox.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"

AppProgress::AppProgress(Application& application, AppFrame& frame) : m_application(application), m_frame(frame)
{
    ProgressServices::setInstance(this);
    ReactionSharing::setInstance(this);
}

AppProgress::~AppProgress()
{
    if (&ReactionSharing::instance() == this)
        ReactionSharing::setInstance(nullptr);
    // The box is destroyed after this body, and a dialog manager may still hold it as a delegate.
    // The cast also gives null when no box was ever made.
    if (auto* box = dynamic_cast<MessageBoxShareReaction*>(m_resultShareBox.get()))
        forgetDialogDelegate(box);
    if (&ProgressServices::instance() == this)
        ProgressServices::setInstance(nullptr);
}

void AppProgress::showReactionShareBox(ReactionShareBox& box)
{
    // A share box of another type is ignored. One that is accepted is passed on twice, as the box
    // and as its delegate.
    auto* shown = dynamic_cast<MessageBoxShareReaction*>(&box);
    if (shown == nullptr)
        return;
    (void)m_frame.messageBoxes().setupMessageBox(shown, shown, 0, "", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void AppProgress::shareReaction(const LogicReactionInfo& reaction, const std::string& network)
{
    if (!m_resultShareBox)
        m_resultShareBox = createReactionShareBox();
    if (!m_resultShareBox)
        return;
    // Both values are replaced before the box is shown, so the shared box carries the latest
    // reaction and network.
    m_resultShareBox->setReactionItem(reaction);
    m_resultShareBox->setNetwork(network);
    showReactionShareBox(*m_resultShareBox);
}

GameFlow* AppProgress::getGameFlow()
{
    return m_frame.getGameFlow();
}

bool AppProgress::isDialogManagerIdle()
{
    // Looks at the frame's manager only; a dialog on the current screen is found by
    // hasCurrentDialog.
    return m_frame.getDialogManager().isIdle();
}

bool AppProgress::hasCurrentDialog()
{
    if (m_frame.getDialogManager().getCurrentDialog() != nullptr)
        return true;
    // The cast gives null when there is no current screen or it is not a Layout, and the answer is
    // then false.
    auto* screen = dynamic_cast<Layout*>(m_frame.currentScreen());
    return screen != nullptr && screen->getDialogManager().getCurrentDialog() != nullptr;
}

void AppProgress::forgetDialogDelegate(const DialogDelegate* delegate)
{
    m_frame.getDialogManager().forgetDelegate(delegate);
    if (auto* screen = dynamic_cast<Layout*>(m_frame.currentScreen()))
        screen->getDialogManager().forgetDelegate(delegate);
}

NotificationLog* AppProgress::getNotificationLog()
{
    return m_frame.getGameServices().goods().notificationLog();
}

std::int64_t AppProgress::getLastUpdateTime()
{
    return m_application.getLastUpdateTime();
}

std::int64_t AppProgress::getAutoOffersRemainingTime()
{
    const AutoOffers* offers = m_frame.getGameServices().getAutoOffers();
    return offers != nullptr ? offers->getRemainingTime() : 0;
}

std::int64_t AppProgress::getAutoActionRemainingTime()
{
    AutoAction* action = m_frame.getGameServices().getAutoAction();
    return action != nullptr ? action->getRemainingTime() : 0;
}

Dialog* AppProgress::showMessageBoxWithId(const std::string& dialogId, DialogDelegate* delegate, unsigned tag,
                                          const std::string& message, const std::string& button1,
                                          const std::string& button2)
{
    ZMessageBox* box = m_frame.messageBoxes().showMessageBox(delegate, tag, message, button1, button2);
    // The id is set after the helper has taken the box; a null box goes back to the caller as it
    // is.
    if (box != nullptr)
        box->setDialogId(dialogId);
    return box;
}

std::size_t AppProgress::artifactCatalogueSize()
{
    const ArtifactMng* artifacts = ArtifactMng::instance();
    return artifacts != nullptr ? artifacts->size() : 0;
}

Dialog* AppProgress::showArtifactsEpisodeBox(DialogDelegate* delegate, unsigned tag,
                                             const std::vector<std::string>& needArtifacts, bool, bool)
{
    // The box reads whether the episode opens and what skipping costs when it is shown.
    auto box = std::make_unique<ArtifactsEpisodeMessageBox>();
    box->setArtifacts(needArtifacts);
    box->setDialogId(ArtifactsEpisodeMessageBox::kDialogId);
    // The box is given away here, so its artifacts and id have to be set before.
    return m_frame.messageBoxes().setupOwnedMessageBox(std::move(box), delegate, tag, "", "", "");
}
