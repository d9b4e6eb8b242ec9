// The cloud saves' flow against our own server on loopback: the answers of a download and
// an upload, the boxes and the dialog each leads to, the prompt flag, the player's identity
// and the replacement of the local saves.

#include "CloudTestSupport.h"
#include "HttpTestSupport.h"
#include "core/app/IReload.h"
#include "core/codec/Base64.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "online/CloudEntity.h"
#include "support/EventCounter.h"
#include "support/FakeDevice.h"
#include "support/GameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using cloudtest::FakeCloudServices;
using testsupport::GameServer;

// Runs the cloud flow end to end: a button press or a dialog's answer goes in, a scripted server
// on loopback answers over HTTP, and the boxes, dialogs, statistics, files and ETag that follow
// are compared. FakeCloudServices plays the player and the screen; it hands out prepared answers
// and records what was shown. A download takes two steps, the answer and then its reading, which a
// timer call applies, so most checks of an outcome come after settle(). Where a table of cases
// shares one manager, the loop first resets what the previous case left behind.
constexpr char kDocs[] = "/docs";
constexpr char kEntityPath[] = "/devstoreaccount1/VimbleYornFacebookSaves(PartitionKey='7',RowKey='1234567')";
constexpr char kTablePath[] = "/devstoreaccount1/VimbleYornFacebookSaves";

// Counts its reloads and what it read each time.
class ReloadProbe : public IReload {
public:
    // Reads the save at the moment of the reload, so the record shows whether the files were
    // already replaced by then. The read's result is dropped: each reload adds an entry even when
    // there is no file.
    void reload() override
    {
        std::string text;
        (void)Device::instance()->readFile("/docs/game.xml", text);
        seen.push_back(text);
    }
    std::vector<std::string> seen;
};

// Builds a scripted answer whose Content-Length matches the body. An empty etag leaves the header
// out altogether, which is how cases without a version are made.
GameServer::Script answer(int status, const std::string& body, const std::string& etag = "")
{
    GameServer::Script script;
    script.status = status;
    script.body = body;
    std::vector<std::string> headers = {"Content-Type: application/json",
                                        "Content-Length: " + std::to_string(body.size())};
    if (!etag.empty())
        headers.push_back("ETag: " + etag);
    script.headers = headers;
    return script;
}

// Compares names exactly, case included. A missing header gives a marker text rather than an empty
// string, so that tests can tell it from a header without a value.
std::string headerOf(const GameServer::Request& request, const std::string& name)
{
    for (const auto& [key, value] : request.headers)
        if (key == name)
            return value;
    return "<none>";
}

class CloudFlowTest : public ::testing::Test {
protected:
    // The server comes first because the config needs its port, and the http object is handed to
    // the services before the manager is built.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->setFile("/docs/game.xml", "<Save local=\"1\"/>");
        server = std::make_unique<GameServer>("unused");
        cloudtest::configureCloud(config, "http://127.0.0.1:" + std::to_string(server->port()));
        services.httpObject = &http;
        manager = std::make_unique<CloudManager>(config, kDocs);
    }
    // Stops http first, while manager and server still exist, so no late answer reaches a manager
    // that is gone. Left to the members' own destruction, the manager would go first and http
    // after both.
    void TearDown() override
    {
        http.shutdown();
        manager.reset();
        server.reset();
    }

    // A cloud entity whose archive holds game.xml with the text.
    std::string entity(const std::string& progress, const std::string& saveText)
    {
        // There is no puzzles member, so a read gives -1 for it: progress 5 comes out as 5, 2, -1.
        std::string body = R"({"PartitionKey":"7","RowKey":"1234567","progress":")" + progress +
                           R"(","quests":"2","save":")" + saveText + R"(","platform":"x"})";
        return body;
    }
    // Packs from /src, so the local save under /docs stays as it is. The archive holds the bare
    // file name, which lets it be unpacked into another folder.
    std::string archiveOf(const std::string& gameXml)
    {
        device->setFile("/src/game.xml", gameXml);
        return SaveArchive("/src").pack({"game.xml"}, false);
    }
    std::string encoded(const std::string& bytes) { return base64Encode(bytes.data(), bytes.size()); }

    // Waits until every request sent was answered and a download read off the frame is applied
    // (the application's timers apply it each frame).
    void settle()
    {
        // Waits in two stages, because http can be idle before the entity has been read. A failed
        // assertion here leaves only settle(), not the test that called it.
        ASSERT_TRUE(pumpUntil(http, [&] { return !http.isBusy(); }));
        // No application loop runs here, so the handler's timer call is made by hand until the
        // read is applied.
        ASSERT_TRUE(pumpUntil(http, [&] {
            manager->getHandler().onTimer(ZTime());
            return !manager->getHandler().isReadingAnswer();
        }));
    }

    testsupport::FakeDevice* device = nullptr;
    FakeCloudServices services{kDocs};
    cloudtest::StatRecorder stats;
    Config config;
    ofxHttpUtils http;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<CloudManager> manager;
};

