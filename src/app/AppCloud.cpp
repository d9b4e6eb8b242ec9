/*
 * Answers the cloud saves' questions from the frame's game flow and owns both the cloud manager
 * and the one dialog they use. The object registers itself as the CloudServices instance while it
 * lives. The game flow is asked for anew on each call and may be missing, so the calls that need
 * it fall back to a default or do nothing. A dialog is destroyed only when the dialog queue no
 * longer needs it; until then it waits in a list of dropped ones.
 */
#include "app/AppCloud.h"

#include "achievements/AchievementsMng.h"
#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "game/GameFlow.h"
#include "online/CloudManager.h"
#include "online/CloudSaveDialog.h"

#include <algorithm>

namespace {

// The queue shows the dialog, or something that reports to the cloud manager (the dialog
// among them) is still queued.
bool dialogInUse(const CloudSaveDialog& dialog, DialogManager& dialogs, const CloudManager* manager)
{
    return dialog.getDialogManager() != nullptr || dialog.getParent() != nullptr ||
           (manager != nullptr && dialogs.hasDelegate(manager));
}

} // namespace

AppCloud::AppCloud(Application& application, AppFrame& frame, ofxHttpUtils& http, SchedulerTime& scheduler,
                   std::function<AchievementsMng*()> achievements)
    : m_frame(frame), m_http(http), m_scheduler(scheduler), m_achievements(std::move(achievements))
{
    // Registered before the manager is made, so anything in the manager's construction that asks
    // for the instance already finds this object.
    CloudServices::setInstance(this);
    m_manager = std::make_unique<CloudManager>(*application.getConfig(), application.getDocumentsFolder());
}

AppCloud::~AppCloud()
{
    // A dialog the queue still holds must not go before it: the frame closes every dialog
    // first when it goes, so this only matters when the cloud saves go alone.
    const auto inUse = [this](const std::unique_ptr<CloudSaveDialog>& dialog) {
        return dialog != nullptr && dialogInUse(*dialog, m_frame.getDialogManager(), m_manager.get());
    };
    if (inUse(m_dialog) || std::any_of(m_droppedDialogs.begin(), m_droppedDialogs.end(), inUse))
        m_frame.getDialogManager().closeAll(true);
    // The dialogs go before the manager, and this object stays registered until both are gone, so
    // nothing destroyed here outlives what it reports to.
    m_droppedDialogs.clear();
    m_dialog.reset();
    m_manager.reset();
    // An instance that has registered itself in the meantime stays in place.
    if (&CloudServices::instance() == this)
        CloudServices::setInstance(nullptr);
}

bool AppCloud::hasGameFlow()
{
    return m_frame.getGameFlow() != nullptr;
}

GameProgress AppCloud::deviceProgress()
{
    const GameFlow* flow = m_frame.getGameFlow();
    return flow != nullptr ? flow->getProgressStats() : GameProgress();
}

void AppCloud::rebuildChains()
{
    if (GameFlow* flow = m_frame.getGameFlow())
        flow->rebuildChains();
}

void AppCloud::flushSaves()
{
    if (GameFlow* flow = m_frame.getGameFlow())
        flow->flushSaves();
    CloudServices::flushSaves();
}

void AppCloud::postDoneAchievements()
{
    // Two things may be missing: the function itself, as an empty std::function throws when
    // called, and the object it returns.
    if (AchievementsMng* achievements = m_achievements ? m_achievements() : nullptr)
        achievements->postDoneAchievements();
}

bool AppCloud::showCloudDialog(const GameProgress& device, const GameProgress& cloud, int mode,
                               DialogDelegate* delegate, unsigned tag)
{
    DialogManager& dialogs = m_frame.getDialogManager();
    // Dropped dialogs are freed here, when the next one is shown, or at the latest in the
    // destructor.
    std::erase_if(m_droppedDialogs, [&](const std::unique_ptr<CloudSaveDialog>& dialog) {
        return !dialogInUse(*dialog, dialogs, m_manager.get());
    });
    if (m_dialog == nullptr)
        m_dialog = std::make_unique<CloudSaveDialog>();
    m_dialog->setup(device, cloud, mode);
    dialogs.enqueue(m_dialog.get(), &m_frame, delegate, tag);
    m_dialog->setLayoutDirty();
    return true;
}

void AppCloud::destroyCloudDialog()
{
    if (m_dialog == nullptr)
        return;
    // After the move m_dialog is null and the reset below does nothing; a dialog not in use is
    // destroyed by that reset at once.
    if (dialogInUse(*m_dialog, m_frame.getDialogManager(), m_manager.get()))
        m_droppedDialogs.push_back(std::move(m_dialog));
    m_dialog.reset();
}

int AppCloud::cloudDialogResult(Dialog* dialog)
{
    const auto* cloud = dynamic_cast<const CloudSaveDialog*>(dialog);
    // A null pointer or a dialog of another class counts as closed without a choice.
    return cloud != nullptr ? cloud->getResult() : CloudManager::kResultClosed;
}

bool AppCloud::cloudDialogHasCopy(Dialog* dialog)
{
    const auto* cloud = dynamic_cast<const CloudSaveDialog*>(dialog);
    return cloud != nullptr && cloud->cloudHasCopy();
}
