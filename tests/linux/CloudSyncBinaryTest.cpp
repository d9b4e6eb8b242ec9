// The cloud saves reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: on this host nobody is logged in to
// Facebook, so the main menu's cloud button opens the cloud dialog of an unknown cloud, with
// the device's progress, the login button and grey upload and download; its close button
// takes it away again, and its grey upload explains in a box that leads back to it. With a
// login an earlier run stored, the emulator (Azurite, skipped without VY_AZURITE_TABLE_URL) and
// a Graph fixture on loopback, the cloud copy is downloaded over the local saves, all but the
// purchases file, which stays this device's: the next start grants none of the copy's purchases.
#include "GameRunSupport.h"

#include "core/app/SaveArchive.h"
#include "core/codec/Base64.h"
#include "core/config/Config.h"
#include "online/CloudManager.h"
#include "support/AzuriteTable.h"
#include "support/FakeDevice.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using gamerun::GameRun;
using gamerun::PixelBox;

struct Shape {
    const char* name;
    const char* size;
    PixelBox cloudButton; // on the main menu
    PixelBox panel;       // the dialog's paper, between the columns' titles and the lines
    PixelBox facebook;    // the login button
    PixelBox upload;      // the grey upload button, its face under the text
    PixelBox download;
    PixelBox infoButton; // the middle button of the info box
    PixelBox badge;      // on the cloud button's corner
    PixelBox mainCount;  // the device column's main-game count; the cloud's is kColumnShift right
    PixelBox yes;        // the yes/no box's left button, beside its text
    PixelBox no;
    PixelBox boxClose; // the one-button box's button, beside its text
    PixelBox mana;     // the main menu's mana counter
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

// The dialog's origin: (212, 184) in the landscape window, (84, 312) in the portrait one.
constexpr PixelBox inDialog(int x, int y, int x0, int y0, int x1, int y1)
{
    return {x + x0, y + y0, x + x1, y + y1};
}

// A button face of the message box whose origin is (x, y): (262, 234) in the landscape window,
// (134, 362) in the portrait one; the face's left end is x0 in.
constexpr PixelBox inBox(int x, int y, int x0)
{
    return {x + x0, y + 232, x + x0 + 32, y + 270};
}

constexpr int kColumnShift = 270;

const Shape kShapes[] = {
    {"Landscape",
     "1024x768",
     {300, 622, 364, 680},
     inDialog(212, 184, 300, 96, 560, 124),
     inDialog(212, 184, 350, 280, 530, 310),
     inDialog(212, 184, 100, 368, 240, 376),
     inDialog(212, 184, 360, 368, 500, 376),
     {452, 462, 572, 500},
     {350, 612, 370, 632},
     inDialog(212, 184, 36, 194, 58, 216),
     inBox(262, 234, 48),
     inBox(262, 234, 328),
     inBox(262, 234, 188),
     {940, 28, 1004, 60}},
    {"Portrait",
     "768x1024",
     {28, 800, 92, 860},
     inDialog(84, 312, 300, 96, 560, 124),
     inDialog(84, 312, 350, 280, 530, 310),
     inDialog(84, 312, 100, 368, 240, 376),
     inDialog(84, 312, 360, 368, 500, 376),
     {324, 590, 444, 628},
     {78, 790, 98, 810},
     inDialog(84, 312, 36, 194, 58, 216),
     inBox(134, 362, 48),
     inBox(134, 362, 328),
     inBox(134, 362, 188),
     {684, 28, 748, 60}},
};

constexpr int kMenuFrame = 50;
constexpr int kDialogFrame = 120;
constexpr int kGoneFrame = 200;

const auto kSkyBlue = [](std::uint32_t p) {
    return gamerun::channel(p, 2) > 150 && gamerun::channel(p, 2) > gamerun::channel(p, 0) + 40;
};
const auto kFacebookBlue = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return b > 130 && b > r + 60 && g < b;
};
const auto kPaper = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return r > 200 && g > 180 && b > 130 && r >= b;
};
const auto kGreen = [](std::uint32_t p) {
    const int g = gamerun::channel(p, 1);
    return g > 110 && g > gamerun::channel(p, 0) + 40 && g > gamerun::channel(p, 2) + 40;
};
const auto kBadgeRed = [](std::uint32_t p) {
    return gamerun::channel(p, 0) > 150 && gamerun::channel(p, 1) < 110 && gamerun::channel(p, 2) < 110;
};
const auto kGrey = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return r > 110 && r < 200 && std::abs(r - g) < 14 && std::abs(r - b) < 20;
};

