// The game binary with our game server on loopback, pointed at it through the per-user
// settings: the start announces itself (signed start_game, then get_config, whose key lands
// in the settings), every main-menu visit and every return to the game asks for the reward, a
// total grown by 50 over the booked one adds 50 free mana once (shown in the reward box, which
// the player closes), and the statistics queue is
// written when the window loses its focus and sent when it is back.

#include "GameRunSupport.h"

#include "core/config/Config.h"
#include "linux/HostWindow.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using gamerun::GameRun;
using gamerun::runGame;
using testsupport::GameServer;

// The per-user settings file as "key value" lines.
std::map<std::string, std::string> settings(const std::filesystem::path& file)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(testsupport::readFileBytes(file.string()));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        values[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return values;
}

struct Shape {
    const char* size;
    // With the server: its reward box over the main menu is closed first.
    const char* input;
    // Offline: the same visits at the same frames, with no box to close.
    const char* offlineInput;
    // The mana counter of the status bar: its first two digits, then the last two.
    gamerun::PixelBox leading;
    gamerun::PixelBox trailing;
    // The menu's buttons and offer, below the sky whose twinkles follow the random draws.
    gamerun::PixelBox controls;
};

// Runs the replay with the per-user settings given, for 260 frames; the screenshots of frame 30
// (the main menu's first moments) and 250.
GameRun play(const testsupport::TempDir& dir, const Shape& shape, const char* replay, const std::string& userSettings,
             host::Pixels& first, host::Pixels& last)
{
    std::filesystem::create_directories(dir.path() / "docs");
    {
        std::ofstream user(dir.path() / "docs" / "config.txt");
        user << userSettings;
    }
    const std::string input = std::string(VY_TEST_DATA_DIR) + "/linux/flow/" + replay;
    const std::string early = (dir.path() / "early.png").string();
    const std::string shot = (dir.path() / "after.png").string();
    GameRun run = runGame(dir, std::string("--frames 260 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                   input + "' --screenshot-at 30:" + early + " --screenshot-at 250:" + shot);
    EXPECT_TRUE(host::readPng(early, first)) << run.output;
    EXPECT_TRUE(host::readPng(shot, last)) << run.output;
    return run;
}

// The offline replay of a shape, run once a process: the tests compare their runs with it.
struct OfflineRun {
    GameRun run;
    host::Pixels early;
    host::Pixels last;
};
const OfflineRun& offlineReplay(const Shape& shape)
{
    static std::map<std::string, OfflineRun> runs;
    auto it = runs.find(shape.size);
    if (it == runs.end()) {
        testsupport::TempDir dir;
        OfflineRun run;
        run.run = play(dir, shape, shape.offlineInput, "social_net_reward_mana_total 100\n", run.early, run.last);
        it = runs.emplace(shape.size, std::move(run)).first;
    }
    return it->second;
}

class OnlineBinaryTest : public testing::TestWithParam<Shape> { };

TEST_P(OnlineBinaryTest, StartAnnouncesItselfAndEachMainMenuVisitCollectsTheReward)
{
    // Offline: the same replay without addresses, for the picture without the reward.
    const OfflineRun& offlineRun = offlineReplay(GetParam());
    const GameRun& alone = offlineRun.run;
    const host::Pixels& offlineEarly = offlineRun.early;
    const host::Pixels& offline = offlineRun.last;
    ASSERT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_NE(alone.output.find("the game is offline"), std::string::npos) << alone.output;

    testsupport::TempDir dir;
    // The game's key: the bundled settings leave the built-in one.
    GameServer server(Config::sharedKey());
    server.script("get_config", {200, "survata_multiplier 6\n", {}, false});
    server.setRewardTotal(150);
    host::Pixels onlineEarly;
    host::Pixels online;
    const GameRun run = play(dir, GetParam(), GetParam().input,
                             "server_config_url " + server.url("/vimbleyorn/config.php") + "\nserver_stats_url " +
                                 server.url() + "\nsocial_net_reward_mana_total 100\n",
                             onlineEarly, online);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<GameServer::Request> requests = server.requests();
    ASSERT_GE(requests.size(), 2u) << run.output;
    EXPECT_EQ(requests[0].command, "start_game");
    EXPECT_EQ(requests[1].command, "get_config");
    for (const GameServer::Request& request : requests)
        EXPECT_TRUE(request.signatureValid) << request.target;
    EXPECT_EQ(server.requests("reward").size(), 3u) << "two main-menu visits and a return";
    // The focus loss queued the close event and wrote the queue; back in front it went out, and
    // the end of the run wrote the queue as it then was: empty.
    const std::string queue = testsupport::readFileBytes((dir.path() / "docs" / "statistics.xml").string());
    EXPECT_EQ(queue.find("<Form"), std::string::npos) << queue;
    // The mapped game events go out too; the close event went out once.
    int closes = 0;
    for (const GameServer::Request& stat : server.requests("stat"))
        closes += GameServer::queryValue(stat.target, "event") == "STAT_APPLICATION_CLOSE" ? 1 : 0;
    EXPECT_EQ(closes, 1) << run.output;
    EXPECT_NE(run.output.find("screen shown: Options"), std::string::npos) << run.output;

    const std::map<std::string, std::string> saved = settings(dir.path() / "docs" / "config.txt");
    EXPECT_EQ(saved.count("survata_multiplier") ? saved.at("survata_multiplier") : "", "6") << "get_config's key";
    EXPECT_EQ(saved.count("social_net_reward_mana_total") ? saved.at("social_net_reward_mana_total") : "", "150");
    EXPECT_NE(run.output.find("Reward answer: the server's total 150 grants 50 mana."), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("grants 50 mana.", run.output.find("grants 50 mana.") + 1), std::string::npos)
        << "granted once";
    EXPECT_EQ(run.output.find(Config::sharedKey()), std::string::npos) << "the key is never logged";

    // The reward box stood over the main menu, dimming it, before the player closed it.
    EXPECT_GT(gamerun::changedShare(offlineEarly, onlineEarly), 0.5);
    // The box closed, the counter reads 1050 instead of 1000: its last digits changed, its first
    // ones and the menu did not. The box's effects drew random numbers, so the sky's twinkles
    // and the title's sparkles are elsewhere: small spots over the whole picture.
    ASSERT_EQ(online.width, offline.width);
    ASSERT_EQ(online.height, offline.height);
    const double trailing = gamerun::changedShare(offline, online, GetParam().trailing);
    const double leading = gamerun::changedShare(offline, online, GetParam().leading);
    const double controls = gamerun::changedShare(offline, online, GetParam().controls);
    const double whole = gamerun::changedShare(offline, online);
    EXPECT_GT(trailing, 0.05);
    EXPECT_EQ(leading, 0.0);
    EXPECT_LT(controls, 0.002);
    EXPECT_LT(whole, 0.04);
}

// Numbers from the server as a player sees them: a total past what a good holds is refused and
// logged, and the counter reads 1000 as it does offline (it once read "-1"); a grant of three
// billion is booked whole, shown in the reward box (once cut to 2147483647), and counted.
TEST_P(OnlineBinaryTest, ARewardPastWhatAGoodHoldsIsRefusedAndThreeBillionIsBookedWhole)
{
    const OfflineRun& offlineRun = offlineReplay(GetParam());
    const host::Pixels& offlineEarly = offlineRun.early;
    const host::Pixels& offline = offlineRun.last;
    ASSERT_EQ(offlineRun.run.exitCode, 0) << offlineRun.run.output;

    struct Case {
        const char* total;
        bool granted;
        const char* log;
    };
    const Case cases[] = {
        {"18446744073709551615", false,
         "Reward answer: \"18446744073709551615\" is not a whole number of mana from 0 to 9223372036854775807"},
        {"3000000100", true, "Reward answer: the server's total 3000000100 grants 3000000000 mana."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        testsupport::TempDir dir;
        GameServer server(Config::sharedKey());
        server.script("reward", {200, c.total, {}, false});
        host::Pixels early;
        host::Pixels last;
        // The refused total replays the offline visits: no box stands over the menu to close.
        const GameRun run = play(dir, GetParam(), c.granted ? GetParam().input : GetParam().offlineInput,
                                 "server_config_url " + server.url("/vimbleyorn/config.php") + "\nserver_stats_url " +
                                     server.url() + "\nsocial_net_reward_mana_total 100\n",
                                 early, last);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(server.requests("reward").size(), 3u) << run.output;
        EXPECT_NE(run.output.find(c.log), std::string::npos) << run.output;
        const std::map<std::string, std::string> saved = settings(dir.path() / "docs" / "config.txt");
        const std::string free = saved.count("initgame_params_mana") ? saved.at("initgame_params_mana") : "";
        const std::string booked =
            saved.count("social_net_reward_mana_total") ? saved.at("social_net_reward_mana_total") : "";
        if (c.granted) {
            EXPECT_EQ(booked, c.total);
            EXPECT_EQ(free, "3000001000");
            // All of it was announced in the one box (a box cut to 2147483647 left the rest waiting).
            const std::string waiting =
                saved.count("social_net_reward_mana_temp") ? saved.at("social_net_reward_mana_temp") : "0";
            EXPECT_EQ(waiting, "0");
            EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
            // The box stood over the menu; closed, the counter's ten digits reach far left of
            // where "1000" began (a "-1" would not).
            EXPECT_GT(gamerun::changedShare(offlineEarly, early), 0.5);
            const gamerun::PixelBox left{GetParam().leading.x0 - 60, GetParam().leading.y0, GetParam().leading.x0,
                                         GetParam().leading.y1};
            EXPECT_GT(gamerun::changedShare(offline, last, left), 0.2);
        } else {
            EXPECT_EQ(booked, "100");
            EXPECT_TRUE(free.empty() || free == "1000") << free;
            // No box, and the counter reads 1000 as offline.
            EXPECT_LT(gamerun::changedShare(offlineEarly, early, GetParam().controls), 0.002);
            EXPECT_EQ(gamerun::changedShare(offline, last, GetParam().leading), 0.0);
            EXPECT_EQ(gamerun::changedShare(offline, last, GetParam().trailing), 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnlineBinaryTest,
                         testing::Values(Shape{"1024x768",
                                               "server_reward_1024x768.txt",
                                               "menu_visits_offline_1024x768.txt",
                                               {958, 20, 982, 46},
                                               {982, 20, 1008, 46},
                                               {0, 430, 1024, 768}},
                                         Shape{"768x1024",
                                               "server_reward_768x1024.txt",
                                               "menu_visits_offline_768x1024.txt",
                                               {702, 20, 726, 46},
                                               {726, 20, 752, 46},
                                               {0, 560, 768, 1024}}),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

// A get_config answer may set only what a server sets, as plain text: stray bytes, the
// player's goods and booked total, and the addresses are refused and logged, the rest lands,
// and the next start reads the settings whole (they were set aside and lost before).
TEST(OnlineServerSettings, AHostileConfigAnswerSetsOnlyServerSettings)
{
    testsupport::TempDir dir;
    GameServer server(Config::sharedKey());
    server.script("get_config", {200,
                                 "survata_multiplier 6\n"
                                 "social_net_reward_mana_total 999999\n"
                                 "initgame_params_mana 999999\n"
                                 "server_stats_url http://203.0.113.9/stats.php\n"
                                 "facebook_graph_url http://203.0.113.9\n"
                                 "social_net_facebook_app_secret 0123\n"
                                 "chest_timer_duration 2\xff\xfe\n"
                                 "support_url https://support.example/\x01x\n"
                                 "made_up_key 1\n",
                                 {},
                                 false});
    server.setRewardTotal(100);
    std::filesystem::create_directories(dir.path() / "docs");
    const std::string own = "server_config_url " + server.url("/vimbleyorn/config.php") + "\nserver_stats_url " +
                            server.url() + "\nsocial_net_reward_mana_total 100\ninitgame_params_mana 1234\n";
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", own);
    const GameRun run = runGame(dir, "--frames 150 --seed 1 --log notice --size 1024x768");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(server.requests("get_config").size(), 1u) << run.output;

    const std::map<std::string, std::string> saved = settings(dir.path() / "docs" / "config.txt");
    EXPECT_EQ(saved.count("survata_multiplier") ? saved.at("survata_multiplier") : "", "6") << run.output;
    EXPECT_EQ(saved.at("social_net_reward_mana_total"), "100");
    EXPECT_EQ(saved.at("initgame_params_mana"), "1234");
    EXPECT_EQ(saved.at("server_stats_url"), server.url());
    for (const char* refused :
         {"facebook_graph_url", "social_net_facebook_app_secret", "chest_timer_duration", "support_url", "made_up_key"})
        EXPECT_EQ(saved.count(refused), 0u) << refused;
    for (const char* key : {"social_net_reward_mana_total", "initgame_params_mana", "server_stats_url",
                            "facebook_graph_url", "made_up_key"})
        EXPECT_NE(run.output.find(std::string("server configuration: ") + key + " is not a setting the server may set"),
                  std::string::npos)
            << key << "\n"
            << run.output;
    for (const char* key : {"chest_timer_duration", "support_url"})
        EXPECT_NE(run.output.find(std::string("server configuration: the line of \"") + key +
                                  "\" is not plain UTF-8 text"),
                  std::string::npos)
            << key;

    // The next start reads the file whole: nothing is set aside.
    const GameRun next = runGame(dir, "--frames 20 --seed 1 --log notice --size 1024x768");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.output.find("is damaged"), std::string::npos) << next.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "docs" / "config.txt.broken"));
    EXPECT_EQ(settings(dir.path() / "docs" / "config.txt").at("initgame_params_mana"), "1234");
}

// A get_config answer near the answer cap is read on a thread of its own: the run goes on
// (a headless frame waits for the read) and the answer's last word on a key lands whole.
TEST(OnlineServerSettings, ALargeConfigAnswerIsReadOffTheFrameAndLands)
{
    testsupport::TempDir dir;
    GameServer server(Config::sharedKey());
    std::string answer;
    while (answer.size() < (3u << 20) + (1u << 19))
        answer += "survata_multiplier 6\n";
    answer += "survata_multiplier 7\n";
    server.script("get_config", {200, answer, {}, false});
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "server_config_url " +
                                                                        server.url("/vimbleyorn/config.php") +
                                                                        "\nserver_stats_url " + server.url() + "\n");
    const GameRun run = runGame(dir, "--frames 150 --seed 1 --log notice --size 1024x768");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(server.requests("get_config").size(), 1u) << run.output;
    EXPECT_EQ(run.output.find("is larger than"), std::string::npos) << "under the cap";
    const std::map<std::string, std::string> saved = settings(dir.path() / "docs" / "config.txt");
    EXPECT_EQ(saved.count("survata_multiplier") ? saved.at("survata_multiplier") : "", "7") << run.output;
}

// The game started headless in the background with the flags; its output goes to
// dir/output.txt. The shell execs it, so the process id is the game's.
pid_t startGame(const testsupport::TempDir& dir, const std::string& flags)
{
    const std::string command = "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                std::string(VY_GAME_BINARY) + "' --headless --draw-shots-only --documents '" +
                                dir.str() + "/docs' --cache '" + dir.str() + "/cache' " + flags + " >'" +
                                (dir.path() / "output.txt").string() + "' 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The exit status once the process has ended; killed after a minute.
int waitForEnd(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 600; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return status;
}

// A desktop ends the game with SIGTERM; the events the failing server did not take were lost,
// as only a focus loss wrote them. The signal is a clean quit, and the queue is written.
TEST(OnlineStatistics, AQuitSignalKeepsTheEventsTheFailingServerDidNotTake)
{
    testsupport::TempDir dir;
    GameServer server(Config::sharedKey());
    server.script("stat", {500, "", {}, false});
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "server_config_url " +
                                                                        server.url("/vimbleyorn/config.php") +
                                                                        "\nserver_stats_url " + server.url() + "\n");
    const pid_t game = startGame(dir, "--frames 1000000 --seed 1 --log notice --size 1024x768");
    ASSERT_GT(game, 0);
    bool refused = false;
    for (int i = 0; i < 600 && !refused; ++i) {
        refused = !server.requests("stat").empty();
        if (!refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(game, SIGTERM);
    const int status = waitForEnd(game);
    const std::string output = testsupport::readFileBytes(dir.path() / "output.txt");
    ASSERT_TRUE(refused) << "no statistics were sent\n" << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;
    EXPECT_NE(output.find("peak resident memory"), std::string::npos) << "the game ended its own way\n" << output;
    const std::string queue = testsupport::readFileBytes(dir.path() / "docs" / "statistics.xml");
    EXPECT_NE(queue.find("<Form"), std::string::npos) << queue;
    EXPECT_NE(queue.find("cmd=stat"), std::string::npos) << queue;
}

} // namespace
