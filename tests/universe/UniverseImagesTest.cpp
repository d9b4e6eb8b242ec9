/*
 * Checks how the manager fetches banner pictures, using a scripted local server, a real HTTP
 * client and a fake device that takes the cache files. One parameterised test follows the scaled
 * name and its fallback to the plain one; the other holds the writes back to see when listeners
 * are told. Both fill the configuration first, then call reload before downloadImages, and then
 * pump the update calls by hand, since answers and notifications arrive only through them.
 */
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "online/ofxHttpUtils.h"
#include "support/FakeDevice.h"
#include "support/GameServer.h"
#include "universe/UniverseManager.h"
#include "universe/UniverseManagerListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::FakeDevice;

using testsupport::GameServer;

// Counts notifications, so a test can tell one call from two as well as from none.
class CountingListener : public UniverseManagerListener {
public:
    void onImageLoaded() override { ++loaded; }
    int loaded = 0;
};

// One row of the fallback table: what the server answers, and what must then have been requested,
// cached and told.
struct ImageCase {
    const char* name;
    float scale;
    int scaledStatus; // the answer to the scaled name, when one is asked
    int plainStatus;
    std::vector<std::string> asked; // paths, in order
    const char* stored;             // cache file written, "" for none
    // Expected number of notifications: 1 when an image was stored, 0 otherwise.
    int told;
};

class UniverseImagesTest : public testing::TestWithParam<ImageCase> {
protected:
    // Members die in reverse order, so the HTTP client goes before the server it talks to. The
    // manager is local to the test and goes before both.
    GameServer server{"0123456789abcdef"};
    ofxHttpUtils http;
    FakeDevice device;
    Config config;

