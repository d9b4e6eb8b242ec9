/*
 * Moves saves between the device and the player's cloud copy, led by dialogs, events and one
 * timer. The cloud button shows the cloud dialog, logs in again or starts a download; a login goes
 * on in processEvent once the user id arrives. dialogClosed turns each answer into the next step.
 * onTimer does one of two jobs, chosen by m_retryPending: it repeats the button press, or replaces
 * the local saves with the archive that storeDownloaded must have kept before. showMessageBox
 * refuses while the prompt flag is set, so a step clears the flag before asking again.
 */
#include "online/CloudManager.h"

#include "core/app/IReload.h"
#include "core/app/SaveArchive.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "online/CloudServices.h"

namespace {

constexpr char kAspectChanging[] = "system_aspect_changing_event";
constexpr char kIdReceivedSuccess[] = "event_social_net_id_received_success";
constexpr char kIdReceivedFail[] = "event_social_net_id_received_fail";

// The event's parameter is the text "facebook" (either text kind).
bool isFacebookEvent(const Event& event)
{
    if (event.hasParam(EventParamKind::Text))
        return *event.paramAs<std::string>() == "facebook";
    if (event.hasParam(EventParamKind::CText))
        return std::string(event.paramAs<char>()) == "facebook";
    return false;
}

} // namespace

CloudManager::CloudManager(Config& config, std::string documentsFolder)
    : m_config(config), m_documentsFolder(std::move(documentsFolder))
{
    m_handler.setOwner(this);
    listen(kAspectChanging);
    listen(kIdReceivedSuccess);
    listen(kIdReceivedFail);
}

CloudManager::~CloudManager()
{
    // The handler is a member and outlives this body, so it is first cut off from the owner that
    // is being destroyed.
    m_handler.setOwner(nullptr);
    // A timer added by retry or by the download warning may still be waiting, and would call
    // onTimer on a destroyed object.
    if (SchedulerTime* scheduler = CloudServices::instance().scheduler())
        scheduler->remove(this);
}

bool CloudManager::canSync() const
{
    // Mode 1 needs neither the cloud setting nor a Facebook login. m_mode holds the mode of the
    // last button press that got past the setting check.
    if (m_mode == 1)
        return true;
    if (!m_config.getBool(cfg::kSocialNetCloudEnabled))
        return false;
    CloudServices& services = CloudServices::instance();
    return services.isFacebookConnected() && isValidUserId(services.facebookUserId());
}

GameProgress CloudManager::deviceProgress() const
{
    return CloudServices::instance().deviceProgress();
}

void CloudManager::reportStat(const char* name, const std::string* parameter)
{
    // The copies give the event non-const pointers, which name and parameter cannot. They end with
    // this call, so a listener must not keep the pointers.
    std::string sender = name;
    if (parameter == nullptr) {
        dispatchNamedEvent(kEventCommonSendStatCstring, sender.data());
        return;
    }
    std::string value = *parameter;
    dispatchNamedEvent(kEventCommonSendStatCstring, sender.data(), value.data());
}

void CloudManager::onCloudButton(int mode)
{
    reportStat("STAT_CLOUD_BUTTON_PRESS");
    if (!m_config.getBool(cfg::kSocialNetCloudEnabled))
        return;
    m_mode = mode;
    CloudServices& services = CloudServices::instance();
    // Mode 1 opens the dialog even when Facebook is connected. The cloud's counts are passed as
    // -1, since nothing has been downloaded at this point.
    if (m_mode == 1 || !services.isFacebookConnected()) {
        showCloudDialog(deviceProgress(), GameProgress(-1, -1, -1));
        return;
    }
    // Connected but without a usable user id: logging out and in again asks for a new id, and
    // processEvent starts the download when it arrives.
    if (!isValidUserId(services.facebookUserId())) {
        logoutFacebook();
        connectFacebook();
        return;
    }
    download();
}

void CloudManager::upload()
{
    // Set before the listing starts, because onDirListed chooses between the two kinds of upload
    // by this flag alone.
    m_debugUpload = false;
    ofxDirList::listDir(m_documentsFolder, *this);
}

void CloudManager::debugUpload()
{
    m_debugUpload = true;
    ofxDirList::listDir(m_documentsFolder, *this);
}

void CloudManager::onDirListed(const std::vector<std::string>& names)
{
    if (m_debugUpload)
        doDebugUpload(names);
    else
        doUpload(names);
}

