// The cloud saves against the table-storage emulator (Azurite) that the test command starts:
// a round trip between two devices, a copy that leaves this device its own purchases, two
// devices syncing at once, and the emulator killed while a request is out. Skipped where no
// emulator address is given (VY_AZURITE_TABLE_URL).

#include "CloudTestSupport.h"
#include "HttpTestSupport.h"
#include "core/app/IReload.h"
#include "core/codec/ZipReader.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "online/CloudEntity.h"
#include "support/AzuriteTable.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using cloudtest::FakeCloudServices;
using namespace std::chrono_literals;

using testsupport::AzuriteTable;

constexpr const char* kTable = AzuriteTable::kPlayerTable;

// A player id no other run used.
std::string freshUserId()
{
    std::random_device source;
    std::mt19937_64 random(source());
    return std::to_string(100000000000ull + random() % 800000000000ull);
}

// One device: its documents folder, its neighbours, its request object and its manager.
struct CloudDevice {
    CloudDevice(const std::string& folder, const std::string& address, const std::string& userId)
        : services(folder), folder(folder)
    {
        cloudtest::configureCloud(config, address);
        services.userId = userId;
        services.httpObject = &http;
        manager = std::make_unique<CloudManager>(config, folder);
    }
    ~CloudDevice()
    {
        http.shutdown();
        manager.reset();
    }
    // The global services become this device's.
    void activate() { CloudServices::setInstance(&services); }
    void settle()
    {
        ASSERT_TRUE(pumpUntil(
            http, [&] { return !http.isBusy(); }, 20000ms));
        // A download is read off the frame; the application's timers apply it.
        ASSERT_TRUE(pumpUntil(http, [&] {
            manager->getHandler().onTimer(ZTime());
            return !manager->getHandler().isReadingAnswer();
        }));
    }
    std::vector<unsigned> boxTags() const
    {
        std::vector<unsigned> tags;
        for (const auto& box : services.boxes)
            tags.push_back(box.tag);
        return tags;
    }

    FakeCloudServices services;
    std::string folder;
    Config config;
    ofxHttpUtils http;
    std::unique_ptr<CloudManager> manager;
};

// Bytes that do not compress, so the archive needs several pieces.
std::string noise(std::size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + random() % 26);
    return "<Save n=\"" + text + "\"/>";
}

class ReloadCount : public IReload {
public:
    void reload() override { ++count; }
    int count = 0;
};

class CloudAzuriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        address = AzuriteTable::addressFromEnvironment();
        if (address.empty())
            GTEST_SKIP() << "no table-storage emulator: VY_AZURITE_TABLE_URL is not set (tools/test.sh sets it)";
        device = &testsupport::FakeDevice::install();
        const int made = AzuriteTable(address).createTable(kTable);
        EXPECT_TRUE(made == 201 || made == 204 || made == 409) << made;
        userId = freshUserId();
    }
    void TearDown() override { CloudServices::setInstance(nullptr); }

    std::string address;
    std::string userId;
    testsupport::FakeDevice* device = nullptr;
};

TEST_F(CloudAzuriteTest, RoundTripBetweenTwoDevices)
{
    const std::string saveA = noise(90000, 1);
    device->setFile("/deviceA/game.xml", saveA);
    device->setFile("/deviceB/game.xml", "<Save b=\"1\"/>");
    CloudDevice a("/deviceA", address, userId);
    CloudDevice b("/deviceB", address, userId);
    a.services.progress = GameProgress(20, 4, 2);

    a.activate();
    a.manager->onCloudButton(0);
    a.settle();
    ASSERT_EQ(a.services.dialogs.size(), 1u);
    EXPECT_EQ(a.services.dialogs[0].cloud, GameProgress(0, 0, 0));
    a.services.dialogResult = CloudManager::kResultUpload;
    a.manager->dialogClosed(nullptr, CloudManager::kTagDialog);
    a.settle();
    EXPECT_EQ(a.boxTags(), std::vector<unsigned>{CloudManager::kTagUploadSuccess});

    b.activate();
    ReloadCount reloads;
    b.manager->onCloudButton(0);
    b.settle();
    ASSERT_EQ(b.services.dialogs.size(), 1u);
    EXPECT_EQ(b.services.dialogs[0].cloud, GameProgress(20, 4, 2));
    b.services.dialogResult = CloudManager::kResultDownload;
    b.manager->dialogClosed(nullptr, CloudManager::kTagDialog);
    EXPECT_EQ(b.boxTags(), std::vector<unsigned>{CloudManager::kTagDownloadWarning});
    b.services.boxResult = CloudManager::kBoxYes;
    b.manager->dialogClosed(nullptr, CloudManager::kTagDownloadWarning);
    b.services.timers.update(ZTime::fromMilliseconds(150));
    EXPECT_EQ(device->files().at("/deviceB/game.xml"), saveA);
    EXPECT_EQ(reloads.count, 1);
    EXPECT_EQ(b.boxTags().back(), CloudManager::kTagReplaceSuccess);

    // B uploads over the version it was shown. The configuration re-read itself with the
    // saves; the address stays, as the bundle names it.
    device->setFile("/deviceB/game.xml", "<Save b=\"2\"/>");
    b.services.boxes.clear();
    b.services.boxResult = CloudManager::kBoxYes;
    b.manager->dialogClosed(nullptr, CloudManager::kTagUploadWarning);
    b.settle();
    EXPECT_EQ(b.boxTags(), std::vector<unsigned>{CloudManager::kTagUploadSuccess});
}

