// The game binary killed on the road of a purchase: the replayed player buys the 1000 mana
// pack in the mana shop, and the run is killed (SIGKILL, through the debug builds' --kill-on)
// when the game's event bus carries the event of that point; or the run cannot write its goods
// (a file size limit, a full file system). The next start on the same documents holds the mana, once, and the
// purchases file ends finished.
#include "GameRunSupport.h"

#include "linux/AtomicFile.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/statvfs.h>

namespace {

using gamerun::GameRun;

struct Shape {
    const char* size;
    gamerun::PixelBox counter; // the main menu's mana counter
    gamerun::PixelBox panel;   // a message box's panel between its text and its button
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {
    {"1024x768", {940, 28, 1004, 60}, {300, 395, 420, 440}},
    {"768x1024", {684, 28, 748, 60}, {172, 520, 292, 565}},
};

// A saved value of the configuration file, or nothing when the key is not there.
std::optional<std::string> savedValue(const std::filesystem::path& docs, const std::string& key)
{
    std::istringstream lines(testsupport::readFileBytes(docs / "config.txt"));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + " ", 0) == 0)
            return line.substr(key.size() + 1);
    return std::nullopt;
}

std::string boughtMana(const std::filesystem::path& docs)
{
    return savedValue(docs, "initgame_params_mana_buy").value_or("0");
}

std::string purchaseStatuses(const std::filesystem::path& docs)
{
    const std::string file = testsupport::readFileBytes(docs / "purchases.xml");
    std::string statuses;
    for (std::size_t at = file.find("<Purchase "); at != std::string::npos; at = file.find("<Purchase ", at + 1)) {
        const std::size_t name = file.find("name=\"", at) + 6;
        const std::size_t status = file.find("status=\"", at) + 8;
        statuses += file.substr(name, file.find('"', name) - name) + ":" + file.substr(status, 1) + " ";
    }
    return statuses;
}

bool storeHoldsAPayment(const std::filesystem::path& docs)
{
    return testsupport::readFileBytes(docs / "sandbox_store.dat").find("\"purchased\"") != std::string::npos;
}

// A start with no input as far as the main menu; its frame 140 is read.
GameRun plainStart(const testsupport::TempDir& dir, const Shape& shape, const std::string& shot, host::Pixels& menu)
{
    const std::string path = (dir.path() / (shot + ".png")).string();
    const GameRun run = gamerun::runGame(dir, std::string("--frames 150 --seed 1 --log notice --size ") + shape.size +
                                                  " --screenshot-at 140:'" + path + "'");
    EXPECT_TRUE(host::readPng(path, menu)) << path;
    return run;
}

// The start after the purchase's run grants its 1000 mana and finishes it; the start after
// that grants nothing more, and its menu (left in `again`) shows the mana on the counter.
void expectGrantedOnceAtTheNextStarts(const testsupport::TempDir& dir, const Shape& shape,
                                      const std::filesystem::path& freshDocs, const host::Pixels& freshMenu,
                                      host::Pixels& again)
{
    const std::filesystem::path docs = dir.path() / "docs";
    host::Pixels next;
    const GameRun second = plainStart(dir, shape, "second", next);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(boughtMana(docs), "1000");
    EXPECT_EQ(savedValue(docs, "initgame_params_mana"), savedValue(freshDocs, "initgame_params_mana"));
    EXPECT_EQ(purchaseStatuses(docs), "mana1000:4 ");

    const GameRun third = plainStart(dir, shape, "third", again);
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(boughtMana(docs), "1000") << "granted again";
    EXPECT_GT(gamerun::changedShare(freshMenu, again, shape.counter), 0.02) << "the counter shows the mana";
}

class PurchaseKillBinary : public ::testing::TestWithParam<Shape> { };