TEST_F(CloudFlowTest, DownloadAnswers)
{
    const std::string archive = archiveOf("<Save cloud=\"1\"/>");
    struct Case {
        const char* name;
        GameServer::Script script;
        std::vector<GameProgress> dialogs;
        std::vector<unsigned> boxes;
        // Each must be among those recorded; further ones do not fail the case. The value of a
        // download's success or failure starts with the HTTP status, and a dropped connection
        // counts as 400.
        std::vector<std::pair<std::string, std::string>> stats;
        // The version a later upload will replace; none means it will insert.
        std::optional<std::string> etag;
    } cases[] = {
        {"no entity",
         answer(404, R"({"odata.error":{}})"),
         {{0, 0, 0}},
         {},
         {{"STAT_CLOUD_UPLOAD_AUTO", "initial_upload"}},
         std::nullopt},
        {"empty body",
         answer(200, ""),
         {},
         {},
         {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_empty_response_body"}},
         std::nullopt},
        {"usable",
         answer(200, entity("5", encoded(archive)), "W/\"e1\""),
         {{5, 2, -1}},
         {},
         {{"STAT_CLOUD_DOWNLOAD_SUCCESS", "200"}},
         "W/\"e1\""},
        {"progress 0",
         answer(200, entity("0", encoded(archive)), "W/\"e1\""),
         {},
         {CloudManager::kTagDownloadError},
         {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_response_parsing_error"}},
         std::nullopt},
        // the entity exists without saves: shown as empty, and an upload replaces it
        {"no save",
         answer(200, R"({"progress":"4","quests":"1","puzzles":"1"})", "W/\"e2\""),
         {{0, 0, 0}},
         {},
         {{"STAT_CLOUD_UPLOAD_AUTO", "initial_upload"}, {"STAT_CLOUD_DOWNLOAD_FAIL", "200_response_parsing_error"}},
         "W/\"e2\""},
        {"server error",
         answer(503, R"({"odata.error":{}})"),
         {},
         {CloudManager::kTagDownloadError},
         {{"STAT_CLOUD_DOWNLOAD_FAIL", "503_response_parsing_error"}},
         std::nullopt},
        {"no answer",
         GameServer::Script{.drop = true},
         {},
         {CloudManager::kTagDownloadError},
         {{"STAT_CLOUD_DOWNLOAD_FAIL", "400"}},
         std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.dialogs.clear();
        services.boxes.clear();
        stats.stats.clear();
        // A dialog from the previous case leaves this flag set, and it would suppress the next
        // dialog.
        manager->setPromptOpen(false);
        // Removes an archive stored by an earlier case, which would otherwise count as stored by
        // this one.
        device->removeAllFiles();
        server->script(kEntityPath, c.script);
        manager->onCloudButton(0);
        EXPECT_TRUE(services.waiting);
        settle();
        EXPECT_FALSE(services.waiting);
        std::vector<GameProgress> dialogs;
        for (const auto& shown : services.dialogs) {
            dialogs.push_back(shown.cloud);
            EXPECT_EQ(shown.device, services.progress);
        }
        EXPECT_EQ(dialogs, c.dialogs);
        std::vector<unsigned> boxes;
        for (const auto& box : services.boxes)
            boxes.push_back(box.tag);
        EXPECT_EQ(boxes, c.boxes);
        for (const auto& stat : c.stats)
            EXPECT_TRUE(stats.has(stat.first, stat.second)) << stat.first << " " << stat.second;
        EXPECT_TRUE(stats.has("STAT_CLOUD_DOWNLOAD_START", ""));
        // The shown version must not outlast its download: "server error" runs right after "no
        // save" kept e2, yet expects none. An entity that was refused, as with progress 0, is not
        // remembered either, even though its answer had an ETag.
        EXPECT_EQ(manager->getShownEtag(), c.etag);
        const bool stored = device->files().count("/docs/save_downloaded.zip") != 0;
        // The archive is kept only when a dialog offers it: 5, 2, -1 stores a file, 0, 0, 0 does
        // not.
        EXPECT_EQ(stored, c.dialogs.size() == 1 && c.dialogs[0].mainElements > 0);
        if (stored)
            EXPECT_EQ(device->files().at("/docs/save_downloaded.zip"), archive); // no padding bytes
    }
    const auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target.rfind(std::string(kEntityPath) + "?sv=2019-02-02&tn=VimbleYornFacebookSaves&", 0), 0u);
    EXPECT_EQ(headerOf(requests[0], "x-ms-version"), "2019-02-02");
    EXPECT_EQ(headerOf(requests[0], "Content-Length"), "<none>");
}

// A download's entity is read on a thread of its own: the frame that hears the answer shows
// and keeps nothing, and the application's timers apply it at the first frame after the read.
TEST_F(CloudFlowTest, ADownloadIsReadOffTheFrameAndAppliedByTheNextTimerUpdate)
{
    const std::string archive = archiveOf("<Save cloud=\"1\"/>");
    server->script(kEntityPath, answer(200, entity("20", encoded(archive)), "W/\"v1\""));
    manager->download();
    // Pumps http alone. settle() would also make the timer call and so apply the answer, which is
    // what must not happen yet.
    ASSERT_TRUE(pumpUntil(http, [&] { return !http.isBusy(); }));
    EXPECT_TRUE(manager->getHandler().isReadingAnswer());
    EXPECT_TRUE(services.dialogs.empty()) << "not applied in the frame that heard it";
    // The limit turns a stuck reader thread into a failure instead of an endless test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Neither http nor timers run in this loop, so a dialog found after it could only come from
    // the reader thread.
    while (answerReadsPending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(answerReadsPending());
    EXPECT_TRUE(services.dialogs.empty()) << "read, not applied before the timers run";
    EXPECT_EQ(device->files().count("/docs/save_downloaded.zip"), 0u);
    services.timers.update(ZTime::fromSeconds(1.0 / 60));
    EXPECT_FALSE(manager->getHandler().isReadingAnswer());
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].cloud, GameProgress(20, 2, -1));
    EXPECT_EQ(device->files().at("/docs/save_downloaded.zip"), archive);
    EXPECT_EQ(manager->getShownEtag(), std::optional<std::string>("W/\"v1\""));
    // Applied once: later frames show nothing more.
    services.timers.update(ZTime::fromSeconds(1.0 / 60));
    EXPECT_EQ(services.dialogs.size(), 1u);
}

TEST_F(CloudFlowTest, AnOpenPromptSuppressesTheDialogButNotTheStatistics)
{
    server->script(kEntityPath, answer(404, ""));
    // With the flag clear, the same 404 shows a dialog of an empty cloud.
    manager->setPromptOpen(true);
    manager->download();
    settle();
    EXPECT_TRUE(services.dialogs.empty());
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_TRUE(stats.has("STAT_CLOUD_UPLOAD_AUTO", "initial_upload"));
}

TEST_F(CloudFlowTest, NoRequestWithoutAPlayerIdentity)
{
    struct Case {
        bool connected;
        std::string userId;
    } cases[] = {{false, "1234567"}, {true, ""}, {true, "12'34"}, {true, std::string(65, '1')}};
    for (const Case& c : cases) {
        services.connected = c.connected;
        services.userId = c.userId;
        // Both directions are tried for a player who is not connected, has no id, has a quote in
        // the id, or has 65 characters where 64 is the limit.
        manager->download();
        manager->doUpload({"game.xml"});
        settle();
        EXPECT_TRUE(server->requests().empty()) << c.userId;
        EXPECT_FALSE(services.waiting);
    }
    // The button logs a connected player without a usable id out and starts a new login.
    services.connected = true;
    // The space makes the id unusable, so the player counts as connected but has no keys.
    services.userId = "bad id";
    manager->onCloudButton(0);
    EXPECT_EQ(services.logouts, 1);
    EXPECT_EQ(services.connects, 1);
    EXPECT_TRUE(manager->isWaitingForUserId());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CloudFlowTest, AnUploadReplacesOnlyTheVersionShownOrInserts)
{
    struct Case {
        const char* name;
        // The ETag of the version the player was shown. With one the upload is a PUT that replaces
        // just that version; without one it is a POST that inserts.
        std::optional<std::string> shown;
        // 412 answers an If-Match that no longer fits and 409 an insert whose key already exists;
        // in both cases the save already in the cloud stays and the player sees an error box.
        int status;
        unsigned box;
        std::string stat;
    } cases[] = {
        {"replace the shown version", "W/\"e1\"", 204, CloudManager::kTagUploadSuccess, "STAT_CLOUD_UPLOAD_SUCCESS"},
        {"a newer version landed", "W/\"e1\"", 412, CloudManager::kTagUploadError, "STAT_CLOUD_UPLOAD_FAIL"},
        {"insert", std::nullopt, 204, CloudManager::kTagUploadSuccess, "STAT_CLOUD_UPLOAD_SUCCESS"},
        {"an entity appeared since", std::nullopt, 409, CloudManager::kTagUploadError, "STAT_CLOUD_UPLOAD_FAIL"},
        {"server error", "W/\"e1\"", 500, CloudManager::kTagUploadError, "STAT_CLOUD_UPLOAD_FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        services.boxes.clear();
        manager->setPromptOpen(false);
        manager->setShownEtag(c.shown);
        // Both paths get the same answer, so a request to the wrong one is caught by the checks on
        // method and path, not by its answer.
        server->script(kEntityPath, answer(c.status, "", "W/\"e9\""));
        server->script(kTablePath, answer(c.status, "", "W/\"e9\""));
        manager->upload();
        settle();
        const auto requests = server->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.shown ? "PUT" : "POST");
        EXPECT_EQ(requests[0].command, c.shown ? kEntityPath : kTablePath);
        EXPECT_EQ(headerOf(requests[0], "If-Match"), c.shown ? *c.shown : "<none>");
        const Json body(requests[0].body);
        EXPECT_EQ(body.get("RowKey").toString(), "1234567");
        EXPECT_FALSE(body.get("save").isNull());
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes[0].tag, c.box);
        EXPECT_TRUE(stats.has(c.stat, std::to_string(c.status)));
        // after a success the next upload replaces the version it made
        if (c.status == 204)
            EXPECT_EQ(manager->getShownEtag(), std::optional<std::string>("W/\"e9\""));
    }
}

