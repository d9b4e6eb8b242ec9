// An uploader killed at random points while it sends save sets to the table-storage emulator
// (Azurite) must leave the cloud entity whole, the old copy or the new one, and the local saves
// untouched. Skipped where no emulator address is given (VY_AZURITE_TABLE_URL).

#include "CloudTestSupport.h"
#include "core/time/Random.h"
#include "linux/HostDevice.h"
#include "online/CloudEntity.h"
#include "support/AzuriteTable.h"
#include "support/ForkAndKill.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::AzuriteTable;

constexpr int kUploadRounds = 10;
constexpr int kSetFiles = 3;

// One local save set: its folder, its files and the progress the device reports with it.
struct SaveSet {
    std::string name;
    GameProgress progress;
    std::string folder;
    std::map<std::string, std::string> files;
};

std::string setFileName(int i)
{
    return "upload_save_" + std::to_string(i) + ".xml";
}

// Letters that do not compress, so each archive travels in several pieces.
std::string setFileText(const std::string& set, int i)
{
    std::mt19937 random(static_cast<unsigned>(set[0]) * 131u + static_cast<unsigned>(i));
    std::string text;
    for (int n = 0; n < 30000; ++n)
        text += static_cast<char>('a' + random() % 26);
    return "<Save set=\"" + set + "\" file=\"" + std::to_string(i) + "\" n=\"" + text + "\"/>";
}

