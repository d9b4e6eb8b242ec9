// A player process killed at random points while it plays and saves through the host
// device (its save writer thread) must leave a save that loads whole: the previous one or
// the new one.

#include "core/app/Application.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "linux/HostDevice.h"
#include "support/ForkAndKill.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kElements = 150;
constexpr int kRounds = 8;
constexpr const char* kSaveName = "crash_save.xml";

std::string elementName(int i)
{
    return "Element" + std::to_string(i);
}

// A chain: each element after the four Start ones comes from the two before it. Long
// names and many entries make each save large enough that a kill often lands inside it.
void writeEpisode(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::string elements = "<Elements>\n";
    std::string reactions;
    for (int i = 0; i < kElements; ++i) {
        elements += "<Element group=\"Group" + std::to_string(i % 12) + "\" tags=\"tag" + std::to_string(i) +
                    "\" jsondata=\"{&quot;n&quot;:" + std::to_string(i) + "}\">" + elementName(i) + "</Element>\n";
        if (i >= 4)
            reactions += elementName(i - 1) + "," + elementName(i - 2) + "," + elementName(i) + ",$made=+1\n";
    }
    elements += "</Elements>\n";
    testsupport::writeFileBytes(folder / "elements.xml", elements);
    testsupport::writeFileBytes(folder / "reactions.csv", reactions);
    std::string start;
    for (int i = 0; i < 4; ++i)
        start += "<Element>" + elementName(i) + "</Element>";
    testsupport::writeFileBytes(
        folder / "episode.xml",
        "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
        "<GameType>main</GameType><Save>" +
            std::string(kSaveName) + "</Save><Start>" + start + "</Start></Episode>");
}

struct Folders {
    std::string resources;
    std::string documents;
    std::string cache;
};

// The process killed by the test: plays random reactions on offer for ever, each one
// saved; a full reset (saved too) now and then. Tells the parent once its first save is
// down.
[[noreturn]] void play(const Folders& folders, int readyFd, std::uint32_t seed)
{
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    host::HostDevice::install({folders.resources, folders.documents, folders.cache});
    Application application;
    application.setDocumentsFolder(folders.documents);
    Application::setInstance(&application);
    LogicEpisode episode("crash");
    episode.load("lab/episode.xml");
    Game game;
    game.init(&episode);
    game.setSaveVersion(2);
    game.reset(Game::kResetLoad);
    Device::instance()->flushWrites(); // saves are written by the save writer thread
    const char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1)
        ::_exit(2);
    Random::seed(seed);
    for (unsigned made = 1;; ++made) {
        std::vector<ReactionSource> onOffer;
        for (const LogicReactionInfo& reaction : game.getReactionTable()) {
            bool available = true;
            for (const std::string& name : reaction.getSources())
                available = available && game.isElementAvailable(name);
            if (available)
                onOffer.push_back(reaction.getSources());
        }
        if (onOffer.empty() || made % 97 == 0) {
            game.reset(Game::kResetFull);
            continue;
        }
        const ReactionSource& pick = onOffer[Random::below(static_cast<std::uint32_t>(onOffer.size()))];
        game.tryReaction(pick);
        // As the frames after a combination do once its short delay is over.
        game.updatePendingSave(ZTime::fromSeconds(Game::kSaveDelaySeconds));
    }
}

std::size_t childCount(const TiXmlElement* root, const char* name)
{
    std::size_t count = 0;
    const TiXmlElement* list = root->FirstChildElement(name);
    for (const TiXmlElement* entry = list ? list->FirstChildElement() : nullptr; entry;
         entry = entry->NextSiblingElement())
        ++count;
    return count;
}

TEST(GameSaveCrashTest, KilledWhilePlayingLeavesASaveThatLoadsWhole)
{
    testsupport::TempDir root;
    const Folders folders{(root.path() / "resources").string(), (root.path() / "documents").string(),
                          (root.path() / "cache").string()};
    writeEpisode(root.path() / "resources" / "lab");
    const std::string savePath = folders.documents + "/" + kSaveName;

    Random::seed(61);
    std::set<std::string> seen;
    for (int round = 0; round < kRounds; ++round) {
        const testsupport::KillOutcome outcome = testsupport::forkAndKill(
            [&](int readyFd) { play(folders, readyFd, 1000 + static_cast<std::uint32_t>(round)); },
            [](std::chrono::microseconds) { return 1000 + static_cast<long long>(Random::below(60'000)); });
        ASSERT_TRUE(outcome.forked) << "round " << round;
        ASSERT_TRUE(outcome.started) << "round " << round << ": the player stopped before its first save";
        ASSERT_TRUE(outcome.killed) << "round " << round;

        // The save on disk is whole XML with every part in place.
        const std::string text = testsupport::readFileBytes(savePath);
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << "round " << round << ": " << document.ErrorDesc();
        const TiXmlElement* saved = document.RootElement();
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->ValueStr(), "Save") << "round " << round;
        ASSERT_NE(saved->FirstChildElement("Properties"), nullptr) << "round " << round;
        seen.insert(text);

        // And it loads whole, as the next start of the game does.
        testing::internal::CaptureStdout(); // the host's notes on its missing bundle files
        host::HostDevice::install({folders.resources, folders.documents, folders.cache});
        testing::internal::GetCapturedStdout();
        Application application;
        application.setDocumentsFolder(folders.documents);
        Application::setInstance(&application);
        {
            LogicEpisode episode("crash");
            episode.load("lab/episode.xml");
            Game game;
            game.init(&episode);
            game.setSaveVersion(2);
            testing::internal::CaptureStdout();
            game.reset(Game::kResetLoad);
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(log.find(kSaveName), std::string::npos) << "round " << round << ": " << log;
            EXPECT_EQ(game.getAllOpenedElements().size(), childCount(saved, "ElementList")) << "round " << round;
            EXPECT_EQ(game.getLastReactions().size(), childCount(saved, "LastReactions")) << "round " << round;
            EXPECT_EQ(game.getAllReactions().size(), childCount(saved, "AllReactions")) << "round " << round;
            EXPECT_FALSE(std::filesystem::exists(savePath + ".broken")) << "round " << round;
        }
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    // The player got on between kills, so the kills met different saves.
    EXPECT_GE(seen.size(), 2u);
}

} // namespace