// Five unfinished purchases of 450 mana with made-up receipts, as a tampered copy lists them.
std::string unfinishedPurchases()
{
    std::string text = "<Purchases>\n";
    for (int i = 1; i <= 5; ++i)
        text += "\t<Purchase name=\"mana450\" receipt=\"made-up-" + std::to_string(i) + "\" status=\"1\" />\n";
    return text + "\t<Purchase name=\"mana450\" receipt=\"granted-here\" status=\"1\" />\n</Purchases>\n";
}

// A copy's purchases file never reaches this device: its unfinished purchases would be
// granted at the next start, paid by nobody, or bring back one this device already granted.
TEST_F(CloudAzuriteTest, ADownloadedCopyKeepsThisDevicesPurchases)
{
    struct Case {
        const char* name;
        std::optional<std::string> devicePurchases; // none: this device has no purchases file
    };
    const Case cases[] = {
        {"no purchases on this device", std::nullopt},
        {"a purchase granted here", "<Purchases>\n\t<Purchase name=\"mana450\" receipt=\"granted-here\" "
                                    "status=\"4\" />\n</Purchases>\n"},
        {"an empty purchases file", "<Purchases />\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = "/purchasesA" + std::to_string(index);
        const std::string b = "/purchasesB" + std::to_string(index++);
        const std::string id = freshUserId();
        const std::string save = noise(2000, 7);
        device->setFile(a + "/game.xml", save);
        device->setFile(a + "/purchases.xml", unfinishedPurchases());
        device->setFile(b + "/game.xml", "<Save b=\"1\"/>");
        if (c.devicePurchases)
            device->setFile(b + "/purchases.xml", *c.devicePurchases);

        CloudDevice uploader(a, address, id);
        uploader.activate();
        uploader.manager->doUpload({"game.xml", "purchases.xml"});
        uploader.settle();
        ASSERT_EQ(uploader.boxTags(), std::vector<unsigned>{CloudManager::kTagUploadSuccess});
        // The copy carries the uploader's purchases file, as every upload does.
        const CloudEntity stored = CloudEntity::read(AzuriteTable(address).entity(id).responseBody);
        const std::string archive = stored.archiveBytes();
        ZipReader reader(archive.data(), archive.size());
        std::vector<std::string> packed;
        std::size_t size = 0;
        std::string name;
        while (reader.nextFile(size, name))
            packed.push_back(name);
        EXPECT_EQ(packed, (std::vector<std::string>{"game.xml", "purchases.xml"}));

        CloudDevice downloader(b, address, id);
        downloader.activate();
        downloader.manager->onCloudButton(0);
        downloader.settle();
        ASSERT_EQ(downloader.services.dialogs.size(), 1u);
        downloader.services.dialogResult = CloudManager::kResultDownload;
        downloader.manager->dialogClosed(nullptr, CloudManager::kTagDialog);
        downloader.services.boxResult = CloudManager::kBoxYes;
        downloader.manager->dialogClosed(nullptr, CloudManager::kTagDownloadWarning);
        downloader.services.timers.update(ZTime::fromMilliseconds(150));
        EXPECT_EQ(downloader.boxTags().back(), CloudManager::kTagReplaceSuccess);

        // The rest of the copy restored; the purchases file is this device's, as it was.
        EXPECT_EQ(device->files().at(b + "/game.xml"), save);
        if (c.devicePurchases)
            EXPECT_EQ(device->files().at(b + "/purchases.xml"), *c.devicePurchases);
        else
            EXPECT_EQ(device->files().count(b + "/purchases.xml"), 0u);
        for (const auto& file : device->files())
            EXPECT_EQ(file.first.find(b + "/."), std::string::npos) << "left behind: " << file.first;
    }
}

TEST_F(CloudAzuriteTest, TwoDevicesSyncingAtOnceLandOneUploadWhole)
{
    // Both start from no cloud copy (inserts), then both from the same version (replaces).
    for (bool fromCopy : {false, true}) {
        SCOPED_TRACE(fromCopy ? "both replace one version" : "both insert");
        const std::string saveA = noise(70000, fromCopy ? 3 : 5);
        const std::string saveB = noise(70000, fromCopy ? 4 : 6);
        device->setFile("/raceA/game.xml", saveA);
        device->setFile("/raceB/game.xml", saveB);
        CloudDevice a("/raceA", address, userId);
        CloudDevice b("/raceB", address, userId);
        for (CloudDevice* d : {&a, &b}) {
            d->activate();
            d->manager->download();
            d->settle();
            ASSERT_EQ(d->services.dialogs.size(), 1u);
            EXPECT_EQ(d->services.dialogs[0].cloud.mainElements > 0, fromCopy);
        }
        // both choose upload (over the copy they were shown) before either answer is read
        for (CloudDevice* d : {&a, &b}) {
            d->activate();
            d->services.dialogResult = CloudManager::kResultUpload;
            d->services.dialogHasCopy = fromCopy;
            d->services.boxResult = CloudManager::kBoxYes;
            d->manager->dialogClosed(nullptr, CloudManager::kTagDialog);
            if (fromCopy)
                d->manager->dialogClosed(nullptr, CloudManager::kTagUploadWarning);
            d->services.boxes.clear();
        }
        ASSERT_TRUE(pumpUntil(
            a.http,
            [&] {
                b.activate();
                b.http.update();
                a.activate();
                return !a.http.isBusy() && !b.http.isBusy();
            },
            20000ms));
        const bool aWon = a.boxTags() == std::vector<unsigned>{CloudManager::kTagUploadSuccess};
        const bool bWon = b.boxTags() == std::vector<unsigned>{CloudManager::kTagUploadSuccess};
        ASSERT_NE(aWon, bWon) << "exactly one upload lands";
        CloudDevice& loser = aWon ? b : a;
        EXPECT_EQ(loser.boxTags(), std::vector<unsigned>{CloudManager::kTagUploadError});

        const ofxHttpResponse stored = AzuriteTable(address).entity(userId);
        ASSERT_EQ(stored.status, 200);
        const CloudEntity entity = CloudEntity::read(stored.responseBody);
        EXPECT_GT(entity.saveText.size(), CloudManager::kPieceLength);
        // The archive is whole and holds the winner's save (entry times aside).
        const std::string archive = entity.archiveBytes();
        const std::string check = fromCopy ? "/checkCopy" : "/checkInsert";
        ASSERT_TRUE(SaveArchive(check).unpack(archive.data(), archive.size()));
        EXPECT_EQ(device->files().at(check + "/game.xml"), aWon ? saveA : saveB);
    }
}

TEST_F(CloudAzuriteTest, TheEmulatorKilledMidRequestIsAnErrorNotAHang)
{
    const char* command = std::getenv("VY_AZURITE_COMMAND");
    if (command == nullptr)
        GTEST_SKIP() << "VY_AZURITE_COMMAND is not set (tools/test.sh sets it)";
    // An emulator of our own on a free port, so the shared one stays up.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof any;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&any), &size), 0);
    const std::string port = std::to_string(ntohs(any.sin_port));
    ::close(probe);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0);
        execl(command, command, "--disableTelemetry", "--tableHost", "127.0.0.1", "--tablePort", port.c_str(),
              "--inMemoryPersistence", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string own = "http://127.0.0.1:" + port;
    ofxHttpResponse answer;
    for (int attempt = 0; attempt < 300 && answer.status != 201 && answer.status != 409; ++attempt) {
        std::this_thread::sleep_for(50ms);
        AzuriteTable admin(own);
        answer = admin.send(ofxHttpUtils::kPost, "/Tables", R"({"TableName":")" + std::string(kTable) + R"("})");
    }
    ASSERT_TRUE(answer.status == 201 || answer.status == 409) << "the emulator did not start";

    device->setFile("/killed/game.xml", noise(200000, 9));
    CloudDevice d("/killed", own, userId);
    d.activate();
    d.manager->doUpload({"game.xml"});
    for (int i = 0; i < 3; ++i)
        d.http.update(); // the request on its way
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto start = std::chrono::steady_clock::now();
    d.settle();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    // Whether the upload landed before the kill or not, the answer is one box, never none.
    ASSERT_EQ(d.services.boxes.size(), 1u);
    if (d.services.boxes[0].tag == CloudManager::kTagUploadError)
        SUCCEED();
    else
        EXPECT_EQ(d.services.boxes[0].tag, CloudManager::kTagUploadSuccess);

    d.services.boxes.clear();
    d.manager->setPromptOpen(false);
    d.manager->download();
    d.settle();
    EXPECT_FALSE(d.services.waiting);
    EXPECT_EQ(d.boxTags(), std::vector<unsigned>{CloudManager::kTagDownloadError});
}

} // namespace