TEST_F(CloudFlowTest, DialogResultsAndBoxAnswers)
{
    struct Case {
        const char* name;
        unsigned tag;
        // Fed to both the dialog and the box below; the tag decides which of the two is asked.
        int result;
        // Whether the dialog had a cloud copy to show: uploading over one asks for confirmation
        // first, uploading into an empty cloud starts at once.
        bool hasCopy;
        std::vector<unsigned> boxes;
        int dialogs;
        int connects;
        bool requestSent;
    } cases[] = {
        {"closed", CloudManager::kTagDialog, CloudManager::kResultClosed, false, {}, 0, 0, false},
        {"upload over a copy warns",
         CloudManager::kTagDialog,
         CloudManager::kResultUpload,
         true,
         {CloudManager::kTagUploadWarning},
         0,
         0,
         false},
        {"upload into an empty cloud",
         CloudManager::kTagDialog,
         CloudManager::kResultUpload,
         false,
         {CloudManager::kTagUploadSuccess},
         0,
         0,
         true},
        {"download warns",
         CloudManager::kTagDialog,
         CloudManager::kResultDownload,
         true,
         {CloudManager::kTagDownloadWarning},
         0,
         0,
         false},
        {"upload not connected",
         CloudManager::kTagDialog,
         CloudManager::kResultUploadNotConnected,
         false,
         {CloudManager::kTagServiceInfo},
         0,
         0,
         false},
        {"download without copy",
         CloudManager::kTagDialog,
         CloudManager::kResultDownloadNoCopy,
         false,
         {CloudManager::kTagServiceInfo},
         0,
         0,
         false},
        {"upload warning yes",
         CloudManager::kTagUploadWarning,
         CloudManager::kBoxYes,
         false,
         {CloudManager::kTagUploadSuccess},
         0,
         0,
         true},
        {"upload warning no", CloudManager::kTagUploadWarning, CloudManager::kBoxNo, false, {}, 0, 0, false},
        {"service info dismissed", CloudManager::kTagServiceInfo, CloudManager::kBoxDismiss, false, {}, 1, 0, false},
    };
    // Nothing is downloaded in this test and the answer brings no ETag, so no version is known and
    // the uploads go to the table as inserts.
    server->script(kTablePath, answer(204, ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        services.boxes.clear();
        services.dialogs.clear();
        services.dialogResult = c.result;
        services.boxResult = c.result;
        services.dialogHasCopy = c.hasCopy;
        manager->setPromptOpen(true);
        manager->dialogClosed(nullptr, c.tag);
        settle();
        std::vector<unsigned> boxes;
        for (const auto& box : services.boxes)
            boxes.push_back(box.tag);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(static_cast<int>(services.dialogs.size()), c.dialogs);
        EXPECT_EQ(services.connects, c.connects);
        EXPECT_EQ(server->requests().size(), c.requestSent ? 1u : 0u);
        // closing clears the flag, also after a follow-up it opened; a box from a later
        // answer sets it
        EXPECT_EQ(manager->isPromptOpen(), c.requestSent);
        if (c.dialogs == 1)
            EXPECT_EQ(services.dialogs[0].cloud, GameProgress(0, 0, 0));
    }
    services.connected = false;
    services.dialogResult = CloudManager::kResultFacebook;
    manager->dialogClosed(nullptr, CloudManager::kTagDialog);
    EXPECT_EQ(services.connects, 1);
    EXPECT_TRUE(manager->isWaitingForUserId());
}

TEST_F(CloudFlowTest, YesToAFailureBoxRetriesFromTheButton)
{
    server->script(kEntityPath, answer(404, ""));
    for (unsigned tag :
         {CloudManager::kTagConnectError, CloudManager::kTagUploadError, CloudManager::kTagDownloadError}) {
        server->clear();
        services.boxResult = CloudManager::kBoxYes;
        manager->setPromptOpen(true);
        manager->dialogClosed(nullptr, tag);
        EXPECT_FALSE(manager->isPromptOpen());
        EXPECT_TRUE(server->requests().empty()); // on the next timer update, not at once
        services.timers.update(ZTime::fromMilliseconds(16));
        settle();
        EXPECT_EQ(server->requests().size(), 1u) << tag;
    }
    // Each retry goes through the button itself, so it is counted as a press: three tags, three
    // presses.
    EXPECT_EQ(stats.count("STAT_CLOUD_BUTTON_PRESS"), 3);
}

TEST_F(CloudFlowTest, TheDownloadedSavesReplaceTheLocalOnes)
{
    // Two probes, to see that each reloadable object is told and not just the first. Nothing
    // registers them by hand; constructing them is enough.
    ReloadProbe first;
    ReloadProbe second;
    testsupport::EventCounter replaced("event_save_replaced");
    device->setFile("/docs/save_downloaded.zip", archiveOf("<Save cloud=\"1\"/>"));
    // A save still held when the player said yes lands before the download, never over it.
    services.pendingSave = [this] { (void)device->writeFileLater("/docs/game.xml", "<Save local=\"2\"/>"); };
    services.boxResult = CloudManager::kBoxYes;
    manager->dialogClosed(nullptr, CloudManager::kTagDownloadWarning);
    EXPECT_TRUE(services.waiting);
    // The replacement runs 0.1 s after the answer: 50 ms is too early, and with the next 60 the
    // total of 110 ms is past it.
    services.timers.update(ZTime::fromMilliseconds(50));
    EXPECT_TRUE(first.seen.empty()); // 0.1 s
    services.timers.update(ZTime::fromMilliseconds(60));
    EXPECT_EQ(device->files().at("/docs/game.xml"), "<Save cloud=\"1\"/>");
    // The held save is written before the archive is unpacked. The other way round, the old local
    // text would land on top of the downloaded one.
    EXPECT_EQ(services.order, (std::vector<std::string>{"flush", "unpack"}));
    // One entry with the cloud's text shows that the reload came after the unpacking, and just
    // once.
    EXPECT_EQ(first.seen, std::vector<std::string>{"<Save cloud=\"1\"/>"});
    EXPECT_EQ(second.seen, std::vector<std::string>{"<Save cloud=\"1\"/>"});
    EXPECT_EQ(replaced.count, 1);
    EXPECT_EQ(services.mainMenus, 1);
    EXPECT_EQ(services.rebuilds, 1);
    EXPECT_EQ(services.achievementPosts, 1);
    EXPECT_FALSE(services.waiting);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].tag, CloudManager::kTagReplaceSuccess);
    EXPECT_TRUE(stats.has("STAT_CLOUD_REPLACE_SUCCESS", "local_replace_success"));
}