TEST_P(PurchaseKillBinary, TheNextStartHoldsTheManaWhereverTheRunWasKilled)
{
    const Shape& shape = GetParam();
    testsupport::TempDir fresh;
    host::Pixels freshMenu;
    ASSERT_EQ(plainStart(fresh, shape, "fresh", freshMenu).exitCode, 0);
    const std::filesystem::path freshDocs = fresh.path() / "docs";
    ASSERT_EQ(boughtMana(freshDocs), "0");

    const struct {
        const char* label;
        const char* event;
        const char* statusesWhenKilled;
    } points[] = {
        {"in the store's callback, before the purchases file", "event_inapp_buy", ""},
        {"after Bought is on disk", "event_inapp_bought", "mana1000:1 "},
        {"after the grant, before the goods are saved", "commodity_cgf_changed", "mana1000:1 "},
        {"after the grant is recorded, before the store finishes the payment", "event_inapp_given", "mana1000:2 "},
    };
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("money_shop_buy_") + shape.size + ".txt")).string();
    for (const auto& point : points) {
        SCOPED_TRACE(point.label);
        testsupport::TempDir dir;
        const std::filesystem::path docs = dir.path() / "docs";
        const GameRun killed =
            gamerun::runGame(dir, std::string("--frames 400 --seed 1 --log notice --size ") + shape.size +
                                      " --input '" + input + "' --kill-on " + point.event);
        if (killed.exitCode == 2 && killed.output.find("unknown option '--kill-on'") != std::string::npos)
            GTEST_SKIP() << "a build without debug codes has no --kill-on";
        // The shell reports the signal as 128 + 9, or the game ran in its place.
        EXPECT_TRUE(killed.exitCode == 137 || killed.exitCode == -1) << killed.exitCode << "\n" << killed.output;
        EXPECT_EQ(killed.output.find("peak resident memory"), std::string::npos) << "the run ended by itself";
        EXPECT_NE(killed.output.find("screen shown: ShopMoney"), std::string::npos) << killed.output;
        EXPECT_EQ(purchaseStatuses(docs), point.statusesWhenKilled);
        // Fault guarded: the store finished the payment once its callback returned, before the
        // game's record was safe.
        EXPECT_TRUE(storeHoldsAPayment(docs)) << "the store let the payment go";

        // The start that completes the purchase shows its reward box over the menu; the
        // counters are compared on the starts after it.
        host::Pixels again;
        expectGrantedOnceAtTheNextStarts(dir, shape, freshDocs, freshMenu, again);
        EXPECT_EQ(purchaseStatuses(docs), "mana1000:4 ");

        host::Pixels last;
        const GameRun fourth = plainStart(dir, shape, "fourth", last);
        ASSERT_EQ(fourth.exitCode, 0) << fourth.output;
        EXPECT_EQ(boughtMana(docs), "1000") << "granted again";
        EXPECT_EQ(gamerun::changedShare(again, last, shape.counter), 0.0) << "the counter changed again";
    }
}

// The purchase road under a file size limit (prlimit) that the purchases file fits under and
// the configuration, where the goods live, does not: the host's save writer fails the goods'
// write after taking it. The purchase must stay unfinished on disk, and the next start without
// the limit grants the mana, once.
TEST_P(PurchaseKillBinary, APurchaseWhoseGoodsCannotBeWrittenIsFinishedAtTheNextStart)
{
    const Shape& shape = GetParam();
    testsupport::TempDir fresh;
    host::Pixels freshMenu;
    ASSERT_EQ(plainStart(fresh, shape, "fresh", freshMenu).exitCode, 0);
    const std::filesystem::path freshDocs = fresh.path() / "docs";

    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("money_shop_buy_full_disk_") + shape.size + ".txt"))
            .string();
    const GameRun limited =
        gamerun::runGame(dir,
                         std::string("--frames 460 --seed 1 --log notice --size ") + shape.size + " --input '" + input +
                             "'",
                         // Its log goes through a pipe: the limit is for the game's files.
                         "", "bash -c 'set -o pipefail; prlimit --fsize=400 \"$0\" \"$@\" 2>&1 | cat' ");
    ASSERT_EQ(limited.exitCode, 0) << limited.output;
    EXPECT_NE(limited.output.find("screen shown: ShopMoney"), std::string::npos) << limited.output;
    EXPECT_NE(limited.output.find("The player is told that"), std::string::npos) << limited.output;
    EXPECT_NE(limited.output.find("the granted goods could not be saved"), std::string::npos) << limited.output;
    EXPECT_EQ(purchaseStatuses(docs), "mana1000:1 ") << "finished while its goods were not on disk";
    EXPECT_EQ(boughtMana(docs), "0");

    host::Pixels again;
    expectGrantedOnceAtTheNextStarts(dir, shape, freshDocs, freshMenu, again);
}

