/*
 * Exercises the promo manager against real files in a temporary folder and a game server on
 * loopback, recording its downloads and statistics. A test writes the cached or shipped answer
 * first, because the manager loads it while being constructed, then builds the manager from
 * context(). Answers arrive either through setAnswer() or over HTTP, where pump() runs the frames
 * until they are read and applied. Results are checked through the promo ids, the cache file, the
 * content folder and the requests the server saw.
 */
#include "PromoAnswers.h"

#include "linux/HostDevice.h"
#include "online/ofxHttpUtils.h"
#include "promo/PromoManager.h"
#include "promo/PromoTarget.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::ServedPromo;

// The three answers share no id, so the ids a manager reports tell which answer it is using: 7 is
// served, 8 and 9 are cached, 5 is shipped.
const std::string kServed = testsupport::promoAnswer({{7, "main_menu"}});
const std::string kCached = testsupport::promoAnswer({{8, "main_menu"}, {9, "main_menu"}});
const std::string kShipped = testsupport::promoAnswer({{5, "episodes_all"}});

// The manager over a temporary cache and resource folder, the host's files and our server on
// loopback; downloads are recorded, and each writes its file as a download manager would.
class PromoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path() / "res" / "promo_local");
        device = &host::HostDevice::install(
            {(dir.path() / "res").string(), (dir.path() / "docs").string(), (dir.path() / "cache").string()});
        // Shorter than the ten seconds pump() allows, so a request that hangs fails before the
        // pump gives up.
        http.setTimeout(std::chrono::milliseconds(3000));
    }
    void TearDown() override
    {
        http.shutdown();
        Device::setInstance(nullptr);
    }

    // The callbacks hold the fixture, so a manager built from this context must not outlive it;
    // the tests keep theirs as locals. With online false the host stays empty and the manager
    // sends no request.
    PromoManager::Context context(bool online)
    {
        PromoManager::Context context;
        context.cacheFolder = cache().string();
        context.resourceFolder = (dir.path() / "res").string();
        context.host = online ? "127.0.0.1:" + std::to_string(server.port()) : std::string();
        context.query = "udid=U1";
        context.http = &http;
        // The local path is relative to the cache folder. The file is written within the call, so
        // it is there as soon as the answer has been applied, and the same answer served again
        // finds it.
        context.download = [this](const std::string& url, const std::string& localPath) {
            downloads.push_back(url);
            testsupport::writeFileBytes(cache() / localPath, "picture of " + url);
        };
        context.sendStat = [this](const std::string& name, const std::string& value) {
            stats.push_back(name + " " + value);
        };
        return context;
    }
    fs::path cache() const { return dir.path() / "cache"; }
    void writeCache(const std::string& text) { testsupport::writeFileBytes(cache() / PromoManager::kCacheFile, text); }
    void writeShipped(const std::string& text)
    {
        testsupport::writeFileBytes(dir.path() / "res" / "promo_local" / PromoManager::kCacheFile, text);
    }
    std::string cacheText() const
    {
        device->flushWrites(); // the manager keeps the answer through the save writer
        const fs::path path = cache() / PromoManager::kCacheFile;
        // The marker keeps a cache file that does not exist apart from an empty one.
        return fs::exists(path) ? testsupport::readFileBytes(path) : std::string("(none)");
    }
    // Drives the frame until the server has seen `count` requests and every answer is in, and
    // the manager's frames until the answer it reads off the frame is applied.
    void pump(std::size_t count, PromoManager& manager)
    {
        // Both loops share this one deadline. When it passes, the function simply returns, and the
        // checks of the calling test fail instead of the run hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            http.update();
            // The count alone is not enough: the server has seen a request before its answer is
            // back, so the client must also be idle.
            if (server.requests().size() >= count && !http.isBusy() && !http.isWorkerRunning())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Delivers an answer that came in between the last update and the check that ended the
        // loop.
        http.update();
        while (manager.isReadingAnswer() && std::chrono::steady_clock::now() < until) {
            manager.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The empty type selects the promos of all placements, which is how the shipped "episodes_all"
    // promo shows up next to the main-menu ones.
    static std::vector<int> ids(const PromoManager& manager)
    {
        std::vector<int> out;
        for (const Promo* promo : manager.getPromos(""))
            out.push_back(promo->getId());
        return out;
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to,
    // and the folder goes last.
    testsupport::TempDir dir;
    host::HostDevice* device = nullptr;
    testsupport::GameServer server{"key"};
    ofxHttpUtils http;
    std::vector<std::string> downloads;
    std::vector<std::string> stats;
};

struct StoredCase {
    const char* name;
    bool cached;
    bool shipped;
    std::vector<int> expected;
};

class PromoStoredTest : public PromoManagerTest, public ::testing::WithParamInterface<StoredCase> { };

// The cached answer wins as a whole: with both present the ids are 8 and 9, and the shipped 5 is
// not mixed in.
TEST_P(PromoStoredTest, TheCacheBeatsTheShippedAnswerOffline)
{
    if (GetParam().cached)
        writeCache(kCached);
    if (GetParam().shipped)
        writeShipped(kShipped);
    PromoManager manager(context(false));
    EXPECT_EQ(ids(manager), GetParam().expected);
    EXPECT_EQ(manager.hasPromos(), !GetParam().expected.empty());
    EXPECT_TRUE(server.requests().empty()) << "no server is set";
}

INSTANTIATE_TEST_SUITE_P(Cases, PromoStoredTest,
                         ::testing::Values(StoredCase{"Both", true, true, {8, 9}},
                                           StoredCase{"CacheOnly", true, false, {8, 9}},
                                           StoredCase{"ShippedOnly", false, true, {5}},
                                           StoredCase{"Neither", false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromoManagerTest, AServedAnswerIsAppliedAndCachedWithTheQuery)
{
    server.script("get_promo", {200, kServed, {}, false, true});
    // With a cached answer to start from, ending up with 7 alone shows that the served answer
    // replaced it rather than being added.
    writeCache(kCached);
    PromoManager manager(context(true));
    pump(1, manager);
    EXPECT_EQ(ids(manager), (std::vector<int>{7}));
    // The cache holds the text exactly as it was served, not a version written out again.
    EXPECT_EQ(cacheText(), kServed);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target, "/api/?cmd=get_promo&udid=U1");
}

// The answer is read off the frame: the frame that hears it keeps the promos it had (a replay
// waits for the read), and the next one applies it; a lock holds the read answer until the
// last unlock, which applies it without reading it again.
TEST_F(PromoManagerTest, TheServedAnswerIsReadOffTheFrameAndAppliedAtTheNext)
{
    server.script("get_promo", {200, kServed, {}, false, true});
    writeCache(kCached);
    PromoManager manager(context(true));
    // Taken before the first frame, so the answer cannot be applied early, whatever the speed of
    // the server.
    manager.lock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Runs only the client's frames and never the manager's, so the loop stops at the moment the
    // manager has heard the answer but not applied it.
    while (!manager.isReadingAnswer() && std::chrono::steady_clock::now() < until) {
        http.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop may also have ended at the deadline, in which case the checks below would mean
    // nothing.
    ASSERT_TRUE(manager.isReadingAnswer());
    EXPECT_EQ(ids(manager), (std::vector<int>{8, 9})) << "not applied in the frame that heard it";
    // Once the background read has finished, a single manager update is enough to pick up its
    // result.
    while (answerReadsPending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    manager.update();
    EXPECT_FALSE(manager.isReadingAnswer());
    EXPECT_TRUE(manager.hasPendingAnswer()) << "locked: it waits";
    EXPECT_EQ(ids(manager), (std::vector<int>{8, 9}));
    // Applies the answer inside the call; no further update is needed.
    manager.unlock();
    EXPECT_EQ(ids(manager), (std::vector<int>{7}));
    EXPECT_FALSE(manager.hasPendingAnswer());
    EXPECT_EQ(cacheText(), kServed);
}

// The retry depends on having nothing to show. The broken cache and the lack of a shipped answer
// leave the first manager empty, so its failed request is followed by exactly one more.
TEST_F(PromoManagerTest, AFailedRequestIsRetriedOnceWithTheShippedAnswer)
{
    server.script("get_promo", {200, "", {}, true, true});
    writeCache("{\"broken");
    PromoManager manager(context(true));
    pump(2, manager);
    // The pause gives an unwanted further request time to reach the server, so the count checked
    // afterwards is a real upper limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pump(2, manager);
    EXPECT_TRUE(manager.hasRetried());
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(manager.hasPromos());

    // With something shown, a failure asks nothing more.
    server.clear();
    writeShipped(kShipped);
    // The shipped answer gives this manager promo 5 before its request fails, so that one request
    // is all the server sees.
    PromoManager shown(context(true));
    pump(1, shown);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pump(1, shown);
    EXPECT_FALSE(shown.hasRetried());
    EXPECT_EQ(server.requests().size(), 1u);
}

struct RefusedAnswerCase {
    const char* name;
    int status;
    std::string body;
};

class PromoRefusedAnswerTest : public PromoManagerTest, public ::testing::WithParamInterface<RefusedAnswerCase> { };

// A refused answer has to leave both sides alone: the promos in use and the cache file, which the
// next launch will read.
TEST_P(PromoRefusedAnswerTest, KeepsTheCacheAndThePromos)
{
    server.script("get_promo", {GetParam().status, GetParam().body, {}, false, true});
    writeCache(kCached);
    PromoManager manager(context(true));
    pump(1, manager);
    EXPECT_EQ(ids(manager), (std::vector<int>{8, 9}));
    EXPECT_EQ(cacheText(), kCached);
    EXPECT_TRUE(manager.hasPromos());
}

// The server error carries a perfectly good body, so its status alone refuses it. The cases with
// status 200 are refused for their body: not JSON, a promo member that is an object instead of an
// array, or nothing at all.
INSTANTIATE_TEST_SUITE_P(Cases, PromoRefusedAnswerTest,
                         ::testing::Values(RefusedAnswerCase{"NotFoundPage", 404, "<html>not found</html>"},
                                           RefusedAnswerCase{"ServerError", 500, kServed},
                                           RefusedAnswerCase{"NotJson", 200, "<html>portal</html>"},
                                           RefusedAnswerCase{"NoPromoArray", 200, "{\"promo\":{}}"},
                                           RefusedAnswerCase{"EmptyBodyFallsBack", 200, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty array is a valid answer that says there are no promos, unlike a missing or mistyped
// one. It therefore removes 8 and 9 and replaces the cache.
TEST_F(PromoManagerTest, AnEmptyPromoArrayClearsThePlacementsAndIsCached)
{
    writeCache(kCached);
    PromoManager manager(context(false));
    manager.setAnswer("{\"promo\":[]}", true);
    EXPECT_TRUE(ids(manager).empty());
    EXPECT_EQ(cacheText(), "{\"promo\":[]}");
}

// Only the newest waiting answer is kept. The first unlock lowers the count from 2 to 1 and
// changes nothing; the second reaches 0 and applies promo 2, and promo 1 is never used.
TEST_F(PromoManagerTest, TwoLocksTwoAnswersTheSecondAppliesAtTheLastUnlock)
{
    writeCache(kCached);
    PromoManager manager(context(false));
    manager.lock();
    manager.lock();
    manager.setAnswer(testsupport::promoAnswer({{1, "main_menu"}}), true);
    manager.setAnswer(testsupport::promoAnswer({{2, "main_menu"}}), true);
    manager.unlock();
    EXPECT_EQ(ids(manager), (std::vector<int>{8, 9}));
    EXPECT_TRUE(manager.hasPendingAnswer());
    manager.unlock();
    EXPECT_EQ(ids(manager), (std::vector<int>{2}));
    EXPECT_FALSE(manager.hasPendingAnswer());
    // One unlock too many leaves the count at 0. A negative count would make a later lock
    // ineffective.
    manager.unlock();
    EXPECT_EQ(manager.getLockCount(), 0);
}

TEST_F(PromoManagerTest, ANewVersionIsFetchedAndTheOldFileAndFolderGoButDotFilesStay)
{
    PromoManager manager(context(false));
    ServedPromo menuPromo{12, "main_menu"};
    menuPromo.files = {{"http://promo.test/", "a.png", 3}};
    manager.setAnswer(testsupport::promoAnswer({menuPromo}), false);
    // The address is the path and the filename joined and has no version in it; the version
    // appears only in the local folder.
    ASSERT_EQ(downloads, (std::vector<std::string>{"http://promo.test/a.png"}));
    const fs::path content = cache() / "promo_resources";
    EXPECT_TRUE(fs::exists(content / "12" / "3" / "a.png"));
    // Plants dot names at the top, inside a promo's folder and as a folder with a file in it, next
    // to folder 99, which no promo uses.
    testsupport::writeFileBytes(content / ".nomedia", "");
    testsupport::writeFileBytes(content / "12" / ".marker", "");
    testsupport::writeFileBytes(content / ".hidden" / "x.png", "");
    testsupport::writeFileBytes(content / "99" / "1" / "stale.png", "");

    // The same answer again queues nothing: the file is there.
    manager.setAnswer(testsupport::promoAnswer({menuPromo}), false);
    EXPECT_EQ(downloads.size(), 1u);

    // Version 4 lives in a folder of its own, so its file counts as missing and is fetched, after
    // which folder 3 belongs to nothing in the answer.
    menuPromo.files.front().version = 4;
    manager.setAnswer(testsupport::promoAnswer({menuPromo}), false);
    EXPECT_EQ(downloads.size(), 2u);
    EXPECT_TRUE(fs::exists(content / "12" / "4" / "a.png"));
    EXPECT_FALSE(fs::exists(content / "12" / "3"));
    EXPECT_FALSE(fs::exists(content / "99"));
    EXPECT_TRUE(fs::exists(content / ".nomedia"));
    EXPECT_TRUE(fs::exists(content / "12" / ".marker"));
    EXPECT_TRUE(fs::exists(content / ".hidden" / "x.png"));
}

// Promo 3 is still served but lists no files, so old.png goes. That empties folder 1, then folder
// 3, then the content folder, and each is removed in turn; the cache folder above keeps the answer
// file.
TEST_F(PromoManagerTest, AnEmptiedContentFolderIsRemovedWithItsParents)
{
    testsupport::writeFileBytes(cache() / "promo_resources" / "3" / "1" / "old.png", "");
    PromoManager manager(context(false));
    manager.setAnswer(testsupport::promoAnswer({{3, "main_menu"}}), false);
    EXPECT_FALSE(fs::exists(cache() / "promo_resources"));
    EXPECT_TRUE(fs::exists(cache() / PromoManager::kCacheFile));
}

class PromoFilenameTest : public PromoManagerTest, public ::testing::WithParamInterface<std::string> { };

// A bad filename costs the promo only that file: the promo stays listed with no content, and
// nothing is downloaded. The two planted files show that nothing outside the content folder was
// overwritten.
TEST_P(PromoFilenameTest, AFilenameThatIsNotOnePlainNameIsDropped)
{
    testsupport::writeFileBytes(dir.path() / "x.png", "outside");
    testsupport::writeFileBytes(cache() / "x.png", "outside");
    PromoManager manager(context(false));
    ServedPromo menuPromo{12, "main_menu"};
    menuPromo.files = {{"http://promo.test/", GetParam(), 1}};
    manager.setAnswer(testsupport::promoAnswer({menuPromo}), false);
    ASSERT_EQ(ids(manager), (std::vector<int>{12}));
    EXPECT_TRUE(manager.getPromos("").front()->getContent().empty());
    EXPECT_TRUE(downloads.empty());
    EXPECT_EQ(testsupport::readFileBytes(dir.path() / "x.png"), "outside");
    EXPECT_EQ(testsupport::readFileBytes(cache() / "x.png"), "outside");
}

// The last name gives its length of 7 because it holds a zero byte, at which a plain literal would
// end after the "a".
INSTANTIATE_TEST_SUITE_P(Names, PromoFilenameTest,
                         ::testing::Values("../x.png", "../../x.png", "..", ".", "a/b.png", "a\\b.png",
                                           std::string("a\0b.png", 7)));

// Leading dots are allowed when they are part of a longer name, and a negative version is written
// as it is. An empty filename gives an empty path rather than the path of a folder.
TEST(PromoContentPathTest, NamesTheIdVersionAndFile)
{
    EXPECT_EQ(PromoManager::contentPath(12, 3, "a.png"), "promo_resources/12/3/a.png");
    EXPECT_EQ(PromoManager::contentPath(12, -1, "..a.png"), "promo_resources/12/-1/..a.png");
    EXPECT_EQ(PromoManager::contentPath(12, 3, ""), "");
}

// Covers the parts that may be absent. An empty link leaves out its pair, so the value begins with
// the ampersand of the target; a null target leaves the link alone.
TEST_F(PromoManagerTest, TheStatisticCarriesTheEncodedLinkAndTheTarget)
{
    PromoManager manager(context(false));
    const PromoTarget target{"LINUX", "SANDBOX", "2", "g1"};
    manager.sendPromoStat("promo_2_0_main_menu_promo_click", "http://a.test/?b=1", &target);
    manager.sendPromoStat("promo_2_0_main_menu_promo_showed", "", &target);
    manager.sendPromoStat("promo_2_0_main_menu_promo_showed", "x", nullptr);
    EXPECT_EQ(stats,
              (std::vector<std::string>{
                  "promo_2_0_main_menu_promo_click link=http%3A%2F%2Fa.test%2F%3Fb%3D1&promo_target_platform=LINUX&"
                  "promo_target_store=SANDBOX&promo_target_gameType=2&promo_target_gameID=g1",
                  "promo_2_0_main_menu_promo_showed &promo_target_platform=LINUX&promo_target_store=SANDBOX&"
                  "promo_target_gameType=2&promo_target_gameID=g1",
                  "promo_2_0_main_menu_promo_showed link=x"}));
}

} // namespace

namespace {

// The answer shipped in resources/ names a main-menu promo whose picture is shipped with it.
TEST(PromoShippedContentTest, TheShippedAnswerHasAMainMenuPromoWithItsPicture)
{
    testsupport::TempDir dir;
    host::HostDevice::install(
        {testsupport::resourcesDir().string(), (dir.path() / "docs").string(), (dir.path() / "cache").string()});
    // A made-up address, not null and suitably aligned, that stands for a loaded image. It is only
    // compared and must never be dereferenced or freed.
    static ScalingImage* const kLoaded = reinterpret_cast<ScalingImage*>(alignof(std::max_align_t));
    std::vector<std::string> asked;
    PromoManager::Context context;
    context.cacheFolder = (dir.path() / "cache").string();
    context.resourceFolder = testsupport::resourcesDir().string();
    // Succeeds only for files that exist, so the manager's search order can be seen in the
    // recorded paths. The cache folder is empty, which forces the fallback to the shipped copy.
    context.loadImage = [&asked](const std::string& path) {
        asked.push_back(path);
        return fs::is_regular_file(path) ? kLoaded : nullptr;
    };
    PromoManager manager(context);
    const std::vector<Promo*> promos = manager.getPromos("main_menu");
    ASSERT_EQ(promos.size(), 1u);
    ASSERT_EQ(promos.front()->getContent().size(), 1u);
    EXPECT_EQ(promos.front()->getContent().front()->getImage(), kLoaded);
    ASSERT_EQ(asked.size(), 2u) << "the cache first, then the shipped copy";
    // Both paths are normalised so that a different spelling of the same location does not fail
    // the comparison.
    EXPECT_EQ(fs::path(asked.back()).lexically_normal(),
              (testsupport::resourcesDir() / "promo_local" / promos.front()->getContent().front()->getLocalPath())
                  .lexically_normal());
    // This test has no fixture to clean up after it, so it clears the global device itself.
    Device::setInstance(nullptr);
}

} // namespace
