// A process killed at random points while downloaded saves replace the local ones, through
// the host device, must leave one whole save set after the next start's recovery: all the
// old files or all the new ones, each of them whole XML.

#include "CloudTestSupport.h"
#include "core/device/Device.h"
#include "core/time/Random.h"
#include "linux/HostDevice.h"
#include "support/ForkAndKill.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFiles = 16;
constexpr int kRounds = 10;

std::string fileName(int i)
{
    return "save_" + std::to_string(100 + i) + ".xml";
}

// Set `generation` of the saves: every file names its generation, and is large enough
// that a kill often lands inside a write.
std::string fileText(int i, int generation)
{
    return "<Save generation=\"" + std::to_string(generation) + "\" file=\"" + std::to_string(i) + "\">" +
           std::string(6000 + 37 * i, static_cast<char>('a' + generation % 26)) + "</Save>";
}

struct Folders {
    std::string resources;
    std::string documents;
    std::string cache;
};

// Downloads generation after generation and replaces the saves with each; tells the parent
// once the first replacement is down.
[[noreturn]] void replaceForEver(const Folders& folders, int readyFd, int first)
{
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    host::HostDevice::install({folders.resources, folders.documents, folders.cache});
    cloudtest::FakeCloudServices services(folders.documents);
    Config config;
    cloudtest::configureCloud(config, "");
    CloudManager manager(config, folders.documents);
    // The archives are built beside the documents, from a folder of their own.
    const std::string source = folders.cache + "/source";
    std::filesystem::create_directories(source);
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back(fileName(i));
    for (int generation = first;; ++generation) {
        for (int i = 0; i < kFiles; ++i)
            (void)Device::instance()->writeFile(source + "/" + fileName(i), fileText(i, generation));
        if (!manager.storeDownloaded(SaveArchive(source).pack(names, false)) || !manager.replaceSaves())
            ::_exit(3);
        if (generation == first) {
            const char ready = 'r';
            if (::write(readyFd, &ready, 1) != 1)
                ::_exit(2);
        }
    }
}

TEST(CloudReplaceCrashTest, KilledWhileReplacingLeavesOneWholeSet)
{
    testsupport::TempDir root;
    const Folders folders{(root.path() / "resources").string(), (root.path() / "documents").string(),
                          (root.path() / "cache").string()};
    for (const auto& folder : {folders.resources, folders.documents, folders.cache})
        std::filesystem::create_directories(folder);
    for (int i = 0; i < kFiles; ++i)
        testsupport::writeFileBytes(root.path() / "documents" / fileName(i), fileText(i, 0));

    Random::seed(17);
    // How many replacements after the first one each kill let finish.
    std::set<int> finished;
    for (int round = 0; round < kRounds; ++round) {
        // One replacement took about as long as the wait for the first: kill somewhere
        // within the next one or two.
        const testsupport::KillOutcome outcome =
            testsupport::forkAndKill([&](int readyFd) { replaceForEver(folders, readyFd, 1 + round * 1000); },
                                     testsupport::withinTwiceTheWait(3'000'000));
        ASSERT_TRUE(outcome.forked) << "round " << round;
        ASSERT_TRUE(outcome.started) << "round " << round << ": the first replacement did not finish";
        ASSERT_TRUE(outcome.killed) << "round " << round;

        // The next start settles what the kill left, before anything reads a save.
        testing::internal::CaptureStdout();
        host::HostDevice::install({folders.resources, folders.documents, folders.cache});
        (void)SaveArchive(folders.documents).recoverInterrupted();
        testing::internal::GetCapturedStdout();
        Device::setInstance(nullptr);

        std::set<std::string> seen;
        for (int i = 0; i < kFiles; ++i) {
            const std::string text = testsupport::readFileBytes(root.path() / "documents" / fileName(i));
            TiXmlDocument document;
            document.Parse(text.c_str());
            ASSERT_FALSE(document.Error()) << "round " << round << " " << fileName(i);
            const TiXmlElement* save = document.RootElement();
            ASSERT_NE(save, nullptr);
            seen.insert(save->Attribute("generation") ? save->Attribute("generation") : "");
            const int generation = std::atoi(save->Attribute("generation"));
            EXPECT_EQ(text, fileText(i, generation)) << "round " << round;
        }
        ASSERT_EQ(seen.size(), 1u) << "round " << round << ": the files come from different downloads";
        finished.insert(std::atoi(seen.begin()->c_str()) - (1 + round * 1000));
        for (const auto& entry : std::filesystem::directory_iterator(root.path() / "documents")) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name.rfind(SaveArchive::kStagedPrefix, 0), 0u) << name;
            EXPECT_NE(name, SaveArchive::kMarkerName);
        }
    }
    // The kills met the replacements at different points.
    EXPECT_GE(finished.size(), 2u);
}

} // namespace