class CloudSyncBinary : public testing::TestWithParam<Shape> {
protected:
    GameRun run(const std::string& input, int frames, std::initializer_list<int> shots, const std::string& flags = "")
    {
        const std::string path =
            (testsupport::dataDir() / "linux" / "input" / (input + "_" + GetParam().size + ".txt")).string();
        return gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --seed 4 --log notice --size " +
                                         GetParam().size + " --input '" + path + "'" +
                                         gamerun::screenshotFlags(dir, shots) + flags);
    }

    // A copy of the bundled resources whose bundle settings name the Graph and the cloud table
    // addresses: addresses that carry the login token or the table signatures come from the
    // bundle alone.
    std::string bundleWithAddresses(const std::string& graphAddress, const std::string& cloudAddress)
    {
        const std::filesystem::path resources = dir.path() / "resources";
        std::filesystem::copy(testsupport::resourcesDir(), resources, std::filesystem::copy_options::recursive);
        const std::filesystem::path settings = resources / "data" / "bundle_settings.json";
        std::string text = testsupport::readFileBytes(settings);
        text.insert(text.find('{') + 1, "\n    \"facebook_graph_url\": \"" + graphAddress +
                                            "\",\n    \"social_net_cloud_address\": \"" + cloudAddress + "\",");
        testsupport::writeFileBytes(settings, text);
        return " --resources '" + resources.string() + "'";
    }

    testsupport::TempDir dir;
};

TEST_P(CloudSyncBinary, WithoutALoginTheCloudButtonOpensTheNoFacebookDialog)
{
    const Shape& shape = GetParam();
    const GameRun game = run("cloud_no_facebook", 230, {kMenuFrame, kDialogFrame, kGoneFrame});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);

    const host::Pixels menu = gamerun::readShot(dir, kMenuFrame);
    const host::Pixels dialog = gamerun::readShot(dir, kDialogFrame);
    const host::Pixels gone = gamerun::readShot(dir, kGoneFrame);
    EXPECT_GT(gamerun::shareOf(menu, shape.cloudButton, kSkyBlue), 0.35) << "the cloud button";
    EXPECT_LT(gamerun::shareOf(menu, shape.panel, kPaper), 0.05) << "no dialog yet";
    // A fresh save holds nothing the first garden did not start with: no badge invites a sync.
    EXPECT_LT(gamerun::shareOf(menu, shape.badge, kBadgeRed), 0.05) << "no badge on a fresh save";

    EXPECT_GT(gamerun::shareOf(dialog, shape.panel, kPaper), 0.8) << "the dialog's paper";
    EXPECT_GT(gamerun::shareOf(dialog, shape.facebook, kFacebookBlue), 0.6) << "the login button";
    EXPECT_GT(gamerun::shareOf(dialog, shape.upload, kGrey), 0.5) << "upload is grey";
    EXPECT_GT(gamerun::shareOf(dialog, shape.download, kGrey), 0.5) << "download is grey";

    EXPECT_LT(gamerun::shareOf(gone, shape.panel, kPaper), 0.05) << "closed";
    EXPECT_LT(gamerun::shareOf(gone, shape.facebook, kFacebookBlue), 0.05);
    EXPECT_GT(gamerun::shareOf(gone, shape.cloudButton, kSkyBlue), 0.35) << "back on the main menu";
    EXPECT_LT(gamerun::shareOf(gone, shape.badge, kBadgeRed), 0.05) << "still no badge";
}