TEST_F(CloudFlowTest, AnUnreadableArchiveReplacesAndReloadsNothing)
{
    const std::string whole = archiveOf("<Save cloud=\"1\"/>");
    // An empty file, a text that is no archive, and the first half of a real one. A zip keeps its
    // directory at the end, so the half has lost it.
    const std::string broken[] = {"", "not a zip at all", whole.substr(0, whole.size() / 2)};
    for (const std::string& bytes : broken) {
        ReloadProbe probe;
        testsupport::EventCounter replaced("event_save_replaced");
        services.boxes.clear();
        stats.stats.clear();
        manager->setPromptOpen(false);
        device->setFile("/docs/save_downloaded.zip", bytes);
        services.boxResult = CloudManager::kBoxYes;
        manager->dialogClosed(nullptr, CloudManager::kTagDownloadWarning);
        // Well past the 0.1 s delay in one update, so the attempt has been made by the time the
        // checks run.
        services.timers.update(ZTime::fromMilliseconds(200));
        // The save from SetUp must still be there: a failed unpacking may not leave the player
        // without one.
        EXPECT_EQ(device->files().at("/docs/game.xml"), "<Save local=\"1\"/>");
        EXPECT_TRUE(probe.seen.empty());
        EXPECT_EQ(replaced.count, 0);
        EXPECT_EQ(services.mainMenus, 0);
        EXPECT_FALSE(services.waiting);
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes[0].tag, CloudManager::kTagDownloadError);
        EXPECT_TRUE(stats.has("STAT_CLOUD_DOWNLOAD_FAIL", "local_replace_failed"));
    }
}