// Leaves `pages` pages of the file system free (none or more), in filler files.
void fillLeaving(const std::filesystem::path& docs, unsigned long pages)
{
    std::filesystem::remove(docs / "filler");
    struct statvfs info { };
    ASSERT_EQ(::statvfs(docs.c_str(), &info), 0);
    ASSERT_GT(info.f_bavail, pages);
    ASSERT_TRUE(host::writeFileAtomically((docs / "filler").string(),
                                          std::string((info.f_bavail - pages) * info.f_frsize, 'f')));
    ASSERT_EQ(::statvfs(docs.c_str(), &info), 0);
    ASSERT_EQ(info.f_bavail, pages);
}

// Fault guarded: on a full disk the store took a payment it could not record and finished it
// although the game's record of it never reached the disk; the mana were lost. On a real full
// file system (a small tmpfs; mounting needs root, skipped otherwise): with no room at all the
// purchase is refused with the game's message and nothing is granted; with room for the
// store's record only, the store keeps the payment, and once the disk is freed the next start
// grants the mana, once.
TEST_P(PurchaseKillBinary, OnAFullDiskAPurchaseIsRefusedOrItsManaArriveOnceTheDiskIsFreed)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    const gamerun::SmallTmpfs tmpfs(docs);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.error();

    host::Pixels freshMenu;
    ASSERT_EQ(plainStart(dir, shape, "fresh", freshMenu).exitCode, 0);
    testsupport::TempDir fresh;
    std::filesystem::create_directories(fresh.path() / "docs");
    std::filesystem::copy_file(docs / "config.txt", fresh.path() / "docs" / "config.txt");
    const std::string flow = (testsupport::dataDir() / "linux" / "flow").string() + "/money_shop_buy_";

    // No room: the start's box that saves fail is closed, then the purchase is refused.
    ASSERT_NO_FATAL_FAILURE(fillLeaving(docs, 0));
    const GameRun full =
        gamerun::runGame(dir, std::string("--frames 310 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                  flow + "full_disk_" + shape.size + ".txt'" + gamerun::screenshotFlags(dir, {300}));
    ASSERT_EQ(full.exitCode, 0) << full.output;
    gamerun::Lines lines(full.output);
    lines.next("The player is told that");
    lines.next("screen shown: ShopMoney");
    lines.next("it is refused and nothing is charged");
    EXPECT_EQ(full.output.find("The player is told", full.output.find("screen shown: ShopMoney")), std::string::npos)
        << "the box on the shop is the refusal, not the saves' box";
    EXPECT_GT(gamerun::shareOf(gamerun::readShot(dir, 300), shape.panel, gamerun::near(0xEFE4C8, 40)), 0.8)
        << "the refusal's box";
    EXPECT_FALSE(storeHoldsAPayment(docs));
    EXPECT_EQ(boughtMana(docs), "0");
    EXPECT_EQ(purchaseStatuses(docs), "");

    // Room for the store's record only: the purchase goes through, its record and goods do not.
    ASSERT_NO_FATAL_FAILURE(fillLeaving(docs, 1));
    const GameRun bought = gamerun::runGame(dir, std::string("--frames 420 --seed 1 --log notice --size ") +
                                                     shape.size + " --input '" + flow + shape.size + ".txt'");
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_NE(bought.output.find("the granted goods could not be saved"), std::string::npos) << bought.output;
    EXPECT_TRUE(storeHoldsAPayment(docs)) << bought.output;
    EXPECT_EQ(purchaseStatuses(docs), "");
    EXPECT_EQ(boughtMana(docs), "0");

    std::filesystem::remove(docs / "filler");
    host::Pixels again;
    expectGrantedOnceAtTheNextStarts(dir, shape, fresh.path() / "docs", freshMenu, again);
    EXPECT_FALSE(storeHoldsAPayment(docs)) << "the payment stays with the store";
}

INSTANTIATE_TEST_SUITE_P(Shapes, PurchaseKillBinary, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
