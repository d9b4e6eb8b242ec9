/*
 * Takes the server's answers to cloud save downloads and uploads and turns them into owner state,
 * statistics and dialogs; m_kind decides which path an answer takes. A download body is parsed by
 * readDownload away from the frame, collected by onTimer and acted on by applyDownload. The etag
 * given to the owner must match the copy in the cloud, because the next upload replaces that
 * version. Without an owner, answers are dropped.
 */
#include "online/GetCloudSaveHandler.h"

#include "core/config/ConfigKeys.h"
#include "core/json/JsonRef.h"
#include "core/time/SchedulerTime.h"
#include "online/CloudEntity.h"
#include "online/CloudManager.h"
#include "online/CloudServices.h"
#include "online/ofxHttpResponse.h"

#include <optional>

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// An empty etag becomes no value, so the owner never holds an empty string as a version.
std::optional<std::string> etagOf(const std::string& etag)
{
    if (etag.empty())
        return std::nullopt;
    return etag;
}

} // namespace

// Joins the pieces "save", "save1", "save2" and so on, up to kMaxPieces. The first empty piece
// ends the text, so anything after a gap is left out: "ab", "cd", "" gives "abcd".
std::string GetCloudSaveHandler::readSaveChunks(const JsonRef& entity)
{
    std::string text;
    for (std::size_t index = 0; index < CloudEntity::kMaxPieces; ++index) {
        const std::string name = index == 0 ? std::string("save") : "save" + std::to_string(index);
        const std::string piece = entity.get(name).toString();
        if (piece.empty())
            break;
        text += piece;
    }
    return text;
}

void GetCloudSaveHandler::newResponse(const ofxHttpResponse& response)
{
    if (m_owner == nullptr)
        return;
    if (m_kind == kKindDownload)
        onDownloadAnswer(response);
    else
        onUploadResult(response.status, response.etag);
}

// Also called by applyDownload with a made-up 404, so the download branch must work from the
// status alone.
void GetCloudSaveHandler::newError(const ofxHttpResponse& response)
{
    if (m_owner == nullptr)
        return;
    if (m_kind != kKindDownload) {
        onUploadResult(response.status);
        return;
    }
    // For a download 404 is no failure: there is no cloud copy yet, hence no version to replace
    // and no error box.
    if (response.status == 404) {
        m_owner->setShownEtag(std::nullopt);
        onNoEntity();
        return;
    }
    if (isSuccess(response.status))
        return;
    m_owner->hideWaitScreen();
    const std::string status = std::to_string(response.status);
    CloudManager::reportStat("STAT_CLOUD_DOWNLOAD_FAIL", &status);
    showDownloadError();
}

// Stands in zero progress for the missing copy, giving the owner and the dialog the same values to
// set against the device's.
void GetCloudSaveHandler::onNoEntity()
{
    m_owner->hideWaitScreen();
    const std::string initial = "initial_upload";
    CloudManager::reportStat("STAT_CLOUD_UPLOAD_AUTO", &initial);
    const GameProgress empty(0, 0, 0);
    m_owner->setCloudProgress(empty);
    showResultDialog(m_owner->deviceProgress(), empty);
}

// Runs on the reading thread, so it must use only its arguments. The status and etag are carried
// along because the response is not kept until the result is applied.
GetCloudSaveHandler::ReadDownload GetCloudSaveHandler::readDownload(int status, const std::string& etag,
                                                                    const std::string& body)
{
    ReadDownload read;
    read.status = status;
    read.etag = etag;
    read.entity = CloudEntity::read(body);
    read.usable = read.entity.isUsable() && isSuccess(status);
    // The archive has to be taken before saveText is cleared. After that, callers must go by
    // usable and archive, not by the entity's text.
    if (read.usable)
        read.archive = read.entity.archiveBytes();
    read.entity.saveText.clear(); // the archive holds it now
    return read;
}

void GetCloudSaveHandler::onDownloadAnswer(const ofxHttpResponse& response)
{
    const std::string status = std::to_string(response.status);
    // A 404 may arrive as an ordinary response as well as through newError; both end the same way.
    if (response.status == 404) {
        m_owner->setShownEtag(std::nullopt);
        onNoEntity();
        return;
    }
    if (response.responseBody.empty()) {
        m_owner->hideWaitScreen();
        // The status leads the reason, as in "200_empty_response_body".
        const std::string text = status + "_empty_response_body";
        CloudManager::reportStat("STAT_CLOUD_DOWNLOAD_FAIL", &text);
        return;
    }
    // The entity is read on a thread of its own: a large one never holds up a frame. The
    // application's timers apply it at the first frame after the read.
    SchedulerTime* scheduler = CloudServices::instance().scheduler();
    // With no timers to collect a result later, the body is read and applied at once on this
    // thread.
    if (scheduler == nullptr) {
        applyDownload(readDownload(response.status, response.etag, response.responseBody));
        return;
    }
    // Status and etag are captured by value, since the response reference may be gone when the
    // read runs.
    m_read.start(response.responseBody, [code = response.status, etag = response.etag](const std::string& body) {
        return readDownload(code, etag, body);
    });
    // The scheduler is given this handler, so the handler must be removed from it before being
    // destroyed.
    scheduler->add(this, -1, 0.0f);
}