void CloudManager::showCloudDialog(const GameProgress& device, const GameProgress& cloud)
{
    // Set whether or not a dialog appears, so the next aspect change calls destroyCloudDialog in
    // both cases.
    m_dialogCreated = true;
    if (!CloudServices::instance().showCloudDialog(device, cloud, m_mode, this, kTagDialog))
        ofLog(OF_ERROR, "CloudManager: there is no cloud dialog to show");
}

void CloudManager::showWaitScreen()
{
    CloudServices::instance().showWaitScreen();
}

void CloudManager::hideWaitScreen()
{
    CloudServices::instance().hideWaitScreen();
}

void CloudManager::connectFacebook()
{
    showWaitScreen();
    // Set before the login starts: processEvent ignores user ids while this is false, and one
    // arriving during the call would be lost.
    m_waitingForUserId = true;
    CloudServices::instance().connectFacebook([this](bool success) { onConnectResult(success); });
}

void CloudManager::logoutFacebook()
{
    CloudServices::instance().logoutFacebook();
}

void CloudManager::onConnectResult(bool)
{
    // Nothing is shown here: the user id's outcome follows every login, and shows the dialog
    // with the cloud's progress (after the download) or the connect error; the wait screen
    // stays up until then. The dialog of an unknown cloud here would ask a player who has just
    // logged in to log in, and queue the one cached dialog a second time.
}

void CloudManager::showMessageBox(unsigned tag, const std::string& key, bool yesNo)
{
    // One prompt at a time: a box asked for while another is open is dropped, not queued.
    if (isPromptOpen())
        return;
    const bool shown = yesNo
                           ? CloudServices::instance().showMessageBox(this, tag, key, "MESSAGEBOX_YES", "MESSAGEBOX_NO")
                           : CloudServices::instance().showMessageBox(this, tag, key, "DISMISS", "");
    // The flag follows the box really shown; set without one, it would wait for a close that never
    // comes and block later boxes.
    if (shown)
        setPromptOpen(true);
}

void CloudManager::showConnectError()
{
    showMessageBox(kTagConnectError, "MESSAGEBOX_FACEBOOK_CONNECT_ERROR", true);
}

void CloudManager::showUploadWarning()
{
    showMessageBox(kTagUploadWarning, "MESSAGEBOX_CLOUD_UPLOAD_WARNING", true);
}

void CloudManager::showDownloadWarning()
{
    showMessageBox(kTagDownloadWarning, "MESSAGEBOX_CLOUD_DOWNLOAD_WARNING", true);
}

void CloudManager::showServiceInfo()
{
    showMessageBox(kTagServiceInfo, m_mode == 1 ? "MESSAGEBOX_CLOUD_STEAM" : "MESSAGEBOX_CLOUD_FACEBOOK", false);
}

void CloudManager::showReplaceSuccess()
{
    hideWaitScreen();
    showMessageBox(kTagReplaceSuccess, "MESSAGEBOX_CLOUD_REPLACE_SUCCESS", false);
}

void CloudManager::retry()
{
    setPromptOpen(false);
    // Tells onTimer to press the cloud button again with the same mode. The press is left to the
    // timer, so it does not run inside the closing dialog's callback.
    m_retryPending = true;
    if (SchedulerTime* scheduler = CloudServices::instance().scheduler())
        scheduler->add(this, 0, 0.0f);
}

