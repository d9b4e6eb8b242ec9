// Scheduling the notices when the game loses focus (LocalNotificationManager::scheduleAll) on
// the host device, which writes each notice to its file: on our shipped game and reminder
// texts, and on a generated game of 5,000 elements with half of them opened. Goal: under 5 ms
// each.

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/time/Random.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "linux/HostDevice.h"
#include "online/LocalNotificationManager.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The first half, 0 to 2499, starts opened.
constexpr int kElements = 5000;
// Elements without a reaction of their own. It must be at least 2, because a reaction reaches back
// to i - 2.
constexpr int kBasics = 4;

// Creates the missing folders first. The stream is a temporary, so the file is closed, and its
// text handed to the system, by the time this returns.
void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The one spelling shared by the element list, the reactions, the start list and the reminders,
// which have to match. It has no comma, so it can stand unquoted in the CSV.
std::string elementName(int i)
{
    return "Element " + std::to_string(i);
}

// One unlocked main game: four basics, and every further element made of the two before it;
// the first half opened. Our reminder texts, with groups for the game and two of its elements.
void writeGeneratedResources(const fs::path& root)
{
    std::string elements = "<Elements>";
    std::string reactions;
    std::string start;
    for (int i = 0; i < kElements; ++i) {
        // Twenty groups, Group0 to Group19, of 250 elements each.
        elements += "<Element group=\"Group" + std::to_string(i % 20) + "\">" + elementName(i) + "</Element>";
        // Two sources, then the result: i = 4 gives "Element 3,Element 2,Element 4". With 0 to
        // 2499 opened, only Element 2500 can be made as something new; 2501 already needs 2500.
        if (i >= kBasics)
            reactions += elementName(i - 1) + "," + elementName(i - 2) + "," + elementName(i) + "\n";
        if (i < kElements / 2)
            start += "<Element>" + elementName(i) + "</Element>";
    }
    writeText(root / "data/big/elements.xml", elements + "</Elements>");
    writeText(root / "data/big/reactions.csv", reactions);
    writeText(root / "data/big/big.xml", "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">"
                                         "reactions.csv</Reactions><GameType>main</GameType><Save>big_save.xml</Save>"
                                         "<Start>" +
                                             start + "</Start></Episode>");
    // The package name "big" is also the episode name in the reminders below, so the two have to
    // change together.
    writeText(root / kGameFilePath, "<Game><Package name=\"big\" file=\"big/big.xml\" unlocked=\"1\"/></Game>");
    // Elements 10 and 20 lie in the opened half. With fewer than 42 elements in all, Element 20
    // would no longer be opened at the start.
    writeText(root / LocalNotificationManager::kFileName,
              "<Notifications><Interval value=\"3600\"/><Interval value=\"86400\"/>"
              "<Episode name=\"0\"><Notification text=\"NOTIFY_START_\" action=\"CONFIRM_NOTIFY_START_\"/></Episode>"
              "<Episode name=\"big\"><Notification text=\"NOTIFY_GARDEN_\" action=\"CONFIRM_NOTIFY_GARDEN_\"/>"
              "</Episode><Episode name=\"" +
                  elementName(10) +
                  "\" element=\"1\"><Notification text=\"NOTIFY_LIFE_\" action=\"CONFIRM_NOTIFY_LIFE_\"/></Episode>"
                  "<Episode name=\"" +
                  elementName(20) +
                  "\" element=\"1\"><Notification text=\"NOTIFY_STORM_\" action=\"CONFIRM_NOTIFY_STORM_\"/>"
                  "</Episode></Notifications>");
    // The World opens its texts under the same root, so the generated game needs its own copy of
    // them.
    fs::copy(testsupport::resourcesDir() / "localization", root / "localization", fs::copy_options::recursive);
}

// The game flow, the texts and the manager over a resources folder, on the host device.
class World {
public:
    explicit World(const std::string& resources)
        : m_device(host::HostDevice::install({resources, m_documents.str(), m_documents.str() + "/cache"}))
    {
        // Fixes the time zone, so local times come out the same on every machine.
        setenv("TZ", "UTC", 1);
        m_application.setDocumentsFolder(m_documents.str());
        Application::setInstance(&m_application);
        m_application.createConfig();
        // Set explicitly, so the run does not depend on the option's default.
        m_application.getConfig()->setULong(cfg::kOptionsNotifications, 1);
        m_flow = std::make_unique<GameFlow>();
        m_flow->load();
        m_flow->switchToGame(m_flow->getGamePackages().getMainGameName());
        // Both generators get a fixed seed, so random choices repeat from run to run.
        Random::seed(7);
        std::srand(7);
        m_texts = std::make_unique<Localization>(resources + "/localization", "EN");
        CharsetRetriever charset;
        m_texts->setLanguage("EN", charset);
        LocalNotificationManager::Sources sources;
        // Looks the flow up at each call through this, so the World must not move, and the manager
        // has to go before the flow does.
        sources.gameFlow = [this] { return m_flow.get(); };
        m_notices = std::make_unique<LocalNotificationManager>(m_device, m_application.getConfig(), m_texts.get(),
                                                               std::move(sources));
        std::string text;
        // If the file cannot be read, the manager is left without reminders and the run goes on;
        // the "notices" counter is the place to look.
        if (m_device.readResourceFile(LocalNotificationManager::kFileName, text))
            m_notices->load(text, LocalNotificationManager::kFileName);
    }
    ~World()
    {
        // The manager goes first, since it holds the device, the configuration and the texts and
        // reaches the flow. Pending writes are flushed while the documents folder still exists,
        // and the global pointers are cleared before the application is destroyed with the other
        // members.
        m_notices.reset();
        m_flow.reset();
        m_device.flushWrites();
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // One focus loss after a return: the notices of the last one cancelled first, untimed.
    void run(benchmark::State& state)
    {
        std::size_t scheduled = 0;
        for (auto _ : state) {
            // Stays out of the result: with UseManualTime only the span given to SetIterationTime
            // counts, and that is expected in seconds.
            m_notices->cancelAll();
            const auto start = std::chrono::steady_clock::now();
            m_notices->scheduleAll();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::string file;
        // Counts the "body" keys in the notices file, read once after the loop, so the figure is
        // for the last scheduling and not a sum. An unreadable file gives 0.
        if (m_device.readFile(m_documents.str() + "/" + host::HostDevice::kNotificationsFileName, file))
            for (std::size_t at = file.find("\"body\""); at != std::string::npos; at = file.find("\"body\"", at + 1))
                ++scheduled;
        state.counters["notices"] = static_cast<double>(scheduled);
    }

private:
    // Must stay the first member: the initializer of m_device already uses its path, and being
    // destroyed last it outlives everything that writes there.
    testsupport::TempDir m_documents;
    host::HostDevice& m_device;
    Application m_application;
    std::unique_ptr<GameFlow> m_flow;
    std::unique_ptr<Localization> m_texts;
    std::unique_ptr<LocalNotificationManager> m_notices;
};

void BM_ScheduleAllShipped(benchmark::State& state)
{
    World world(testsupport::resourcesDir().string());
    world.run(state);
}
BENCHMARK(BM_ScheduleAllShipped)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScheduleAllGenerated5000(benchmark::State& state)
{
    // Declared before the World, so the folder is removed only after the World is gone. It is
    // filled first because the World's constructor loads the game from it.
    testsupport::TempDir resources;
    writeGeneratedResources(resources.path());
    World world(resources.str());
    world.run(state);
}
BENCHMARK(BM_ScheduleAllGenerated5000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