// One download (for the version to replace) and one upload of the set; false when the upload
// was not stored.
bool syncUp(CloudManager& manager, cloudtest::FakeCloudServices& services, ofxHttpUtils& http,
            const std::vector<std::string>& names)
{
    const auto settle = [&http, &manager] {
        while (http.isBusy()) {
            http.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A download is read off the frame; the application's timers apply it.
        while (manager.getHandler().isReadingAnswer()) {
            manager.getHandler().onTimer(ZTime());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    CloudServices::setInstance(&services);
    manager.setPromptOpen(false);
    services.boxes.clear();
    manager.download();
    settle();
    manager.setPromptOpen(false);
    manager.doUpload(names);
    settle();
    return !services.boxes.empty() && services.boxes.back().tag == CloudManager::kTagUploadSuccess;
}

// Uploads the two sets in turn for ever, each over the version it just downloaded; tells the
// parent once the first upload is stored.
[[noreturn]] void uploadForEver(const std::string& root, const std::string& address, const std::string& userId,
                                const std::vector<SaveSet>& sets, int readyFd)
{
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    // The shipped bundle settings name the game, and so the table; the copy adds the address.
    host::HostDevice::install(
        {cloudtest::resourcesWithCloudAddress(root, address), root + "/documents", root + "/cache"});
    Config config;
    cloudtest::configureCloud(config, address);
    ofxHttpUtils http;
    std::vector<std::string> names;
    for (int i = 0; i < kSetFiles; ++i)
        names.push_back(setFileName(i));
    std::vector<std::unique_ptr<cloudtest::FakeCloudServices>> services;
    std::vector<std::unique_ptr<CloudManager>> managers;
    for (const SaveSet& set : sets) {
        services.push_back(std::make_unique<cloudtest::FakeCloudServices>(set.folder));
        services.back()->userId = userId;
        services.back()->progress = set.progress;
        services.back()->httpObject = &http;
        managers.push_back(std::make_unique<CloudManager>(config, set.folder));
    }
    for (std::size_t turn = 0;; ++turn) {
        const std::size_t which = turn % sets.size();
        const bool stored = syncUp(*managers[which], *services[which], http, names);
        if (turn == 0) {
            const char ready = 'r';
            if (!stored || ::write(readyFd, &ready, 1) != 1)
                ::_exit(2);
        }
    }
}

TEST(CloudUploadCrashTest, KilledWhileUploadingLeavesOneWholeCloudCopyAndTheLocalSaves)
{
    const std::string address = AzuriteTable::addressFromEnvironment();
    if (address.empty())
        GTEST_SKIP() << "no table-storage emulator: VY_AZURITE_TABLE_URL is not set (tools/test.sh sets it)";
    testsupport::TempDir root;
    for (const char* folder : {"documents", "cache", "check"})
        std::filesystem::create_directories(root.path() / folder);
    std::vector<SaveSet> sets = {{"A", GameProgress(21, 4, 2), {}, {}}, {"B", GameProgress(34, 6, 1), {}, {}}};
    for (SaveSet& set : sets) {
        set.folder = (root.path() / "documents" / set.name).string();
        std::filesystem::create_directories(set.folder);
        for (int i = 0; i < kSetFiles; ++i) {
            set.files[setFileName(i)] = setFileText(set.name, i);
            testsupport::writeFileBytes(std::filesystem::path(set.folder) / setFileName(i), set.files[setFileName(i)]);
        }
    }
    // The tests' own requests end their thread before each fork: the child starts with none.
    const int made = AzuriteTable(address).createTable(AzuriteTable::kPlayerTable);
    ASSERT_TRUE(made == 201 || made == 204 || made == 409) << made;
    const std::string userId = std::to_string(200000000000ull + std::random_device()() % 700000000000ull);

    Random::seed(29);
    std::set<std::string> landed;
    for (int round = 0; round < kUploadRounds; ++round) {
        // The first upload took about as long as the wait for it: kill within the next one or two.
        const testsupport::KillOutcome outcome =
            testsupport::forkAndKill([&](int readyFd) { uploadForEver(root.str(), address, userId, sets, readyFd); },
                                     testsupport::withinTwiceTheWait(5'000'000));
        ASSERT_TRUE(outcome.forked) << "round " << round;
        ASSERT_TRUE(outcome.started) << "round " << round << ": the first upload was not stored";
        ASSERT_TRUE(outcome.killed) << "round " << round;

        // The cloud holds one whole set: its archive reads back as one set's files, beside
        // that set's progress.
        const ofxHttpResponse stored = AzuriteTable(address).entity(userId);
        ASSERT_EQ(stored.status, 200) << "round " << round;
        const CloudEntity entity = CloudEntity::read(stored.responseBody);
        ASSERT_TRUE(entity.isUsable()) << "round " << round;
        const std::string archive = entity.archiveBytes();
        const std::string check = (root.path() / "check" / std::to_string(round)).string();
        std::filesystem::create_directories(check);
        testing::internal::CaptureStdout();
        host::HostDevice::install(
            {testsupport::resourcesDir().string(), root.str() + "/documents", root.str() + "/cache"});
        const bool unpacked = SaveArchive(check).unpack(archive.data(), archive.size());
        Device::setInstance(nullptr);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(unpacked) << "round " << round << ": the cloud archive is not whole";
        const SaveSet* match = nullptr;
        for (const SaveSet& set : sets)
            if (entity.progress == set.progress)
                match = &set;
        ASSERT_NE(match, nullptr) << "round " << round << ": the cloud progress is neither set's";
        for (const auto& [name, text] : match->files)
            EXPECT_EQ(testsupport::readFileBytes(std::filesystem::path(check) / name), text)
                << "round " << round << " " << name << ": not set " << match->name;
        landed.insert(match->name);

        // The uploader never wrote a local save.
        for (const SaveSet& set : sets) {
            std::set<std::string> saves;
            for (const auto& entry : std::filesystem::directory_iterator(set.folder))
                if (entry.path().extension() == ".xml")
                    saves.insert(entry.path().filename().string());
            EXPECT_EQ(saves.size(), set.files.size()) << "round " << round << " set " << set.name;
            for (const auto& [name, text] : set.files)
                EXPECT_EQ(testsupport::readFileBytes(std::filesystem::path(set.folder) / name), text)
                    << "round " << round << " set " << set.name << " " << name;
        }
    }
    // The kills met uploads of both sets.
    EXPECT_EQ(landed.size(), 2u);
}

} // namespace