void GetCloudSaveHandler::onTimer(const ZTime&)
{
    // Nothing to take means the read is still going on; the timer stays and asks again.
    std::optional<ReadDownload> read = m_read.take();
    if (!read)
        return;
    // Removed before applying, so that one download is applied once.
    if (SchedulerTime* scheduler = CloudServices::instance().scheduler())
        scheduler->remove(this);
    // The owner may have gone away while the read was running.
    if (m_owner != nullptr)
        applyDownload(*read);
}

// Needs an owner: unlike the dialog helpers, it uses m_owner unchecked, so callers test it first.
void GetCloudSaveHandler::applyDownload(const ReadDownload& read)
{
    const std::string status = std::to_string(read.status);
    const CloudEntity& entity = read.entity;
    if (entity.hasProgress && !entity.saveFound) {
        // An entity without saves counts as no copy, but it exists: an upload replaces
        // this version of it rather than inserting.
        ofxHttpResponse missing;
        missing.status = 404;
        newError(missing);
        // Must follow newError, whose 404 branch clears the shown etag. An etag that came with a
        // failed status is not kept.
        m_owner->setShownEtag(isSuccess(read.status) ? etagOf(read.etag) : std::nullopt);
    }
    if (read.usable) {
        // Etag and progress are set only once the archive is stored; otherwise the owner would
        // claim a cloud version the device did not get.
        if (m_owner->storeDownloaded(read.archive)) {
            m_owner->setShownEtag(etagOf(read.etag));
            m_owner->setCloudProgress(entity.progress);
            m_owner->hideWaitScreen();
            CloudManager::reportStat("STAT_CLOUD_DOWNLOAD_SUCCESS", &status);
            showResultDialog(m_owner->deviceProgress(), entity.progress);
            return;
        }
        m_owner->hideWaitScreen();
        CloudManager::reportStat("STAT_CLOUD_DOWNLOAD_FAIL", &status);
        showDownloadError();
        return;
    }
    m_owner->hideWaitScreen();
    // The suffix tells an unusable answer, "200_response_parsing_error", from a failed store,
    // which reports the bare status.
    const std::string text = status + "_response_parsing_error";
    CloudManager::reportStat("STAT_CLOUD_DOWNLOAD_FAIL", &text);
    showDownloadError();
}

// Serves both newResponse and newError; the status alone decides between success and failure. A
// failure leaves the owner's etag and cloud progress as they were.
void GetCloudSaveHandler::onUploadResult(int status, const std::string& etag)
{
    if (m_owner == nullptr)
        return;
    m_owner->hideWaitScreen();
    const std::string text = std::to_string(status);
    if (isSuccess(status)) {
        // The copy now in the cloud is this device's: the next upload replaces that version.
        m_owner->setShownEtag(etag.empty() ? std::nullopt : std::optional<std::string>(etag));
        m_owner->setCloudProgress(m_owner->deviceProgress());
        CloudManager::reportStat("STAT_CLOUD_UPLOAD_SUCCESS", &text);
        showUploadSuccess();
    } else {
        CloudManager::reportStat("STAT_CLOUD_UPLOAD_FAIL", &text);
        showUploadError();
    }
}

// Shows one prompt at a time: while m_promptOpen is set, further calls do nothing, and the flag is
// set only after a dialog was really asked for.
void GetCloudSaveHandler::showResultDialog(const GameProgress& device, const GameProgress& cloud)
{
    if (m_promptOpen || m_owner == nullptr)
        return;
    m_owner->showCloudDialog(device, cloud);
    m_promptOpen = true;
}

// The message helpers check the owner themselves and each uses its own tag. The last argument is
// true for the two error boxes and false for the success box.
void GetCloudSaveHandler::showDownloadError()
{
    if (m_owner != nullptr)
        m_owner->showMessageBox(CloudManager::kTagDownloadError, "MESSAGEBOX_CLOUD_DOWNLOAD_ERROR", true);
}

void GetCloudSaveHandler::showUploadSuccess()
{
    if (m_owner != nullptr)
        m_owner->showMessageBox(CloudManager::kTagUploadSuccess, "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS", false);
}

void GetCloudSaveHandler::showUploadError()
{
    if (m_owner != nullptr)
        m_owner->showMessageBox(CloudManager::kTagUploadError, "MESSAGEBOX_CLOUD_UPLOAD_ERROR", true);
}
