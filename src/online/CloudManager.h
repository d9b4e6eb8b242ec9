#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "core/time/TimerListener.h"
#include "game/GameProgress.h"
#include "online/GetCloudSaveHandler.h"
#include "online/ofxDirList.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Config;
class Dialog;

// One copy of the player's saves in a cloud table (the Azure Table storage REST protocol,
// entities as JSON), keyed by the player's Facebook id: the cloud button, the download that
// fills the cloud dialog, the upload, the replacement of the local saves after a download,
// and the boxes between them. The neighbours it needs come through CloudServices. Main
// thread only; the Application owns it.
class CloudManager : public DialogDelegate, public EventListener, public TimerListener, public ofxDirListDelegate {
public:
    // Tags of the cloud dialog and the cloud boxes.
    enum Tag : unsigned {
        kTagConnectError = 0,
        kTagUploadSuccess = 1,
        kTagUploadError = 2,
        kTagDownloadError = 3,
        kTagDialog = 4,
        kTagReplaceSuccess = 5,
        kTagUploadWarning = 6,
        kTagDownloadWarning = 7,
        kTagServiceInfo = 9,
    };
    // Result codes of the cloud dialog (CloudSaveDialog sets them).
    enum DialogResult : int {
        kResultNone = 0,
        kResultClosed = 1,
        kResultUpload = 2,
        kResultDownload = 3,
        kResultUploadNotConnected = 4,
        kResultDownloadNoCopy = 5,
        kResultFacebook = 6,
    };
    // Box results: left, middle, right button.
    static constexpr int kBoxYes = 1;
    static constexpr int kBoxDismiss = 2;
    static constexpr int kBoxNo = 3;

    static constexpr std::size_t kPieceLength = 30720;
    static constexpr char kDownloadedFile[] = "save_downloaded.zip";
    // A Facebook id as the game accepts it for a key: 1 to 64 ASCII letters or digits.
    static constexpr std::size_t kMaxUserIdLength = 64;

    // Where the table requests go: the scheme ("https://", or "http://" on loopback), the
    // host (with its port) and the path before the table (on loopback, "/" + account).
    struct Address {
        std::string scheme;
        std::string host;
        std::string prefix;
    };

    // The folder whose save files travel; subscribes its events.
    CloudManager(Config& config, std::string documentsFolder);
    ~CloudManager() override;
    CloudManager(const CloudManager&) = delete;
    CloudManager& operator=(const CloudManager&) = delete;

    // ---- entry points
    // The cloud button (mode 1: the alternative service's look).
    void onCloudButton(int mode);
    // Fetches the player's entity; nothing without sync conditions.
    void download();
    // Lists the documents folder, then doUpload sends the entity.
    virtual void upload();
    virtual void debugUpload();
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    // Never consumes.
    bool processEvent(Event* event) override;
    // A retry runs the cloud button again; otherwise the downloaded saves replace the local ones.
    void onTimer(const ZTime& elapsed) override;
    void onDirListed(const std::vector<std::string>& names) override;
    virtual void doDebugUpload(const std::vector<std::string>& names);
    virtual void doUpload(const std::vector<std::string>& names);

    // ---- state
    // Mode 1, or the cloud enabled with a connected Facebook login and a valid user id.
    bool canSync() const;
    int getMode() const { return m_mode; }
    bool isPromptOpen() const { return m_handler.isPromptOpen(); }
    void setPromptOpen(bool open) { m_handler.setPromptOpen(open); }
    bool isWaitingForUserId() const { return m_waitingForUserId; }
    GetCloudSaveHandler& getHandler() { return m_handler; }
    // The version of the player's entity that the last download saw; none when the cloud
    // held no entity. An upload replaces only that version, or inserts when there was none.
    const std::optional<std::string>& getShownEtag() const { return m_shownEtag; }
    void setShownEtag(std::optional<std::string> etag) { m_shownEtag = std::move(etag); }
    // The cloud progress the last download showed (-1, -1, -1 before any).
    const GameProgress& getCloudProgress() const { return m_cloudProgress; }
    void setCloudProgress(const GameProgress& progress) { m_cloudProgress = progress; }

    // ---- the table, the keys and the requests
    static bool isValidUserId(const std::string& id);
    // The game id, "VimbleYornPlanet" read as "VimbleYorn".
    std::string gameName() const;
    std::string tableName(bool debug) const;
    // The player entity's keys: empty unless connected with a valid user id.
    void entityKeys(std::string& partitionKey, std::string& rowKey) const;
    static std::string entityPath(const std::string& table, const std::string& partitionKey, const std::string& rowKey);
    // The table's signature query (deciphered from the configuration).
    std::string tableSignature(const std::string& table) const;
    // The table address of the configuration; none: offline.
    std::optional<Address> tableAddress() const;
    std::map<std::string, std::string> requestHeaders(std::size_t bodyLength) const;
    // "Sun, 13 Dec 2026 02:22:56 GMT"
    static std::string httpDate(std::time_t time);
    std::string httpDate() const;
    // The entity's first properties (keys, Timestamp, version) as JSON members.
    std::string keyProperties(const std::string& partitionKey, const std::string& rowKey) const;
    // "save", "save1", ... of the archive of the named save files, as JSON members ("" for
    // an empty archive).
    std::string packSaves(const std::vector<std::string>& names, bool includeTextFiles) const;
    static std::string savePieces(const std::string& text);
    // The request body: one JSON object of the members.
    static std::string entityBody(const std::string& properties);
    // The upload's body for the names (player entity).
    std::string uploadBody(const std::vector<std::string>& names, const std::string& partitionKey,
                           const std::string& rowKey) const;

    // ---- the flow's steps
    void showCloudDialog(const GameProgress& device, const GameProgress& cloud);
    void showWaitScreen();
    void hideWaitScreen();
    void connectFacebook();
    void logoutFacebook();
    // The login's end; what follows comes with the user id's outcome.
    void onConnectResult(bool success);
    void showConnectError();
    void showUploadWarning();
    void showDownloadWarning();
    void showServiceInfo();
    void showReplaceSuccess();
    void showMessageBox(unsigned tag, const std::string& key, bool yesNo);
    // The progress of this device.
    GameProgress deviceProgress() const;
    // Keeps a usable download as "save_downloaded.zip" (only the archive's bytes).
    bool storeDownloaded(const std::string& archive);
    // Replaces the local saves by the stored download: false, with nothing replaced and
    // nothing reloaded, when the archive cannot be read whole.
    bool replaceSaves();
    // Statistics through "event_common_send_stat_cstring".
    static void reportStat(const char* name, const std::string* parameter = nullptr);
    const std::string& documentsFolder() const { return m_documentsFolder; }

private:
    bool send(int method, const std::string& path, const std::map<std::string, std::string>& headers,
              const std::string& body, ofxHttpEventListener* listener);
    void retry();

    GetCloudSaveHandler m_handler;
    bool m_dialogCreated = false;
    bool m_waitingForUserId = false;
    bool m_retryPending = false;
    bool m_debugUpload = false;
    std::int32_t m_mode = 0;

    Config& m_config;
    std::string m_documentsFolder;
    std::optional<std::string> m_shownEtag;
    GameProgress m_cloudProgress{-1, -1, -1};
};