// The grey upload explains itself in an info box; its button leads back to the dialog, so the
// player is never left without a way on.
TEST_P(CloudSyncBinary, TheGreyUploadExplainsAndLeadsBackToTheDialog)
{
    const Shape& shape = GetParam();
    const GameRun game = run("cloud_info", 340, {180, 260, 330});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);

    const host::Pixels info = gamerun::readShot(dir, 180);
    const host::Pixels back = gamerun::readShot(dir, 260);
    const host::Pixels closed = gamerun::readShot(dir, 330);
    EXPECT_GT(gamerun::shareOf(info, shape.infoButton, kGreen), 0.5) << "the info box's button";
    EXPECT_LT(gamerun::shareOf(info, shape.facebook, kFacebookBlue), 0.05) << "the dialog has gone meanwhile";
    EXPECT_GT(gamerun::shareOf(back, shape.facebook, kFacebookBlue), 0.6) << "the dialog is back";
    EXPECT_GT(gamerun::shareOf(back, shape.upload, kGrey), 0.5);
    EXPECT_LT(gamerun::shareOf(back, shape.infoButton, kGreen), 0.05);
    EXPECT_LT(gamerun::shareOf(closed, shape.panel, kPaper), 0.05) << "closed";
    EXPECT_GT(gamerun::shareOf(closed, shape.cloudButton, kSkyBlue), 0.35) << "back on the main menu";
}

// The cloud's copy: the fixture save set packed as the game packs it, under the player's id,
// with the progress counts that set gives beside this device's quests and puzzles. Its
// purchases file lists five unfinished purchases of 450 mana that no store ever took, and
// one this device granted already.
constexpr char kFixtureFile[] = "main_game_1_save.xml";
const GameProgress kFixtureProgress(8, 4, 4);
constexpr char kPurchasesFile[] = "purchases.xml";
constexpr char kDevicePurchases[] = "<Purchases>\n"
                                    "\t<Purchase name=\"mana450\" receipt=\"granted-here\" status=\"4\" />\n"
                                    "</Purchases>\n";

std::string unpaidPurchases()
{
    std::string text = "<Purchases>\n";
    for (int i = 1; i <= 5; ++i)
        text += "\t<Purchase name=\"mana450\" receipt=\"made-up-" + std::to_string(i) + "\" status=\"1\" />\n";
    return text + "\t<Purchase name=\"mana450\" receipt=\"granted-here\" status=\"1\" />\n</Purchases>\n";
}

std::string fixtureEntity(const std::string& userId, const GameProgress& progress)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.setFile(std::string("/fixture/") + kFixtureFile,
                   testsupport::readFileBytes(testsupport::dataDir() / "linux" / kFixtureFile));
    device.setFile(std::string("/fixture/") + kPurchasesFile, unpaidPurchases());
    const std::string archive = SaveArchive("/fixture").pack({kFixtureFile, kPurchasesFile}, false);
    Device::setInstance(nullptr);
    const auto text = [](const char* name, const std::string& value) {
        return "\"" + std::string(name) + "\":\"" + value + "\"";
    };
    return "{" + text("PartitionKey", userId.substr(userId.size() - 1)) + "," + text("RowKey", userId) + "," +
           text("version", "1.0.0") + "," + text("progress", std::to_string(progress.mainElements)) + "," +
           text("quests", std::to_string(progress.questElements)) + "," +
           text("puzzles", std::to_string(progress.puzzleElements)) + "," +
           CloudManager::savePieces(base64Encode(archive.data(), archive.size())) + "," + text("platform", "fixture") +
           "}";
}

// The names of a save's discovered elements, in order.
std::vector<std::string> discoveredNames(const std::string& save)
{
    std::vector<std::string> names;
    const std::string mark = "discovered=\"1\" name=\"";
    for (std::size_t at = save.find(mark); at != std::string::npos; at = save.find(mark, at + 1)) {
        const std::size_t from = at + mark.size();
        names.push_back(save.substr(from, save.find('"', from) - from));
    }
    std::sort(names.begin(), names.end());
    return names;
}

const auto kInk = [](std::uint32_t p) {
    return gamerun::channel(p, 0) * 299 + gamerun::channel(p, 1) * 587 + gamerun::channel(p, 2) * 114 < 150000;
};

// How many pixels of box `a` in one picture and of box `b` in another differ in ink.
int inkMismatch(const host::Pixels& first, const PixelBox& a, const host::Pixels& second, const PixelBox& b)
{
    int differ = 0;
    for (int y = 0; y < a.y1 - a.y0; ++y)
        for (int x = 0; x < a.x1 - a.x0; ++x)
            differ += kInk(first.at(a.x0 + x, a.y0 + y)) != kInk(second.at(b.x0 + x, b.y0 + y)) ? 1 : 0;
    return differ;
}