    // Runs the frame's part until the server heard `count` requests and the answers are in.
    void settle(UniverseManager& manager, std::size_t count)
    {
        // The deadline only keeps a stuck run from hanging. Reaching it is no failure here; the
        // caller's comparisons then show what is missing.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            manager.update();
            http.update();
            // The request count alone is not enough: the server hears a request before its answer
            // has come back, so the client must be idle too.
            if (server.requests().size() >= count && !http.isBusy() && !http.isWorkerRunning())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Late extra requests would show up here.
        for (int i = 0; i < 20; ++i) {
            // Twenty rounds of 2 ms give at least 40 ms in which an unwanted retry can still reach
            // the server and break the comparison of paths.
            manager.update();
            http.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_P(UniverseImagesTest, ScaledImageFallsBackToThePlainOneOnce)
{
    const ImageCase& c = GetParam();
    // Both names are scripted in each case, even the one that must not be asked. In Scale2Failed
    // the plain image would answer 200, so a wrong fallback after the 500 would show as a stored
    // file.
    server.script("/img/b@2x.png", {c.scaledStatus, "scaled-bytes", {}, false});
    server.script("/img/b.png", {c.plainStatus, "plain-bytes", {}, false});
    const std::string uri = server.url("/img/b.png");
    config.setString(cfg::kUniverseBaners, R"({"ids":["g"]})");
    // The configuration holds just the plain address; the @2x name is derived from it and the
    // content scale.
    config.setString("g", "{\"banner_uri\":\"" + uri + "\"}");
    UniverseManager::Sources sources;
    sources.config = &config;
    sources.device = &device;
    sources.http = &http;
    sources.cachePath = [](const std::string& name) { return "/cache/" + name; };
    sources.contentScale = [&c] { return c.scale; };
    UniverseManager manager(sources);
    CountingListener listener;
    manager.addListener(&listener);
    // Registered a second time on purpose: `told` is at most 1, so a repeated listener must not be
    // told twice.
    manager.addListener(&listener);
    manager.reload();
    manager.downloadImages();
    settle(manager, c.asked.size());

    std::vector<std::string> asked;
    for (const GameServer::Request& request : server.requests())
        asked.push_back(request.target);
    // Compares order as well as content: the scaled name has to come before the plain one.
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(listener.loaded, c.told);
    std::vector<std::string> cached;
    for (const auto& [path, bytes] : device.files())
        cached.push_back(path);
    if (*c.stored == '\0') {
        EXPECT_TRUE(cached.empty());
        // Without a stored file the entry still points at the plain cache name, even at scale 2.
        EXPECT_EQ(manager.getBanner("g").banner_uri.uri, "/cache/b.png");
    } else {
        EXPECT_EQ(cached, std::vector<std::string>{c.stored});
        EXPECT_EQ(manager.getBanner("g").banner_uri.uri, c.stored);
    }
    // The address stops being pending exactly when its image was stored; after a 404 or 500 it
    // remains.
    EXPECT_TRUE(manager.pendingUris().empty() == (c.told == 1));
}

// Only a 404 on the scaled name leads to the plain one; a 500 ends the attempt. At scale 1 the
// first request is already the plain name, so its 404 has no second step.
INSTANTIATE_TEST_SUITE_P(
    Answers, UniverseImagesTest,
    testing::Values(ImageCase{"Scale2Found", 2.0f, 200, 200, {"/img/b@2x.png"}, "/cache/b@2x.png", 1},
                    ImageCase{"Scale2Missing", 2.0f, 404, 200, {"/img/b@2x.png", "/img/b.png"}, "/cache/b.png", 1},
                    ImageCase{"Scale2BothMissing", 2.0f, 404, 404, {"/img/b@2x.png", "/img/b.png"}, "", 0},
                    ImageCase{"Scale2Failed", 2.0f, 500, 200, {"/img/b@2x.png"}, "", 0},
                    ImageCase{"Scale1Found", 1.0f, 200, 200, {"/img/b.png"}, "/cache/b.png", 1},
                    ImageCase{"Scale1MissingNoRetry", 1.0f, 200, 404, {"/img/b.png"}, "", 0}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// A device whose later writes wait until the test lets them land (or fail).
class WaitingWritesDevice : public FakeDevice {
public:
    WriteFate writeFate(const std::string& path) override
    {
        const auto found = fates.find(path);
        // A path with no entry counts as landed, so only writes made through writeFileLater are
        // held.
        return found != fates.end() ? found->second : WriteFate::Landed;
    }
    bool writeFileLater(const std::string& path, std::string data) override
    {
        // Marked as waiting before the write is handed on, so it cannot be seen as landed in
        // between.
        fates[path] = WriteFate::Waiting;
        return FakeDevice::writeFileLater(path, std::move(data));
    }
    std::map<std::string, WriteFate> fates;
};

// A downloaded image goes to the save writer, not written and synced on the frame; the
// listeners hear of it at the first update after it landed, and a failed write tells nothing.
TEST(UniverseImageWrites, TheListenersHearOfAnImageOnceItsWriteLanded)
{
    GameServer server{"0123456789abcdef"};
    server.script("/img/a.png", {200, "a-bytes", {}, false});
    server.script("/img/b.png", {200, "b-bytes", {}, false});
    ofxHttpUtils http;
    WaitingWritesDevice device;
    Config config;
    config.setString(cfg::kUniverseBaners, R"({"ids":["g","h"]})");
    config.setString("g", "{\"banner_uri\":\"" + server.url("/img/a.png") + "\"}");
    config.setString("h", "{\"banner_uri\":\"" + server.url("/img/b.png") + "\"}");
    UniverseManager::Sources sources;
    sources.config = &config;
    sources.device = &device;
    sources.http = &http;
    sources.cachePath = [](const std::string& name) { return "/cache/" + name; };
    sources.contentScale = [] { return 1.0f; };
    UniverseManager manager(sources);
    CountingListener listener;
    manager.addListener(&listener);
    manager.reload();
    manager.downloadImages();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Only the client is updated here, so the manager has not yet looked at the writes when the
    // checks begin.
    while (device.laterWrites.size() < 2 && std::chrono::steady_clock::now() < end) {
        http.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(device.laterWrites.size(), 2u);
    EXPECT_TRUE(manager.awaitingPictures());
    manager.update();
    EXPECT_EQ(listener.loaded, 0) << "nothing is told while the writes wait";

    // One write fails while the other still waits, so the manager must keep waiting for b without
    // telling of a.
    device.fates["/cache/a.png"] = Device::WriteFate::Failed;
    manager.update();
    EXPECT_EQ(listener.loaded, 0) << "a failed write tells nothing";
    EXPECT_TRUE(manager.awaitingPictures());
    device.fates["/cache/b.png"] = Device::WriteFate::Landed;
    // The answer follows the state of the writes at once, before the update that tells the
    // listener.
    EXPECT_FALSE(manager.awaitingPictures());
    manager.update();
    // Two images were fetched but one write failed, so the count is 1.
    EXPECT_EQ(listener.loaded, 1);
    manager.update();
    EXPECT_EQ(listener.loaded, 1) << "told once";
    // Stops the client while the manager and device are still alive; both are declared after it
    // and would be destroyed first.
    http.shutdown();
}

} // namespace