TEST_F(CloudFlowTest, TheLoginOutcomeResumesTheFlow)
{
    server->script(kEntityPath, answer(404, ""));
    // Without a user id the button starts a login instead of a download.
    services.userId.clear();
    manager->onCloudButton(0);
    ASSERT_TRUE(manager->isWaitingForUserId());
    // The login's success alone shows nothing: no dialog of an unknown cloud to a player who
    // has just logged in; the wait screen stays until the user id's outcome.
    ASSERT_TRUE(services.pendingConnect);
    services.pendingConnect(true);
    EXPECT_TRUE(services.dialogs.empty());
    EXPECT_TRUE(services.waiting);
    // The event carries the network's name, and only the one that was asked for ends the wait.
    std::string other = "twitter";
    dispatchNamedEvent("event_social_net_id_received_success", nullptr, &other);
    EXPECT_TRUE(manager->isWaitingForUserId()); // another network's outcome is not ours
    // The identity has to be in place before the event, because the download it sets off builds
    // its keys from it.
    services.connected = true;
    services.userId = "1234567";
    std::string facebook = "facebook";
    dispatchNamedEvent("event_social_net_id_received_success", nullptr, &facebook);
    EXPECT_FALSE(manager->isWaitingForUserId());
    settle();
    EXPECT_EQ(server->requests().size(), 1u);
    ASSERT_EQ(services.dialogs.size(), 1u) << "one dialog, with the cloud's progress";
    EXPECT_EQ(services.dialogs[0].cloud, GameProgress(0, 0, 0));

    manager->setPromptOpen(false);
    services.boxes.clear();
    manager->connectFacebook();
    dispatchNamedEvent("event_social_net_id_received_fail", nullptr, &facebook);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].tag, CloudManager::kTagConnectError);
}

TEST_F(CloudFlowTest, OfflineWithoutAnAddress)
{
    // Removes the address after the manager was built; the button then ends in the error box
    // without leaving a wait screen.
    cloudtest::setCloudAddress("");
    manager->onCloudButton(0);
    EXPECT_FALSE(services.waiting);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].tag, CloudManager::kTagDownloadError);
    // With the cloud switched off, the press is still counted but leads to no error box.
    config.setString(cfg::kSocialNetCloudEnabled, "0");
    stats.stats.clear();
    services.boxes.clear();
    manager->setPromptOpen(false);
    manager->onCloudButton(0);
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(stats.stats.size(), 1u); // the press, counted
}

} // namespace