constexpr PixelBox shifted(const PixelBox& box, int dx)
{
    return {box.x0 + dx, box.y0, box.x1 + dx, box.y1};
}

constexpr int kStoredFrames = 560;
constexpr int kBothColumnsFrame = 150;
constexpr int kWarningFrame = 215;
constexpr int kReplacedFrame = 300;
constexpr int kMenuAgainFrame = 360;
constexpr int kDialogAgainFrame = 470;
constexpr int kClosedAgainFrame = 540;
constexpr int kNextStartFrames = 150;
constexpr int kNextStartMenuFrame = 140;

// A value the configuration file keeps; "" when it keeps none.
std::string savedValue(const std::filesystem::path& docs, const std::string& key)
{
    const std::string text = testsupport::readFileBytes(docs / "config.txt");
    const std::string mark = "\n" + key + " ";
    const std::size_t at = ("\n" + text).find(mark);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + mark.size() - 1;
    return text.substr(from, text.find('\n', from) - from);
}

// A login an earlier run left behind: its token in the outside settings store, the user id
// not yet learnt. The cloud button logs in again with that session, asks the Graph fixture
// for the id, downloads the cloud copy and shows both columns; download, the warning, yes:
// the saves are replaced, the main menu shows the success box, and the cloud button opened
// again shows the cloud's progress on this device too. The copy's unpaid purchases stay out:
// the next start shows the same mana.
TEST_P(CloudSyncBinary, AStoredLoginDownloadsTheCloudCopy)
{
    const Shape& shape = GetParam();
    const std::string address = testsupport::AzuriteTable::addressFromEnvironment();
    if (address.empty())
        GTEST_SKIP() << "no table-storage emulator: VY_AZURITE_TABLE_URL is not set (tools/test.sh sets it)";
    std::random_device source;
    const std::string userId = std::to_string(300000000000ull + (std::uint64_t{source()} << 8) % 600000000000ull);
    {
        testsupport::AzuriteTable table(address);
        const int made = table.createTable(testsupport::AzuriteTable::kPlayerTable);
        ASSERT_TRUE(made == 201 || made == 204 || made == 409) << made;
        ASSERT_EQ(table.putEntity(userId, fixtureEntity(userId, kFixtureProgress)), 204);
    }
    testsupport::GameServer graph(Config::sharedKey());
    graph.script("/me", {200, "{\"id\":\"" + userId + "\"}"});
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "external_settings.dat", R"({"social_net_FaceBookToken":"stored-token"})");
    testsupport::writeFileBytes(docs / kPurchasesFile, kDevicePurchases);

    const std::string resources = bundleWithAddresses(graph.url(""), address);
    const GameRun game =
        run("cloud_stored_login", kStoredFrames,
            {kBothColumnsFrame, kWarningFrame, kReplacedFrame, kMenuAgainFrame, kDialogAgainFrame, kClosedAgainFrame},
            resources);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    EXPECT_NE(game.output.find("Facebook: logged in with the session an earlier run kept"), std::string::npos)
        << game.output;
    EXPECT_EQ(game.output.find("stored-token"), std::string::npos) << "the token is never logged";

    // The id came from the Graph fixture for the stored token, and is kept.
    const std::vector<testsupport::GameServer::Request> asked = graph.requests("/me");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(testsupport::GameServer::queryValue(asked[0].target, "access_token"), "stored-token");
    EXPECT_NE(testsupport::readFileBytes(docs / "config.txt").find("social_net_FaceBookUser " + userId + "\n"),
              std::string::npos);

    // Both columns: this device's progress beside a different one of the cloud's.
    const host::Pixels both = gamerun::readShot(dir, kBothColumnsFrame);
    EXPECT_GT(gamerun::shareOf(both, shape.panel, kPaper), 0.8) << "the dialog's paper";
    EXPECT_LT(gamerun::shareOf(both, shape.facebook, kFacebookBlue), 0.05) << "logged in: no login button";
    EXPECT_GT(gamerun::shareOf(both, shape.upload, kGreen), 0.8) << "upload is offered";
    EXPECT_GT(gamerun::shareOf(both, shape.download, kGreen), 0.8) << "download is offered";
    const PixelBox cloudCount = shifted(shape.mainCount, kColumnShift);
    EXPECT_GT(inkMismatch(both, shape.mainCount, both, cloudCount), 15) << "the columns' main counts differ";

    const host::Pixels warning = gamerun::readShot(dir, kWarningFrame);
    EXPECT_GT(gamerun::shareOf(warning, shape.yes, kGreen), 0.8) << "the warning's yes";
    EXPECT_GT(gamerun::shareOf(warning, shape.no, kGreen), 0.8) << "the warning's no";
    EXPECT_LT(gamerun::shareOf(warning, shape.download, kGreen), 0.05) << "the dialog has gone";

    const host::Pixels replaced = gamerun::readShot(dir, kReplacedFrame);
    EXPECT_GT(gamerun::shareOf(replaced, shape.boxClose, kGreen), 0.8) << "the success box";
    EXPECT_LT(gamerun::shareOf(replaced, shape.yes, kGreen), 0.05) << "the warning has gone";

    const host::Pixels menu = gamerun::readShot(dir, kMenuAgainFrame);
    EXPECT_GT(gamerun::shareOf(menu, shape.cloudButton, kSkyBlue), 0.35) << "on the main menu";
    EXPECT_LT(gamerun::shareOf(menu, shape.boxClose, kGreen), 0.05) << "the success box has gone";

    // This device now shows the cloud's main count, the one it did not show before.
    const host::Pixels again = gamerun::readShot(dir, kDialogAgainFrame);
    EXPECT_GT(gamerun::shareOf(again, shape.panel, kPaper), 0.8) << "the dialog again";
    EXPECT_LT(inkMismatch(again, shape.mainCount, both, cloudCount), 10) << "the downloaded count on this device";
    EXPECT_GT(inkMismatch(again, shape.mainCount, both, shape.mainCount), 15) << "not the old count";

    const host::Pixels closed = gamerun::readShot(dir, kClosedAgainFrame);
    EXPECT_LT(gamerun::shareOf(closed, shape.panel, kPaper), 0.05) << "closed";
    EXPECT_GT(gamerun::shareOf(closed, shape.cloudButton, kSkyBlue), 0.35) << "back on the main menu";

    // The saves on disk are the cloud's; the purchases file is still this device's.
    EXPECT_EQ(discoveredNames(testsupport::readFileBytes(docs / kFixtureFile)),
              discoveredNames(testsupport::readFileBytes(testsupport::dataDir() / "linux" / kFixtureFile)));
    EXPECT_EQ(testsupport::readFileBytes(docs / kPurchasesFile), kDevicePurchases);
    EXPECT_NE(game.output.find("\"purchases.xml\" is left out; this device keeps its own"), std::string::npos)
        << game.output;

    // The next start grants none of the copy's purchases: the mana is what it was, on disk and
    // on the main menu's counter.
    const std::string mana = savedValue(docs, "initgame_params_mana");
    const std::string bought = savedValue(docs, "initgame_params_mana_buy");
    const GameRun next =
        gamerun::runGame(dir, "--frames " + std::to_string(kNextStartFrames) + " --seed 4 --log notice --size " +
                                  shape.size + gamerun::screenshotFlags(dir, {kNextStartMenuFrame}) + resources);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    gamerun::expectNoLogFaults(next.output);
    EXPECT_EQ(savedValue(docs, "initgame_params_mana"), mana);
    EXPECT_EQ(savedValue(docs, "initgame_params_mana_buy"), bought);
    EXPECT_EQ(testsupport::readFileBytes(docs / kPurchasesFile), kDevicePurchases);
    const host::Pixels nextMenu = gamerun::readShot(dir, kNextStartMenuFrame);
    EXPECT_GT(gamerun::shareOf(nextMenu, shape.cloudButton, kSkyBlue), 0.35) << "on the main menu";
    EXPECT_LT(inkMismatch(nextMenu, shape.mana, menu, shape.mana), 10) << "the same mana on the counter";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, CloudSyncBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