void CloudManager::dialogClosed(Dialog* dialog, unsigned tag)
{
    CloudServices& services = CloudServices::instance();
    // The tag tells which kind of dialog closed, and only that kind's result is read; the other
    // stays 0.
    const int result = tag == kTagDialog ? services.cloudDialogResult(dialog) : 0;
    const int box = tag == kTagDialog ? 0 : services.messageBoxResult(dialog);
    switch (tag) {
    case kTagConnectError:
    case kTagUploadError:
    case kTagDownloadError:
        if (box == kBoxYes)
            retry();
        break;
    case kTagUploadSuccess:
    case kTagReplaceSuccess:
        hideWaitScreen();
        break;
    case kTagUploadWarning:
        if (box == kBoxYes) {
            // Cleared before the upload, so that a message box asked for from there is not
            // refused.
            setPromptOpen(false);
            showWaitScreen();
            upload();
        }
        break;
    case kTagDownloadWarning:
        if (box == kBoxYes) {
            setPromptOpen(false);
            showWaitScreen();
            // The replacement shares onTimer with retry; a flag left set would make the timer
            // press the button again and leave the saves unreplaced.
            m_retryPending = false;
            if (SchedulerTime* scheduler = services.scheduler())
                scheduler->add(this, 0, 0.1f);
        }
        break;
    case kTagServiceInfo:
        if (box == kBoxDismiss) {
            setPromptOpen(false);
            // Dismissing the information leads back to the cloud dialog, with zero counts when
            // connected and the same -1 counts as in onCloudButton when not.
            showCloudDialog(deviceProgress(),
                            services.isFacebookConnected() ? GameProgress(0, 0, 0) : GameProgress(-1, -1, -1));
        }
        break;
    case kTagDialog:
        // Has to come before the switch: the warnings and the service information below go through
        // showMessageBox, which does nothing while a prompt is open.
        setPromptOpen(false);
        switch (result) {
        case kResultUpload:
            // When the dialog reports a cloud copy, the player is asked first and the upload
            // starts from the kTagUploadWarning case; otherwise it starts at once.
            if (services.cloudDialogHasCopy(dialog)) {
                showUploadWarning();
            } else {
                showWaitScreen();
                upload();
            }
            break;
        case kResultDownload:
            showDownloadWarning();
            break;
        case kResultUploadNotConnected:
        case kResultDownloadNoCopy:
            showServiceInfo();
            break;
        case kResultFacebook:
            if (!services.isFacebookConnected())
                connectFacebook();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    setPromptOpen(false);
}

bool CloudManager::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kAspectChanging) {
        if (m_dialogCreated)
            CloudServices::instance().destroyCloudDialog();
        m_dialogCreated = false;
        return false;
    }
    // A Facebook id that arrives without a login started by connectFacebook begins no download,
    // and neither does the id of another network.
    if (!m_waitingForUserId || !isFacebookEvent(*event))
        return false;
    if (event->name == kIdReceivedSuccess) {
        // Cleared at the first outcome, so a repeated event does not start a second download.
        m_waitingForUserId = false;
        download();
    } else if (event->name == kIdReceivedFail) {
        m_waitingForUserId = false;
        hideWaitScreen();
        showConnectError();
    }
    return false;
}

void CloudManager::onTimer(const ZTime& elapsed)
{
    if (m_retryPending) {
        // Cleared before the press, so that the next timer run can take the replacement path.
        m_retryPending = false;
        onCloudButton(m_mode);
        return;
    }
    CloudServices& services = CloudServices::instance();
    // Saves made before the download land first: one written after the replacement would put
    // the old progress back over the downloaded files (the reload below writes only what is
    // still pending).
    services.flushSaves();
    if (!replaceSaves()) {
        // Nothing was replaced: the game keeps running on its own saves, untouched.
        hideWaitScreen();
        setPromptOpen(false);
        const std::string reason = "local_replace_failed";
        reportStat("STAT_CLOUD_DOWNLOAD_FAIL", &reason);
        m_handler.showDownloadError();
        return;
    }
    reloadAll();
    hideWaitScreen();
    services.returnToMainMenu();
    services.rebuildChains();
    services.postDoneAchievements();
    // showReplaceSuccess goes through showMessageBox, which would drop the message if the flag
    // were still set.
    setPromptOpen(false);
    const std::string success = "local_replace_success";
    reportStat("STAT_CLOUD_REPLACE_SUCCESS", &success);
    showReplaceSuccess();
    // Sent last, so listeners run after the reload and the return to the main menu.
    dispatchNamedEvent("event_save_replaced", nullptr);
}

bool CloudManager::storeDownloaded(const std::string& archive)
{
    Device* device = Device::instance();
    // Recorded before the write, so the time of the last check moves on even when the file cannot
    // be kept.
    m_config.setULong(cfg::kConfigCloudSaveLastChecked, static_cast<unsigned long>(Clock::nowSeconds()));
    if (device == nullptr || !device->writeFile(joinPath(m_documentsFolder, kDownloadedFile), archive)) {
        ofLog(OF_ERROR, "CloudManager: the downloaded saves could not be kept in \"%s\"", kDownloadedFile);
        return false;
    }
    return true;
}

bool CloudManager::replaceSaves()
{
    Device* device = Device::instance();
    // This check and the reading below come before unpackSaves, so a failure in either returns
    // with no save touched.
    if (device == nullptr || !CloudServices::instance().hasGameFlow())
        return false;
    std::string archive;
    // An empty file is refused like an unreadable one and never reaches unpackSaves.
    if (!device->readFile(joinPath(m_documentsFolder, kDownloadedFile), archive) || archive.empty()) {
        ofLog(OF_ERROR, "CloudManager: \"%s\" cannot be read; the saves stay as they are", kDownloadedFile);
        return false;
    }
    if (!CloudServices::instance().unpackSaves(archive)) {
        ofLog(OF_ERROR, "CloudManager: \"%s\" is not a whole save archive; the saves stay as they are",
              kDownloadedFile);
        return false;
    }
    return true;
}
